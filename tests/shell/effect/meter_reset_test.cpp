// A click on a level meter clears the maxima of the whole group with one repaint, or with Ctrl
// only the clicked meter's; the levels themselves are reset only by the processing set-up.

#include <gtest/gtest.h>

#include "shell/effect/ZMeterGroup.h"

namespace {

struct CountingMeter : ZLevelMeterInterface {
    void SetChannelCount(int32_t) override {}
    void SetTimeBase(double) override {}
    void SetValue(int32_t, double, int32_t) override {}
    void SetBlock(int32_t, const float*, int32_t) override {}
    void Reset() override { ++resets; }
    void ClearMaximum() override { ++clears; }
    void EndOfBlock() override {}
    void SetGroup(ZMeterGroup*) override {}
    int32_t resets = 0, clears = 0;
};

TEST(MeterReset, AClickClearsTheMaximaOfTheGroupOnceRepaintedCtrlOnlyOfTheItem) {
    struct Case {
        const char* what;
        bool ctrl, grouped;
        int32_t clicked, others, repaints;
    } cases[] = {
        {"click: all four, one repaint", false, true, 1, 1, 1},
        {"Ctrl and click: only the item", true, true, 1, 0, 0},
        {"no group: only the item", false, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CountingMeter m[ZMeterGroup::MeterCount];
        ZMeterGroup group;
        for (int32_t i = 0; i < ZMeterGroup::MeterCount; ++i)
            group.meters[i] = &m[i];
        ZMeterGroup::ResetFromClick(&m[ZMeterGroup::Output], c.grouped ? &group : nullptr, c.ctrl);
        EXPECT_EQ(m[ZMeterGroup::Output].clears, c.clicked) << c.what;
        for (int32_t i : {ZMeterGroup::Input, ZMeterGroup::SideChain, ZMeterGroup::ChannelValues})
            EXPECT_EQ(m[i].clears, c.others) << c.what << " " << i;
        for (const CountingMeter& meter : m)
            EXPECT_EQ(meter.resets, 0) << c.what;
        EXPECT_EQ(group.invalidator.invalidations.load(), c.repaints) << c.what;
    }
    // Absent meters are skipped, by a click as by the processing set-up's reset of the levels.
    CountingMeter only;
    ZMeterGroup group;
    group.meters[ZMeterGroup::SideChain] = &only;
    ZMeterGroup::ResetFromClick(nullptr, &group, false);
    EXPECT_EQ(only.clears, 1);
    EXPECT_EQ(only.resets, 0);
    group.ResetAll();
    EXPECT_EQ(only.resets, 1);
    EXPECT_EQ(group.invalidator.invalidations.load(), 2);
}

} // namespace
