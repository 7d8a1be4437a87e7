// The handlers of the editor header's own controls: the slot selector and A/B, the random button,
// copy and paste of the settings, the gain-compensation toggle, and the online preset exchange
// setting the editor build applies.

#include "core/ZException.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"

void ZOrvanelAudioEffectPlugin::OnPresetSelectorChange(ZOnNotifyParams*) {
    OnChangePreset();
}

void ZOrvanelAudioEffectPlugin::OnABButton(ZOnClickParams*) {
    presetSlots.requested.store(presetSlots.previous < 0 ? 1 : presetSlots.previous);
    OnPresetSelectorChange();
}

void ZOrvanelAudioEffectPlugin::OnRandomButton(ZOnItemParams<ZCaptionButton*>*) {}

void ZOrvanelAudioEffectPlugin::CopySettingsToClipboard(ZOnClickParams*) {}

void ZOrvanelAudioEffectPlugin::PasteSettingsFromClipboard(ZOnClickParams*) {}

void ZOrvanelAudioEffectPlugin::ApplyOnlinePresetExchangeSetting() {}

void ZSpecialEventTarget::OnAGCChange(ZOnClickParams*) {}
