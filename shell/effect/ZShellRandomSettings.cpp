// The shell's random settings: every parameter moved by an amount, the multiparameters moved by
// an amount, the blend of stored whole-plug-in presets, and the random modulators that may follow
// each of them.
//
// The three operations share one frame: the state, editor and processing locks in this order (no
// block runs meanwhile: the block wrapper only tries the state lock), the work, the processing
// prepared again and the next block told to take every parameter as it is, unramped. The blend
// loads a whole state, which takes the processing lock itself and must not find it held: it runs
// under the state and editor locks only, and the processing lock follows for the rest.

#include <cmath>

#include "core/ZException.h"
#include "core/ZRandomState.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

namespace {

// The state and editor locks, in this order, for the lifetime of the frame.
struct StateAndEditor {
    explicit StateAndEditor(ZAudioPlugin& plugin)
        : state(plugin.GetStateLock(), -1), editor(plugin.GetEditorLock(), -1) {}
    ZSynchronizerGuard state;
    ZSynchronizerGuard editor;
};

// The end of the frame, under all three locks: processing prepared again, the next block unramped.
void FinishFrame(ZAudioEffectPluginToAudioPluginAdapter& shell) {
    shell.InitProcessing();
    shell.interpolationReset = true;
}

} // namespace

void ZAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings(double amount) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings", [&] {
        StateAndEditor locks(*this);
        ZSynchronizerGuard processing(GetProcessingLock(), -1);
        // An adapter that is not randomizable is left alone; the others decide by their
        // descriptions' randomizable marks.
        for (int32_t k = 0; k < GetAdapterCount(); ++k) {
            AutomationAdapter* a = GetAdapter(k);
            if (a->IsRandomizable()) a->Randomize(amount);
        }
        OnParametersChanged();
        if (std::fabs(amount - 1) < 1e-50) RandomizeModulators();
        FinishFrame(*this);
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsForMultiParameters(double amount) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsForMultiParameters", [&] {
        StateAndEditor locks(*this);
        ZSynchronizerGuard processing(GetProcessingLock(), -1);
        for (ZMultiParameter& mp : multiParameters) {
            // Only a multiparameter whose value is a host parameter of the plug-in.
            if (!mp.valueParameter || mp.value.kind != ZPluginParameterInfo::KindReal) continue;
            // The value carries no randomizable mark (the host's random functions leave it alone):
            // forced here.
            ZPluginParameterInfo::Randomize(mp.value, true, amount);
            mp.Apply(true);
        }
        FinishFrame(*this);
    });
}

int32_t ZAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsSmart() {
    int32_t result = 0;
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsSmart", [&] {
        StateAndEditor locks(*this);
        // The blend loads through LoadPreset, which takes the processing lock on its own.
        const int32_t n = presetManager.RandomizeUsingPresets();
        if (n <= 0) return;
        ZSynchronizerGuard processing(GetProcessingLock(), -1);
        if (effect) {
            effect->RandomizePresetParameters();
            effect->RandomizeParameterGroups();
        }
        RandomizeModulators();
        FinishFrame(*this);
        result = n;
    });
    return result;
}

void ZAudioEffectPluginToAudioPluginAdapter::RandomizeModulators() {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::RandomizeModulators", [&] {
        if ((ZRandomState::Step() >> 16) & 1u) {
            RandomizeModulatorSet();
            return;
        }
        {
            ZSynchronizerGuard processing(GetProcessingLock(), -1);
            // Each modulator that was on writes back the values its targets had before modulation.
            for (ZLFO& m : modulators)
                m.DisableAndRestore();
            interpolationReset = true;
        }
        // The editor shows the switched-off modulators as the random set shows its own.
        if (ZModulatorUI) {
            for (ZLFO& m : modulators)
                ZModulatorUI->RefreshModulatorEditor(m);
            ZModulatorUI->UpdateModulatorButtons(*this);
        }
    });
}
