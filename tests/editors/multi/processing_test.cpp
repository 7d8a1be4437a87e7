// The multiparameter editor against a running audio thread: the auto-gain run over every bank
// (its waits injected, the progress window, the pointer override and the compensation switch),
// cancelling it, and the editor's commands in a loop against the processing road, which takes
// the processing lock and then the multiparameter lock within every block.

#include "tests/editors/multi/HalvingRig.h"
#include "tests/editors/multi/MultiEditorFixture.h"
#include "tests/support/StallWatchdog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "controls/value/ZSwitcher.h"
#include "dialogs/ZProgressWindow.h"
#include "gui/ZWindows.h"

using namespace multieditor;

namespace {

HalvingRig* Audio = nullptr;
int32_t Waits = 0;
int32_t CancelAtWait = -1;
int32_t CursorDuringWaits = 0;

// One wait of the run: enough audio for the compensation to settle (two seconds of warm-up,
// then its 0.4 s windows), the pointer and the progress window looked at.
void Wait(int32_t) {
    ++Waits;
    Audio->WaitBlocks(8);
    if (ZWindows* root = ZWindows::GetLiveRoot()) CursorDuringWaits = root->GetCursorOverride();
    if (Waits == CancelAtWait)
        if (ZProgressWindow* progress = ZDialogScript::GetActiveProgressWindow()) progress->Cancel();
}

class Processing : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ZDialogScript::Reset();
        ZInstallEditorHooks();
        Waits = 0;
        CancelAtWait = -1;
        CursorDuringWaits = 0;
    }
    void TearDown() override {
        ZGetMultiParameterUIHooks() = ZMultiParameterUIHooks();
        ZDialogScript::Reset();
        Audio = nullptr;
        WindowTest::TearDown();
    }
    void Prepare(HalvingRig& rig, int32_t n) { gain = PrepareGainBanks(rig, n); }
    int32_t SetFormats(HalvingRig& rig) {
        int32_t n = 0;
        for (const char* call : rig.effect->calls)
            n += std::string(call) == "SetFormat";
        return n;
    }
    int32_t gain = -1;
};

} // namespace

TEST_F(Processing, AutoGainStoresTheCorrectedGainInEveryBank) {
    HalvingRig rig;
    Audio = &rig;
    Prepare(rig, 3);
    ZMultiParameterEditor e(0, &rig.plugin.multiParameters[0], &rig.plugin);
    ASSERT_NE(e.autoGainButton, nullptr);
    e.autoGainSleep = &Wait;
    rig.plugin.gainCompensationRequested = false;
    const int32_t formats = SetFormats(rig);
    rig.Start();
    e.RunAutoGain();
    rig.Stop();

    EXPECT_EQ(Waits, 3 * 40);
    EXPECT_EQ(e.autoGainBanks, 3);
    EXPECT_EQ(CursorDuringWaits, 1);
    EXPECT_EQ(root->GetCursorOverride(), -1);
    EXPECT_FALSE(rig.plugin.gainCompensationRequested);
    EXPECT_EQ(ZDialogScript::GetActiveProgressWindow(), nullptr);
    EXPECT_EQ(SetFormats(rig) - formats, 2); // processing prepared at the start and at the end
    // Every bank gained the +6.02 dB the halving effect loses (within the compensation's
    // accuracy): -12, -6, 0 dB became about -6, 0, +6 dB.
    const Row& row = *rig.plugin.multiParameters[0].rows[0];
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_NEAR(row.bankValues[k] * 48 - 24, -12.0 + 6 * k + 6.02, 1.0) << k;
    // Past the count nothing moved.
    EXPECT_FLOAT_EQ(row.bankValues[3], float((-12.0 + 18 + 24) / 48));
}

TEST_F(Processing, AutoGainOverOneBankRunsItAtThePositionZeroOnly) {
    HalvingRig rig;
    Audio = &rig;
    Prepare(rig, 1);
    ZMultiParameter& mp = rig.plugin.multiParameters[0];
    ZMultiParameterEditor e(0, &mp, &rig.plugin);
    ASSERT_NE(e.autoGainButton, nullptr);
    e.autoGainSleep = &Wait;
    rig.Start();
    e.RunAutoGain();
    rig.Stop();

    EXPECT_EQ(Waits, 40);
    EXPECT_EQ(e.autoGainBanks, 1);
    EXPECT_EQ(ZShellTargetTypes::ZParameterLink::Read(mp.value), 0.0);
    const Row& row = *mp.rows[0];
    EXPECT_NEAR(row.bankValues[0] * 48 - 24, -12.0 + 6.02, 1.0);
    EXPECT_FLOAT_EQ(row.bankValues[1], float((-12.0 + 6 + 24) / 48));
}

TEST_F(Processing, CancellingDuringTheSecondBankKeepsTheFirstOnly) {
    HalvingRig rig;
    Audio = &rig;
    Prepare(rig, 3);
    ZMultiParameterEditor e(0, &rig.plugin.multiParameters[0], &rig.plugin);
    e.autoGainSleep = &Wait;
    rig.plugin.gainCompensationRequested = true; // the switch was on before: it stays on
    const Row& row = *rig.plugin.multiParameters[0].rows[0];
    const float bank1 = row.bankValues[1], bank2 = row.bankValues[2];
    CancelAtWait = 40 + 5;
    rig.Start();
    e.RunAutoGain();
    rig.Stop();

    EXPECT_EQ(e.autoGainBanks, 1);
    EXPECT_NEAR(row.bankValues[0] * 48 - 24, -12.0 + 6.02, 1.0);
    EXPECT_EQ(row.bankValues[1], bank1);
    EXPECT_EQ(row.bankValues[2], bank2);
    EXPECT_TRUE(rig.plugin.gainCompensationRequested);
    EXPECT_EQ(root->GetCursorOverride(), -1);
    EXPECT_EQ(ZDialogScript::GetActiveProgressWindow(), nullptr);
}

// A cancel in the first wait of the first bank and in the last wait of the last: the banks
// finished before it keep their new values, the others stay as they were.
TEST_F(Processing, CancellingInTheFirstAndInTheLastBank) {
    const struct {
        int32_t cancelAt;
        int32_t finished;
    } cases[] = {{1, 0}, {3 * 40, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancelAt);
        HalvingRig rig;
        Audio = &rig;
        Prepare(rig, 3);
        Waits = 0;
        CancelAtWait = c.cancelAt;
        ZMultiParameterEditor e(0, &rig.plugin.multiParameters[0], &rig.plugin);
        e.autoGainSleep = &Wait;
        rig.plugin.gainCompensationRequested = false;
        const Row& row = *rig.plugin.multiParameters[0].rows[0];
        float before[3];
        std::copy(row.bankValues, row.bankValues + 3, before);
        rig.Start();
        e.RunAutoGain();
        rig.Stop();
        EXPECT_EQ(Waits, c.cancelAt);
        EXPECT_EQ(e.autoGainBanks, c.finished);
        for (int32_t k = 0; k < 3; ++k)
            if (k < c.finished)
                EXPECT_NEAR(row.bankValues[k] * 48 - 24, -12.0 + 6 * k + 6.02, 1.0) << k;
            else
                EXPECT_EQ(row.bankValues[k], before[k]) << k;
        EXPECT_FALSE(rig.plugin.gainCompensationRequested);
        EXPECT_EQ(root->GetCursorOverride(), -1);
        EXPECT_EQ(ZDialogScript::GetActiveProgressWindow(), nullptr);
        EXPECT_FALSE(e.autoGainRunning);
    }
}

// The commands that change targets or banks, in a loop against the audio thread: a lock taken in
// the other order than the road's would hang here, which the watchdog turns into a failure.
TEST_F(Processing, CommandsAgainstTheAudioThreadNeverDeadlock) {
    HalvingRig rig;
    Audio = &rig;
    Prepare(rig, 4);
    ZMultiParameter& mp = rig.plugin.multiParameters[0];
    // The other multiparameter glides all the time, so every block takes the multiparameter lock
    // inside the processing lock.
    ZMultiParameter& glide = rig.plugin.multiParameters[1];
    glide.mode = ZMultiParameterModeSwitch;
    ZShellTargetTypes::ZParameterLink::Write(glide.switchTime, 0.01);
    glide.rows[0]->Bind(gain, rig.plugin);
    glide.rows[0]->parameterEnabled = true;
    ZMultiParameterEditor e(0, &mp, &rig.plugin);
    static int32_t chosen = 0;
    chosen = gain;
    ZGetMultiParameterUIHooks().selectParameter = [](ZAudioEffectPluginToAudioPluginAdapter&, int32_t) {
        return chosen;
    };
    StallWatchdog watchdog("the editor's commands deadlocked against the audio thread");
    rig.Start();
    e.OnCopy();
    for (int32_t i = 0; i < 150; ++i) {
        watchdog.Step();
        rig.WriteValue(1, i % 2 ? 1.0 : 0.0);
        e.SortBanks(i % 2 == 0);
        e.OnReverseBanks();
        e.OnAddTarget();
        e.selectedTarget = 0;
        e.OnDeleteTarget();
        e.SaveBank(i % 4);
        e.MoveToBank((i + 1) % 4);
        e.OnPaste();
        if (i % 10 == 0) e.OnCopy();
        if (i % 10 == 5) e.RandomBank(i % 4);
    }
    rig.Stop();
    EXPECT_GE(mp.rows.GetCount(), 1);
    EXPECT_GT(rig.blocks, 0);
}

// The window's value controls edited while the audio thread glides the multiparameter: the mode,
// the switch time and the selected target's range reach the multiparameter once the controls'
// changes are handled, under the locks the audio thread reads them under.
TEST_F(Processing, ControlEditsWhileTheAudioThreadGlides) {
    HalvingRig rig;
    Audio = &rig;
    ZMultiParameter& mp = rig.plugin.multiParameters[0];
    gain = rig.plugin.FindParameterByID(ZString("Gain"));
    mp.mode = ZMultiParameterModeSwitch;
    ZShellTargetTypes::ZParameterLink::Write(mp.switchTime, 0.01);
    Row& row = *mp.rows[0];
    row.Bind(gain, rig.plugin);
    row.parameterEnabled = true;
    ZMultiParameterEditor e(0, &mp, &rig.plugin);
    rig.Start();
    for (int32_t i = 0; i < 40; ++i) {
        rig.WriteValue(0, i % 2 ? 1.0 : 0.0); // the glide turns round
        e.valueTracker->Set01(0.1 + 0.01 * i);
        e.maxValueTracker->Set01(0.9 - 0.01 * i);
        e.depthTracker->Set01(0.5 + 0.01 * i);
        e.switchTimeTracker->Set01(0.1 + 0.001 * i);
        if (i % 2)
            e.modeSwitcher->OnDown(); // Trigger back to Switch
        else
            e.modeSwitcher->OnUp(); // Switch to Trigger
        ZGlobalEventProcessor.ExecuteEvents();
        rig.WaitBlocks(1);
    }
    rig.Stop();
    EXPECT_EQ(mp.mode, ZMultiParameterModeSwitch);
    EXPECT_NEAR(row.value.v.real.value, 0.1 + 0.39, 1e-9);
    EXPECT_NEAR(row.maxValue.v.real.value, 0.9 - 0.39, 1e-9);
    EXPECT_NEAR(row.range.v.real.value, 0.5 + 0.39, 1e-9);
    // A second window shows what the first one wrote into the multiparameter.
    ZMultiParameterEditor second(0, &mp, &rig.plugin);
    EXPECT_NEAR(second.switchTimeTracker->GetValue()->Get01(), 0.1 + 0.039, 1e-9);
    EXPECT_NEAR(second.valueTracker->GetValue()->Get01(), 0.1 + 0.39, 1e-9);
    EXPECT_GT(rig.blocks, 0);
}
