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
#include "gui/ZContentRef.h"

// An item of the directory tree: a folder name below its parent.
struct ZDirectoryTreeDynamic {
    enum : uint32_t { Open = 0x10 };
    // A new item of a folder read from the disk: name and path text the name, no children,
    // neither open nor loaded, the option bits a (bit 0) and b (bit 1), state bits 36, no icon.
    ZDirectoryTreeDynamic(const ZString& itemName, bool optionA, bool optionB);
    ZDirectoryTreeDynamic() = default;

    ZString name;
    ZDirectoryTreeDynamic* parent = nullptr;
    std::vector<std::unique_ptr<ZDirectoryTreeDynamic>> children;
    uint32_t state = 0;
    ZString path;        // the path text the item was made with
    bool loaded = false; // the children were read from the folder
    uint8_t options = 0; // bit 0 option a, bit 1 option b
    int32_t iconIndex = -1;

    ZDirectoryTreeDynamic* Add(const ZString& childName);

    // What the tree control reads of its items.
    uint32_t& Flags() { return state; }
    int32_t GetChildCount() const { return int32_t(children.size()); }
    ZDirectoryTreeDynamic* GetChild(int32_t index) const { return children[size_t(index)].get(); }
    ZDirectoryTreeDynamic* GetNextSibling() const;
    ZDirectoryTreeDynamic* GetPreviousSibling() const;
    int32_t GetDepth() const;
    ZString GetName() const { return name; }
    ZContentRef GetContent() const { return ZContentRef(name, 24); }

private:
    // The item's place among its parent's children (-1 for the root).
    int32_t IndexInParent() const;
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
    // Under the window's write lock: sets (open) or clears the open bit of every ancestor of the
    // item, from its parent up to the root, then repaints; a null item does nothing. Closing
    // keeps the ancestors' children and loaded bits, so the item and the tree's selected and
    // first visible items stay valid.
    void SetAncestorsOpen(Item* item, bool open);
    // The index of the child whose name equals the name without regard to case, or -1.
    static int32_t FindChild(const std::vector<std::unique_ptr<Item>>& list, const ZString& childName);

private:
    void MakeRoot();
};
