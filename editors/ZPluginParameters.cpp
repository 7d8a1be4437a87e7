/*
 * Carries parameter changes between a plug-in and the panel of controls built for it. A changed
 * control or clicked caption button gives its parameter index from a tag; the index goes to the
 * plug-in, then to the panel's own hook, and last into an event posted through the global
 * processor. Notifications from the plug-in come the other way: the panel is looked up in the
 * record and posts its change event.
 */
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

} // namespace

void ZPluginParameters::ReleasePlugin() {
    ZWindowLock lock(controlsParent, true);
    updatedControls.clear();
    changedParameters.clear();
    // The lists above are emptied even without a plug-in. A second call, as from the destructor
    // after an explicit release, ends here.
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
        // Guards only the text: an index outside the description stores nothing, yet it is still
        // reported below.
        if (control && description && index >= 0 && size_t(index) < description->parameters.size()) {
            ZPluginParameterInfo& parameter = description->parameters[size_t(index)];
            ZString text;
            if (parameter.kind == ZPluginParameterInfo::KindText && ReadControlText(control, text))
                parameter.textValue = text;
        }
        // Comes after the text is stored, so a plug-in reading the parameter here finds the new
        // text.
        plugin->NotifyParameterChanged(index);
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
