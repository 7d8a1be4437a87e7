#pragma once
// The list of the areas editor: one row per area of an areas graph, showing the area's name and
// ticked by the area's own "Enabled" bits. Dragging rows reorders the graph's areas the same
// way; saved state finds rows by the areas' names.
//
// Unfinished: the areas editor window around the list (its value fields and re-layout on
// selection) comes with the graph editors; the rows stand for the graph's items instead of
// being them until the item takes the list's item members.

#include <cstdint>

#include "analyzer/graphs/ZAreasGraph.h"
#include "controls/ZListBoxT.h"
#include "controls/list/ZListBoxItem.h"

using ZFrequencyAreasGraph = ZAreasGraphT<ZValueFrequencyLog>;

// The row's flags byte as the list template sees it: bits 0-1 are the area's own.
struct ZAreaRowFlags {
    uint8_t own = ZItemEnabled | ZItemHasCheckBox;
    ZFrequencyAreasGraph::Item* area = nullptr;

    operator uint8_t() const { return uint8_t((own & ~ZItemCheckMask) | (area ? area->GetFlags() & 3 : 0)); }
    ZAreaRowFlags& operator=(uint8_t value) {
        own = uint8_t(value & ~ZItemCheckMask);
        if (area) area->SetFlags((area->GetFlags() & ~3u) | (value & ZItemCheckMask));
        return *this;
    }
    ZAreaRowFlags& operator|=(uint8_t bits) { return *this = uint8_t(uint8_t(*this) | bits); }
    ZAreaRowFlags& operator&=(uint8_t bits) { return *this = uint8_t(uint8_t(*this) & bits); }
};

struct ZAreasListItem {
    enum : uint8_t { TextFlags = 24 };
    explicit ZAreasListItem(ZFrequencyAreasGraph::Item* item) { flags.area = item; }
    ZAreasListItem(const ZAreasListItem&) = delete;
    ZAreasListItem& operator=(const ZAreasListItem&) = delete;

    ZContentRef GetContent(ZControl*, uint8_t) const { return ZContentRef(flags.area->name, TextFlags); }
    int32_t Measure(ZControl* list, int32_t width, bool) const {
        return ZMeasureItemContentHeight(list, GetContent(list, 0), width);
    }
    ZString GetIdentity() const { return flags.area->name; }

    ZAreaRowFlags flags;
};

class ZAreasListBox : public ZListBoxT<ZList<ZAreasListItem, 2>> {
public:
    // "ListBox", captioned "Areas", with item checks and movable rows, at least 200 wide.
    ZAreasListBox(ZControl* parent, ZFrequencyAreasGraph& graph);

    // One row per area of the graph, in the graph's order.
    void Rebuild();

private:
    // The graph's areas take the rows' order.
    void OnDragged(ZOnNotifyParams*);

    ZFrequencyAreasGraph& graph_;
};
