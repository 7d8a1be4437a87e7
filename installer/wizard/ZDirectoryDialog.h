#pragma once
// The installer's folder chooser: a window with only a folder tree (and its create, rename and
// delete buttons), an empty "custom" container at the bottom for controls a user of the dialog
// adds, and optionally OK and Cancel.

#include "controls/ZButtonBars.h"
#include "core/ZString.h"
#include "gui/ZWindow.h"
#include "gui/control/ZPanel.h"

class ZDirectoryTreeControl;

class ZDirectoryDialog : public ZWindow {
public:
    enum : int32_t { MinTreeSize = 300 };

    // rootPath "" browses the whole file system.
    ZDirectoryDialog(const ZString& name, const ZString& title, const ZString& rootPath, bool withButtons);

    // The full path of the folder selected in the tree.
    ZString GetSelectedPath();
    // Selects the folder of a full path (its deepest existing folder).
    void SelectPath(const ZString& path, bool notify);

    ZDirectoryTreeControl* GetTree() const { return tree_; }
    ZContainer* GetCustom() const { return custom_; }
    const ZOkCancelBar& GetButtons() const { return buttons_; }

private:
    ZDirectoryTreeControl* tree_ = nullptr;
    ZContainer* custom_ = nullptr;
    ZOkCancelBar buttons_;
};
