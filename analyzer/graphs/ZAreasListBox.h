#pragma once
// The list of the areas editor: one row per area of an areas graph, the rows being the graph's
// own areas in the graph's own list, which the list borrows. A row shows the area's name and is
// ticked by the area's "Enabled" bits; dragging rows reorders the graph's areas; saved state
// finds rows by the areas' names.

#include <cstdint>

#include "analyzer/graphs/ZAreasGraph.h"
#include "controls/ZListBoxT.h"
#include "gui/ZWindow.h"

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

// The areas editor window: the areas list, laid out again whenever its selection changes.
//
// Unfinished: the fields of the selected area (range, colour, rows), the graph's settings and
// the editor's preset manager come with the areas editor of the graph windows.
template <>
class ZAreasGraphT<ZValueFrequencyLog>::Editor : public ZWindow {
public:
    Editor(ZControl* owner, const ZString& name, ZAreasGraphT& graph);

    ZAreasGraphT& graph;
    ZAreasListBox* list = nullptr;

private:
    void OnListSelectionChanged(ZOnNotifyParams*) { Actualise(); }
};
