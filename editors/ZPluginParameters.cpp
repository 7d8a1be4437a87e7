#include "editors/ZPluginParameters.h"

#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZCaptionButton.h"
#include "plugin/ZPlugin.h"
#include "values/ZPluginParameterInfo.h"

namespace {

void WakeGuiThread() {
    if (ZWindows* root = ZWindows::GetLiveRoot()) root->RequestEventExecution();
}

// Message 4 with the index in the first slot; the record refers to nothing it would own.
void SendParameterChanged(ZPluginHost* host, int32_t index) {
    if (!host || !host->interfaceFunction) return;
    ZServiceParams params;
    params.pairs[0] = {1, intptr_t(index)};
    for (int32_t i = 1; i < 4; ++i)
        params.pairs[i] = {1, 0};
    host->Send(ZPluginParameters::ParameterChangedMessage, &params);
}

} // namespace

void ZPluginParameters::ReleasePlugin() {
    ZWindowLock lock(controlsParent, true);
    updatedControls.clear();
    changedParameters.clear();
    if (!plugin) return;
    if (controlsParent) controlsParent->DeleteChildren(0);
    // Only the panel's own entry goes: a record that names another panel keeps it.
    if (pluginRecord && pluginRecord->Lookup(PanelTag) == reinterpret_cast<intptr_t>(this))
        pluginRecord->Release(PanelTag);
    pluginRecord = nullptr;
    plugin = nullptr;
}

void ZPluginParameters::ParameterChangedBy(int32_t index, intptr_t item, ZControl* control) {
    if (plugin) {
        ZPluginDescription* description = plugin->description;
        if (control && description && index >= 0 && size_t(index) < description->parameters.size()) {
            ZPluginParameterInfo& parameter = description->parameters[size_t(index)];
            ZString text;
            if (parameter.kind == ZPluginParameterInfo::KindText && ReadControlText(control, text))
                parameter.textValue = text;
        }
        SendParameterChanged(plugin, index);
    }
    ParameterChanged(index);
    ZOnPluginParameterChangedParams params;
    params.sender = this;
    params.item = item;
    params.index = index;
    onParameterChange.Post(&ZGlobalEventProcessor, params);
    WakeGuiThread();
}

void ZPluginParameters::OnValueControlChanged(ZControl* control, intptr_t item) {
    if (!control) return;
    ParameterChangedBy(int32_t(control->GetSystemData().Lookup(ParameterTag)), item, control);
}

void ZPluginParameters::OnCaptionButtonClicked(ZCaptionButton* button, intptr_t item) {
    if (!button) return;
    ParameterChangedBy(int32_t(button->GetTags().Lookup(ParameterTag)), item, nullptr);
}

void ZPluginParameters::PostChange(intptr_t data) {
    ZOnItemParams<intptr_t> params;
    params.sender = this;
    params.item = data;
    onChange.Post(&ZGlobalEventProcessor, params);
    WakeGuiThread();
}

void ZPluginParameters::OnPluginChanged(ZTagTable<8>& record) {
    OnPluginChanged(record, 0);
}

void ZPluginParameters::OnPluginChanged(ZTagTable<8>& record, intptr_t data) {
    if (auto* panel = reinterpret_cast<ZPluginParameters*>(record.Lookup(PanelTag))) panel->PostChange(data);
}
