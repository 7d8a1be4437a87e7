// The modulators inside the shell: the processing road drives them, restores an automated disable
// at the next block, hands them MIDI, and the shell's random set and enable switch.

#include <gtest/gtest.h>

#include "core/ZRandomState.h"
#include "tests/shell/effect/ShellFixture.h"
#include "tests/shell/targets/TargetTestPlugin.h"

using shelltest::EffectSetup;
using shelltest::ShellRig;

namespace {

int32_t GainIndex(ZAudioEffectPluginToAudioPluginAdapter& s) {
    for (int32_t g = 0; g < s.GetTotalParameterCount(); ++g)
        if (targettest::Utf8(s.GetParameterID(g)).find("Gain") != std::string::npos) return g;
    return -1;
}

} // namespace

TEST(LFOShell, RoadDrivesTheTargetAndRestoresAnAutomatedDisable) {
    EffectSetup setup;
    setup.outputGain = true;
    ShellRig rig(setup);
    auto& s = rig.shell;
    const int32_t gain = GainIndex(s);
    ASSERT_GE(gain, 0);
    s.SetParameter(gain, 0.5, false);
    ZLFO& m = s.modulators[1];
    EXPECT_EQ(m.owner, &s);
    m.rows[0]->Bind(gain, s);
    m.rows[0]->parameterEnabled = true;
    m.restoreWhenDisabled = 1;
    m.hiSpeed = 1;
    m.frequency.v.real.value = 1.0;
    m.enableSwitch = 1;
    s.OnModulatorEnableSwitch(1);
    EXPECT_TRUE(m.enabled);
    EXPECT_DOUBLE_EQ(m.rows[0]->valueBackup, 0.5);
    for (int i = 0; i < 20; ++i)
        rig.Run(512);
    EXPECT_GT(m.processCalls, 20);
    EXPECT_NE(s.GetParameter(gain), 0.5);
    // The host switches "Enabled" off: the next block writes the backup back.
    m.enabled = false;
    rig.Run(512);
    EXPECT_DOUBLE_EQ(s.GetParameter(gain), 0.5);
}

TEST(LFOShell, MIDINotesReachTheRetriggerFilters) {
    ShellRig rig;
    auto& s = rig.shell;
    ZLFO& m = s.modulators[2];
    m.enabled = true;
    m.trigger.Enabled = 1;
    m.trigger.Phase = 0.6;
    ZMIDINoteEvent e;
    e.on = true;
    e.note = 64;
    e.velocity = 0.8;
    s.ProcessNotePerform(e);
    EXPECT_EQ(m.phase, 0.6);
    EXPECT_EQ(s.modulators[0].phase, 0.0);
}

TEST(LFOShell, RandomModulatorSetSwitchesACountFromTheFirst) {
    EffectSetup setup;
    setup.outputGain = true;
    ShellRig rig(setup);
    auto& s = rig.shell;
    for (uint32_t seed : {1u, 7u, 99u, 12345u}) {
        ZRandomState::Set(seed);
        const uint32_t count = ((seed * 214013u + 2531011u) >> 16) & 3;
        s.interpolationReset = false;
        s.RandomizeModulatorSet();
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(bool(s.modulators[i].enabled), i < count) << seed << " " << i;
            EXPECT_EQ(s.modulators[i].enableSwitch, i < count ? 1 : 0);
        }
        EXPECT_TRUE(s.interpolationReset);
    }
}

TEST(LFOShell, PhaseGroupsOfTheShellAreUsed) {
    ShellRig rig;
    auto& s = rig.shell;
    for (ZLFO& m : s.modulators)
        EXPECT_EQ(m.syncGroups, s.phaseSyncGroups);
    s.modulators[0].phaseSyncGroup = 2;
    s.modulators[3].phaseSyncGroup = 2;
    s.modulators[0].enabled = true;
    s.modulators[3].enabled = true;
    s.modulators[3].frequency.v.real.value = 0.9;
    s.modulators[3].phase = 0.5;
    rig.Run(256);
    EXPECT_DOUBLE_EQ(s.modulators[3].phase, s.modulators[0].phase);
}

TEST(LFOShell, WholeStateKeepsOnlyModulatorsWithTargets) {
    EffectSetup setup;
    setup.outputGain = true;
    ShellRig rig(setup);
    auto& s = rig.shell;
    s.modulators[1].rows[0]->Bind(GainIndex(s), s);
    s.modulators[0].frequency.v.real.value = 0.8; // one unbound row: not kept
    ZXmlItem state;
    state.SetName(ZString("settings"));
    s.StoreSettings(state, true);
    ZXmlItem* group = state.FindSubItem(ZString("LFOs"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->FindSubItem(ZString("LFO0")), nullptr);
    EXPECT_NE(group->FindSubItem(ZString("LFO1")), nullptr);

    ShellRig other(setup);
    other.shell.modulators[0].frequency.v.real.value = 0.4;
    other.shell.StoreSettings(state, false);
    EXPECT_DOUBLE_EQ(other.shell.modulators[0].frequency.v.real.value, 0.1); // reset
    EXPECT_FALSE(other.shell.modulators[1].rows[0]->parameterName.IsEmpty());
}
