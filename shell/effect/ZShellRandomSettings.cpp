// The shell's random settings.
//
// Unfinished: the least the multiparameter's bank randomizer needs. The blend of presets from the
// library and the modulators' settings come with the random settings; until then the blend mixes
// nothing and the full settings move every randomizable host parameter.

#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

int32_t ZAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsSmart() {
    return 0;
}

void ZAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings(double amount) {
    ZSynchronizerGuard processing(GetProcessingLock());
    for (int32_t k = 0; k < GetAdapterCount(); ++k) {
        AutomationAdapter* a = GetAdapter(k);
        if (a->IsRandomizable()) a->Randomize(amount);
    }
    OnParametersChanged();
}
