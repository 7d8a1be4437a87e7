// The web-form token against an injected UTC clock and the system clock in far time zones, and
// its factor read from the configuration.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/ZBuffer.h"
#include "core/ZClock.h"
#include "core/ZDateTime.h"
#include "shellui/ZWebFormToken.h"
#include "tests/support/TempPattern.h"

namespace {

class FixedClock : public ZClockSource {
public:
    explicit FixedClock(int32_t year) : year_(year) {}
    void UTCTime(ZClockTime& out) override {
        out = ZClockTime();
        out.year = year_;
        out.month = 6;
        out.day = 15;
    }
    void LocalTime(ZClockTime& out) override { UTCTime(out); }

private:
    int32_t year_;
};

// A clock whose local time is an hour off UTC across a new year.
class NewYearClock : public ZClockSource {
public:
    NewYearClock(bool beforeUTCNewYear) : before_(beforeUTCNewYear) {}
    void UTCTime(ZClockTime& out) override { Set(out, before_ ? 2026 : 2027, before_); }
    // An hour east of UTC just before midnight, an hour west just after it.
    void LocalTime(ZClockTime& out) override { Set(out, before_ ? 2027 : 2026, !before_); }

private:
    static void Set(ZClockTime& out, int32_t year, bool lastSecond) {
        out = ZClockTime();
        out.year = year;
        out.month = lastSecond ? 12 : 1;
        out.day = lastSecond ? 31 : 1;
        out.hour = lastSecond ? 23 : 0;
        out.minute = lastSecond ? 59 : 0;
        out.second = lastSecond ? 59 : 0;
    }
    bool before_;
};

std::string Str(const ZString& text) {
    ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

std::string Token() {
    return Str(ZMakeWebFormToken());
}

TEST(WebFormToken, YearTimesFactor) {
    FixedClock clock(2024);
    ZClockSource* previous = ZClock::SetSource(&clock);
    EXPECT_EQ(7919, ZGetWebFormTokenFactor());
    EXPECT_EQ(std::to_string(2024 * 7919), Token());

    ZSetWebFormTokenFactor(31337);
    EXPECT_EQ(std::to_string(2024 * 31337), Token());
    // The product is taken in 32 bits and written with its sign.
    ZSetWebFormTokenFactor(2000000);
    EXPECT_EQ(std::to_string(int32_t(uint32_t(2024) * 2000000u)), Token());
    EXPECT_EQ('-', Token()[0]);

    ZSetWebFormTokenFactor(ZDefaultWebFormTokenFactor);
    ZClock::SetSource(previous);
}

TEST(WebFormToken, TheYearIsTheUTCYearWhateverTheLocalTime) {
    // Just before the UTC new year the local clock already shows the next year, just after it
    // still the last one: the token follows UTC.
    for (bool before : {true, false}) {
        NewYearClock clock(before);
        ZClockSource* previous = ZClock::SetSource(&clock);
        EXPECT_EQ(std::to_string((before ? 2026 : 2027) * 7919), Token()) << before;
        ZClock::SetSource(previous);
    }

    // The system clock in the zones furthest east and west of UTC.
    const char* saved = getenv("TZ");
    const std::string before = saved ? saved : "";
    for (const char* zone : {"XYZ-14", "XYZ+12", "UTC"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        const time_t now = time(nullptr);
        tm utc{};
        gmtime_r(&now, &utc);
        const std::string token = Token();
        // A second that crosses the new year meanwhile is taken again.
        const time_t after = time(nullptr);
        tm check{};
        gmtime_r(&after, &check);
        if (check.tm_year != utc.tm_year) continue;
        EXPECT_EQ(std::to_string(int64_t(utc.tm_year + 1900) * 7919), token);
    }
    if (saved)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(WebFormToken, TheFactorIsASettingOfTheConfiguration) {
    namespace fs = std::filesystem;
    std::string patternPattern = TempPattern("vandrel-token-XXXXXX");
    char* pattern = patternPattern.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const ZString where = ZString::Copy8Bit(pattern);
    const fs::path file = folder / "GlobalConfiguration.xml";
    auto write = [&](const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; };
    auto withFactor = [](const std::string& factor) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration WebFormTokenFactor=\"" + factor +
               "\" EditorMode=\"Knobs\"/>\n";
    };
    EXPECT_EQ(7919, ZReadWebFormTokenFactor(where)) << "no file";
    const struct {
        std::string file;
        int32_t factor;
    } cases[] = {
        {withFactor("31337"), 31337},
        {withFactor("-5"), -5},
        {withFactor("2147483647"), 2147483647},
        {withFactor("-2147483648"), INT32_MIN},
        {withFactor("2147483648"), 7919},
        {withFactor("12a"), 7919},
        {withFactor(""), 7919},
        {withFactor("+3"), 7919},
        {withFactor("00000000007"), 7919},
        {"<Configuration/>", 7919},
        {"<Configuration WebFormTokenFactor=\"3\"", 7919},
        {"<Configuration WebFormTokenFactor=\"3\"/>" + std::string(64 * 1024, ' '), 7919},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 80));
        write(c.file);
        EXPECT_EQ(c.factor, ZReadWebFormTokenFactor(where));
    }
    // The token of the folder uses it; a broken file is read, never written.
    FixedClock clock(2026);
    ZClockSource* previous = ZClock::SetSource(&clock);
    write(withFactor("31337"));
    EXPECT_EQ(std::to_string(2026 * 31337), Str(ZMakeWebFormToken(where)));
    const std::string broken = "<Configuration WebFormTokenFactor=";
    write(broken);
    EXPECT_EQ(std::to_string(2026 * 7919), Str(ZMakeWebFormToken(where)));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), broken);
    ZClock::SetSource(previous);
    fs::remove_all(folder);
}

} // namespace
