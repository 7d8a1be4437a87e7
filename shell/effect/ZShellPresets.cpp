// The shell as the preset type of the whole-plug-in preset manager: the name of a preset item,
// saving and loading the whole plug-in, and the step to the previous or next preset.
//
// Unfinished: the preset manager's list, its presets file and its prompt come with the preset
// engine. Until then a step walks the base's program list, saving has no prompt to ask and so
// saves nothing, and the name is the item's "name" attribute.

#include "core/ZException.h"
#include "io/ZXmlItem.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

ZString ZAudioEffectPluginToAudioPluginAdapter::GetPresetName(ZXmlItem& item) {
    return item.GetAttribute("name", "");
}

bool ZAudioEffectPluginToAudioPluginAdapter::SavePreset(ZXmlItem*) {
    // Without the manager's prompt the user cannot confirm a new preset.
    return false;
}

bool ZAudioEffectPluginToAudioPluginAdapter::LoadPreset(ZXmlItem& item) {
    StoreSettings(item, false);
    if (ZAudioPluginAdapter* host = GetHostAdapter())
        for (int32_t g = 0; g < GetParameterCount(); ++g)
            host->SendAutomation(g, GetParameter(g));
    return true;
}

void ZAudioEffectPluginToAudioPluginAdapter::LoadPresetByStep(int32_t step) {
    const std::vector<ZXmlItem*>& programs = GetProgramList();
    const int32_t n = int32_t(programs.size());
    if (n == 0 || step == 0) return;
    int32_t index = presetProgramIndex_ < 0 ? (step > 0 ? -1 : 0) : presetProgramIndex_;
    index = ((index + step) % n + n) % n;
    presetProgramIndex_ = index;
    LoadPreset(*programs[size_t(index)]);
}
