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
#include "controls/list/ZListBoxItem.h"
#include "core/ZEvent.h"
#include "core/ZString.h"
#include "graphics/ZColor.h"
#include "io/ZStoreArchive.h"
#include "values/ZValueUnits.h"

template <class V>
class ZAreasGraphT : public ZGraph {
public:
    // An area is also a row of the areas editor's list, which borrows the graph's own list:
    // its flags byte holds the list's item bits, bits 0-1 being the area's "Enabled".
    class Item {
    public:
        enum : uint8_t { NewFlags = 0x27, TextFlags = 24 }; // enabled, check box, "Enabled" 3
        Item();
        // Saves every field; loading keeps Row, Height and Name when absent, reads Enabled as 1
        // when absent and an absent Color as opaque black.
        void Store(const ZStoreArchive& archive);
        // Either enabled bit shown.
        bool IsShown() const { return (flags & 3) != 0; }
        uint32_t GetFlags() const { return flags; }
        void SetFlags(uint32_t value) { flags = uint8_t(value); }
        void ClearFlag(uint32_t mask) { flags = uint8_t(flags & ~mask); }

        // The list row: the name as one line of plain text, found and saved by the name.
        ZContentRef GetContent(ZControl*, uint8_t) const { return ZContentRef(name, TextFlags); }
        int32_t Measure(ZControl* list, int32_t width, bool) const {
            return ZMeasureItemContentHeight(list, GetContent(list, 0), width);
        }
        ZString GetIdentity() const { return name; }

        uint8_t flags = NewFlags;
        ZString name;
        V minimum;
        V maximum;
        ZColor color{255, 0, 0, 100};
        int32_t row = 0;
        int32_t height = 1;
        int32_t shownRow = 0; // computed while painting
    };

    // The editing window of the areas (analyzer/graphs/ZAreasListBox.h).
    class Editor;

    ZAreasGraphT() = default;
    ZAreasGraphT(const ZAreasGraphT&) = delete;
    ZAreasGraphT& operator=(const ZAreasGraphT&) = delete;

    void Store(const ZStoreArchive& archive);
    void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

    ZLockedObjectList<Item> items;
    // Areas a load replaced while an editor was open: they live on until the last editor is gone
    // (its controls and list may still point at them). Under the items' lock.
    ZList<Item> retired;
    int32_t editorCount = 0;
    // Posted after every load, so open editors show what was loaded (from any thread).
    ZEvent<ZOnNotifyParams> onLoaded;
    int32_t rowHeight = 20;
    uint8_t fromTop = 0;
    uint8_t invertRows = 0;
    uint8_t maximizeRows = 1;
    double alpha = 0.5;
};
