#pragma once
// The general tree of markup (tag "treecontrol"): the tree attributes, then a root read from
// the "item" child with its sub-items, whose item marked "selected" becomes the selection.

#include "controls/ZTreeControlT.h"
#include "controls/tree/ZTreeControlItem.h"

class ZTreeControl : public ZTreeControlT<ZTreeControlItem> {
public:
    ZTreeControl(ZControl* parent, const ZString& name) : ZTreeControlT(parent, name) {}
    // A new root (flags 0x34, no parent, depth 0, an empty one-line "left,center" content),
    // owned by the tree.
    ZTreeControlItem* CreateRootItem();
    void LoadFromXml(ZXmlItem& item) override;
};
