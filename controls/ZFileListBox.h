#pragma once
// The file list: the files and folders of one folder, one of them the current item.
//
// Unfinished: the items, the current item and its path only; reading the folder, filters,
// drawing, input and state come with the standard controls.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "gui/ZControl.h"

class ZFileListBox : public ZControl {
public:
    struct Item {
        ZString name;
        bool directory = false;      // the kind bit: folders follow the files
        ZString display = ZString(); // the text shown; empty shows the name
        const ZString& GetDisplay() const { return display.IsEmpty() ? name : display; }
    };
    // Entry a comes before entry b: files before folders, then the display texts without
    // regard to case.
    static bool Before(const Item& a, const Item& b);

    using ZControl::ZControl;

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
    std::vector<Item> items;
    int32_t current = -1;
};
