#pragma once
// A tree of folders below one root folder, whose items give their paths relative to the root.
//
// The rows, keys and state are the tree control's; each item shows its folder name.
//
// Items of a tree made with a root path read their folders from the disk on demand: the first
// time the tree visits an open item's children, searches or walks them. Items added by hand
// (Add, the three-argument constructor) never touch the disk.
//
// A tree over a root path shows its root as the translated "Root", never as the path; the root
// path "/" (or an empty one) is the whole file system. Its button rows create, rename and delete
// folders and, over the whole file system, move the root to a user folder or a drive.

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/ZTreeControlT.h"
#include "core/ZString.h"
#include "core/ZStringList.h"
#include "graphics/ZBitmap.h"
#include "gui/ZContentRef.h"

// An item of the directory tree: a folder (or a file) below its parent.
struct ZDirectoryTreeDynamic {
    enum : uint32_t { Open = 0x10 };
    enum : uint8_t { ListFiles = 1, ShowIcons = 2 };
    enum : uint8_t { ChildrenRead = 1, EmptinessKnown = 2, KnownEmpty = 4 };
    // An item made by hand: name and path text the name, no children (and none read from the
    // disk), neither open nor loaded, the option bits a (bit 0) and b (bit 1), state bits 36.
    ZDirectoryTreeDynamic(const ZString& itemName, bool optionA, bool optionB);
    // An entry of the folder parentPath read from the disk; with showIcons it takes its icon
    // and the font of its ".dirsettings"; the search for a folder icon stops at browsingRoot
    // (the parent folder when empty). Links and depth are the caller's.
    ZDirectoryTreeDynamic(const ZString& parentPath, bool showIcons, const ZString& itemName, bool file,
                          bool listFiles, const ZString& browsingRoot = ZString());
    // The root of a tree over the folder rootPath: name and root path both the path; no icon
    // or settings are read for it.
    static ZDirectoryTreeDynamic* MakeRoot(const ZString& rootPath, bool listFiles, bool showIcons);
    ZDirectoryTreeDynamic() = default;
    ZDirectoryTreeDynamic(const ZDirectoryTreeDynamic&) = delete;
    ZDirectoryTreeDynamic& operator=(const ZDirectoryTreeDynamic&) = delete;

    ZString name;
    ZDirectoryTreeDynamic* parent = nullptr;
    std::vector<std::unique_ptr<ZDirectoryTreeDynamic>> children;
    uint32_t state = 0;
    ZString path;        // the path text the item was made with
    bool loaded = false; // set by the owner of a tree built by hand
    bool isFile = false; // a file item never has children
    uint8_t listing = 0; // ChildrenRead, EmptinessKnown, KnownEmpty
    uint8_t options = 0; // bit 0 option a (list files), bit 1 option b (show icons)
    int32_t iconIndex = -1;
    ZString rootPath;  // the root item's folder; empty on every other item
    ZBitmap icon;      // empty unless icons are shown
    int32_t font = -1; // the ZStdFont of the folder's ".dirsettings"; -1 the tree's own

    ZDirectoryTreeDynamic* Add(const ZString& childName);

    // Appends the entries of the item's folder as children: its folders, then (listing files)
    // its files, each group in CompareNoCase order. Does not set ChildrenRead. Throws "Could
    // not access path "{0}" to get file list." for a folder that cannot be listed.
    void ReadChildren();
    // Reads the children once (ChildrenRead set even when the listing fails).
    void EnsureChildren();
    // Whether the item has no children to show; before its children are read only folders
    // count, the answer is cached, and a folder that cannot be read counts as not empty.
    bool IsEmpty();
    // Whether the children are in memory; items not yet read carry no open or check states.
    bool HasChildrenRead() const { return (listing & ChildrenRead) != 0; }
    // The full path of the item's entry: the root path joined with the names below the root.
    ZString GetPath() const;

    // What the tree control reads of its items. An open item's children are read when the
    // tree first counts them; a closed one answers 0 or 1 from IsEmpty until its children are
    // asked for (GetChild reads them).
    uint32_t& Flags() { return state; }
    int32_t GetChildCount();
    ZDirectoryTreeDynamic* GetChild(int32_t index);
    ZDirectoryTreeDynamic* GetNextSibling() const;
    ZDirectoryTreeDynamic* GetPreviousSibling() const;
    int32_t GetDepth() const;
    ZString GetName() const { return name; }
    // The name as plain text, in the folder's own font when its settings name one.
    ZContentRef GetContent() const;

private:
    // The item's place among its parent's children (-1 for the root).
    int32_t IndexInParent() const;
    void AddEntries(const ZString& folder, bool files);
};

class ZButton;
class ZLayout;
class ZMenu;
struct ZOnClickParams;
struct ZOnNotifyParams;

class ZDirectoryTreeControl : public ZTreeControlT<ZDirectoryTreeDynamic> {
public:
    using Item = ZDirectoryTreeDynamic;
    // The place buttons "0" to "3": their captions and the system folders they make the root
    // (-1: the whole file system).
    struct PlaceInfo {
        const char* caption;
        int32_t folder;
    };
    static const PlaceInfo Places[4];

    // A first root item, open, shown as the translated "Root".
    ZDirectoryTreeControl();
    ZDirectoryTreeControl(ZControl* parent, const ZString& name);
    // A tree over the folder rootPath ("" for the whole file system), read from the disk as it
    // is browsed; the root open and shown as "Root"; rows at least 18 high with icons.
    ZDirectoryTreeControl(ZControl* parent, const ZString& name, const ZString& rootPath, bool listFiles,
                          bool showIcons);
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

    // Under the window's read lock: the root's path; the item's path (the root's for none); the
    // selected item's path (the root's while nothing is selected).
    ZString GetRootPath();
    ZString GetItemPath(Item* item);
    ZString GetCurrentPath();
    // Under the window's write lock: a changed height is stored; the selected and first visible
    // items are forgotten and, on a shown window, the tree is laid out again and repainted.
    void SetItemHeight(int32_t height);
    // Under the window's lock: the item whose names from the root match the parts of a
    // "/"-separated path (without regard to case), reading folders on the way; a part not found
    // gives null, or with deepest the last item found. A path without parts gives the root.
    Item* FindItemByPath(const ZString& relativePath, bool deepest);
    // Under the window's write lock: removes the item (not the root) and its children; when it
    // was selected, the item shown before it becomes selected.
    void RemoveItem(Item* item);
    // The folders are read again from the disk before the saved open states, selection and top
    // row are walked; a saved path through folders that are gone ends at the deepest one left.
    void LoadState(ZXmlItem& element) override;

    // --- Selection by path, the root ---
    // Under the window's write lock: the item of the path relative to the root (its deepest
    // existing folder when the end is missing; the root when not even the first part exists)
    // gets its ancestors opened, is scrolled into view and made current; with notify a changed
    // selection is posted.
    void SelectPath(const ZString& relativePath, bool notify);
    // The same for a full path, made relative to the root path first.
    void SelectFullPath(const ZString& path, bool notify);
    // Under the window's write lock: a new root over the path with the old root's options, the
    // old items deleted, nothing current; with notify the change and the selection event are
    // posted.
    void SetRootPath(const ZString& path, bool notify);
    // Whether the root path is the whole file system ("/" or empty).
    bool ShowsWholeFileSystem();
    ZString GetCurrentRelativePath() { return GetSelectedRelativePath(); }

    // --- Commands ---
    // Row 1 ("create", "rename", "delete") in the layout, or in a new bottom layout; over the
    // whole file system row 2 with the places "0" to "3" and "Drives". Flat buttons draw no
    // background; none is a tab stop. Rename and delete are disabled while the root or no item
    // is current.
    void CreateButtons(ZLayout* layout, bool flat);
    // Asks for a name (which may hold "/" for several levels, never a ".." part) and creates it
    // below the current folder (the root when none), then selects it; an existing folder is
    // just selected.
    void CreateDirectory(ZOnClickParams* params = nullptr);
    // Asks for a new name of the current folder (one name: no "/", "\", NUL, "." or "..") and
    // renames it, never over an existing entry; its children stay open and selected.
    void RenameDirectory(ZOnClickParams* params = nullptr);
    // Asks (No by default), then deletes the current folder with everything in it (a link is
    // removed, never entered), selects the item shown above it and posts the selection once.
    void DeleteDirectory(ZOnClickParams* params = nullptr);
    // The place of the clicked button ("0" to "3") becomes the root, posting the selection.
    void GoToPlace(ZOnClickParams* params);
    // A new menu of the system's drives at the tree.
    void ShowDrivesMenu(ZOnClickParams* params = nullptr);
    // The chosen drive becomes the root.
    void OnDriveChosen(ZOnNotifyParams* params = nullptr);
    // Under the window's read lock: whether rename and delete have a folder to act on.
    bool HasCurrentFolder();

    ZMenu* drivesMenu = nullptr;
    bool ownsDrivesMenu = true;
    ZStringList drivePaths;
    std::vector<std::unique_ptr<ZBitmap>> driveIcons;
    ZButton* renameButton = nullptr;
    ZButton* deleteButton = nullptr;

protected:
    // A closed folder forgets its children, so opening it again reads the disk anew; a selection
    // that moved up to it is announced (the current folder changed).
    void OnBranchClosed(Item* item, bool selectionMoved) override;
    // Folder names on disk differ in case: the exact name is found first, then one without
    // regard to case.
    int32_t FindChildByName(Item* item, const ZString& name) override;

private:
    void OnOwnSelectionChanged(ZOnNotifyParams* params);
    void UpdateButtons();
    // The root of the tree over path: open, shown as "Root".
    void SetUpRoot(const ZString& path, bool listFiles, bool showIcons);
    static bool Within(const Item* item, const Item* ancestor);
    void MakeRoot();
};
