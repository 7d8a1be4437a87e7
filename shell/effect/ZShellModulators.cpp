// The shell's operations over its four modulators: restoring their targets, the enable switch,
// the random modulator set and the sample rate.

#include "core/ZRandomState.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

void ZAudioEffectPluginToAudioPluginAdapter::RestoreEnabledModulatorTargets() {
    ZSynchronizerGuard processing(GetProcessingLock());
    for (ZLFO& m : modulators)
        if (m.enabled) m.ZLFO::Container::RestoreTargets();
}

void ZAudioEffectPluginToAudioPluginAdapter::OnModulatorEnableSwitch(int32_t k) {
    if (k < 0 || k >= ModulatorCount) return;
    modulators[k].ApplyEnableSwitch();
}

void ZAudioEffectPluginToAudioPluginAdapter::RandomizeModulatorSet() {
    {
        ZSynchronizerGuard processing(GetProcessingLock());
        const int32_t count = int32_t((ZRandomState::Step() >> 16) & 3);
        RestoreEnabledModulatorTargets();
        for (int32_t i = 0; i < ModulatorCount; ++i) {
            ZLFO& m = modulators[i];
            if (i < count) {
                m.enableSwitch = 1;
                m.enabled = true;
                m.GenerateRandomSettings(nullptr);
            } else {
                m.DisableAndRestore();
            }
        }
        interpolationReset = true;
    }
    if (ZModulatorUI) {
        for (ZLFO& m : modulators)
            ZModulatorUI->RefreshModulatorEditor(m);
        ZModulatorUI->UpdateModulatorButtons(*this);
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::SetModulatorsSampleRate() {
    if (ZModulatorUI)
        for (ZLFO& m : modulators)
            ZModulatorUI->RefreshModulatorEditor(m);
    // A follower setting changed by the host or the editor: the audio thread must not meet a
    // modulator whose detector is being rebuilt.
    ZSynchronizerGuard processing(GetProcessingLock());
    for (ZLFO& m : modulators)
        m.SetSampleRate(double(processingSampleRate));
}
