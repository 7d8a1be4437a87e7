// The shell and its effect host: the effect's notifications 4 to 7 reach the shell, messages 105
// and 106 are forwarded to the effect, and a host-synchronised modulator gets the host's tempo and
// position through a block.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/editors/generator/CountingGeneratorEditor.h"
#include "tests/shell/groups/GroupsFixture.h"

namespace {

using namespace groupstest;
using shelltest::ShellRig;
using Shell = ZAudioEffectPluginToAudioPluginAdapter;

// The effect tells its host something, as it would through its host callback.
intptr_t Tell(shelltest::TestEffect& e, int32_t message) {
    ZServiceParams params;
    return e.hostCallback(e.hostHandle, message, &params);
}

TEST(GroupsHost, EffectNotifications) {
    ShellRig rig;
    Shell& s = rig.shell;
    shelltest::TestEffect& e = *rig.effect;
    const int32_t count = s.GetParameterCount();

    // 7: the largest block length read again, at least 1.
    e.description.largestBlockSize = 0;
    EXPECT_EQ(Tell(e, 7), 0);
    EXPECT_EQ(s.effectMaxBlockSize, 1);
    e.description.largestBlockSize = 64;
    Tell(e, 7);
    EXPECT_EQ(s.effectMaxBlockSize, 64);

    // 5 and 6 do nothing while the effect has not declared a changeable list.
    ZPluginParameterInfo later;
    later.SetFloat("Later", "Later", "", 0, 1, 0.5);
    e.description.externalParameters.push_back(&later);
    Tell(e, 5);
    EXPECT_EQ(s.GetTotalParameterCount(), count);
    CountingGeneratorEditor editor;
    s.modulators[0].shapeEditor = &editor;
    Tell(e, 6);
    EXPECT_EQ(editor.actualiseCalls, 0);

    // With the declaration 5 takes the new list in and 6 updates every adapter.
    e.description.flags[0] |= ZPluginDescription::ListHasExternal;
    s.externalParameters = true;
    Tell(e, 5);
    ASSERT_EQ(s.GetTotalParameterCount(), count + 1);
    EXPECT_EQ(Utf8(s.GetParameterID(count)), "Later");
    Tell(e, 6);
    EXPECT_EQ(editor.actualiseCalls, 4); // the four generator adapters of modulator 1
    s.modulators[0].shapeEditor = nullptr;

    // 4: the temporary adapters go.
    Tell(e, 4);
    s.RebuildParameterIndex();
    EXPECT_EQ(s.GetTotalParameterCount(), count);
}

TEST(GroupsHost, NotificationsEndWithTheShell) {
    ZAudioEffectPluginHost* host = nullptr;
    {
        ShellRig rig;
        host = static_cast<ZAudioEffectPluginHost*>(rig.shell.effectHost);
        EXPECT_NE(host->notifications[3], nullptr);
        EXPECT_NE(host->notifications[6], nullptr);
        // A second shell binds its own host; the first keeps its handlers.
        ShellRig other;
        EXPECT_NE(other.shell.effectHost, host);
        other.effect->description.largestBlockSize = 99;
        Tell(*other.effect, 7);
        EXPECT_EQ(other.shell.effectMaxBlockSize, 99);
        EXPECT_NE(rig.shell.effectMaxBlockSize, 99);
    }
}

TEST(GroupsHost, Messages105And106Forwarded) {
    ShellRig rig;
    auto* host = static_cast<ZAudioEffectPluginHost*>(rig.shell.effectHost);
    EXPECT_EQ(host->ForwardMessage105(), 1234);
    EXPECT_EQ(rig.effect->displayUpdates, 0);
    host->ForwardMessage106();
    EXPECT_EQ(rig.effect->displayUpdates, 1);
}

TEST(GroupsHost, SynchronisedModulatorGetsTheHostTime) {
    ShellRig rig;
    Shell& s = rig.shell;
    EXPECT_TRUE(s.needsTimeInfo);
    EXPECT_TRUE(s.wantsTimeInfo);
    s.tempo = 120.0;
    s.playing = true;
    s.beatPosition = 2.5;

    // Without synchronisation the block knows the tempo only.
    ZLFO& m = s.modulators[0];
    m.enabled = true;
    rig.Run(32);
    EXPECT_EQ(s.timeInfo.tempo, 120.0);
    EXPECT_EQ(s.timeInfo.songPosition, -1.0);

    // Synchronised, the block carries the whole record and the modulator's phase follows it:
    // a quarter note is factor / 4 of a cycle, the rate is tempo / (240 x rate) x factor.
    m.hostSync.enabled = 1;
    rig.Run(32);
    EXPECT_EQ(s.timeInfo.tempo, 120.0);
    EXPECT_EQ(s.timeInfo.songPosition, 2.5);
    const double factor = m.hostSync.rateFactor;
    const double start = std::fmod(ZAudioPluginHostSync::DefaultPhase + 2.5 * factor / 4, 1.0);
    const double rate = 120.0 / (44100.0 * 240.0) * factor;
    EXPECT_NEAR(m.phase, start + 32 * rate, 1e-12);
    EXPECT_EQ(rig.effect->timeInfo, &s.timeInfo);
}

} // namespace
