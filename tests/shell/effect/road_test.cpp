// The shell's processing road through the real block wrapper: the sub-block length, ramped
// parameters, the preset triggers and the pending step, restoring disabled modulators, the effect
// behind its interface function, and a failing effect.

#include <gtest/gtest.h>

#include <vector>

#include "gui/ZGlobalWindows.h"
#include "tests/shell/effect/ShellFixture.h"

using namespace shelltest;

namespace {

// Splits a total into full lengths followed by the remainder, so Repeat(300, 1000) gives 300, 300,
// 300, 100. The strict comparison keeps an exact multiple from ending in an empty block:
// Repeat(100, 1000) gives ten entries of 100. The length must be positive, or the loop never ends.
std::vector<int32_t> Repeat(int32_t length, int32_t total) {
    std::vector<int32_t> out;
    for (; total > length; total -= length)
        out.push_back(length);
    out.push_back(total);
    return out;
}

} // namespace

// Each case runs one block of 1000 samples. Without active modulation only the effect's limit cuts
// it; with it the smaller of the effect's limit and the shell's setting does, so 16 wins over 32.
TEST(ShellRoad, SubBlockLength) {
    enum Set { Idle, Modulator, LearningModulator, ModulatorsOff, Transition, LearningTransition };
    struct Case {
        const char* name;
        Set set;
        int32_t largest; // the effect's largest block size
        int32_t setting; // the shell's MaxLFOBlockSize
        // Length of every sub-block but the last, which takes what is left of the 1000 samples.
        int32_t expectedLength;
        bool active;
    } cases[] = {
        {"idle", Idle, 2147483647, 32, 1000, false},
        {"idle, effect limit", Idle, 300, 32, 300, false},
        {"modulator", Modulator, 2147483647, 32, 32, true},
        {"modulator, setting 256", Modulator, 2147483647, 256, 256, true},
        {"modulator under a smaller effect limit", Modulator, 16, 32, 16, true},
        {"learning modulator", LearningModulator, 2147483647, 32, 1000, false},
        {"modulators switched off", ModulatorsOff, 2147483647, 32, 1000, false},
        {"multiparameter transition", Transition, 2147483647, 64, 64, true},
        {"learning multiparameter", LearningTransition, 2147483647, 64, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectSetup setup;
        setup.largestBlockSize = c.largest;
        ShellRig rig(setup);
        ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
        s.maxLFOBlockSizeSetting = c.setting;
        auto& m = s.modulators[2];
        auto& mp = s.multiParameters[1];
        // Three cases switch the modulator on, but learning and the global switch below each have
        // to keep it from counting as active.
        m.enabled = c.set == Modulator || c.set == LearningModulator || c.set == ModulatorsOff;
        m.learning = c.set == LearningModulator;
        s.modulatorsEnabled = c.set != ModulatorsOff;
        mp.inTransition = c.set == Transition || c.set == LearningTransition;
        mp.learning = c.set == LearningTransition;
        rig.effect->blocks.clear();
        rig.Run(1000);
        EXPECT_EQ(rig.effect->blocks, Repeat(c.expectedLength, 1000));
        EXPECT_EQ(s.modulationActive, c.active);
        // The setting reaches the base's field every block.
        EXPECT_EQ(s.maxLFOBlockSize, c.setting);
        // The modulator runs once per sub-block: at length 32 that is 31 full ones and a last one
        // of 8 samples, 32 calls in all.
        const int32_t subBlocks = int32_t(rig.effect->blocks.size());
        EXPECT_EQ(m.processCalls, m.enabled && !m.learning && s.modulatorsEnabled ? subBlocks : 0);
        // Transitions are counted in samples, not calls, so the sum must be the whole block
        // however it was split.
        EXPECT_EQ(mp.transitionSamples, mp.inTransition && !mp.learning ? 1000 : 0);
    }
}

TEST(ShellRoad, RampedParameterFollowsTheShellSetting) {
    // 256 leaves a short last sub-block of 232 samples, while 100 divides the block evenly.
    for (int32_t setting : {256, 100}) {
        SCOPED_TRACE(setting);
        EffectSetup setup;
        setup.interpolated = true;
        ShellRig rig(setup);
        ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
        s.maxLFOBlockSizeSetting = setting;
        ASSERT_EQ(s.GetParameterName(0).ToUTF8().GetSize(), 5); // "Level"
        ZPluginParameterInfo& level = rig.effect->description.parameters[0];
        // The first block after construction takes the value as it is.
        s.SetParameter(0, 0.5, false);
        rig.Run(1000);
        // With no ramp running the block stays whole, although the parameter is an interpolated
        // one.
        EXPECT_EQ(rig.effect->blocks, std::vector<int32_t>{1000});
        EXPECT_EQ(rig.effect->seen, std::vector<double>{0.5});

        rig.effect->blocks.clear();
        rig.effect->seen.clear();
        s.SetParameter(0, 1.0, false);
        rig.Run(1000);
        EXPECT_EQ(rig.effect->blocks, Repeat(setting, 1000));
        ASSERT_EQ(rig.effect->seen.size(), rig.effect->blocks.size());
        // Each sub-block sees the ramp's value at its own start. With 256 these are 0.5, 0.628,
        // 0.756 and 0.884, so the target 1.0 is reached only once the block is over.
        for (size_t k = 0; k < rig.effect->seen.size(); ++k)
            EXPECT_NEAR(rig.effect->seen[k], 0.5 + 0.5 * double(k * size_t(setting)) / 1000.0, 1e-12);
        EXPECT_EQ(level.v.real.value, 1.0);
        EXPECT_FALSE(level.HasFlag(ZPluginParameterInfo::FlagInterpolating));
    }
}

// The rows build on each other, because a trigger fires only when its value rises to 2/3 or above
// from below. 0.7 asks once, staying at 0.7 or going on to 0.9 asks nothing, and 0.6 arms it
// again, so that exactly 2/3 fires. The previous trigger asks for -1, the next one for +1.
TEST(ShellRoad, PresetTriggersAskOneStepPerCrossing) {
    ShellRig rig;
    ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
    // Without its worker the shell keeps each recorded step for the test to read.
    s.deferredWork.Shutdown();
    struct Step {
        double previous, next;
        int32_t expected;
    } steps[] = {
        {0.5, 0.0, 0}, {0.7, 0.0, -1}, {0.7, 0.0, 0}, {0.9, 0.0, 0}, {0.6, 0.0, 0},  {2.0 / 3.0, 0.0, -1},
        {0.0, 0.0, 0}, {0.0, 0.8, +1}, {0.0, 0.8, 0}, {0.0, 0.1, 0}, {0.0, 0.7, +1},
    };
    int k = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(k++);
        s.presetTriggerPrevious.v.real.value = step.previous;
        s.presetTriggerNext.v.real.value = step.next;
        rig.Run(64);
        // Recorded for the work after the block; nothing loads inside it.
        EXPECT_EQ(s.TakePendingPresetStep(), step.expected);
        // Taking the step also empties it, so a row can't inherit the request of the row before.
        EXPECT_EQ(s.GetPendingPresetStep(), 0);
    }
    // A later request replaces an earlier one.
    s.PostPresetStep(-1);
    s.PostPresetStep(+1);
    EXPECT_EQ(s.GetPendingPresetStep(), +1);
    // With the worker shut down, the test performs the step itself and checks that this uses up
    // the request.
    s.PerformPendingPresetStep();
    EXPECT_EQ(s.GetPendingPresetStep(), 0);
}

TEST(ShellRoad, DisabledModulatorRestoresItsTargetsOnce) {
    ShellRig rig;
    auto& m = rig.shell.modulators[0];
    auto& keep = rig.shell.modulators[1];
    m.restoreWhenDisabled = true;
    keep.restoreWhenDisabled = false;
    m.enabled = keep.enabled = true;
    // A block with both modulators on has to come first, since the restore answers the change from
    // enabled to disabled. The second block after it shows that the restore isn't repeated.
    rig.Run(64);
    m.enabled = keep.enabled = false;
    rig.Run(64);
    rig.Run(64);
    EXPECT_EQ(m.restoreCalls, 1);
    EXPECT_EQ(keep.restoreCalls, 0);
}

TEST(ShellRoad, EffectsBehindTheInterfaceFunction) {
    // Halving, stereo: every output is half its input (with the denormal offset).
    {
        EffectSetup setup;
        setup.kind = Kind::Halve;
        ShellRig rig(setup);
        // This first block sizes the buffers that the loops below index. The channels then get
        // opposite signs, so swapped channels would show.
        rig.Run(64);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                rig.in[c][size_t(i)] = float(i + 1) * (c ? -0.01f : 0.01f);
        rig.Run(64);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                ASSERT_FLOAT_EQ(rig.out[c][size_t(i)], 0.5f * (float(i + 1) * (c ? -0.01f : 0.01f)));
        EXPECT_EQ(rig.effect->timeInfo, &rig.shell.timeInfo);
    }
    // Delaying by L in mode 1: the effect delays the left channel, the pass-through queue the
    // right one by the latency the effect reports.
    for (int32_t latency : {0, 100}) {
        SCOPED_TRACE(latency);
        EffectSetup setup;
        setup.kind = Kind::Delay;
        setup.latency = latency;
        ShellRig rig(setup);
        rig.shell.requestedChannelMode = 1;
        // The mode has to be set before this call, as the preparation is what takes it up.
        rig.shell.InitProcessing();
        rig.Run(64); // sizes the buffers
        std::vector<float> left, right;
        for (int b = 0; b < 4; ++b) {
            for (int c = 0; c < 2; ++c)
                std::fill(rig.in[c].begin(), rig.in[c].end(), 0.0f);
            // A single impulse in the first of four blocks. With a latency of 100 it comes out in
            // the second block, at sample 36, so the delay has to carry over from block to block.
            if (b == 0) rig.in[0][0] = rig.in[1][0] = 1.0f;
            rig.Run(64);
            left.insert(left.end(), rig.out[0].begin(), rig.out[0].begin() + 64);
            right.insert(right.end(), rig.out[1].begin(), rig.out[1].begin() + 64);
        }
        // Finds the first largest sample. Silence would also give position 0, which is the
        // expected place at latency 0, so the height of the peak is checked as well.
        auto peak = [](const std::vector<float>& v) {
            size_t at = 0;
            for (size_t i = 1; i < v.size(); ++i)
                if (v[i] > v[at]) at = i;
            return at;
        };
        EXPECT_EQ(peak(left), size_t(latency));
        EXPECT_EQ(peak(right), size_t(latency));
        EXPECT_NEAR(left[size_t(latency)], 1.0f, 1e-6f);
        EXPECT_NEAR(right[size_t(latency)], 1.0f, 1e-6f);
    }
}

TEST(ShellRoad, FailingEffectLeavesTheOutputsAsItLeftThem) {
    ShellRig rig;
    rig.Run(64);
    // The outputs are filled with a marker value after the buffers have their size. Finding it
    // unchanged shows that the exception stays inside the shell and that the outputs are not
    // cleared after it.
    rig.effect->throwInProcess = true;
    for (int c = 0; c < 2; ++c)
        std::fill(rig.out[c].begin(), rig.out[c].end(), 0.25f);
    rig.Run(64);
    for (int c = 0; c < 2; ++c)
        for (float v : rig.out[c])
            ASSERT_EQ(v, 0.25f);
}
