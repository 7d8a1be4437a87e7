// The editor's level meters as the shell feeds them: the shown window of at most eight channels,
// input, side-chain and output values, the per-channel values, the end of a block and the
// preparation.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gui/ZGlobalWindows.h"
#include "tests/shell/effect/ShellFixture.h"

using namespace shelltest;

namespace {

// Records what one meter receives.
class RecordingMeter : public ZLevelMeterInterface {
public:
    struct Entry {
        int32_t channel;
        double value;
        int32_t count;
        bool operator==(const Entry& o) const {
            return channel == o.channel && value == o.value && count == o.count;
        }
    };
    void SetChannelCount(int32_t n) override { channels = n; }
    void SetTimeBase(double v) override { timeBase = v; }
    void SetValue(int32_t c, double v, int32_t n) override { values.push_back({c, v, n}); }
    void SetBlock(int32_t c, const float* x, int32_t n) override { blocks.push_back({c, double(x[0]), n}); }
    void Reset() override { ++resets; }
    void ClearMaximum() override { ++clears; }
    void EndOfBlock() override { ++ends; }
    void SetGroup(ZMeterGroup* g) override { group = g; }

    int32_t channels = -1;
    double timeBase = -1;
    int32_t resets = 0, clears = 0, ends = 0;
    ZMeterGroup* group = nullptr;
    std::vector<Entry> values, blocks;
};

// A window system and an attached group while the test runs.
struct ActiveMeters {
    explicit ActiveMeters(ZMeterGroup& g) : group(g) {
        ZGlobalWindows = reinterpret_cast<ZWindows*>(&dummy);
        g.invalidator.Attach(&dummy);
        for (int k = 0; k < ZMeterGroup::MeterCount; ++k)
            g.meters[k] = &meters[k];
    }
    ~ActiveMeters() {
        group.Detach();
        ZGlobalWindows = nullptr;
    }
    ZMeterGroup& group;
    RecordingMeter meters[ZMeterGroup::MeterCount];
    int dummy = 0;
};

} // namespace

TEST(ShellMeters, SetCountShowsAWindowOfEight) {
    struct Case {
        int32_t count, first, expectedFirst, expectedShown;
    } cases[] = {{2, 0, 0, 2}, {8, 3, 0, 8}, {12, 3, 3, 8}, {12, 9, 4, 8}, {0, 2, 0, 0}};
    for (const Case& c : cases) {
        ZMeterGroup g;
        RecordingMeter m;
        g.meters[ZMeterGroup::Output] = &m;
        g.timeBase = 0.75;
        g.firstShown = c.first;
        g.SetCount(c.count);
        EXPECT_EQ(g.firstShown, c.expectedFirst) << c.count << " " << c.first;
        EXPECT_EQ(g.shownCount, c.expectedShown);
        EXPECT_EQ(m.channels, c.expectedShown);
        EXPECT_EQ(m.timeBase, 0.75);
        EXPECT_EQ(m.group, &g);
    }
}

TEST(ShellMeters, InactiveGroupGetsNothing) {
    ShellRig rig;
    RecordingMeter m;
    rig.shell.meterGroup.meters[ZMeterGroup::Input] = &m;
    rig.shell.meterGroup.invalidator.Attach(&m); // attached, but no window system
    rig.Run(64);
    EXPECT_TRUE(m.values.empty());
    EXPECT_EQ(m.ends, 0);
    rig.shell.meterGroup.Detach();
}

TEST(ShellMeters, StereoBlockFeedsInputOutputAndChannelValues) {
    EffectSetup setup;
    setup.kind = Kind::Halve;
    setup.secondFlags = ZAudioEffectPluginToAudioPluginAdapter::ChannelValuesFlag;
    ShellRig rig(setup, 48000);
    ActiveMeters active(rig.shell.meterGroup);
    rig.shell.InitProcessing();
    RecordingMeter* m = active.meters;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(m[k].channels, 2);
        EXPECT_EQ(m[k].timeBase, 48000.0);
        EXPECT_EQ(m[k].group, &rig.shell.meterGroup);
    }
    rig.Run(32);
    for (auto& meter : active.meters)
        meter.values.clear(), meter.blocks.clear(), meter.ends = 0;
    rig.in[0].assign(32, 0.25f);
    rig.in[1].assign(32, 0.0f);
    rig.in[1][5] = -0.5f;
    rig.shell.processingState.channelGains[1] = 3.0;
    rig.Run(32);
    // Peaks of the inputs (the denormal offset vanishes beside them in float).
    EXPECT_EQ(m[ZMeterGroup::Input].values,
              (std::vector<RecordingMeter::Entry>{{0, 0.25, 32}, {1, 0.5, 32}}));
    ASSERT_EQ(m[ZMeterGroup::Output].blocks.size(), 2u);
    EXPECT_EQ(m[ZMeterGroup::Output].blocks[0].channel, 0);
    EXPECT_FLOAT_EQ(float(m[ZMeterGroup::Output].blocks[0].value), 0.125f);
    EXPECT_EQ(m[ZMeterGroup::ChannelValues].values,
              (std::vector<RecordingMeter::Entry>{{0, 1.0, 32}, {1, 3.0, 32}}));
    // No side-chain layout: the side-chain meter gets nothing.
    EXPECT_TRUE(m[ZMeterGroup::SideChain].values.empty());
    for (auto& meter : active.meters)
        EXPECT_EQ(meter.ends, 1);
    // The factors are back at 1 after the block.
    EXPECT_EQ(rig.shell.processingState.channelGains[1], 1.0);
}

TEST(ShellMeters, SideChainMeter) {
    for (int32_t declared : {2, 1}) {
        SCOPED_TRACE(declared);
        EffectSetup setup;
        setup.channelCount = 2; // names a side-chain bus
        ShellRig rig(setup);
        rig.effect->description.channelCount = declared;
        ActiveMeters active(rig.shell.meterGroup);
        rig.shell.InitProcessing();
        rig.Run(16);
        active.meters[ZMeterGroup::SideChain].values.clear();
        rig.in[8].assign(16, 0.5f);
        rig.in[9].assign(16, 0.125f);
        rig.Run(16);
        const auto& values = active.meters[ZMeterGroup::SideChain].values;
        ASSERT_EQ(values.size(), 2u);
        // With the side-chain bus in use its peaks, otherwise 0 for each shown channel.
        EXPECT_EQ(values[0].value, declared == 2 ? 0.5 : 0.0);
        EXPECT_EQ(values[1].value, declared == 2 ? 0.125 : 0.0);
    }
}

TEST(ShellMeters, MoreThanEightChannelsShowEightFromTheFirstShown) {
    ShellRig rig(EffectSetup(), 44100, true); // eight channels per bus
    rig.shell.requestedChannelMode = 7;
    ActiveMeters active(rig.shell.meterGroup);
    rig.shell.InitProcessing();
    EXPECT_EQ(rig.shell.inputChannelCount, 8);
    rig.Run(16);
    // A group of twelve channels showing channels 3 to 10.
    rig.shell.meterGroup.firstShown = 3;
    rig.shell.meterGroup.SetCount(12);
    for (auto& meter : active.meters)
        meter.values.clear(), meter.blocks.clear();
    for (int c = 0; c < 8; ++c)
        rig.in[c].assign(16, 0.01f * float(c + 1));
    rig.Run(16);
    const auto& values = active.meters[ZMeterGroup::Input].values;
    ASSERT_EQ(values.size(), 5u); // channels 3-7 of the eight the block has
    for (size_t k = 0; k < values.size(); ++k) {
        EXPECT_EQ(values[k].channel, int32_t(k));
        EXPECT_FLOAT_EQ(float(values[k].value), 0.01f * float(k + 4));
    }
    EXPECT_EQ(active.meters[ZMeterGroup::Output].blocks.size(), 5u);
}

TEST(ShellMeters, GuiPreparationResetsTheMeters) {
    ShellRig rig;
    ActiveMeters active(rig.shell.meterGroup);
    rig.shell.editorPrepared = true;
    rig.shell.InitProcessing();
    // The processing set-up resets the levels once, the GUI preparation once more.
    for (auto& meter : active.meters)
        EXPECT_EQ(meter.resets, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(rig.effect->guiPreparations, 1);
    for (auto& meter : active.meters)
        EXPECT_EQ(meter.resets, 2);
}
