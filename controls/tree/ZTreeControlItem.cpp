/*
 * Creates tree items and fills them recursively from markup, keeping the parent, depth and sibling
 * links in step as children are appended.
 */
#include "controls/tree/ZTreeControlItem.h"

#include "io/ZXmlItem.h"

ZContentRef ZNewTreeItemContent() {
    ZContentRef content(ZString(), uint8_t(8 | ZContentData::SingleLine));
    content.Detach().alignment = 1; // "left,center"
    return content;
}

ZTreeControlItem* ZTreeControlItem::AddChild() {
    auto* child = new ZTreeControlItem;
    child->parent = this;
    child->depth = depth + 1;
    child->content = ZNewTreeItemContent();
    if (children.GetCount() > 0) {
        // Linked before Add, while the last entry of the list is still the preceding sibling.
        child->previous = children[children.GetCount() - 1];
        child->previous->next = child;
    }
    children.Add(child);
    return child;
}

ZTreeControlItem* ZTreeControlItem::AddChild(const ZString& text) {
    ZTreeControlItem* child = AddChild();
    child->content.SetText(text);
    return child;
}

ZTreeControlItem* ZTreeControlItem::LoadFromXml(const ZXmlItem& item) {
    content.LoadFromXml(item);
    ZReadItemFlags(item, flags, false);
    int32_t open = 0;
    // Without an "open" attribute the flag stays as it was, which for a new item means open.
    if (ZReadItemInt(item, "open", open)) flags = uint8_t(open != 0 ? flags | ZItemOpen : flags & ~ZItemOpen);
    ZTreeControlItem* found = ZItemInt(item, "selected", 0) != 0 ? this : nullptr;
    for (ZXmlItem* sub : item.GetSubItems()) {
        if (ZString::CompareNoCase(sub->Name(), ZString("item")) != 0) continue;
        // Overwrites an earlier find, so a marked descendant wins over this item.
        if (ZTreeControlItem* selected = AddChild()->LoadFromXml(*sub)) found = selected;
    }
    return found;
}
