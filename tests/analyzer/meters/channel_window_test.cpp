// The meter group's channel window: what SetChannelCount makes of the channel count and the first
// shown channel, and what every present meter is handed.

#include <gtest/gtest.h>

#include "shell/effect/ZMeterGroup.h"

namespace {

// Keeps what the group hands over and drops all levels. The starting values -1 and null lie
// outside anything the cases expect, so a meter that was skipped shows up as a failure.
struct RecordingMeter : ZLevelMeterInterface {
    int32_t bars = -1;
    double rate = -1;
    ZMeterGroup* group = nullptr;
    void SetChannelCount(int32_t count) override { bars = count; }
    void SetTimeBase(double r) override { rate = r; }
    void SetValue(int32_t, double, int32_t) override {}
    void SetBlock(int32_t, const float*, int32_t) override {}
    void Reset() override {}
    void ClearMaximum() override {}
    void EndOfBlock() override {}
    void SetGroup(ZMeterGroup* g) override { group = g; }
};

TEST(MeterChannelWindow, SetChannelCountClipsTheWindowAndHandsEveryMeterItsBars) {
    {
        ZMeterGroup fresh;
        EXPECT_EQ(fresh.shownCount, 8);
        EXPECT_EQ(fresh.channelCount, 8);
        EXPECT_EQ(fresh.firstShown, 0);
        EXPECT_EQ(fresh.timeBase, 0.0);
    }
    struct Case {
        int32_t firstBefore, count, shown, first;
    };
    // The shown count is the channel count held within 0 to 8, and the first channel is then held
    // within 0 to count minus shown. With 12 channels, 8 are shown and a first channel of 6 falls
    // back to 12 - 8 = 4, while 3 stays. A count of -3 shows nothing, though channelCount keeps
    // the -3.
    const Case cases[] = {
        {0, 2, 2, 0}, {6, 12, 8, 4}, {3, 12, 8, 3}, {5, 0, 0, 0}, {7, 8, 8, 0}, {7, 5, 5, 0}, {2, -3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstBefore << " then " << c.count);
        ZMeterGroup group;
        RecordingMeter in, out;
        group.meters[ZMeterGroup::Input] = &in;
        group.meters[ZMeterGroup::Output] = &out;
        group.timeBase = 48000.0;
        group.firstShown = c.firstBefore;
        // Read after the fields are set by hand, so the difference belongs to SetChannelCount
        // alone.
        const int32_t invalidations = group.invalidator.invalidations.load();
        group.SetChannelCount(c.count);
        EXPECT_EQ(group.channelCount, c.count);
        EXPECT_EQ(group.shownCount, c.shown);
        EXPECT_EQ(group.firstShown, c.first);
        for (RecordingMeter* m : {&in, &out}) {
            EXPECT_EQ(m->bars, c.shown);
            EXPECT_EQ(m->rate, 48000.0);
            EXPECT_EQ(m->group, &group);
        }
        EXPECT_EQ(group.invalidator.invalidations.load(), invalidations + 1);
        // The channels fed: first .. first + shown - 1.
        for (int32_t channel = -1; channel < 14; ++channel) {
            // For 12 channels starting at 4, channels 4 to 11 give bars 0 to 7. Channels -1, 3 and
            // 12 give -1.
            const bool metered = channel >= c.first && channel < c.first + c.shown;
            EXPECT_EQ(group.ShownIndex(channel), metered ? channel - c.first : -1) << channel;
        }
    }
}

} // namespace
