/*
 * Turns clock readings into calendar values, and calendar values into second counts or text and
 * back. Now and NowUTC pass a ZClockTime through FromClock, while Parse splits its text at the
 * first blank and hands each half to ReadFields. Apart from the month in DayOfYear, no field is
 * range-checked on the way. DurationToText stands apart and works on a bare count of seconds.
 */
#include "core/ZDateTime.h"

#include "core/ZClock.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZFormatScanner.h"
#include "core/ZTranslate.h"

namespace {
// Days before each month, with row 1 for leap years: March follows 59 or 60 days.
const int16_t daysBefore[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

ZDateTime FromClock(const ZClockTime& t) {
    ZDateTime d;
    d.hour = int8_t(t.hour);
    d.minute = int8_t(t.minute);
    d.second = int8_t(t.second);
    d.microsecond = t.millisecond * 1000;
    d.date.year = int16_t(t.year);
    d.date.month = int8_t(t.month);
    d.date.day = int8_t(t.day);
    return d;
}

// Reads the captured fields in order into the targets; a field that is not a number ends the
// reading, and fields not reached keep what the targets hold.
template <class... T>
void ReadFields(const ZString& pattern, const ZString& text, T&... targets) {
    ZFormatScanner scanner(pattern, text);
    const int32_t matched = scanner.GetMatched();
    int32_t index = 0;
    bool reading = true;
    // The comma fold below runs this once per target from left to right, so index pairs the nth
    // captured field with the nth target.
    auto readOne = [&](auto& target) {
        if (!reading || index >= matched) return;
        int32_t used = 0;
        int64_t value = ZString::ToInt64(scanner.GetField(index).text, 10, &used);
        if (used == 0) {
            reading = false;
            return;
        }
        // Targets differ in width (16-bit year, 8-bit month, 32-bit microsecond), so the value is
        // cast to each one's own type.
        target = static_cast<std::remove_reference_t<decltype(target)>>(value);
        ++index;
    };
    (readOne(targets), ...);
}
} // namespace

bool ZDateTime::IsLeapYear(int32_t year) {
    return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t ZDateTime::Date::DayOfYear() const {
    int32_t m = month;
    // Clamping keeps the table index within 0..11; a month of 0 counts as January.
    if (m > 12) m = 12;
    if (m < 1) m = 1;
    return day - 1 + daysBefore[IsLeapYear(year) ? 1 : 0][m - 1];
}

ZDateTime ZDateTime::Now() {
    ZClockTime t;
    ZClock::GetLocalTime(t);
    return FromClock(t);
}

ZDateTime ZDateTime::NowUTC() {
    ZClockTime t;
    ZClock::GetUTCTime(t);
    return FromClock(t);
}

int64_t ZDateTime::ToSeconds() const {
    const int64_t y = date.year;
    // Whole days since 0001-01-01. Leap days are counted up to y - 1 because DayOfYear already
    // includes this year's, and the final 365 makes year 1 start at 0. For 2024-03-05: 64 + 738760
    // + 5 + 505 - 20 - 365 = 738949.
    const int64_t days = DayOfYear() + 365 * y + (y - 1) / 400 + (y - 1) / 4 - (y - 1) / 100 - 365;
    return days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
}

int64_t ZDateTime::ToMicroseconds() const {
    return ToSeconds() * 1000000 + microsecond;
}

ZString ZDateTime::ToTimeText(bool withFraction) const {
    if (withFraction)
        return ZFormat("{0:02}:{1:02}:{2:02}.{3}")
            .Arg(hour)
            .Arg(minute)
            .Arg(second)
            .Arg(microsecond)
            .ToString();
    return ZFormat("{0:02}:{1:02}:{2:02}").Arg(hour).Arg(minute).Arg(second).ToString();
}

ZString ZDateTime::ToDateText() const {
    return ZFormat("{0:04}-{1:02}-{2:02}").Arg(date.year).Arg(date.month).Arg(date.day).ToString();
}

ZString ZDateTime::ToText() const {
    ZString text = ToDateText();
    text.Append(" ");
    text.Append(ToTimeText(false));
    return text;
}

ZString ZDateTime::ToDisplayText() const {
    ZString text = ZFormat("{2}.{1}.{0}").Arg(date.year).Arg(date.month).Arg(date.day).ToString();
    text.Append(" ");
    text.Append(ZFormat("{0}:{1;02}:{2;02}").Arg(hour).Arg(minute).Arg(second).ToString());
    return text;
}

ZDateTime ZDateTime::Parse(const ZString& text) {
    ZDateTime result;
    ZString copy = text;
    // Trimming comes before the search, so a date followed only by blanks throws instead of
    // passing with an empty time.
    copy.TrimRight();
    const int32_t blank = copy.Find(char16_t(' '));
    if (blank < 0) ZThrow("Invalid datetime format.");
    ReadFields(ZString("{0:04}-{1:02}-{2:02}"), copy.Mid(0, blank), result.date.year, result.date.month,
               result.date.day);
    // The fraction is read as a plain integer, so ".5" means 5 microseconds, just as ToTimeText
    // writes it.
    ReadFields(ZString("{0:02}:{1:02}:{2:02}.{3}"), copy.Mid(blank + 1), result.hour, result.minute,
               result.second, result.microsecond);
    return result;
}

// Shows the two largest units and drops the remainder: 90061 seconds give 1 day and 1 hour, 3725
// give 1 hour and 2 minutes, 59 give 0 minutes and 59 seconds.
ZString ZDateTime::DurationToText(int64_t s) {
    const int64_t days = s / 86400;
    const int64_t rest = s - days * 86400;
    const int64_t hours = rest / 3600;
    if (days > 0) return ZFormat(ZTranslate("{0} days, {1} hours")).Arg(days).Arg(hours).ToString();
    const int64_t minutes = (rest - hours * 3600) / 60;
    if (hours > 0) return ZFormat(ZTranslate("{0} hours, {1} min")).Arg(hours).Arg(minutes).ToString();
    return ZFormat(ZTranslate("{0} min, {1} sec"))
        .Arg(minutes)
        .Arg(rest - hours * 3600 - minutes * 60)
        .ToString();
}
