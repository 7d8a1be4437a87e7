#pragma once
// Calendar date and time of day with microseconds (proleptic Gregorian; 0001-01-01 00:00:00 is
// second 0).

#include <cstdint>

#include "core/ZString.h"

class ZDateTime {
public:
    struct Date {
        int16_t year = 1980;
        int8_t month = 1;
        int8_t day = 1;

        // 0-based day of the year; the month is forced into 1..12 first.
        int32_t DayOfYear() const;
    };

    int8_t hour = 0;
    int8_t minute = 0;
    int8_t second = 0;
    int32_t microsecond = 0;
    Date date;

    // Local and UTC time from the process clock (ZClock); microsecond = milliseconds * 1000.
    static ZDateTime Now();
    static ZDateTime NowUTC();

    // Years above 0 divisible by 4 and not by 100, or by 400.
    static bool IsLeapYear(int32_t year);

    int32_t DayOfYear() const { return date.DayOfYear(); }
    int64_t ToSeconds() const;
    int64_t ToMicroseconds() const;
    // "07:08:09" or, with the fraction, "07:08:09.5" (the microsecond as a plain integer).
    ZString ToTimeText(bool withFraction) const;
    ZString ToDateText() const; // "2024-03-05"
    ZString ToText() const;     // "2024-03-05 07:08:09"
    // For people: "9.4.2013 7:05:03" (day, month, year and hour without leading zeros).
    ZString ToDisplayText() const;

    // Reads "date time" texts as ToText and ToTimeText write them; fields that are missing or not
    // numbers keep their defaults, and no range check follows. A text without a blank (after
    // trailing blanks are cut) throws "Invalid datetime format.".
    static ZDateTime Parse(const ZString& text);
    // "{0} days, {1} hours", "{0} hours, {1} min" or "{0} min, {1} sec".
    static ZString DurationToText(int64_t seconds);
};
