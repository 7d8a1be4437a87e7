#pragma once
// The file list: the files and folders of one folder, one of them the current item.
//
// ReadDirectory fills it from a folder on disk through the caller's filters.
//
// Unfinished: the list is not yet the list-box template's instance; drawing, input and state of
// its rows come when it moves onto the template.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "gui/ZControl.h"

class ZBitmap;
class ZFileFilterList;

class ZFileListBox : public ZControl {
public:
    struct Item {
        ZString name;
        bool directory = false;                  // the kind bit: folders follow the files
        ZString display = ZString();             // the text shown; empty shows the name
        std::shared_ptr<ZBitmap> icon = nullptr; // 16 pixels; none for files while icons are off
        uint8_t flags = 0x24;
        const ZString& GetDisplay() const { return display.IsEmpty() ? name : display; }
    };
    // Entry a comes before entry b: files before folders, then the display texts without
    // regard to case.
    static bool Before(const Item& a, const Item& b);

    using ZControl::ZControl;
    ZFileListBox(ZControl* parent, const ZString& name, bool showDirectories, bool showIcons);

    // Under the window's write lock: the entries of the folder, its folders first when they are
    // shown (each with its icon), then the files that the filters let through (all without
    // filters), with their icons when icons are shown; a file's display text drops its
    // extension when the filters hold exactly one extension in all. Sorted by Before. Names
    // beginning with "." are hidden. The filters are borrowed. Throws "Could not access path
    // "{0}" to get file list." for a folder that cannot be listed, the list then empty.
    void ReadDirectory(const ZString& path, const ZFileFilterList* filters);
    // Under the window's read lock: the current entry, or null.
    const Item* GetCurrentItem();
    // Under the window's read lock: the current entry's display text ("" for none).
    ZString GetCurrentDisplayName();
    // The entry's name as the list shows it, from its file name and the current filters.
    ZString GetItemDisplayName(const Item& item) const;
    // Under the window's write lock: a changed height is stored and, on a shown window, the
    // list laid out again.
    void SetItemHeight(int32_t height);

    // Under the window's lock: the current item's name; "" when there is none or it is a folder.
    ZString GetCurrentFileName();
    // Under the window's read lock: the folder joined with the current file name; "" when there
    // is no such name.
    ZString GetCurrentFilePath();
    // Under the window's read lock: the first entry whose file name equals the name without
    // regard to case, or -1.
    int32_t FindItem(const ZString& fileName);
    // Orders the entries first..last (inclusive) by Before: a quicksort down to ranges of fewer
    // than 8 entries, which an exchange sort finishes; equal entries keep no particular order.
    void SortItems(int32_t first, int32_t last);
    // The same order over all entries by a two-way bubble sort.
    void BubbleSortItems();

    ZString folder;
    bool showDirectories = false;
    bool showIcons = false;
    // Where the search for folder icons stops; the listed folder when empty.
    ZString browsingRoot;
    const ZFileFilterList* filters = nullptr;
    int32_t itemHeight = 16;
    int32_t minVisibleRows = 2;
    std::vector<Item> items;
    int32_t current = -1;
};
