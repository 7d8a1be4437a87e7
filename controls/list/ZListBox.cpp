/*
 * Fills list boxes with items, read from markup or made from plain texts.
 */
#include "controls/list/ZListBox.h"

void ZListBox::LoadFromXml(ZXmlItem& item) {
    ZListBoxT::LoadFromXml(item);
    CreateItemList();
    SetOption(OwnsItems, true);
    for (ZXmlItem* sub : item.GetSubItems()) {
        if (ZString::CompareNoCase(sub->Name(), ZString("item")) != 0) continue;
        auto* entry = new ZListBoxItem;
        // The list takes the entry over at AddItem; until then a failed load has to delete it
        // here.
        try {
            entry->LoadFromXml(*sub);
        } catch (...) {
            delete entry;
            throw;
        }
        AddItem(entry);
    }
    int32_t selected = 0;
    if (ZReadItemInt(item, "selected", selected)) SetSelected(selected, false);
}

ZStringListBoxItem* ZStringListBox::AddText(const ZString& text) {
    auto* entry = new ZStringListBoxItem(text);
    AddItem(entry);
    return entry;
}
