// The handlers of the editor header's own controls: the slot selector and A/B, the random button,
// copy and paste of the settings, the gain-compensation toggle, and the online preset exchange
// setting the editor build applies.

#include <algorithm>
#include <cstring>
#include <string>

#include "core/ZArray.h"
#include "core/ZException.h"
#include "core/ZRandomState.h"
#include "gui/ZControl.h"
#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlClipboard.h"
#include "plugin/ZAudioPluginEditor.h"
#include "plugin/ZPluginConfiguration.h"
#include "plugin/ZPluginState.h"
#include "presets/ZPresetManagerBase.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"

namespace {

const char* const SettingsFormat = "ZAudioPluginSettings";

// Read behind the clipboard's bytes. The parser reads a cut document up to where it stops
// without a complaint, but once the root has closed it reads nothing further: a probe found in
// the tree shows an element that never closed. The first probe may be swallowed by a cut "<!"
// construct, the second is not.
const char* const EndProbe = "<ZAudioPluginSettingsEndProbe/><ZAudioPluginSettingsEndProbe/>";

bool HoldsEndProbe(const ZXmlItem& document) {
    ZArray<ZXmlItem*> found;
    document.CollectSubItems(ZString("ZAudioPluginSettingsEndProbe"), found);
    return found.GetCount() > 0;
}

} // namespace

void ZOrvanelAudioEffectPlugin::OnPresetSelectorChange(ZOnNotifyParams*) {
    presetSlots.requested.store(presetSlots.Offered(presetSlots.selected));
    OnChangePreset();
}

void ZOrvanelAudioEffectPlugin::OnABButton(ZOnClickParams*) {
    ZGuarded("ZOrvanelAudioEffectPlugin::OnABButton", [&] {
        presetSlots.selected = presetSlots.Offered(presetSlots.previous < 0 ? 1 : presetSlots.previous);
        OnPresetSelectorChange();
    });
}

uint8_t ZOrvanelAudioEffectPlugin::ReadModifierKeys() const {
    if (modifierKeys) return modifierKeys();
    return GetEditor() ? ZControl::GetMouseKeysState() : 0;
}

void ZOrvanelAudioEffectPlugin::OnRandomButton(ZOnItemParams<ZCaptionButton*>*) {
    ZGuarded("ZOrvanelAudioEffectPlugin::OnRandomButton", [&] {
        // The host hears every parameter the random settings, or their undo, moved.
        ZEditorChangeReport report(*this);
        const uint8_t keys = ReadModifierKeys();
        const bool shift = (keys & ZControl::Shift) != 0;
        const bool ctrl = (keys & ZControl::Ctrl) != 0;
        const bool alt = (keys & ZControl::Alt) != 0;
        // Shift undoes the last random change, once, in the slot it was made in: elsewhere the
        // backup would replace that slot's settings with another slot's.
        if (shift) {
            ZSynchronizerGuard state(GetStateLock(), -1);
            if (hasRandomBackup && randomBackupSlot == presetSlots.current) {
                hasRandomBackup = false;
                StoreSettings(randomBackup, false);
                // What the stored form left out goes back to its value as well.
                const int32_t n = std::min<int32_t>(GetParameterCount(), int32_t(randomBackupValues.size()));
                for (int32_t g = 0; g < n; ++g)
                    if (GetParameter(g) != randomBackupValues[size_t(g)])
                        SetParameter(g, randomBackupValues[size_t(g)], true);
            }
            return;
        }
        {
            ZSynchronizerGuard state(GetStateLock(), -1);
            randomBackup.ClearContent();
            StoreSettings(randomBackup, true);
            randomBackupValues.resize(size_t(std::max(0, GetParameterCount())));
            for (size_t g = 0; g < randomBackupValues.size(); ++g)
                randomBackupValues[g] = GetParameter(int32_t(g));
            randomBackupSlot = presetSlots.current;
            hasRandomBackup = true;
        }

        const double amount = ctrl ? 0.1 : 1.0;
        // The simple view of active presets offers only the multiparameters to move.
        if (activePresetList.GetCount() > 0 && !activePresets.edit) {
            GenerateRandomSettingsForMultiParameters(amount);
            return;
        }
        if (ctrl) GenerateRandomSettings(amount);
        if (alt) GenerateRandomSettings(1.0);
        if (!ctrl && !alt) {
            const int32_t used = GenerateRandomSettingsSmart();
            if (used == 0) {
                GenerateRandomSettings(1.0);
            } else if (used > 0) {
                // Now and then a blend of few presets is moved further.
                const uint32_t draw = ZRandomState::Step() >> 16;
                if (draw % uint32_t(used) == 0) GenerateRandomSettings(1.0);
            }
        }
        if (ZControl* window = GetEditor()) window->Refresh();
    });
}

void ZOrvanelAudioEffectPlugin::CopySettingsToClipboard(ZOnClickParams*) {
    ZGuarded("ZOrvanelAudioEffectPlugin::CopySettingsToClipboard", [&] {
        ZXmlItem document;
        document.SetName(SettingsFormat);
        StoreSettings(document, true);
        ZCopyXMLToClipboard(ZClipboard::RegisterFormat(SettingsFormat), document);
    });
}

void ZOrvanelAudioEffectPlugin::PasteSettingsFromClipboard(ZOnClickParams*) {
    ZGuarded("ZOrvanelAudioEffectPlugin::PasteSettingsFromClipboard", [&] {
        ZBuffer data;
        ZClipboard::GetData(ZClipboard::RegisterFormat(SettingsFormat), data);
        // The clipboard is another program's as much as ours: the same limit as a host's state,
        // a whole document, and our root, before anything of it reaches the settings.
        if (data.GetSize() <= 0 || data.GetSize() > ZPluginState::DefaultLimit) return;
        ZMemoryStream stream;
        stream.Write(data.GetData(), data.GetSize());
        stream.Write(EndProbe, int32_t(std::strlen(EndProbe)));
        stream.Seek(0, ZStream::FromStart);
        ZXmlItem document;
        if (!document.LoadFromStream(stream)) return;
        if (ZString::Compare(document.Name(), ZString(SettingsFormat)) != 0) return;
        if (HoldsEndProbe(document)) return;
        ZEditorChangeReport report(*this);
        StoreSettings(document, false);
    });
}

void ZOrvanelAudioEffectPlugin::ApplyOnlinePresetExchangeSetting() {
    ZGuarded("ZOrvanelAudioEffectPlugin::ApplyOnlinePresetExchangeSetting", [&] {
        const ZPluginConfigurationFile file(GetPluginConfigurationFolder(),
                                            ZString("ZPluginConfiguration.xml"));
        ZXmlItem root;
        // An unusable file is never written over; the exchange then stays off.
        if (file.Load(root) && !root.HasAttribute("OnlinePresetExchange")) {
            try {
                file.Change([](ZXmlItem& current) {
                    if (!current.HasAttribute("OnlinePresetExchange"))
                        current.SetAttribute("OnlinePresetExchange", int32_t(0));
                });
            } catch (const ZException&) {
            }
        }
        const bool on = ZString::ToInt64(root.GetAttribute("OnlinePresetExchange", "0")) != 0;
        presetManager.exchangeAddress = on ? ZPresetManagerBase::GetConfiguredExchangeAddress() : ZString();
    });
}

void ZSpecialEventTarget::OnAGCChange(ZOnClickParams*) {
    ZGuarded("ZSpecialEventTarget::OnAGCChange", [&] {
        ZSynchronizerGuard state(plugin_->GetStateLock(), -1);
        ZSynchronizerGuard editor(plugin_->GetEditorLock(), -1);
        ZSynchronizerGuard processing(plugin_->GetProcessingLock(), -1);
        plugin_->InitProcessing();
    });
}
