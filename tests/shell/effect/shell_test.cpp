// The effect shell object: creation through the effect interface function, the base's questions it
// answers from the effect, the preparation under the three locks, the gain correction and the
// helpers of the modulators.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "core/ZEventTarget.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shell/effect/ZShellHelpers.h"
#include "tests/shell/effect/ShellFixture.h"

using namespace shelltest;

namespace {

std::string Text(const ZString& s) {
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

std::vector<std::string> Calls(const TestEffect& e) {
    return std::vector<std::string>(e.calls.begin(), e.calls.end());
}

// The shell being prepared, for the lock probe.
ZAudioEffectPluginToAudioPluginAdapter* Probed = nullptr;
std::atomic<int> HeldLocks{0};

// Tries each lock from another thread: a held lock refuses the try.
void ProbeLocks() {
    std::thread other([] {
        int held = 0;
        for (ZLock* lock :
             {&Probed->GetStateLock(), &Probed->GetEditorLock(), &Probed->GetProcessingLock()}) {
            if (lock->Lock(0) == 0)
                lock->Unlock();
            else
                ++held;
        }
        HeldLocks = held;
    });
    other.join();
}

} // namespace

TEST(Shell, EffectCreationFailureIsReported) {
    UseFreshDataFolder();
    for (ZEffectInterfaceFunction f : {ZEffectInterfaceFunction(nullptr), &RefusingInterface}) {
        ZAudioEffectPluginToAudioPluginAdapter shell;
        try {
            shell.Initialize("Vandrel", "Orvanel", f, 600, 580);
            ADD_FAILURE() << "no exception";
        } catch (const ZException& e) {
            EXPECT_EQ(Text(e.GetMessage()), "Error creating plugin.");
            EXPECT_EQ(e.GetCode(), ZException::General);
        }
        EXPECT_EQ(shell.effectHost, nullptr);
        EXPECT_EQ(shell.effect, nullptr);
        // An instance without its effect stays harmless.
        shell.InitProcessing();
        EXPECT_EQ(shell.GetProcessingLatency(), 0);
    }
}

TEST(Shell, MakerClassInitialisesThroughTheShell) {
    UseFreshDataFolder();
    NextEffect = EffectSetup();
    ZOrvanelAudioEffectPlugin plugin;
    plugin.Initialize("Vandrel", "Orvanel", &TestInterface, 600, 580);
    EXPECT_NE(dynamic_cast<TestEffect*>(plugin.effect), nullptr);
    EXPECT_EQ(plugin.presetManager.GetOwner(), &plugin);
    EXPECT_EQ(plugin.GetEditorMode(), 1);
    ZOrvanelAudioEffectPlugin refused;
    EXPECT_THROW(refused.Initialize("Vandrel", "Orvanel", &RefusingInterface, 600, 580), ZException);
}

TEST(Shell, InitializeBuildsThePlugin) {
    EffectSetup setup;
    setup.kind = Kind::Delay;
    setup.latency = 7;
    ShellRig rig(setup);
    ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
    EXPECT_EQ(Text(s.productName), "Vandrel");
    EXPECT_EQ(Text(s.makerName), "Orvanel");
    EXPECT_EQ(s.defaultEditorSize[0], 600);
    EXPECT_EQ(s.defaultEditorSize[1], 580);
    ASSERT_NE(s.effectHost, nullptr);
    EXPECT_EQ(s.effectHost->description, &rig.effect->description);
    EXPECT_EQ(s.presetManager.GetOwner(), &s);
    EXPECT_EQ(Text(s.presetManager.name), "Vandrel");
    ASSERT_EQ(s.inputChannelNames.GetCount(), 2);
    EXPECT_EQ(Text(s.inputChannelNames[1]), "In R");
    EXPECT_EQ(Text(s.outputChannelNames[0]), "Out L");
    // The shell's 874 modulation host parameters follow the effect's (it has none).
    EXPECT_EQ(s.GetParameterCount(), 874);
    EXPECT_EQ(s.maxLFOBlockSizeSetting, 32);
    EXPECT_EQ(s.effectMaxBlockSize, 2147483647);
    // Latency and tail come from the effect through its messages.
    EXPECT_EQ(s.GetProcessingLatency(), 7);
    EXPECT_EQ(s.GetTotalLatency(), 7);
    EXPECT_EQ(s.bypassLatency, 7);
    EXPECT_EQ(s.GetEffectValue(), 1234);
}

TEST(Shell, ChannelNamesPerLayout) {
    struct Case {
        bool surround;
        int32_t buses;
        const char* inputs; // every input name, each followed by "|"
        int32_t outputs, perBus;
        const char* lastOutput;
    };
    auto numbered = [](const std::string& prefix) {
        std::string all;
        for (int c = 0; c < 8; ++c)
            all += prefix + std::to_string(c) + "|";
        return all;
    };
    const std::string in = numbered("In "), side = numbered("Sidechain "), side1 = numbered("Sidechain 1 "),
                      side2 = numbered("Sidechain 2 ");
    const std::string twoSides = in + side1 + side2;
    const std::string surroundTwo = in + side;
    const Case cases[] = {
        // A single input bus: the main pair only.
        {false, 1, "In L|In R|", 2, 2, "Out R"},
        {false, 2, "In L|In R|Sidechain L|Sidechain R|", 2, 2, "Out R"},
        // Three buses: each side-chain pair numbered after its bus.
        {false, 3, "In L|In R|Sidechain L 1|Sidechain R 1|Sidechain L 2|Sidechain R 2|", 2, 2, "Out R"},
        {true, 1, in.c_str(), 8, 8, "Out 7"},
        // Two buses in surround: sixteen inputs, eight outputs.
        {true, 2, surroundTwo.c_str(), 8, 8, "Out 7"},
        {true, 3, twoSides.c_str(), 8, 8, "Out 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.surround << " " << c.buses);
        UseFreshDataFolder();
        ZAudioEffectPluginToAudioPluginAdapter s;
        s.SetSurroundSetting(c.surround);
        s.BuildChannelNames(c.buses);
        std::string inputs;
        for (int32_t i = 0; i < s.inputChannelNames.GetCount(); ++i)
            inputs += Text(s.inputChannelNames[i]) + "|";
        EXPECT_EQ(inputs, c.inputs);
        ASSERT_EQ(s.outputChannelNames.GetCount(), c.outputs);
        EXPECT_EQ(Text(s.outputChannelNames[0]), c.surround ? "Out 0" : "Out L");
        EXPECT_EQ(Text(s.outputChannelNames[c.outputs - 1]), c.lastOutput);
        EXPECT_EQ(s.channelsPerBus, c.perBus);
    }
}

namespace {

// An automation adapter that says when it is deleted.
struct NotingAdapter : ZAudioPlugin::AutomationAdapter {
    NotingAdapter(std::string& log, char id, bool ownedByPlugin) : log_(log), id_(id) {
        owned = ownedByPlugin;
    }
    ~NotingAdapter() override { log_ += id_; }
    std::string& log_;
    char id_;
};

} // namespace

TEST(Shell, DestroyingAShellWhoseUpdateThreadNeverRanRemovesTheAdaptersLastFirst) {
    UseFreshDataFolder();
    std::string deleted;
    auto* shell = new ZAudioEffectPluginToAudioPluginAdapter;
    auto* kept = new NotingAdapter(deleted, 'k', false);
    shell->AddAutomationAdapter(new NotingAdapter(deleted, 'a', true));
    shell->AddAutomationAdapter(kept);
    shell->AddAutomationAdapter(new NotingAdapter(deleted, 'b', true));
    // No editor was ever opened: the update thread never started, and the wait for it returns.
    delete shell;
    EXPECT_EQ(deleted, "ba") << "owned ones deleted, last first; the other only removed";
    delete kept;
    EXPECT_EQ(deleted, "bak");
}

TEST(Shell, ChannelCountsAreAtLeastOne) {
    EffectSetup setup;
    setup.channelCount = 0;
    setup.largestBlockSize = 0;
    ShellRig rig(setup);
    ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
    // No input bus declared: the base would answer 0 for every count.
    s.inputChannelNames.Clear();
    s.requestedChannelMode = 0;
    EXPECT_EQ(s.GetInputBusCount(), 0);
    EXPECT_GE(s.GetInputChannelCount(), 1);
    EXPECT_GE(s.GetSideChainChannelCount(), 1);
    EXPECT_GE(s.GetOutputChannelCountIfInputs(), 1);
    EXPECT_GE(s.GetOutputChannelCount(), 1);
    // A largest block size of 0 counts as 1.
    EXPECT_EQ(s.UpdateMaxBlockSize(), 1);
}

TEST(Shell, InputBusesAreLimitedByTheEffect) {
    EffectSetup setup;
    ShellRig rig(setup);
    rig.shell.BuildChannelNames(3); // the host offers two side chains
    EXPECT_EQ(rig.shell.GetInputBusCount(), 1);
    rig.effect->description.channelCount = 2;
    EXPECT_EQ(rig.shell.GetInputBusCount(), 2);
    rig.effect->description.channelCount = -4;
    EXPECT_EQ(rig.shell.GetInputBusCount(), 0);
}

TEST(Shell, InitProcessingPreparesTheEffectUnderTheLocks) {
    ShellRig rig(EffectSetup(), 48000);
    ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
    rig.effect->calls.clear();
    Probed = &s;
    HeldLocks = 0;
    rig.effect->lockProbe = &ProbeLocks;
    s.heldNoteCount = 3;
    s.requestedChannelMode = 4;
    s.oversamplingFactor = 2;
    s.InitProcessing();
    rig.effect->lockProbe = nullptr;

    EXPECT_EQ(HeldLocks.load(), 3);
    EXPECT_EQ(Calls(*rig.effect), (std::vector<std::string>{"SetFormat", "Update", "ResetSmoothing"}));
    EXPECT_EQ(rig.effect->formatRate, 96000.0);
    EXPECT_EQ(rig.effect->formatChannels, s.sideChainChannelCount);
    EXPECT_EQ(s.heldNoteCount, 0);
    EXPECT_TRUE(s.processingState.midSide);
    for (const auto& m : s.modulators)
        EXPECT_EQ(m.sampleRate, 96000);
    for (const auto& mp : s.multiParameters)
        EXPECT_EQ(mp.sampleRate, 96000.0);
    // After the locks, with nothing posted while the editor was never prepared.
    EXPECT_EQ(s.initProcessingEvent.GetPendingCount(), 0);
    EXPECT_TRUE(s.GetStateLock().Lock(0) == 0);
    s.GetStateLock().Unlock();

    // A prepared editor gets its GUI preparation on the GUI thread.
    s.editorPrepared = true;
    s.InitProcessing();
    EXPECT_EQ(rig.effect->guiPreparations, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(rig.effect->guiPreparations, 1);
}

TEST(Shell, GainCorrectionMovesTheOutputGain) {
    EffectSetup setup;
    setup.outputGain = true;
    ShellRig rig(setup);
    ZPluginParameterInfo& gain = rig.effect->description.parameters[0];
    struct Case {
        double start, factor, expected;
    } cases[] = {
        {0.0, 2.0, 20.0 * std::log10(2.0)},
        {-3.0, 0.5, -3.0 + 20.0 * std::log10(0.5)},
        {20.0, 10.0, 24.0}, // clamped to the maximum
        {0.0, 0.0, -24.0},  // silence: the minimum
        {5.0, -1.0, 5.0},   // no level: unchanged
    };
    // The open editor hears each change as a report of the gain's index.
    static std::vector<int32_t> reported;
    reported.clear();
    rig.shell.effectHost->InstallEditorHooks(nullptr,
                                             [](ZPluginHost*, int32_t index) { reported.push_back(index); });
    for (const Case& c : cases) {
        gain.v.real.value = c.start;
        EXPECT_TRUE(rig.shell.ApplyGainCorrection(c.factor));
        EXPECT_DOUBLE_EQ(gain.v.real.value, c.expected) << c.factor;
    }
    EXPECT_EQ(reported, (std::vector<int32_t>{0, 0, 0, 0})) << "no report for the unchanged gain";
    gain.flags &= ~ZAudioEffectPluginToAudioPluginAdapter::OutputGainFlag;
    EXPECT_FALSE(rig.shell.ApplyGainCorrection(2.0));
    EXPECT_EQ(gain.v.real.value, 5.0);
    EXPECT_EQ(reported.size(), 4u);
    rig.shell.effectHost->InstallEditorHooks(nullptr, nullptr);
}

TEST(Shell, ModulatorHelpersAreExact) {
    const double f0 = 440.0 * std::pow(2.0, 0.25);
    EXPECT_EQ(ZPitchReference(), f0);
    EXPECT_EQ(ZNoteToFrequency(60), f0);
    EXPECT_EQ(ZFrequencyToNote(f0), 60.0);
    EXPECT_NEAR(ZNoteToFrequency(72), 2 * f0, 1e-9);
    EXPECT_NEAR(ZFrequencyToNote(f0 / 2), 48.0, 1e-12);
    EXPECT_EQ(ZHashToUnit(1), 63007.0 / 65535.0);
    EXPECT_EQ(ZHashToUnit(2), 60479.0 / 65535.0);
    EXPECT_EQ(ZHashToUnit(0), 0.0);

    const float data[] = {0.5f, -2.0f, 3.0f, 1.0f};
    float lo = 9, hi = 9;
    ZMinMax(data, 4, lo, hi);
    EXPECT_EQ(lo, -2.0f);
    EXPECT_EQ(hi, 3.0f);
    for (int32_t n : {0, -1}) {
        lo = hi = 9;
        ZMinMax(data, n, lo, hi);
        EXPECT_EQ(lo, 0.0f);
        EXPECT_EQ(hi, 0.0f);
    }
    float block[] = {0.5f, -2.0f, 3.0f};
    float squared[3];
    ZSquare(squared, block, 3);
    ZSquare(block, block, 3); // in place
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(block[i], squared[i]);
    EXPECT_EQ(block[1], 4.0f);
}

TEST(Shell, DisplayUpdateAndTimeInformation) {
    ShellRig rig;
    ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
    // The display update reaches the effect only while an editor is there.
    s.ProcessUpdate();
    EXPECT_EQ(rig.effect->displayUpdates, 0);
    s.SetEditorOpen(true);
    s.ProcessUpdate();
    EXPECT_EQ(rig.effect->displayUpdates, 1);
    s.SetEditorOpen(false);

    // The shell needs the host's time information: every block takes the tempo, and the
    // positions only while a modulator follows the host.
    ASSERT_TRUE(s.needsTimeInfo);
    s.tempo = 100.0;
    s.playing = true;
    s.beatPosition = 8.0;
    rig.Run(64);
    EXPECT_EQ(s.timeInfo.tempo, 100.0);
    EXPECT_EQ(s.timeInfo.songPosition, -1.0);
    s.modulators[0].hostSync.enabled = 1;
    rig.Run(64);
    EXPECT_EQ(s.timeInfo.tempo, 100.0);
    EXPECT_EQ(s.timeInfo.songPosition, 8.0);
    EXPECT_EQ(rig.effect->timeInfo, &s.timeInfo);
}
