#pragma once
// The file selector: a directory tree ("DirectoryTree") beside the file list ("FileList") of
// the folder current in it, with a splitter between them and optional button rows under each.
// Choosing a folder in the tree refills the list; a double click on a folder row enters it, on
// a file announces it. A folder that cannot be listed leaves the list empty and disabled.
//
// It lives beside the file-browsing controls because the dialogs' target lies below the
// controls'.

#include <cstdint>

#include "controls/ZDirectoryTreeControl.h"
#include "controls/ZFileListBox.h"
#include "core/ZEvent.h"
#include "gui/control/ZPanel.h"

class ZFileFilterList;
class ZSplitter;

class ZFileSelector : public ZPanel {
public:
    enum Options : uint16_t {
        Captions = 0x01,      // "Directory tree" and "Available files" as small captions
        TreeButtons = 0x02,   // the tree's button row
        ListButtons = 0x04,   // the list's button row
        TreeIcons = 0x10,     // the tree shows icons
        ListIcons = 0x20,     // the list shows icons ...
        NoSingleIcons = 0x40, // ... except under filters of exactly one extension in all
        ListOnly = 0x80,      // the tree exists but is hidden; no splitter
        Standard = 0x76,      // what the file dialog and markup use
    };

    // A tree over rootPath ("" for the whole file system, created when missing) and a list
    // through the filters (borrowed; null lists every file).
    ZFileSelector(ZControl* parent, const ZString& name, const ZString& rootPath,
                  const ZFileFilterList* filters = nullptr, uint16_t options = Standard);

    // Under the window's write lock: the tree selects the path relative to the root (quietly),
    // then the list is refilled with fileName current.
    void SetPath(const ZString& relativePath, const ZString& fileName);
    // Under the window's write lock: the list shows the tree's current folder, enabled, with
    // fileName current when listed; a folder that is not ready leaves it empty and disabled.
    void Refresh(const ZString& fileName);
    // The listed file of that name (exact first, then without regard to case) becomes current,
    // quietly.
    void SelectFile(const ZString& name);
    // New filters (null: every file); the current file stays current when it still passes.
    void SetFilters(const ZFileFilterList* newFilters);

    // The tree's current folder (its root while nothing is selected), the root, the folder
    // relative to the root ("" at the root).
    ZString GetDirectory();
    ZString GetRootPath();
    ZString GetRelativePath();
    // The file list's current file name ("" for none or a folder).
    ZString GetFileName();
    // Under the window's write lock: the tree's and the list's minimum visible rows, without a
    // new layout.
    void SetMinVisibleRows(int32_t rows);
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    // The tree's state first, then the list's over the folder it restored.
    void LoadState(ZXmlItem& item) override;

    const ZFileFilterList* filters = nullptr;
    uint16_t options = Standard;
    ZSplitter* splitter = nullptr; // none with ListOnly
    ZDirectoryTreeControl* tree = nullptr;
    ZFileListBox* list = nullptr;
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> onDirectoryChanged;
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> onFileClicked;
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> onFileActivated;

private:
    void OnTreeSelectionChanged(ZOnNotifyParams*);
    void OnListSelectionChanged(ZOnNotifyParams*);
    void OnListClicked(ZOnClickParams*);
    void OnListDoubleClicked(ZOnClickParams*);
    void Post(ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals>& event);
};
