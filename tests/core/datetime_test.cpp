// Calendar date and time: day counts, texts, parsing, durations and the injectable clock.

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "core/ZClock.h"
#include "core/ZDateTime.h"
#include "core/ZException.h"

namespace {

std::string S(const ZString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += char(text.GetChar(i));
    return out;
}

ZDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int micro = 0) {
    ZDateTime d;
    d.date.year = int16_t(year);
    d.date.month = int8_t(month);
    d.date.day = int8_t(day);
    d.hour = int8_t(hour);
    d.minute = int8_t(minute);
    d.second = int8_t(second);
    d.microsecond = micro;
    return d;
}

TEST(ZDateTime, DayOfYearAndCounts) {
    struct Case {
        ZDateTime when;
        int32_t dayOfYear;
        int64_t seconds;
    } cases[] = {
        {Make(1, 1, 1), 0, 0},         {Make(1, 1, 2), 1, 86400},
        {Make(2023, 12, 31), 364, -1}, {Make(2024, 12, 31), 365, -1},
        {Make(2000, 12, 31), 365, -1}, // divisible by 400: leap
        {Make(1900, 12, 31), 364, -1}, // divisible by 100: common
        {Make(0, 12, 31), 364, -1},    // years <= 0 are common
        {Make(2024, 13, 1), 335, -1},  // months above 12 count as December
        {Make(2024, 0, 5), 4, -1},     // and 0 as January
        {Make(2024, -3, 5), 4, -1},    {Make(2024, 3, 5, 7, 8, 9), 64, 63845219289LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(S(c.when.ToText()));
        EXPECT_EQ(c.when.DayOfYear(), c.dayOfYear);
        if (c.seconds >= 0) {
            EXPECT_EQ(c.when.ToSeconds(), c.seconds);
        }
    }
    EXPECT_EQ(Make(2024, 3, 5, 7, 8, 9, 5).ToMicroseconds(), 63845219289000005LL);
}

TEST(ZDateTime, DisplayTextHasNoLeadingZerosButInMinutesAndSeconds) {
    EXPECT_EQ(S(Make(2013, 4, 9, 7, 5, 3).ToDisplayText()), "9.4.2013 7:05:03");
    EXPECT_EQ(S(Make(2024, 12, 31, 23, 59, 0).ToDisplayText()), "31.12.2024 23:59:00");
    EXPECT_EQ(S(Make(1980, 1, 1).ToDisplayText()), "1.1.1980 0:00:00");
}

TEST(ZDateTime, TextsAndParsing) {
    ZDateTime d = Make(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(S(d.ToText()), "2024-03-05 07:08:09");
    EXPECT_EQ(S(d.ToTimeText(true)), "07:08:09.0");
    EXPECT_EQ(S(Make(33, 1, 2).ToDateText()), "0033-01-02");

    struct Case {
        const char* text;
        int year, month, day, hour, minute, second, micro;
        const char* timeWithFraction;
    } cases[] = {
        {"2024-03-05 07:08:09", 2024, 3, 5, 7, 8, 9, 0, "07:08:09.0"},
        {"2024-03-05 07:08:09.5", 2024, 3, 5, 7, 8, 9, 5, "07:08:09.5"},
        {"2024-03-05 07:08:09.123456 \t\n", 2024, 3, 5, 7, 8, 9, 123456, "07:08:09.123456"},
        {"2024-03-05 07:08", 2024, 3, 5, 7, 8, 0, 0, "07:08:00.0"},         // missing fields keep defaults
        {"2024-xx-05 07:08:09", 2024, 1, 1, 7, 8, 9, 0, "07:08:09.0"},      // a non-number ends the part
        {"2024-13-40 25:61:61", 2024, 13, 40, 25, 61, 61, 0, "25:61:61.0"}, // no range check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZDateTime p = ZDateTime::Parse(ZString(c.text));
        EXPECT_EQ(p.date.year, c.year);
        EXPECT_EQ(p.date.month, c.month);
        EXPECT_EQ(p.date.day, c.day);
        EXPECT_EQ(p.hour, c.hour);
        EXPECT_EQ(p.minute, c.minute);
        EXPECT_EQ(p.second, c.second);
        EXPECT_EQ(p.microsecond, c.micro);
        EXPECT_EQ(S(p.ToTimeText(true)), c.timeWithFraction);
    }
    for (const char* bad : {"2024-03-05", "2024-03-05 ", ""}) {
        SCOPED_TRACE(bad);
        try {
            ZDateTime::Parse(ZString(bad));
            FAIL();
        } catch (const ZException& e) {
            EXPECT_EQ(S(e.GetMessage()), "Invalid datetime format.");
            EXPECT_EQ(e.GetCode(), 0);
        }
    }
}

TEST(ZDateTime, DurationTexts) {
    struct Case {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {86400 + 3600 + 61, "1 days, 1 hours"},
        {3600 + 61, "1 hours, 1 min"},
        {61, "1 min, 1 sec"},
        {0, "0 min, 0 sec"},
        {3 * 86400 + 59, "3 days, 0 hours"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(ZDateTime::DurationToText(c.seconds)), c.text);
}

class FixedClock : public ZClockSource {
public:
    void LocalTime(ZClockTime& out) override { out = ZClockTime{2024, 3, 5, 7, 8, 9, 250}; }
    void UTCTime(ZClockTime& out) override { out = ZClockTime{2024, 3, 5, 6, 8, 9, 0}; }
};

TEST(ZDateTime, NowReadsTheInjectedClock) {
    FixedClock fixed;
    ZClockSource* previous = ZClock::SetSource(&fixed);
    ZDateTime local = ZDateTime::Now(), utc = ZDateTime::NowUTC();
    ZClock::SetSource(previous);
    EXPECT_EQ(S(local.ToText()), "2024-03-05 07:08:09");
    EXPECT_EQ(local.microsecond, 250000);
    EXPECT_EQ(utc.hour, 6);
    EXPECT_EQ(&ZClock::GetSource(), previous);

    // The system clock gives a plausible reading.
    ZDateTime now = ZDateTime::NowUTC();
    EXPECT_GE(now.date.year, 2020);
    EXPECT_GE(now.date.month, 1);
    EXPECT_LE(now.date.month, 12);
    EXPECT_LT(now.microsecond, 1000000);
}

// The counter is put 5 ms before the wrap and read until it has wrapped. A thread held up past
// the wrap before its first reading puts it there again; the difference across the wrap is
// checked against the steady clock's time around both readings, not against a figure that a
// loaded machine could exceed.
TEST(ZClock, TheMillisecondCounterWrapsAtThirtyTwoBits) {
    const uint32_t offset = ZClock::GetTimeOffsetMS();
    uint32_t before = 0;
    std::chrono::steady_clock::time_point start;
    for (int tries = 0; tries < 1000 && before < 0xFFFFFFF0u; ++tries) {
        ZClock::SetTimeOffsetMS(ZClock::GetTimeOffsetMS() - ZClock::GetTimeMS() - 5u);
        start = std::chrono::steady_clock::now();
        before = ZClock::GetTimeMS();
    }
    ASSERT_GE(before, 0xFFFFFFF0u);
    uint32_t after = before;
    // A counter that never wraps ends the wait after a minute instead of hanging.
    while (after >= before && std::chrono::steady_clock::now() - start < std::chrono::minutes(1))
        after = ZClock::GetTimeMS();
    const auto passed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ZClock::SetTimeOffsetMS(offset);
    EXPECT_LT(after, before) << "wrapped to the bottom";
    EXPECT_LE(ZClock::ElapsedMS(before, after), uint32_t(passed.count()) + 1);
}

} // namespace
