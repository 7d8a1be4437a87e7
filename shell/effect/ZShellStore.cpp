// The whole state of the plug-in.
//
// Unfinished: the shell's own items (version, channel mode, surround, controllers, bypass,
// sub-block size, active presets, modulators and multiparameters) come with the whole-state
// storage; until then the state is the effect's: saving sends message 11 with the item to the
// effect, loading message 12.

#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

void ZAudioEffectPluginToAudioPluginAdapter::Store(ZStoreArchive& archive) {
    if (!effectHost || !archive.item) return;
    SendToEffect(archive.IsSaving() ? 11 : 12, reinterpret_cast<intptr_t>(archive.item));
}

void ZAudioEffectPluginToAudioPluginAdapter::StoreSettings(ZXmlItem& item, bool saving) {
    ZStoreArchive archive(saving ? ZStoreArchive::Save : ZStoreArchive::Load, &item);
    Store(archive);
}
