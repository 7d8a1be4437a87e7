#pragma once
// The file dialog's window: a path row, the file selector, the file-name row (save mode), the
// filter button, an empty custom area for a caller's options and the OK and Cancel buttons. It
// accepts only a valid choice (an existing file to open, never a folder, an overwrite confirmed)
// and remembers its folder, file, filter and layout in "{name}.winstate" after OK only.
//
// Paths typed into the path row or read from the state stay inside the root; a stored file name
// is one name.

#include <cstdint>

#include "core/ZFileFilter.h"
#include "gui/ZControl.h"

class ZButton;
class ZEdit;
class ZFileSelector;
class ZMenu;
class ZPanel;
struct ZOnClickParams;
struct ZOnNotifyParams;

class ZFileDialogWindow : public ZControl {
public:
    // A top-level window a third of the work area each way.
    ZFileDialogWindow(const ZString& name, bool save, const ZString& caption, const ZFileFilterList* filters,
                      const ZString& rootPath, uint16_t options);
    ~ZFileDialogWindow() override;

    // To a folder relative to the root; one that is not there, not listable or outside the root
    // shows "Sorry, this directory is not accessible." and changes nothing. Fixed: the stored
    // state does not replace it.
    void SetPath(const ZString& relativePath, bool fixed);
    // Makes the file current in the list and, in save mode, puts it into "filename" (without
    // the single extension of the filter), all selected. Fixed: the stored state does not
    // replace it.
    void SetFileName(const ZString& fileName, bool fixed);
    // Save mode: the typed name with the filter's single extension (unless it ends with it);
    // open mode: the list's current file.
    ZString GetFileName();
    // The selector's folder joined with the file name.
    ZString GetSelectedPath();
    ZString GetRootPath();
    ZString GetRelativePath();

    // The current filter, its copy handed to the selector and the filter button's text.
    void ApplyFilter();
    void ShowFilterMenu(ZOnClickParams* params = nullptr);
    void OnFilterChosen(ZOnNotifyParams* params = nullptr);
    void OnOk(ZOnClickParams* params = nullptr);
    // With result 1 in save mode an existing file is confirmed first (No keeps the window).
    void ConfirmAndClose(int32_t result);

    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;

    bool save = false;
    bool confirmOverwrite = true;
    const ZFileFilterList* filters = nullptr;
    int32_t currentFilter = 0;
    ZFileFilterList currentFilterCopy;
    ZEdit* pathEdit = nullptr;
    ZFileSelector* selector = nullptr;
    ZEdit* fileNameEdit = nullptr;
    ZButton* filterButton = nullptr;
    ZPanel* custom = nullptr;
    ZButton* ok = nullptr;
    ZButton* cancel = nullptr;
    ZMenu* filterMenu = nullptr;
    bool ownsFilterMenu = true;

private:
    ZString fixedPath_; // the folder SetPath fixed, which the stored state does not replace
    int32_t FilterCount() const { return filters ? filters->GetCount() : 0; }
    const ZFileFilter* CurrentFilter() const;
    // The name without the filter's single extension when it has that one.
    ZString WithoutFilterExtension(const ZString& fileName) const;
    // Whether the folder relative to the root exists, can be listed and lies inside the root.
    bool IsReachable(const ZString& relativePath);
    void ShowCurrentDirectory();
    void TakeSelectedFileName();
    void OnPathEntered(ZOnNotifyParams*);
    void OnDirectoryChanged(ZOnNotifyParams*);
    void OnFileClicked(ZOnNotifyParams*);
    void OnFileActivated(ZOnNotifyParams*);
};

// Lets ZFileDialog show this window when a display is up (ZInstallDialogWindows calls it with
// the other dialog windows).
void ZInstallFileDialogWindow();
