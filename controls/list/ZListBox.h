#pragma once
// The general list box of markup (tag "listbox"): the list-box attributes, then one item per
// "item" child, then "selected" again once the items exist.

#include "controls/ZListBoxT.h"
#include "controls/list/ZListBoxItem.h"

class ZListBox : public ZListBoxT<ZList<ZListBoxItem, 2>> {
public:
    ZListBox(ZControl* parent, const ZString& name) : ZListBoxT(parent, name) {}
    void LoadFromXml(ZXmlItem& item) override;
};

// A list box of plain texts.
class ZStringListBox : public ZListBoxT<ZList<ZStringListBoxItem, 2>> {
public:
    ZStringListBox(ZControl* parent, const ZString& name) : ZListBoxT(parent, name) {}
    // Appends an item showing the text.
    ZStringListBoxItem* AddText(const ZString& text);
};
