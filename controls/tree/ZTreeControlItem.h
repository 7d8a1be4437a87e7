#pragma once
// The item of the general tree: its place in the tree (parent, siblings, depth), its owned
// children, flags, a content whose text names it, and user data.

#include <cstdint>

#include "controls/list/ZListBoxItem.h"
#include "core/ZList.h"
#include "gui/ZContentRef.h"

class ZXmlItem;

struct ZTreeControlItem {
    enum : uint8_t { NewFlags = ZItemEnabled | ZItemOpen | ZItemHasCheckBox };
    ZTreeControlItem() = default;
    ZTreeControlItem(const ZTreeControlItem&) = delete;
    ZTreeControlItem& operator=(const ZTreeControlItem&) = delete;

    // Appends a new child (flags 0x34, an empty one-line "left,center" content), linked after
    // the last one, one level deeper.
    ZTreeControlItem* AddChild();
    // The same with a text.
    ZTreeControlItem* AddChild(const ZString& text);
    // Content attributes, "check", "hascheckbox", "enabled", "open", then the "item" children
    // in document order; the item marked "selected" in this subtree, the later one when several
    // are, or null.
    ZTreeControlItem* LoadFromXml(const ZXmlItem& item);

    // What the tree control reads.
    uint8_t& Flags() { return flags; }
    int32_t GetChildCount() const { return children.GetCount(); }
    ZTreeControlItem* GetChild(int32_t index) const { return children[index]; }
    ZTreeControlItem* GetNextSibling() const { return next; }
    ZTreeControlItem* GetPreviousSibling() const { return previous; }
    int32_t GetDepth() const { return depth; }
    ZContentRef GetContent() const { return content; }
    ZString GetName() const { return content.GetText(); }

    ZTreeControlItem* parent = nullptr;
    ZTreeControlItem* next = nullptr;
    ZTreeControlItem* previous = nullptr;
    int32_t depth = 0;
    ZList<ZTreeControlItem, 2> children;
    uint8_t flags = NewFlags;
    ZContentRef content;
    ZItemUserData userData;
};

// The empty content a new tree item shows: one line, "left,center".
ZContentRef ZNewTreeItemContent();
