#pragma once
// A tree of folders below one root folder, whose items give their paths relative to the root.
//
// Unfinished: the item tree, the root's "Root" content and the relative paths only; reading the
// folders, changing the root, showing and expanding the items come with the standard controls.

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/ZTreeControlT.h"
#include "core/ZString.h"

// An item of the directory tree: a folder name below its parent.
struct ZDirectoryTreeDynamic {
    enum : uint32_t { Open = 0x10 };
    ZString name;
    ZDirectoryTreeDynamic* parent = nullptr;
    std::vector<std::unique_ptr<ZDirectoryTreeDynamic>> children;
    uint32_t state = 0;

    ZDirectoryTreeDynamic* Add(const ZString& childName);
};

class ZDirectoryTreeControl : public ZTreeControlT<ZDirectoryTreeDynamic> {
public:
    using Item = ZDirectoryTreeDynamic;

    // A first root item, open, shown as the translated "Root".
    ZDirectoryTreeControl();
    ZDirectoryTreeControl(ZControl* parent, const ZString& name);
    ~ZDirectoryTreeControl() override;

    // The item's path below the root, the names joined by "/"; the root itself gives "".
    static ZString BuildItemRelativePath(const Item* item);
    // The same under the window's read lock; "" for no item.
    ZString GetItemRelativePath(const Item* item);
    ZString GetSelectedRelativePath() { return GetItemRelativePath(selected); }

private:
    void MakeRoot();
};
