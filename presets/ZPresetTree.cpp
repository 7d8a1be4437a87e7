#include "presets/ZPresetTree.h"

#include "core/ZTranslate.h"
#include "io/ZXmlItem.h"
#include "presets/ZPresetData.h"
#include "values/ZEnumNames.h"

void PresetTree::Build(ZXmlItem& element) {
    item = &element;
    name = element.GetAttribute(ZString("Name"), ZString());
    for (ZXmlItem* sub : element.GetSubItems())
        if (sub && ZIsDirectoryItem(*sub)) AddChild(ZString())->Build(*sub);
}

PresetTree* PresetTree::AddChild(const ZString& childName) {
    auto* child = new PresetTree;
    child->name = childName;
    child->parent = this;
    child->depth = depth + 1;
    if (children.GetCount() > 0) {
        PresetTree* last = children[children.GetCount() - 1];
        last->next = child;
        child->previous = last;
    }
    children.Add(child);
    return child;
}

ZContentRef PresetTree::GetContent() const {
    constexpr uint8_t OneLineCentred = 24;
    if (parent) return ZContentRef(name, OneLineCentred);
    ZContentRef content(ZTranslate("Default"), OneLineCentred);
    content.Detach().font = ZStdFontItalic;
    return content;
}
