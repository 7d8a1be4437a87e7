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

ZDirectoryTreeControl::~ZDirectoryTreeControl() {
    delete root;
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
