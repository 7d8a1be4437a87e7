#pragma once
// The generic parameter panel: the controls of an effect's parameter descriptions (trackers,
// knobs, value buttons, switchers, selectors, check boxes, edits, push buttons and groups), each
// bound to its description's own value, kept in step with the effect both ways. Edits reach the
// effect as message 4; the effect's reports (its host calls 2 and 3, made on any thread) only
// post one of the panel's events and wake the GUI thread, which then refreshes the controls.

#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "gui/control/ZPanel.h"

class ZCaptionButton;
class ZLayoutGrid;
class ZLayoutSwitch;
class ZLayoutSide;
class ZPluginHost;
class ZPluginParameterInfo;
class ZScroller;
class ZValue;

class ZPluginParameters : public ZPanel {
public:
    // The tag under which every control and caption button the panel made holds its parameter
    // index (the bytes P, P, I, T in memory order).
    static constexpr uint32_t ParameterTag = 0x54495050;
    // The tag under which a group's enable button holds its group (P, A, I, T).
    static constexpr uint32_t GroupTag = 0x54494150;
    // The tag under which the host's editor table holds the panel (E, d, P, t).
    static constexpr uint32_t PanelTag = 0x74506445;
    // Options (both off after construction): every group collapsable; controls only in a
    // "standard" container, with no user or right area.
    enum Options : uint8_t { CollapsableGroups = 1, StandardOnly = 2 };

    // A framed or plain panel; with scrollable a scroller "container" as well as the
    // "fillcontainer", the two switched by a layout of the panel.
    ZPluginParameters(ZControl* parent, const ZString& name, bool framed, bool scrollable);
    // Detaches first.
    ~ZPluginParameters() override;

    // Attaches a host (null detaches) and builds the controls of its descriptions; nothing when
    // the host is the attached one.
    void SetPlugin(ZPluginHost* host);
    ZPluginHost* GetPlugin() const { return host_; }

    // Refreshes the control of one parameter from its description.
    void UpdateParameterControl(int32_t index);
    // The values of the controls that keep a copy and the enabled states again: groups from
    // their enable bytes, controls and caption buttons from their descriptions.
    void RefreshStates();
    // The groups' layout sizes again, the base placement, then the groups' enabled states.
    void Place() override;

    // Called after every change of a parameter the panel sees (an edit or a report of the
    // effect); nothing here.
    virtual void OnParameterChanged(int32_t index) {}
    // Called after a control of the panel changed its description's value, just before the
    // panel's change event is posted (never for the effect's own reports); nothing here.
    virtual void OnParameterEdited(int32_t index) {}

    // The control made for a parameter index, or the caption button of a boolean shown in a
    // group's caption (null when none).
    ZControl* GetParameterControl(int32_t index) const;
    ZCaptionButton* GetCaptionSwitch(int32_t index) const;
    int32_t GetControlCount() const { return controlCount_; }
    ZScroller* GetScroller() const { return scroller_; }
    ZControl* GetFillContainer() const { return fill_; }
    ZControl* GetControlsContainer() const { return controlsContainer_; }
    ZControl* GetUserContainer() const { return userContainer_; }
    ZControl* GetRightContainer() const { return rightContainer_; }
    ZLayoutSwitch* GetLayoutSwitch() const { return switch_; }

    // The help text a value description's control gets: the description's help followed by its
    // range (kinds 1 and 2; nothing without a help text), the other kinds' help unchanged.
    static ZString MakeHelpText(ZPluginParameterInfo& d);

    uint8_t options = 0;
    // Posted after every edit in the panel: the panel, the control (value1) and the index (value2).
    ZEvent<ZOnPluginParameterChangeParams> onParameterChange;

private:
    struct MapEntry {
        int32_t index;
        void* item;
    };
    struct GroupSwitch {
        ZControl* group;
        uint8_t* enable;
        ZCaptionButton* button;
    };

    // Empties the maps and the lists of groups.
    void ClearMaps();
    // Empties the maps; with a host attached, tells the effect the editor closed, deletes the
    // controls and leaves the host. True when the focus was inside the deleted controls.
    bool Detach();
    void BuildControls(const std::vector<ZPluginParameterInfo*>& list, int32_t mode);
    // The control of one value description, with its value; needsLabel tells whether it gets a
    // label of its own.
    ZControl* CreateParameterControl(ZPluginParameterInfo& d, ZControl* parent, ZValue*& value,
                                     bool& needsLabel, int32_t mode);
    void StartGroup(ZPluginParameterInfo& d, int32_t index, int32_t k, int32_t mode);

    void MapAdd(std::vector<MapEntry>* buckets, int32_t bucketCount, int32_t index, void* item);
    void* MapFind(const std::vector<MapEntry>* buckets, int32_t bucketCount, int32_t index) const;
    ZPluginParameterInfo* GetDescription(int32_t index) const;
    // The parameter index a control the panel made holds under ParameterTag; false for none.
    static bool FindParameterIndex(ZControl* control, int32_t& index);
    // Whether the control's group (when it has an enable switch) lets it be enabled.
    bool GroupAllows(ZControl* control) const;
    void ApplyGroupSwitches();
    // Copies a description's value into a control that keeps a copy (check box, edit), or into a
    // caption switch; nothing while the control's own edit is still queued.
    static void ShowDescription(ZControl* control, ZPluginParameterInfo& d);
    static void ShowSwitch(ZCaptionButton* button, ZPluginParameterInfo& d);
    // The same for every control, caption switch and group enable button that keeps a copy.
    void ShowAllDescriptions();
    void ReportEdit(ZControl* control, int32_t index);

    void OnControlChanged(ZOnNotifyParams* params);
    void OnCaptionSwitchClicked(ZOnItemParams<ZCaptionButton*>* params);
    void OnGroupEnableClicked(ZOnItemParams<ZCaptionButton*>* params);
    void OnButtonClicked(ZOnClickParams* params);
    void OnParameterNotify(ZOnItemParams<intptr_t>* params);
    void OnRefreshStates(ZOnNotifyParams*) { RefreshStates(); }

    // The hooks the panel installs in its host (any thread): they post one of the panel's
    // events and wake the GUI thread.
    static void HostParametersChanged(ZPluginHost* host);
    static void HostParameterChanged(ZPluginHost* host, int32_t index);

    ZPluginHost* host_ = nullptr;
    ZScroller* scroller_ = nullptr;
    ZControl* fill_ = nullptr;
    ZControl* controlsContainer_ = nullptr;
    ZLayoutSwitch* switch_ = nullptr;
    // The effect's own area; messages 5 and 6 carry this field's address.
    ZControl* userContainer_ = nullptr;
    ZControl* rightContainer_ = nullptr;
    bool scrollable_ = false;
    bool scrollerInUse_ = false;

    // Parameter index to control (32 buckets by index AND 31, each sorted by index) and to the
    // caption button of a boolean in a group's caption (8 buckets).
    std::vector<MapEntry> controlMap_[32];
    int32_t controlCount_ = 0;
    std::vector<MapEntry> captionMap_[8];
    int32_t captionCount_ = 0;
    std::vector<GroupSwitch> groupSwitches_;
    // The groups (and "MainContainer") in the order they were given their layout sizes.
    std::vector<ZControl*> sizedParents_;

    // Build state.
    ZControl* currentParent_ = nullptr;
    ZLayoutGrid* currentGrid_ = nullptr;
    ZLayoutSide* currentTop_ = nullptr;
    ZControl* captionGroup_ = nullptr;
    int32_t firstColumns_ = 1;

    ZEvent<ZOnItemParams<intptr_t>> notifyEvent_;
    ZEvent<ZOnNotifyParams> refreshEvent_;
};
