/*
 * Builds, edits and searches the folder nodes that mirror a presets document. Build walks the
 * elements depth first and links each node through AddChild, which sets the parent, depth and
 * sibling links together. RemoveChild joins the neighbours again before the node goes.
 */
#include "presets/ZPresetTree.h"

#include "core/ZTranslate.h"
#include "io/ZXmlItem.h"
#include "presets/ZPresetData.h"
#include "values/ZEnumNames.h"

void PresetTree::Build(ZXmlItem& element) {
    item = &element;
    for (ZXmlItem* sub : element.GetSubItems()) {
        if (!sub || !ZIsDirectoryItem(*sub)) continue;
        // Linked before its name is read, so the parent already owns the node if the read throws.
        PresetTree* child = AddChild(ZString());
        child->item = sub;
        child->name = sub->GetRequiredAttribute(ZString("Name"));
        child->Build(*sub);
    }
}

void PresetTree::RemoveChild(PresetTree* child) {
    for (int32_t i = 0; i < children.GetCount(); ++i) {
        if (children[i] != child) continue;
        if (child->previous) child->previous->next = child->next;
        if (child->next) child->next->previous = child->previous;
        children.RemoveAt(i);
        return;
    }
}

void PresetTree::ClearChildren() {
    children.Clear();
}

PresetTree* PresetTree::FindNode(const ZXmlItem* element) {
    // A node not yet built has a null item, which a null search would wrongly match.
    if (!element) return nullptr;
    if (item == element) return this;
    for (int32_t i = 0; i < children.GetCount(); ++i)
        if (PresetTree* found = children[i]->FindNode(element)) return found;
    return nullptr;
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
    // The parent link alone decides: a node without one shows the translated word even when it has
    // a name.
    if (parent) return ZContentRef(name, OneLineCentred);
    ZContentRef content(ZTranslate("Default"), OneLineCentred);
    content.Detach().font = ZStdFontItalic;
    return content;
}
