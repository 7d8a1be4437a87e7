#pragma once
// The list of the areas editor: one row per area of an areas graph, the rows being the graph's
// own areas in the graph's own list, which the list borrows. A row shows the area's name and is
// ticked by the area's "Enabled" bits; dragging rows reorders the graph's areas; saved state
// finds rows by the areas' names.

#include <cstdint>

#include "analyzer/graphs/ZAreasGraph.h"
#include "controls/ZListBoxT.h"
#include "gui/ZWindow.h"
#include "presets/ZPresetManagerT.h"
#include "values/ZValueNumber.h"

class ZCaptionButton;
class ZCheckBox;
class ZColorSelectButton;
class ZEdit;
class ZPanel;
class ZTracker;

using ZFrequencyAreasGraph = ZAreasGraphT<ZValueFrequencyLog>;

class ZAreasListBox : public ZListBoxT<ZList<ZFrequencyAreasGraph::Item, 2>> {
public:
    // "ListBox" over the graph's areas (not owned), captioned "Areas", with item checks and
    // movable rows, at least 200 wide.
    ZAreasListBox(ZControl* parent, ZFrequencyAreasGraph& graph);
    // Input that ticks or moves rows changes the graph's areas: it runs under the graph's lock.
    int32_t OnEvent(ZSystemEvent& event) override;

private:
    ZFrequencyAreasGraph& graph_;
};

// The areas editor window ("Area settings"): the graph's row settings, the list of its areas with
// Add and Delete, and the properties of the selected area. It edits the graph in place under the
// graph's lock; every change reaches the window's change event (onChange) once.
template <>
class ZAreasGraphT<ZValueFrequencyLog>::Editor : public ZWindow {
public:
    // The graph is not owned and outlives the window.
    Editor(ZControl* owner, const ZString& name, ZAreasGraphT& graph);
    // The own row and height values and the preset manager go before the window.
    ~Editor() override;

    // Binds the property controls to the area, or (null) unbinds them: the row and height
    // trackers then show the window's own values; the panel is enabled exactly with an area.
    void ShowItem(Item* item);
    // Under the graph's lock: the list again, then the properties of its selected area.
    void Actualise() override;

    // The preset hooks: the whole overlay (after a name prompt unless told not to), under the
    // graph's lock; loading refreshes the window and posts its change.
    bool SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
    bool LoadPreset(ZXmlItem& item, ZControl* context);

    // The selected area's index, -1 without areas.
    int32_t GetSelectedIndex();

    void OnAdd(ZOnItemParams<ZCaptionButton*>* params);
    void OnRemove(ZOnItemParams<ZCaptionButton*>* params);
    void OnNameChange(ZOnNotifyParams* params);

    ZAreasGraphT& graph;
    ZPresetManagerT<Editor> presets;
    ZAreasListBox* list = nullptr;
    ZPanel* properties = nullptr;
    ZEdit* nameEdit = nullptr;
    ZColorSelectButton* colorButton = nullptr;
    ZTracker* minTracker = nullptr;
    ZTracker* maxTracker = nullptr;
    ZTracker* rowTracker = nullptr;
    ZTracker* heightTracker = nullptr;
    ZCheckBox* maximizeBox = nullptr;
    ZCheckBox* fromTopBox = nullptr;
    ZCheckBox* invertBox = nullptr;
    ZCaptionButton* addButton = nullptr;
    ZCaptionButton* deleteButton = nullptr;

private:
    using IntValue = ZValueNumber<int32_t, int32_t, 1, 0>;
    void OnListSelectionChanged(ZOnNotifyParams*) { Actualise(); }
    void OnPartChanged(ZOnNotifyParams*) { PostChange(); }
    void OnFlagChanged(ZOnNotifyParams* params);
    // The graph was loaded (by the host's state or a preset): the window shows what it holds now.
    void OnGraphLoaded(ZOnNotifyParams* params);
    // The check boxes from the graph's flags.
    void ShowFlags();

    // What the row and height trackers show without a selected area.
    int32_t ownRow_ = 0;
    int32_t ownHeight_ = 1;
    IntValue* rowValue_ = nullptr;
    IntValue* heightValue_ = nullptr;

    // Preset menu
public:
    // The areas presets as a menu over the window's owner; "Edit" (or a presets file that cannot
    // be read) shows this window modally.
    void ShowPresetMenu();
};
