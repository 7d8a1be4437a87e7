// The "SetAGC" button of the editor header and the batch over the whole-plug-in presets: the
// automatic gain compensation measures each preset while the host keeps processing, and the
// correction it found moves the effect's output gain before the preset is written back.

#include "core/ZException.h"
#include "core/ZThread.h"
#include "core/ZTranslate.h"
#include "dialogs/ZProgressWindow.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZLiveControls.h"
#include "plugin/ZAudioPluginEditor.h"
#include "presets/ZPresetBatch.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

namespace {

// The ordinary "Set": 40 waits of 100 ms while the compensation settles.
constexpr int32_t MeasureSteps = 40;
constexpr int32_t MeasureStepMS = 100;

// What the batch needs of the shell: its gain-correction settings, the compensation switch, the
// preparation and the correction by the gain measured so far.
class ShellGainCorrection : public ZPresetGainCorrection {
public:
    explicit ShellGainCorrection(ZAudioEffectPluginToAudioPluginAdapter& shell) : shell_(shell) {}

    void SetGainCorrectionDuration(double seconds) override { shell_.gainCorrection.duration = seconds; }
    void SetAutomaticGainCompensation(bool on) override { shell_.gainCompensationRequested = on; }
    void InitProcessing() override { shell_.InitProcessing(); }
    void ApplyGainCorrection() override { ApplyMeasuredGain(shell_); }

    // The gain is the audio thread's; it is read, and the output gain moved, between blocks.
    static bool ApplyMeasuredGain(ZAudioEffectPluginToAudioPluginAdapter& shell) {
        ZSynchronizerGuard processing(shell.GetProcessingLock(), -1);
        const double gain = shell.gainCompensation.GetGain();
        return shell.ApplyGainCorrection(gain);
    }

private:
    ZAudioEffectPluginToAudioPluginAdapter& shell_;
};

} // namespace

void ZAudioEffectPluginToAudioPluginAdapter::OnSetAGC(ZOnNotifyParams*) {
    try {
        constexpr uint8_t batchKeys = ZControl::Ctrl | ZControl::Alt | ZControl::Shift;
        if ((ZControl::GetMouseKeysState() & batchKeys) == batchKeys)
            ProcessAllPresets();
        else
            ComputeOptimalOutputGain();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::OnSetAGC"));
    }
}

int32_t ZAudioEffectPluginToAudioPluginAdapter::ProcessAllPresets() {
    try {
        ShellGainCorrection plugin(*this);
        ZPresetBatchProcessor batch(presetManager, plugin);
        batch.sleep = gainCorrectionSleep;
        // The editor is the context of every load and replace and the windows' parent.
        return batch.Run(GetEditor());
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::ProcessAllPresets"));
    }
    return 0;
}

void ZAudioEffectPluginToAudioPluginAdapter::ComputeOptimalOutputGain() {
    try {
        // Running already (a second click let through by the progress window, or the batch's
        // switch left on): what was measured so far is applied at once, and a run in progress
        // ends without applying it again.
        if (gainCompensationRequested) {
            agcRunAnswered = true;
            ShellGainCorrection::ApplyMeasuredGain(*this);
            return;
        }
        agcRunAnswered = false;
        gainCompensationRequested = true;
        InitProcessing();
        ZWindows* root = ZWindows::GetLiveRoot();
        if (root) root->SetCursorOverride(1);
        // However the run ends: the pointer back, the switch off, processing prepared again.
        struct CleanUp {
            ZAudioEffectPluginToAudioPluginAdapter& shell;
            ZWindows* root;
            ~CleanUp() {
                if (root && ZWindows::GetLiveRoot() == root) root->RestoreCursor();
                shell.gainCompensationRequested = false;
                shell.agcRunAnswered = false;
                shell.InitProcessing();
            }
        } cleanUp{*this, root};
        ZControl* owner =
            agcWindowOwner && ZLiveControls::Find(intptr_t(agcWindowOwner)) ? agcWindowOwner : nullptr;
        ZProgressWindow progress(ZContentRef(ZTranslate("Computing optimal output gain using AGC"), 24),
                                 owner, 0, MeasureSteps, 0, 0, 1, ZString());
        progress.Show(owner);
        struct Hide {
            ZProgressWindow& window;
            ~Hide() { window.HideWindow(); }
        } hide{progress};
        for (int32_t i = 0; i < MeasureSteps && !agcRunAnswered; ++i) {
            progress.CheckCancelled();
            progress.SetProgress(progress.GetProgress() + 1);
            (gainCorrectionSleep ? gainCorrectionSleep : &ZThread::Sleep)(MeasureStepMS);
        }
        if (!agcRunAnswered) ShellGainCorrection::ApplyMeasuredGain(*this);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::ComputeOptimalOutputGain"));
    }
}
