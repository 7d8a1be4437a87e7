// The modulators inside the shell: the processing road drives them, restores an automated disable
// at the next block, hands them MIDI, and the shell's random set and enable switch.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/ZRandomState.h"
#include "tests/shell/effect/ShellFixture.h"
#include "tests/shell/lfo/LFOFixture.h"
#include "tests/shell/targets/TargetTestPlugin.h"
#include "tests/support/TempPattern.h"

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

// The whole state keeps a modulator without targets once it is no longer as the instance made it,
// so its settings come back; one still as made is left out, and a document without a modulator's
// item (an older one) resets that modulator, as it always did.
TEST(LFOShell, WholeStateKeepsModulatorsWithTargetsOrChanged) {
    EffectSetup setup;
    setup.outputGain = true;
    ShellRig rig(setup);
    auto& s = rig.shell;
    s.modulators[1].rows[0]->Bind(GainIndex(s), s);
    s.modulators[0].frequency.v.real.value = 0.8; // one unbound row, changed: kept
    ZXmlItem state;
    state.SetName(ZString("settings"));
    s.StoreSettings(state, true);
    ZXmlItem* group = state.FindSubItem(ZString("LFOs"));
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->FindSubItem(ZString("LFO0")), nullptr);
    EXPECT_NE(group->FindSubItem(ZString("LFO1")), nullptr);
    EXPECT_EQ(group->FindSubItem(ZString("LFO2")), nullptr); // as made: left out

    ShellRig other(setup);
    other.shell.modulators[0].frequency.v.real.value = 0.4;
    other.shell.modulators[2].frequency.v.real.value = 0.3;
    other.shell.StoreSettings(state, false);
    EXPECT_DOUBLE_EQ(other.shell.modulators[0].frequency.v.real.value, 0.8);
    EXPECT_FALSE(other.shell.modulators[0].HasTargets());
    EXPECT_DOUBLE_EQ(other.shell.modulators[2].frequency.v.real.value, 0.1); // reset
    EXPECT_FALSE(other.shell.modulators[1].rows[0]->parameterName.IsEmpty());

    group->RemoveSubItems(ZString("LFO0"));
    other.shell.StoreSettings(state, false);
    EXPECT_DOUBLE_EQ(other.shell.modulators[0].frequency.v.real.value, 0.1);
}

namespace {

std::string Stored(ZLFO& m) {
    ZXmlItem item;
    item.SetName(ZString("LFO"));
    m.Store(ZStoreArchive(ZStoreArchive::Save, &item), true);
    return targettest::Written(item);
}

} // namespace

TEST(LFOShell, RandomizeOnlyEnabledModulators) {
    EffectSetup setup;
    setup.outputGain = true;
    ShellRig rig(setup);
    auto& s = rig.shell;
    const int32_t gain = GainIndex(s);
    ASSERT_GE(gain, 0);
    s.modulators[2].rows[0]->Bind(gain, s);
    s.modulators[2].rows[0]->parameterEnabled = true;
    s.SetParameter(gain, 0.3, false);

    // None enabled: no modulator and no parameter changes, yet the next block starts unramped.
    std::string before[4];
    for (int32_t i = 0; i < 4; ++i)
        before[i] = Stored(s.modulators[i]);
    ZRandomState::Set(4242);
    s.interpolationReset = false;
    s.OnModulatorsMenu(3);
    EXPECT_TRUE(s.interpolationReset);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Stored(s.modulators[i]), before[i]) << i;
    EXPECT_DOUBLE_EQ(s.GetParameter(gain), 0.3);

    // Modulator 2 enabled through its "Enabled" alone (the host's automation): it is randomised
    // and switched on; its old target first gets its backup back; the others stay as they were.
    s.modulators[2].enableSwitch = 1;
    s.OnModulatorEnableSwitch(2);
    ASSERT_DOUBLE_EQ(s.modulators[2].rows[0]->valueBackup, 0.3);
    s.modulators[2].enableSwitch = 0;
    s.SetParameter(gain, 0.8, false); // where the modulation left it
    s.interpolationReset = false;
    s.OnModulatorsMenu(3);
    EXPECT_TRUE(s.interpolationReset);
    EXPECT_TRUE(s.modulators[2].enabled);
    EXPECT_EQ(s.modulators[2].enableSwitch, 1);
    EXPECT_NE(Stored(s.modulators[2]), before[2]);
    bool stillTargeted = false;
    for (ZLFO::Row* row : s.modulators[2].rows)
        stillTargeted = stillTargeted || row->parameterIndex == gain;
    if (!stillTargeted) EXPECT_DOUBLE_EQ(s.GetParameter(gain), 0.3);
    for (int32_t i : {0, 1, 3}) {
        EXPECT_FALSE(s.modulators[i].enabled) << i;
        EXPECT_EQ(Stored(s.modulators[i]), before[i]) << i;
    }
}

TEST(LFOShell, TheModulatorsSwitchRestoresWhenTurnedOffOnly) {
    EffectSetup setup;
    setup.outputGain = true;
    ShellRig rig(setup);
    auto& s = rig.shell;
    const int32_t gain = GainIndex(s);
    ASSERT_GE(gain, 0);
    s.SetParameter(gain, 0.25, false);
    ZLFO& m = s.modulators[1];
    m.rows[0]->Bind(gain, s);
    m.rows[0]->parameterEnabled = true;
    m.enableSwitch = 1;
    s.OnModulatorEnableSwitch(1);
    // A disabled modulator's row on the same parameter carries a backup that must not be written.
    s.modulators[3].rows[0]->Bind(gain, s);
    s.modulators[3].rows[0]->parameterEnabled = true;
    s.modulators[3].rows[0]->valueBackup = 0.9;
    s.SetParameter(gain, 0.7, false);
    ASSERT_TRUE(s.modulatorsEnabled);
    s.OnModulatorsMenu(5);
    EXPECT_FALSE(s.modulatorsEnabled);
    EXPECT_DOUBLE_EQ(s.GetParameter(gain), 0.25);
    s.SetParameter(gain, 0.6, false);
    s.OnModulatorsMenu(5);
    EXPECT_TRUE(s.modulatorsEnabled);
    EXPECT_DOUBLE_EQ(s.GetParameter(gain), 0.6);
    // Tags nothing carries change nothing.
    for (int32_t tag : {-1, 4, 6, 9, 10, 19, 20}) {
        s.OnModulatorsMenu(tag);
        EXPECT_TRUE(s.modulatorsEnabled) << tag;
        EXPECT_DOUBLE_EQ(s.GetParameter(gain), 0.6) << tag;
    }
}

TEST(LFOShell, TagOneBlendsTheModulatorSetPresets) {
    std::string folderPattern = TempPattern("vandrel-lfoset-XXXXXX");
    char* folder = folderPattern.data();
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("XDG_DATA_HOME", folder, 1);
    {
        lfotest::TestHooks hooks; // names the presets
        lfotest::HookScope scope(hooks);
        ShellRig rig;
        auto& s = rig.shell;
        for (double f : {0.2, 0.8}) {
            s.modulators[1].frequency.v.real.value = f;
            ASSERT_TRUE(s.modulatorSetPresets.AddNewPreset());
        }
        s.modulators[1].frequency.v.real.value = 0.5;
        ZRandomState::Set(4321);
        s.OnModulatorsMenu(1);
        const double blended = s.modulators[1].frequency.v.real.value;
        EXPECT_GE(blended, 0.2 - 1e-12);
        EXPECT_LE(blended, 0.8 + 1e-12);
        EXPECT_NE(blended, 0.5);
    }
    std::filesystem::remove_all(folder);
}
