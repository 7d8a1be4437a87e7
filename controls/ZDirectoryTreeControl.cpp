#include "controls/ZDirectoryTreeControl.h"

#include "core/ZFile.h"

ZDirectoryTreeControl::Item* ZDirectoryTreeControl::Item::Add(const ZString& childName) {
    auto child = std::make_unique<Item>();
    child->name = childName;
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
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
