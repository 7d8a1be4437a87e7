#include "controls/ZDirectoryTreeControl.h"

#include "core/ZFile.h"
#include "core/ZTranslate.h"

ZDirectoryTreeDynamic* ZDirectoryTreeDynamic::Add(const ZString& childName) {
    auto child = std::make_unique<ZDirectoryTreeDynamic>();
    child->name = childName;
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

ZDirectoryTreeControl::ZDirectoryTreeControl() {
    MakeRoot();
}

ZDirectoryTreeControl::ZDirectoryTreeControl(ZControl* parent, const ZString& name)
    : ZTreeControlT(parent, name) {
    MakeRoot();
}

// The tree deletes its own root.
ZDirectoryTreeControl::~ZDirectoryTreeControl() = default;

int32_t ZDirectoryTreeDynamic::IndexInParent() const {
    if (!parent) return -1;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return int32_t(i);
    return -1;
}

ZDirectoryTreeDynamic* ZDirectoryTreeDynamic::GetNextSibling() const {
    const int32_t index = IndexInParent();
    if (index < 0 || index + 1 >= parent->GetChildCount()) return nullptr;
    return parent->GetChild(index + 1);
}

ZDirectoryTreeDynamic* ZDirectoryTreeDynamic::GetPreviousSibling() const {
    const int32_t index = IndexInParent();
    return index > 0 ? parent->GetChild(index - 1) : nullptr;
}

int32_t ZDirectoryTreeDynamic::GetDepth() const {
    int32_t depth = 0;
    for (const ZDirectoryTreeDynamic* i = parent; i; i = i->parent)
        ++depth;
    return depth;
}

void ZDirectoryTreeControl::MakeRoot() {
    root = new Item;
    root->state = Item::Open;
    SetRootContent(ZContentRef(ZTranslate("Root"), 24));
}

ZString ZDirectoryTreeControl::BuildItemRelativePath(const Item* item) {
    ZString path;
    for (const Item* i = item; i && i->parent; i = i->parent)
        path = ZFile::ResolveRelativePath(i->name, path);
    return path;
}

ZString ZDirectoryTreeControl::GetItemRelativePath(const Item* item) {
    ZWindowLock lock(this, false);
    return item ? BuildItemRelativePath(item) : ZString();
}

ZDirectoryTreeDynamic::ZDirectoryTreeDynamic(const ZString& itemName, bool optionA, bool optionB)
    : name(itemName), state(36), path(itemName), options(uint8_t((optionA ? 1 : 0) | (optionB ? 2 : 0))) {}

void ZDirectoryTreeControl::SetAncestorsOpen(Item* item, bool open) {
    OpenAncestors(item, open);
}

int32_t ZDirectoryTreeControl::FindChild(const std::vector<std::unique_ptr<Item>>& list,
                                         const ZString& childName) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && ZString::CompareNoCase(list[i]->name, childName) == 0) return int32_t(i);
    return -1;
}
