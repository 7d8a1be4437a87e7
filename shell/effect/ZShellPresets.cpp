// The shell as the managed kind of the whole-plug-in preset manager: the name of a preset item,
// saving and loading the whole plug-in, and the step to the previous or next preset.
//
// The manager finds SavePreset and LoadPreset as the kind's hooks, so adding, replacing, loading,
// navigation, the randomizer and the batch all store the whole plug-in through StoreSettings.

#include "core/ZException.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

bool ZAudioEffectPluginToAudioPluginAdapter::GetPresetName(ZXmlItem& item, ZContentRef& content, ZControl*) {
    return ZPresetManagerBase::GetPresetName(item, content);
}

bool ZAudioEffectPluginToAudioPluginAdapter::SavePreset(ZXmlItem& item, int32_t count, ZControl* parent,
                                                        bool noPrompt) {
    if (!presetManager.AddPresetWithPrompt(item, count, parent, noPrompt)) return false;
    StoreSettings(item, true);
    return true;
}

bool ZAudioEffectPluginToAudioPluginAdapter::LoadPreset(ZXmlItem& item, ZControl*) {
    StoreSettings(item, false);
    SendAllParametersToHost();
    return true;
}

void ZAudioEffectPluginToAudioPluginAdapter::LoadPresetByStep(int32_t step) {
    if (step == 0) return;
    // The load reads the presets file and takes the state, editor and processing locks: asked for
    // inside a block, it goes to the deferred work instead.
    if (IsProcessingLockHeldHere()) {
        PostPresetStep(step);
        return;
    }
    // The open editor is the context (and the parent of an error); a closed one shows nothing.
    presetManager.LoadPresetByOffset(editorOpen ? static_cast<ZControl*>(GetEditor()) : nullptr, step);
}
