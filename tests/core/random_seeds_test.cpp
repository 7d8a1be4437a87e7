// The random state's seeding from the process clock and the two seeds of the load time.

#include <gtest/gtest.h>

#include "core/ZClock.h"
#include "core/ZDateTime.h"
#include "core/ZRandomState.h"

namespace {

// A clock standing still at a chosen reading.
class FixedClock : public ZClockSource {
public:
    uint64_t MonotonicMilliseconds() override { return 123456789; }
    void LocalTime(ZClockTime& out) override {
        out.year = 2024;
        out.month = 3;
        out.day = 5;
        out.hour = 7;
        out.minute = 8;
        out.second = 9;
        out.millisecond = 0;
    }
    void UTCTime(ZClockTime& out) override { LocalTime(out); }
};

TEST(RandomSeeds, FromTheLoadTime) {
    ZDateTime time;
    time.date.year = 2024;
    time.date.month = 3;
    time.date.day = 5;
    time.hour = 7;
    time.minute = 8;
    time.second = 9;
    ASSERT_EQ(time.ToMicroseconds(), 63845219289000000);
    ZRandomSeedPair seeds = ZRandomSeedPair::FromMicroseconds(time.ToMicroseconds());
    EXPECT_EQ(seeds.first, 0xA9BB082116FA1480ull);
    EXPECT_EQ(seeds.second, 0x63A3B80E1D933480ull);

    // Taken through the process clock, as at load.
    FixedClock clock;
    ZClockSource* previous = ZClock::SetSource(&clock);
    ZClock::SetTimeOffsetMS(0);
    ZRandomSeedPair now = ZRandomSeedPair::FromClock();
    ZRandomState::SeedFromClock();
    ZClock::SetSource(previous);
    EXPECT_EQ(now.first, seeds.first);
    EXPECT_EQ(now.second, seeds.second);
    EXPECT_EQ(ZRandomState::Get(), 123456789u);
}

TEST(RandomSeeds, TheStateSteps) {
    ZRandomState::Set(12345);
    int numbers[3];
    for (int& n : numbers)
        n = int((ZRandomState::Step() >> 16) & 0x7FFF);
    EXPECT_EQ(numbers[0], 7584);
    EXPECT_EQ(numbers[1], 19164);
    EXPECT_EQ(numbers[2], 25795);
}

} // namespace
