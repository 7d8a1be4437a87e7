// The active-preset list and the shell's operations on it: reading the product's file, loading
// the current active preset into the plug-in, and the editor's view of the list.

#include "shell/effect/ZActivePresets.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "plugin/ZPluginState.h"
#include "presets/ZPresetData.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZMakerUIHooks.h"

ZString ZActivePresetList::GetFileName(const ZString& product) {
    return ZFile::ResolveRelativePath(ZFile::GetSystemFolder(1), product + ZString("presets.active"));
}

bool ZActivePresetList::ReadFile(const ZString& path) {
    if (path.IsEmpty() || !ZFile::Exists(path)) return false;
    ZXmlItem root;
    try {
        root.LoadFromFile(path);
        if (root.Name().IsEmpty()) ZThrow(ZTranslate("The XML does not contain any elements."));
    } catch (const ZException&) {
        // Never taken for an empty list that could be written over: the file stays as it is.
        ZDebugReport(
            ZFormat(ZTranslate("The active presets file {0} could not be read; it was left unchanged."))
                .Arg(path)
                .ToString());
        return false;
    }
    const ZString prefix = root.GetAttribute(ZString("NamePrefix"), ZString());
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        const ZXmlItem* sub = root.GetSubItemAt(i);
        if (ZString::CompareNoCase(sub->Name(), ZString("preset")) != 0) continue;
        Add(prefix + sub->GetAttribute(ZString("Name"), ZString()), sub->Text());
    }
    return true;
}

void ZActivePresetList::Decode(const ZString& content, ZXmlItem& item) {
    const int64_t limit = ZPluginState::DefaultLimit;
    // Two digits a byte: the text alone tells whether the bytes could pass the limit.
    if (content.IsEmpty() || int64_t(content.GetLength()) / 2 > limit)
        ZThrow(ZTranslate("Invalid plugin state."), ZException::InvalidData);
    ZMemoryStream bytes;
    bytes.WriteHexText(content);
    ZXmlItem parsed;
    ZLoadPresetXml(bytes, parsed, limit);
    item.CopyFrom(parsed);
}

void ZAudioEffectPluginToAudioPluginAdapter::LoadActivePresetsFile(bool resetState) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::LoadActivePresetsFile", [&] {
        for (ZControl*& control : activePresetList.controls)
            control = nullptr;
        activePresetList.editModeFlagTarget = nullptr;
        if (resetState) {
            activePresets.edit = false;
            activePresets.shownEdit = false;
        }
        activePresetList.ReadFile(ZActivePresetList::GetFileName(productName));
        if (resetState) {
            activePresets.current = 0;
            LoadActivePreset();
        }
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::LoadActivePreset() {
    ZGuarded("LoadActivePreset", [&] {
        const int32_t count = activePresetList.GetCount();
        if (count == 0) return;
        // A stored index past the list picks its nearest end.
        const int32_t chosen = std::clamp<int32_t>(activePresets.current, 0, count - 1);
        ZXmlItem item;
        ZActivePresetList::Decode(activePresetList.Get(chosen).content, item);
        StoreSettings(item, false);
        AssignDefaultMultiParameterControllers();
        // The content may carry an index of its own; the one chosen stays.
        activePresets.current = chosen;
        activePresets.edit = false;
        UpdateActivePresetView();
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::AssignDefaultMultiParameterControllers() {
    // Prepares an entry without enabling it; the user switches it on in the MIDI settings.
    auto prepare = [this](ZControllerEntry& entry, const ZString& name) {
        entry.parameterName = name;
        entry.value.v.real.value = 0;
        entry.maxValue.v.real.value = 1;
        entry.rangeMode = ZRangeModeInterval;
        entry.parameterIndex = FindParameterByName(entry.parameterName);
    };
    if (!controllers[0].IsEnabled()) prepare(controllers[0], ZString("MultiParameter 1"));
    int32_t i = 1;
    for (int32_t j = 0; j < MultiParameterCount && i < ControllerCount; ++j) {
        if (multiParameters[j].name.IsEmpty()) continue; // unnamed ones take no entry
        ZControllerEntry& entry = controllers[i];
        if (!entry.IsEnabled()) {
            prepare(entry, ZString("MultiParameter ") + ZString::FromInt64(j + 1));
            entry.source = i + 20;
        }
        ++i;
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::UpdateActivePresetView() {
    auto hook = ZGetMakerUIHooks().updateActivePresetView;
    if (!hook || !hook(*this, activePresets.edit)) return;
    activePresets.shownEdit = activePresets.edit;
}

void ZAudioEffectPluginToAudioPluginAdapter::ActualiseActivePresetsAfterLoading() {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::ActualiseActivePresetsAfterLoading", [&] {
        if (!HasEditorControl()) return;
        // A host's load on a thread of its own: the view (which may rebuild a panel) and the
        // selector are brought up to date on the GUI thread, in its next pass.
        if (PostGuiRefresh(GuiRefreshActivePresets)) return;
        UpdateActivePresetView();
        if (auto hook = ZGetMakerUIHooks().actualiseActivePresetSelector) hook(*this);
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::OnActivePresetEdit(ZOnNotifyParams*) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::OnActivePresetEdit", [&] { UpdateActivePresetView(); });
}

void ZAudioEffectPluginToAudioPluginAdapter::OnActivePresetSelect(ZOnNotifyParams*) {
    LoadActivePreset();
}
