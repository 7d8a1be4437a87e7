// The parameter panel: attaching and detaching a host, the maps, the refreshes and the handlers
// of edits and of the effect's reports.

#include "editors/panel/ZPluginParameters.h"

#include <algorithm>

#include "controls/ZCheckBox.h"
#include "controls/ZScroller.h"
#include "controls/edit/ZEdit.h"
#include "core/ZRelaxedAtomic.h"
#include "gui/ZWindows.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/layout/ZLayout.h"
#include "plugin/ZPlugin.h"
#include "values/ZPluginParameterInfo.h"

namespace {

// Posted events wait in the queue until the GUI loop runs, so each Post in these files' report and
// edit paths is followed by this call. Without a live root window it does nothing.
void WakeGuiThread() {
    if (ZWindows* root = ZWindows::GetLiveRoot()) root->RequestEventExecution();
}

} // namespace

// Both possible containers are built up front and handed to the switch, and SetPlugin later
// selects one per host. Until then controlsContainer_ points at fill_, so it is valid even before
// a host is attached.
ZPluginParameters::ZPluginParameters(ZControl* parent, const ZString& name, bool framed, bool scrollable)
    : ZPanel(parent, name, framed), scrollable_(scrollable) {
    if (scrollable) {
        scroller_ = new ZScroller(this, ZString("container"), ZScroller::VerticalBar);
        scroller_->listsHelp = false; // its help is the panel's
    }
    fill_ = new ZContainer(this, ZString("fillcontainer"), false);
    switch_ = new ZLayoutSwitch(this);
    if (scroller_) switch_->AddControl(scroller_);
    switch_->AddControl(fill_);
    controlsContainer_ = fill_;
    notifyEvent_.AddHandler(this, &ZPluginParameters::OnParameterNotify);
    refreshEvent_.AddHandler(this, &ZPluginParameters::OnRefreshStates);
}

// Detaching here takes the panel's raw pointer out of the host's editor tag and cancels queued
// events while the members they use still exist.
ZPluginParameters::~ZPluginParameters() {
    Detach();
}

// Maps

void ZPluginParameters::MapAdd(std::vector<MapEntry>* buckets, int32_t bucketCount, int32_t index,
                               void* item) {
    // The mask picks the bucket only if bucketCount is a power of two: index 37 goes to bucket 5
    // of 32 (37 & 31) and also to bucket 5 of 8 (37 & 7).
    std::vector<MapEntry>& bucket = buckets[index & (bucketCount - 1)];
    auto at = std::lower_bound(bucket.begin(), bucket.end(), index,
                               [](const MapEntry& e, int32_t i) { return e.index < i; });
    // An index already present gets its item replaced, so a bucket holds at most one entry per
    // index.
    if (at != bucket.end() && at->index == index) {
        at->item = item;
        return;
    }
    // Inserting at the lower bound keeps the bucket sorted by index, which the binary search in
    // MapFind relies on.
    bucket.insert(at, MapEntry{index, item});
}

// The bucket count must be the one used with MapAdd, otherwise the search looks in the wrong
// bucket. An unknown index gives null, as does a negative one that was never added.
void* ZPluginParameters::MapFind(const std::vector<MapEntry>* buckets, int32_t bucketCount,
                                 int32_t index) const {
    const std::vector<MapEntry>& bucket = buckets[index & (bucketCount - 1)];
    auto at = std::lower_bound(bucket.begin(), bucket.end(), index,
                               [](const MapEntry& e, int32_t i) { return e.index < i; });
    return at != bucket.end() && at->index == index ? at->item : nullptr;
}

ZControl* ZPluginParameters::GetParameterControl(int32_t index) const {
    // The map stores void pointers, so an item must have been added as a ZControl* for this cast
    // back to give the right address.
    return static_cast<ZControl*>(MapFind(controlMap_, 32, index));
}

ZCaptionButton* ZPluginParameters::GetCaptionSwitch(int32_t index) const {
    return static_cast<ZCaptionButton*>(MapFind(captionMap_, 8, index));
}

ZPluginParameterInfo* ZPluginParameters::GetDescription(int32_t index) const {
    // The result points into the description's vector and must not be kept across a change of that
    // vector's size. No host, no description and an index outside the list all give null.
    if (!host_ || !host_->description || index < 0) return nullptr;
    std::vector<ZPluginParameterInfo>& list = host_->description->parameters;
    return size_t(index) < list.size() ? &list[size_t(index)] : nullptr;
}

// Attaching and detaching

void ZPluginParameters::ClearMaps() {
    // The maps and lists hold plain pointers and delete nothing; the controls themselves go with
    // their container's children.
    for (auto& bucket : controlMap_)
        bucket.clear();
    for (auto& bucket : captionMap_)
        bucket.clear();
    controlCount_ = 0;
    captionCount_ = 0;
    groupSwitches_.clear();
    sizedParents_.clear();
}

// Returns whether the keyboard focus was on a control inside the container, so that SetPlugin can
// give it to one of the new controls. Without a host it just empties the maps and returns false.
bool ZPluginParameters::Detach() {
    ZWindowLock lock(this, true);
    // The descriptions forget the group panels that are about to go.
    if (host_ && host_->description) {
        // This must come before ClearMaps, because the comparison looks the control up in this
        // panel's map. A description bound to some other control, such as one of another panel on
        // the same host, is left as it is.
        std::vector<ZPluginParameterInfo>& list = host_->description->parameters;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].boundControl && list[i].boundControl == GetParameterControl(int32_t(i)))
                ZRelaxedStore(list[i].boundControl, nullptr);
    }
    ClearMaps();
    if (!host_) return false;
    ZPluginHost* host = host_;
    // From here on no report of the effect reaches the panel, and those already posted are
    // dropped. The hooks are shared by every panel of the host: they stay while another panel
    // holds the entry.
    host->ReleaseEditorTag(PanelTag, reinterpret_cast<intptr_t>(this));
    if (!host->GetEditorTag(PanelTag)) host->RemoveEditorHooks(&HostParametersChanged, &HostParameterChanged);
    // The cancelling follows the release of the tag: the other way round, a report arriving in
    // between could still be queued for the panel.
    notifyEvent_.CancelPending();
    refreshEvent_.CancelPending();
    host->CloseEditor(&userContainer_);
    ZControl* parent = scrollerInUse_ ? scroller_->GetContainer() : fill_;
    // The focus has to be examined before DeleteChildren removes the control that holds it. Focus
    // on the container itself does not count, since the container stays.
    const bool focusInside = parent->ContainsFocus() && parent->GetWindow()->GetFocus() != parent;
    parent->DeleteChildren(0);
    parent->ClearLayouts();
    parent->SetOverlayControl(nullptr);
    userContainer_ = nullptr;
    rightContainer_ = nullptr;
    host_ = nullptr;
    return focusInside;
}

// Switches the panel to another host, or to none when host is null. Passing the current host
// returns at once, so it does not rebuild the controls.
void ZPluginParameters::SetPlugin(ZPluginHost* host) {
    ZWindowLock lock(this, true);
    if (host == host_) return;
    const bool focusWasInside = Detach();
    ZControl* window = GetWindow();
    // The window is hidden while its controls are torn down and rebuilt, and its former visibility
    // is put back near the end.
    const bool shown = window->visible;
    window->visible = false;
    host_ = host;
    ZPluginDescription* description = host ? host->description : nullptr;
    // A missing description counts as PanelFill. The scroller is therefore used only if the panel
    // was created scrollable and the description exists without that flag.
    const bool fill = !description || (description->flags[0] & ZPluginDescription::PanelFill) != 0;
    scrollerInUse_ = scrollable_ && !fill;
    controlsContainer_ = scrollerInUse_ ? scroller_->GetContainer() : fill_;
    if (host) {
        std::vector<ZPluginParameterInfo*> list;
        if (description)
            for (ZPluginParameterInfo& d : description->parameters)
                list.push_back(&d);
        // A missing mode pointer and a value outside 0..2 both fall back to mode 0; a stored 3,
        // for example, builds the controls with mode 0.
        int32_t mode = description && description->editorMode ? *description->editorMode : 0;
        if (mode < 0 || mode > 2) mode = 0;
        BuildControls(list, mode);
        // Hooks and tag are set after BuildControls, so a report reaches the panel only once its
        // controls and maps are in place.
        host->InstallEditorHooks(&HostParametersChanged, &HostParameterChanged);
        host->SetEditorTag(PanelTag, reinterpret_cast<intptr_t>(this));
        host->OpenEditor(&userContainer_);
    }
    window->BuildTabOrder();
    // The control that had the focus was deleted in Detach, so the focus moves to the first
    // candidate in the new container, unless the search finds none or ends at the container
    // itself.
    if (focusWasInside) {
        ZControl* next = controlsContainer_->FindNextFocusable();
        if (next && next != controlsContainer_) next->SetFocus();
    }
    if (scrollerInUse_) {
        switch_->Select(scroller_, false);
        scroller_->Actualise();
    } else {
        switch_->Select(fill_, false);
        fill_->DetectMinimalSizes();
    }
    window->visible = shown;
    Refresh();
}

// Refreshing

bool ZPluginParameters::GroupAllows(ZControl* control) const {
    // Only the direct parent is compared, so a group panel is not disabled by its own switch, and
    // a control outside the switched groups is allowed.
    for (const GroupSwitch& s : groupSwitches_)
        if (control->GetParent() == s.group) return *s.enable != 0;
    return true;
}

// Scanning the slots tells a control without the tag from one tagged with index 0. When it returns
// false, index keeps the caller's value.
bool ZPluginParameters::FindParameterIndex(ZControl* control, int32_t& index) {
    ZTagTable<16>& tags = control->GetSystemData();
    for (int32_t slot = 0; slot < ZTagTable<16>::GetSize(); ++slot)
        if (tags.GetEntry(slot).key == ParameterTag) {
            index = int32_t(tags.GetEntry(slot).value);
            return true;
        }
    return false;
}

void ZPluginParameters::ApplyGroupSwitches() {
    for (const GroupSwitch& s : groupSwitches_) {
        const bool on = *s.enable != 0;
        // A click still queued has not reached the enable byte yet. Setting the button from the
        // old byte would undo the click, because OnGroupEnableClicked reads the button's state
        // when it runs.
        if (!s.button->onClick.GetPendingCount()) s.button->SetChecked(on);
        // The group's parameter controls and buttons follow the switch (a control only while its
        // description is enabled too), their labels follow them; what else the group holds (its
        // caption bar with the switch itself, its icon) stays as it is.
        int32_t index = 0;
        for (ZControl* child : s.group->GetChildren())
            if (FindParameterIndex(child, index)) {
                ZPluginParameterInfo* d = GetDescription(index);
                // Both conditions must hold: with the group on and FlagEnabled cleared the child
                // stays disabled, and with the group off it is disabled whatever its flag says. A
                // child without a description follows the group alone.
                child->SetEnabled(on && (!d || d->HasFlag(ZPluginParameterInfo::FlagEnabled)));
            }
    }
}

// Brings values and enabling in line with the descriptions after a report that anything may have
// changed. The values come first, then each parameter's enabled flag is combined with its group's
// switch.
void ZPluginParameters::RefreshStates() {
    ZWindowLock lock(this, true);
    if (!host_) return;
    if (scrollerInUse_) scroller_->Actualise();
    // Every value may have changed: the controls that keep a copy take it again (this applies
    // the group switches too).
    ShowAllDescriptions();
    if (!host_->description) return;
    const int32_t count = int32_t(host_->description->parameters.size());
    for (int32_t i = 0; i < count; ++i) {
        const bool on = GetDescription(i)->HasFlag(ZPluginParameterInfo::FlagEnabled);
        if (ZControl* control = GetParameterControl(i)) {
            control->SetEnabled(on && GroupAllows(control));
        } else if (ZCaptionButton* button = GetCaptionSwitch(i)) {
            // A caption button carries its enabling as a bit in flags, so the other bits must be
            // preserved. The Invalidate after the loop makes the change visible.
            if (on)
                button->flags |= ZCaptionButton::Enabled;
            else
                button->flags &= uint16_t(~ZCaptionButton::Enabled);
        }
    }
    Invalidate();
}

void ZPluginParameters::Place() {
    // The groups take their layout sizes again: the style's default sizes of their controls are
    // known only once the window shows.
    for (ZControl* parent : sizedParents_)
        parent->ComputeLayoutSize();
    ZPanel::Place();
    ApplyGroupSwitches();
}

void ZPluginParameters::ShowDescription(ZControl* control, ZPluginParameterInfo& d) {
    // A control whose change is still queued holds an edit the description has not taken yet:
    // that edit stays and reaches the description when its change runs.
    if (control->onChange.GetPendingCount()) return;
    // Check boxes and text edits are the controls refreshed here; other kinds pass through
    // untouched. The casts also let a boolean parameter be shown by something else, such as a
    // group panel, which ApplyGroupSwitches handles.
    if (d.kind == ZPluginParameterInfo::KindBool) {
        if (auto* box = dynamic_cast<ZCheckBox*>(control))
            box->SetCheckState(ZRelaxedLoad(d.v.boolean.value) ? ZCheckBoxOn : ZCheckBoxOff);
    } else if (d.kind == ZPluginParameterInfo::KindText) {
        if (auto* edit = dynamic_cast<ZEdit*>(control)) edit->SetText(d.textValue);
    }
}

void ZPluginParameters::ShowSwitch(ZCaptionButton* button, ZPluginParameterInfo& d) {
    // As with the group buttons, a queued click wins: OnCaptionSwitchClicked takes the value from
    // the button, so overwriting the check mark now would lose the edit.
    if (!button->onClick.GetPendingCount()) button->SetChecked(ZRelaxedLoad(d.v.boolean.value) != 0);
}

void ZPluginParameters::ShowAllDescriptions() {
    if (!host_ || !host_->description) return;
    const int32_t count = int32_t(host_->description->parameters.size());
    for (int32_t i = 0; i < count; ++i) {
        ZPluginParameterInfo& d = host_->description->parameters[size_t(i)];
        if (ZControl* control = GetParameterControl(i))
            ShowDescription(control, d);
        else if (ZCaptionButton* button = GetCaptionSwitch(i))
            ShowSwitch(button, d);
    }
    ApplyGroupSwitches();
}

// Shows one parameter again after a report. An index may belong to a control or to a caption
// switch, the control being tried first; an index in neither map does nothing.
void ZPluginParameters::UpdateParameterControl(int32_t index) {
    ZWindowLock lock(this, true);
    if (ZControl* control = GetParameterControl(index)) {
        if (ZPluginParameterInfo* d = GetDescription(index)) ShowDescription(control, *d);
        // A group's enable button and its children follow the enable byte.
        for (const GroupSwitch& s : groupSwitches_)
            if (s.group == control) {
                // One call updates all groups, so the search can stop at the first match.
                ApplyGroupSwitches();
                break;
            }
        control->Actualise();
    } else if (ZCaptionButton* button = GetCaptionSwitch(index)) {
        if (ZPluginParameterInfo* d = GetDescription(index)) ShowSwitch(button, *d);
        Invalidate();
    }
}

// The effect's reports

void ZPluginParameters::HostParametersChanged(ZPluginHost* host) {
    // The report touches no control here. It is turned into an event on the panel found under the
    // tag, and RefreshStates does the work when the GUI processes that event.
    host->CallWithEditorTag(
        PanelTag,
        [](intptr_t value, intptr_t) {
            auto* panel = reinterpret_cast<ZPluginParameters*>(value);
            ZOnNotifyParams params;
            params.sender = panel;
            panel->refreshEvent_.Post(&ZGlobalEventProcessor, params);
            WakeGuiThread();
        },
        0);
}

void ZPluginParameters::HostParameterChanged(ZPluginHost* host, int32_t index) {
    // The lambda captures nothing, so the parameter index travels as the extra argument and
    // arrives as the event's item.
    host->CallWithEditorTag(
        PanelTag,
        [](intptr_t value, intptr_t argument) {
            auto* panel = reinterpret_cast<ZPluginParameters*>(value);
            ZOnItemParams<intptr_t> params;
            params.sender = panel;
            params.item = argument;
            panel->notifyEvent_.Post(&ZGlobalEventProcessor, params);
            WakeGuiThread();
        },
        intptr_t(index));
}

void ZPluginParameters::OnParameterNotify(ZOnItemParams<intptr_t>* params) {
    const int32_t index = int32_t(params->item);
    // A negative index stands for all parameters. Values and group switches are shown again, but
    // OnParameterChanged is not called, and enabling outside the groups is left to RefreshStates.
    if (index < 0) {
        ZWindowLock lock(this, true);
        ShowAllDescriptions();
        controlsContainer_->Refresh();
        return;
    }
    UpdateParameterControl(index);
    OnParameterChanged(index);
}

// Edits

void ZPluginParameters::ReportEdit(ZControl* control, int32_t index) {
    // Callers store the new value in the description first, so the host can read it when notified.
    // OnParameterChanged also runs for the effect's own reports, whereas OnParameterEdited runs
    // for edits made in the panel.
    if (host_) host_->NotifyParameterChanged(index);
    OnParameterChanged(index);
    OnParameterEdited(index);
    ZOnPluginParameterChangeParams params;
    params.sender = this;
    // The control is null when a caption switch was clicked, so receivers of onParameterChange
    // should identify the parameter by value2.
    params.value1 = reinterpret_cast<intptr_t>(control);
    params.value2 = index;
    onParameterChange.Post(&ZGlobalEventProcessor, params);
    WakeGuiThread();
}

void ZPluginParameters::OnControlChanged(ZOnNotifyParams* params) {
    auto* control = dynamic_cast<ZControl*>(params->sender);
    if (!control) return;
    int32_t index = -1;
    if (!FindParameterIndex(control, index)) return;
    if (host_) {
        if (ZPluginParameterInfo* d = GetDescription(index)) {
            // Controls that keep a copy hand it to the description before the effect hears.
            ZSynchronizerGuard values(host_->description->valueLock, -1);
            if (d->kind == ZPluginParameterInfo::KindText) {
                if (auto* edit = dynamic_cast<ZEdit*>(control)) d->textValue = edit->GetText();
            } else if (d->kind == ZPluginParameterInfo::KindBool) {
                // Any state other than off is stored as 1, including an undetermined one if the
                // box has it.
                if (auto* box = dynamic_cast<ZCheckBox*>(control))
                    ZRelaxedStore(d->v.boolean.value, box->GetCheckState() != ZCheckBoxOff ? 1 : 0);
            }
        }
    }
    // The guard on valueLock has ended by now, so the host and the handlers are called without
    // that lock held by this method.
    ReportEdit(control, index);
}

void ZPluginParameters::OnCaptionSwitchClicked(ZOnItemParams<ZCaptionButton*>* params) {
    ZCaptionButton* button = params->item;
    if (!button) return;
    const int32_t index = int32_t(button->GetTags().Lookup(ParameterTag));
    if (host_)
        if (ZPluginParameterInfo* d = GetDescription(index)) {
            ZSynchronizerGuard values(host_->description->valueLock, -1);
            ZRelaxedStore(d->v.boolean.value, button->IsChecked() ? 1 : 0);
        }
    ReportEdit(nullptr, index);
}

void ZPluginParameters::OnGroupEnableClicked(ZOnItemParams<ZCaptionButton*>* params) {
    ZWindowLock lock(this, true);
    ZCaptionButton* button = params->item;
    if (!host_ || !button) return;
    const int32_t index = int32_t(button->GetTags().Lookup(ParameterTag));
    auto* group = reinterpret_cast<ZControl*>(button->GetTags().Lookup(GroupTag));
    // The enable byte is reached through the GroupSwitch whose group matches the button's tag. It
    // must be written before ApplyGroupSwitches, which reads it to enable or disable the children.
    for (const GroupSwitch& s : groupSwitches_)
        if (s.group == group) *s.enable = button->IsChecked() ? 1 : 0;
    ApplyGroupSwitches();
    if (group) group->Refresh();
    ReportEdit(group, index);
}

void ZPluginParameters::OnButtonClicked(ZOnClickParams* params) {
    ZWindowLock lock(this, true);
    auto* button = dynamic_cast<ZControl*>(params->sender);
    if (!host_ || !button) return;
    int32_t index = -1;
    if (!FindParameterIndex(button, index)) return;
    ZPluginParameterInfo* d = GetDescription(index);
    // The kind is checked before v.button is read, and a null action is skipped. The action runs
    // under the window lock, and the click is not passed to ReportEdit, so no parameter change is
    // announced from here.
    if (d && d->kind == ZPluginParameterInfo::KindReserved && d->v.button.action) d->v.button.action(index);
}
