#pragma once
// The file selector: a directory tree beside the file list of the folder selected in it.
//
// Unfinished: the selector's layout (splitter, directory buttons, drives menu) and markup come
// with the file dialogs; it lives beside the file-browsing controls because the dialogs' target
// lies below the controls'.

#include <cstdint>

#include "controls/ZDirectoryTreeControl.h"
#include "controls/ZFileListBox.h"
#include "gui/control/ZPanel.h"

class ZFileSelector : public ZPanel {
public:
    // A tree over rootPath and a file list, both with icons when asked.
    ZFileSelector(ZControl* parent, const ZString& name, const ZString& rootPath, bool showIcons);

    // The tree's current folder (its root while nothing is selected).
    ZString GetDirectory();
    // The file list's current file name ("" for none or a folder).
    ZString GetFileName();
    // Under the window's write lock: the tree's and the list's minimum visible rows, without a
    // new layout.
    void SetMinVisibleRows(int32_t rows);
    void DescribeControl(ZXmlItem& item) override;

    ZDirectoryTreeControl* tree = nullptr;
    ZFileListBox* files = nullptr;
};
