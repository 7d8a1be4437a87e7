/*
 * Carries a changed host parameter to those who must hear of it, and turns values into display
 * text. The header's adapters store the new value in the shared description, then call
 * NotifyChanged, which informs the effect or the change callbacks and asks the plugin for an
 * editor update. UpdateEditor does that display work separately. Attach must come first, since the
 * description pointer is used unchecked.
 */
#include "values/parameters/ZParameterAdapters.h"

#include "core/ZEventTarget.h"
#include "editors/panel/ZPluginParameters.h"
#include "gui/ZGlobalWindows.h"

ZString ParameterMainBase::GetNamePrefix(int32_t) {
    return ZString::JoinDash(ZString::JoinDash(namePrefix, fullName), groupName);
}

// Effect parameters.

void ParameterBase::Attach(ZAudioPlugin* aPlugin, ZPlugin* aEffect, ZPluginParameters** aPanelPlace,
                           ZPluginParameterInfo* d, int32_t aIndex, const ZString& aGroupName) {
    plugin = aPlugin;
    effect = aEffect;
    // The address of the panel pointer is kept, not the panel, so UpdateEditor sees whichever
    // panel is there at that moment, or null.
    panelPlace = aPanelPlace;
    description = d;
    index = aIndex;
    parameterName = d->name;
    fullName = d->GetFullName();
    groupName = aGroupName;
    sortKey = d->tag;
}

void ParameterBase::NotifyChanged(bool quiet) {
    // Quiet silences the effect as well as the editor; the value itself is already stored.
    if (quiet) return;
    if (effect) {
        effect->OnParameterChanged(index);
        if (description->HasFlag(ZPluginParameterInfo::FlagUpdateEffect)) effect->SetUpdateNeeded();
    }
    if (panelPlace && plugin) plugin->NeedUpdateEditor(this);
}

void ParameterBase::UpdateEditor() {
    if (panelPlace && *panelPlace) (*panelPlace)->UpdateParameterControl(index);
}

void ParameterBase::Randomize(double amount) {
    ZPluginParameterInfo::Randomize(*description, false, amount);
}

void ParameterGroupT::UpdateEditor() {
    if (panelPlace && *panelPlace) (*panelPlace)->Refresh();
}

// Run-time parameters.

ParameterBaseCustom::~ParameterBaseCustom() {
    // Kind 0 with null data deletes an object still owned under kind 2.
    SetUserData(0, 0);
}

void ParameterBaseCustom::Attach(ZAudioPlugin* aPlugin, ZPluginParameterInfo* d) {
    description = d;
    parameterName = d->name;
    fullName = d->GetFullName();
    plugin = aPlugin;
}

void ParameterBaseCustom::NotifyChanged(bool quiet) {
    // Off the editor's thread the callbacks (which rebuild and refresh) are left to the GUI thread.
    if (plugin && plugin->DefersChangesHere()) {
        plugin->DeferChange(this);
        // Returning here keeps the callbacks off this thread; ApplyDeferredChange makes the call
        // later.
        return;
    }
    if (!quiet && editorUpdate && plugin) plugin->NeedUpdateEditor(this);
    changeCallbacks.Call(this);
}

void ParameterBaseCustom::ApplyDeferredChange() {
    // Without the processing lock: the handlers mostly refresh the editor, and the ones that write
    // what the blocks read take the lock themselves for that write, so the audio thread never
    // waits for the editor's part.
    changeCallbacks.Call(this);
}

void ParameterBaseCustom::UpdateEditor() {
    if (!ZGlobalWindows) return;
    ZOnNotifyParams params;
    params.sender = this;
    changeEvent.Post(&ZGlobalEventProcessor, params);
}

void ParameterBaseCustom::SetUserData(int32_t kind, intptr_t data) {
    // Passing the same pointer again keeps the object alive; passing it with another kind gives up
    // ownership without deleting it.
    if (userDataKind_ == 2 && userData_ != data) delete reinterpret_cast<ZObject*>(userData_);
    userDataKind_ = kind;
    userData_ = data;
}

// Texts.

namespace ZParameterDetail {

ZString RealText(ZPluginParameterInfo& d) {
    if (d.callback) {
        ZString result;
        // The callback works both ways: here it fills the result, while ParseValueName passes
        // typed text and reads the value back from its copy.
        d.callback(result, d, ZString());
        return result;
    }
    // Reads value, not interpolated, so during interpolation the text stays at the value
    // SetInterpolating started from.
    if (!d.format.IsEmpty()) return ZFormat(d.format).Arg(d.v.real.value).ToString();
    return ZString::FromDouble(d.v.real.value, 6);
}

ZString IntText(ZPluginParameterInfo& d) {
    if (d.callback) {
        ZString result;
        d.callback(result, d, ZString());
        return result;
    }
    if (!d.format.IsEmpty()) return ZFormat(d.format).Arg(int64_t(d.v.integer.value)).ToString();
    return ZString::FromInt64(d.v.integer.value, 10, 0, '0');
}

ZString ChoiceText(ZPluginParameterInfo& d) {
    if (d.callback) {
        ZString result;
        d.callback(result, d, ZString());
        return result;
    }
    return d.GetChoiceName(d.v.choice.value);
}

} // namespace ZParameterDetail
