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
        bool directory = false;
    };

    using ZControl::ZControl;

    // Under the window's lock: the current item's name; "" when there is none or it is a folder.
    ZString GetCurrentFileName();
    // Under the window's read lock: the folder joined with the current file name; "" when there
    // is no such name.
    ZString GetCurrentFilePath();

    ZString folder;
    std::vector<Item> items;
    int32_t current = -1;
};
