/*
 * Builds the tree from markup: a fresh root is installed, then filled recursively, and the marked
 * item is selected only after Actualise has taken in the new items.
 */
#include "controls/tree/ZTreeControl.h"

ZTreeControlItem* ZTreeControl::CreateRootItem() {
    auto* item = new ZTreeControlItem;
    item->content = ZNewTreeItemContent();
    SetOption(OwnsRoot, true);
    SetRoot(item);
    return item;
}

void ZTreeControl::LoadFromXml(ZXmlItem& item) {
    ZTreeControlT::LoadFromXml(item);
    ZWindowLock lock(this, true);
    ZTreeControlItem* rootItem = CreateRootItem();
    ZTreeControlItem* marked = nullptr;
    if (ZXmlItem* element = item.FindSubItem(ZString("item"))) marked = rootItem->LoadFromXml(*element);
    Actualise();
    if (marked) SetSelectedItem(marked, false);
}
