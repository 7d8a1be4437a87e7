#include "shell/effect/ZOrvanelAudioEffectPlugin.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZMessageBox.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "core/module/ZModule.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPluginEditor.h"
#include "plugin/ZOversampler.h"
#include "shell/effect/ZMakerStyle.h"
#include "shell/effect/ZMakerUIHooks.h"

ZOrvanelAudioEffectPlugin::ZOrvanelAudioEffectPlugin()
    : specialEvents(this),
      upsamplingValue(ZBoundValue<int32_t>(&upsamplingFactor), 1, LargestUpsamplingFactor) {
    upsamplingValue.SetFormat("{0}x");
    // The starting factor is the base's too.
    oversamplingFactor = upsamplingFactor;
    appliedHighQuality_ = fftOversamplingFilters;
    defaultEditorMode = 1;
    ReadAutomationCompatibilityMode();
}

void ZOrvanelAudioEffectPlugin::ReadAutomationCompatibilityMode() {
    ZXmlItem root;
    LoadGlobalConfiguration(root);
    SetAutomationCompatibilityMode(ZString::ToInt64(root.GetAttribute("AutomationCompatibilityMode", "1")) !=
                                   0);
}

ZOrvanelAudioEffectPlugin::~ZOrvanelAudioEffectPlugin() {
    deferredWork.Shutdown();
    // The window first: closing it updates the channel-mode label, which the menu holds.
    if (ownsSettingsWindow) delete settingsWindow;
    settingsWindow = nullptr;
    if (ownsChannelModeMenu) delete channelModeMenu;
    channelModeMenu = nullptr;
}

void ZOrvanelAudioEffectPlugin::Initialize(const ZString& product, const ZString& maker,
                                           ZEffectInterfaceFunction function, int32_t editorWidth,
                                           int32_t editorHeight) {
    // Without a module the configuration folder follows the product name: read the mode again
    // from the product's own file before the parameters are numbered.
    if (!ZModuleInstance) {
        productName = product;
        ReadAutomationCompatibilityMode();
    }
    ZAudioEffectPluginToAudioPluginAdapter::Initialize(product, maker, function, editorWidth, editorHeight);
    try {
        InitializePresetSlots();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZOrvanelAudioEffectPlugin::Initialize"));
    }
}

void ZOrvanelAudioEffectPlugin::InitializePresetSlots() {
    ZSynchronizerGuard state(GetStateLock(), -1);
    presetSlots.current = 0;
    presetSlots.requested.store(0);
    presetSlots.selected = 0;
    presetSlots.previous = -1;
    ZXmlItem& first = presetSlots.Item(0);
    first.ClearContent();
    StoreSettings(first, true);
    for (int32_t s = 1; s < ZPresetSlots::Count; ++s)
        presetSlots.Item(s).CopyFrom(first);
}

void ZOrvanelAudioEffectPlugin::Store(ZStoreArchive& archive) {
    try {
        // The keys of this class come first, under the shell's state lock (StoreLeadingKeys).
        ZAudioEffectPluginToAudioPluginAdapter::Store(archive);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("Store"));
    }
}

void ZOrvanelAudioEffectPlugin::StoreLeadingKeys(ZStoreArchive& archive) {
    ZXmlItem& item = *archive.item;
    if (archive.IsSaving()) {
        item.SetAttribute("upsampling", upsamplingFactor);
        item.SetAttribute("hqupsampling", ZRelaxedLoad(fftOversamplingFilters) ? 1 : 0);
        item.SetAttribute("AGC", gainCompensationRequested ? 1 : 0);
        item.SetAttribute("PresetIndex", presetSlots.current);
        for (int32_t s = 0; s < ZPresetSlots::Count; ++s) {
            const ZString name = ZPresetSlots::ItemName(s);
            item.RemoveSubItems(name);
            if (s == presetSlots.current) continue;
            ZXmlItem* sub = item.AddSubItem(name);
            sub->CopyFrom(presetSlots.Item(s));
            sub->SetName(name);
        }
        return;
    }

    // Everything is read first; the fields change together at the end.
    int32_t factor = upsamplingFactor;
    if (item.HasAttribute("upsampling"))
        factor =
            int32_t(std::clamp<int64_t>(ZString::ToInt64(item.GetAttribute()), 1, LargestUpsamplingFactor));
    const bool highQuality = (ZString::ToInt64(item.GetAttribute("hqupsampling", "1")) & 0xFF) != 0;
    bool agc = gainCompensationRequested;
    if (item.HasAttribute("AGC")) agc = (ZString::ToInt64(item.GetAttribute()) & 0xFF) != 0;
    int32_t slot = presetSlots.current;
    if (item.HasAttribute("PresetIndex"))
        slot = ZPresetSlots::ClampSlot(ZString::ToInt64(item.GetAttribute()));

    upsamplingFactor = factor;
    ZRelaxedStore(fftOversamplingFilters, highQuality);
    gainCompensationRequested = agc;
    presetSlots.current = slot;
    presetSlots.requested.store(slot);
    presetSlots.selected = slot;
    for (int32_t s = 0; s < ZPresetSlots::Count; ++s) {
        if (s == slot) continue;
        if (const ZXmlItem* sub = item.FindSubItem(ZPresetSlots::ItemName(s)))
            presetSlots.Item(s).CopyFrom(*sub);
    }
    UpdateUpsamplingFactor();
}

void ZOrvanelAudioEffectPlugin::ProgramChange(int32_t deltaFrames, double position, int32_t channel,
                                              int32_t program) {
    ZAudioEffectPluginToAudioPluginAdapter::ProgramChange(deltaFrames, position, channel, program);
    // The requested slot is set here, with or without an editor: the audio thread never touches
    // the selector, which follows the switch on the GUI thread.
    presetSlots.requested.store(presetSlots.Offered(ZPresetSlots::SlotOfProgram(program)));
    deferredWork.Request(ZShellDeferredWork::PresetSlot);
}

void ZOrvanelAudioEffectPlugin::PerformDeferredWork(uint32_t kinds) {
    ZAudioEffectPluginToAudioPluginAdapter::PerformDeferredWork(kinds);
    if (kinds & ZShellDeferredWork::PresetSlot) OnChangePreset();
}

void ZOrvanelAudioEffectPlugin::OnChangePreset() {
    try {
        ZSynchronizerGuard state(GetStateLock(), -1);
        ZSynchronizerGuard editor(GetEditorLock(), -1);
        // The ABCD pad holds the slots; its end performs the switch.
        if (presetSlots.IsSwitchHeld()) return;
        const int32_t asked = presetSlots.requested.load();
        const int32_t target = ZPresetSlots::ClampSlot(asked);
        const int32_t from = presetSlots.current;
        if (target == from) return;
        ZXmlItem& live = presetSlots.Item(from);
        live.ClearContent();
        StoreSettings(live, true);
        // The indexes move only once the new slot has loaded: after a failure the next switch
        // must still save into the slot whose settings are live.
        if (!LoadPresetSlot(target)) {
            ++presetSlots.failedLoads;
            // The selection goes back to the live slot, unless a newer request came meanwhile.
            int32_t expected = asked;
            presetSlots.requested.compare_exchange_strong(expected, from);
            presetSlots.selected = from;
            ZDebugReport(ZFormat("The preset slot {0} could not be loaded; slot {1} stays current.")
                             .Arg(ZPresetSlots::SlotName(target))
                             .Arg(ZPresetSlots::SlotName(from))
                             .ToString());
            if (editorOpen)
                if (auto hook = ZGetMakerUIHooks().showPresetSlot) hook(*this, from);
            return;
        }
        presetSlots.previous = from;
        presetSlots.current = target;
        presetSlots.selected = target;
        SendAllParametersToHost();
        // A switch the host's report led to has run by now: the selector shows the slot now live.
        if (editorOpen)
            if (auto hook = ZGetMakerUIHooks().showPresetSlot) hook(*this, presetSlots.current);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("OnChangePreset"));
    }
}

bool ZOrvanelAudioEffectPlugin::LoadPresetSlot(int32_t slot) {
    if (!ZPresetSlots::IsLoadable(presetSlots.Item(slot))) return false;
    try {
        StoreSettings(presetSlots.Item(slot), false);
        return true;
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("OnChangePreset"));
    }
    // Whatever of the slot reached the settings is replaced by the live slot saved just before.
    StoreSettings(presetSlots.Item(presetSlots.current), false);
    return false;
}

void ZOrvanelAudioEffectPlugin::UpdateUpsamplingFactor() {
    try {
        ++upsamplingUpdates;
        // The factor sizes the high-rate buffers: whatever was stored, it runs within 1..16.
        upsamplingFactor = ZOversampler::ClampFactor(upsamplingFactor);
        const bool highQuality = ZRelaxedLoad(fftOversamplingFilters);
        if (upsamplingFactor != oversamplingFactor || highQuality != appliedHighQuality_) {
            ZSynchronizerGuard state(GetStateLock(), -1);
            ZSynchronizerGuard editor(GetEditorLock(), -1);
            ZSynchronizerGuard processing(GetProcessingLock(), -1);
            oversamplingFactor = upsamplingFactor;
            appliedHighQuality_ = highQuality;
            // Filters, latency and queues for the new road.
            if (effect) InitProcessing();
        }
        // The header's up-sampling control reads its value again, then the channel-mode label.
        // On another thread of the host (a state load holds the processing lock, which the
        // editor's painting takes under its window lock) the editor refreshes on its own thread.
        if (editorOpen) {
            if (DefersChangesHere()) {
                if (ZEditor* editor = GetEditor()) editor->PostRefresh();
            } else if (auto hook = ZGetMakerUIHooks().refreshUpsampling) {
                hook(*this);
            }
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("UpdateUpsamplingFactor"));
    }
}

bool ZOrvanelAudioEffectPlugin::InitializeZWindows() {
    try {
        ZMakerStyle::ReadConfiguration(GetGlobalConfigurationFolder(), styleConfiguration);
        auto hook = ZGetMakerUIHooks().createWindows;
        if (!hook) return false; // no window system to create
        hook(*this, styleConfiguration);
        return true;
    } catch (...) {
        ZMessageBox(ZTranslate("Could not load required resources. The software hasn't been installed "
                               "correctly. Please reinstall the software and contact our support if it "
                               "won't help."));
        return false;
    }
}

ZControl* ZOrvanelAudioEffectPlugin::CreateEditorWindow(ZControl* parent, const ZString& name) {
    if (auto hook = ZGetMakerUIHooks().createEditorWindow)
        return hook(*this, parent, ZRect{0, 0, defaultEditorSize[0], defaultEditorSize[1]});
    return ZAudioPlugin::CreateEditorWindow(parent, name);
}

void ZOrvanelAudioEffectPlugin::CreateEditorContents() {
    try {
        if (auto hook = ZGetMakerUIHooks().createEditorContents) hook(*this);
    } catch (...) {
        ZReportSystemException(ZString("Main CreateEditorContents"));
    }
}

void ZUpsamplingControl::Invalidate() {
    ++invalidateCalls;
    if (auto hook = ZGetMakerUIHooks().refreshUpsampling) hook(*plugin_);
}

void ZSpecialEventTarget::OnUpsamplingChange(ZOnNotifyParams*) {
    try {
        plugin_->UpdateUpsamplingFactor();
        if (plugin_->editorOpen) plugin_->upsamplingControl.Invalidate();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZSpecialEventTarget::OnUpsamplingChange"));
    }
}
