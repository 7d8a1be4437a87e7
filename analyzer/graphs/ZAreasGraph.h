#pragma once
// Named frequency areas drawn as translucent bars in rows over a frequency graph (instrument
// ranges and the like): each area covers a frequency interval and one or more rows, outlined in
// a contrasting shade and labelled with its name. The items and settings are guarded by the
// graph's lock, which painting, Store and the areas editor take.
//
// Stored as child items "Item" ("Min" and "Max" sub-items, "Color", "Enabled", "Row", "Height",
// "Name") and the settings "RowHeight" (20), "FromTop", "InvertRows", "MaximizeRows" (each only
// when set) and "Alpha" (0.5). Documents are outside input: numbers are limited to the editor's
// ranges on loading, and a document that fails to load leaves the graph as it was.

#include <cstdint>

#include "analyzer/graph/ZGraph.h"
#include "analyzer/graph/ZGraphUtilities.h"
#include "core/ZString.h"
#include "graphics/ZColor.h"
#include "io/ZStoreArchive.h"
#include "values/ZValueUnits.h"

template <class V>
class ZAreasGraphT : public ZGraph {
public:
    class Item : public ZFlagManager<32> {
    public:
        Item();
        // Saves every field; loading keeps Row, Height and Name when absent, reads Enabled as 1
        // when absent and an absent Color as opaque black.
        void Store(const ZStoreArchive& archive);
        // Either enabled bit shown.
        bool IsShown() const { return (flags_ & 3) != 0; }

        ZString name;
        V minimum;
        V maximum;
        ZColor color{255, 0, 0, 100};
        int32_t row = 0;
        int32_t height = 1;
        int32_t shownRow = 0; // computed while painting
    };

    ZAreasGraphT() = default;
    ZAreasGraphT(const ZAreasGraphT&) = delete;
    ZAreasGraphT& operator=(const ZAreasGraphT&) = delete;

    void Store(const ZStoreArchive& archive);
    void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

    ZLockedObjectList<Item> items;
    int32_t rowHeight = 20;
    uint8_t fromTop = 0;
    uint8_t invertRows = 0;
    uint8_t maximizeRows = 1;
    double alpha = 0.5;
};
