#pragma once
// A tree of folders below one root folder, whose items give their paths relative to the root.
//
// Unfinished: the item tree and its relative paths only; reading the folders, showing and
// expanding the items come with the standard controls.

#include <memory>
#include <vector>

#include "core/ZString.h"
#include "gui/ZControl.h"

class ZDirectoryTreeControl : public ZControl {
public:
    struct Item {
        ZString name;
        Item* parent = nullptr;
        std::vector<std::unique_ptr<Item>> children;

        Item* Add(const ZString& childName);
    };

    // The item's path below the root, the names joined by "/"; the root itself gives "".
    static ZString BuildItemRelativePath(const Item* item);
    // The same under the window's read lock; "" for no item.
    ZString GetItemRelativePath(const Item* item);
    ZString GetSelectedRelativePath() { return GetItemRelativePath(selected); }

    Item root;
    Item* selected = nullptr;
};
