// The "SetAGC" button of the editor header and the batch over the whole-plug-in presets: the
// automatic gain compensation measures each preset while the host keeps processing, and the
// correction it found moves the effect's output gain before the preset is written back.

#include "core/ZException.h"
#include "core/ZThread.h"
#include "core/ZTranslate.h"
#include "dialogs/ZProgressWindow.h"
#include "gui/ZControl.h"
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
        // Unfinished: the editor control becomes the context and the windows' parent once the
        // editor management lands.
        return batch.Run(nullptr);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::ProcessAllPresets"));
    }
    return 0;
}

void ZAudioEffectPluginToAudioPluginAdapter::ComputeOptimalOutputGain() {
    try {
        // Running already: what it measured so far is applied at once.
        if (gainCompensationRequested) {
            ShellGainCorrection::ApplyMeasuredGain(*this);
            return;
        }
        gainCompensationRequested = true;
        InitProcessing();
        // The switch goes off again however the run ends.
        struct SwitchOff {
            ZAudioEffectPluginToAudioPluginAdapter& shell;
            ~SwitchOff() {
                shell.gainCompensationRequested = false;
                shell.InitProcessing();
            }
        } switchOff{*this};
        // Unfinished: the wait pointer comes with the window system, the editor as the window's
        // owner with the editor management.
        ZProgressWindow progress(ZContentRef(ZTranslate("Computing optimal output gain using AGC"), 24), nullptr, 0,
                                 MeasureSteps, 0, 0, 1, ZString());
        progress.Show(nullptr);
        struct Hide {
            ZProgressWindow& window;
            ~Hide() { window.HideWindow(); }
        } hide{progress};
        for (int32_t i = 0; i < MeasureSteps; ++i) {
            progress.CheckCancelled();
            progress.SetProgress(progress.GetProgress() + 1);
            (gainCorrectionSleep ? gainCorrectionSleep : &ZThread::Sleep)(MeasureStepMS);
        }
        ShellGainCorrection::ApplyMeasuredGain(*this);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::ComputeOptimalOutputGain"));
    }
}
