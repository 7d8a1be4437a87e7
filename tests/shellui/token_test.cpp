// The web-form token against an injected UTC clock.

#include <gtest/gtest.h>

#include <string>

#include "core/ZBuffer.h"
#include "core/ZClock.h"
#include "shellui/ZWebFormToken.h"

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

std::string Token() {
    ZBuffer bytes = ZMakeWebFormToken().ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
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

} // namespace
