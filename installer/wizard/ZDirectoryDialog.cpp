/*
 * Wraps a single folder tree in a window and forwards path queries and selections to it, so the
 * selection is held in the tree and not copied here.
 */
#include "installer/wizard/ZDirectoryDialog.h"

#include "controls/ZDirectoryTreeControl.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "gui/layout/ZLayout.h"

ZDirectoryDialog::ZDirectoryDialog(const ZString& name, const ZString& title, const ZString& rootPath,
                                   bool withButtons)
    : ZWindow(nullptr, name, title) {
    tree_ = new ZDirectoryTreeControl(this, ZString("tree"), rootPath, false, true);
    tree_->minClientSizeX = MinTreeSize;
    tree_->minClientSizeY = MinTreeSize;
    tree_->CreateButtons(nullptr, false);
    SetOverlayControl(tree_);
    // Still empty when the window is fitted to its content below, so controls a caller adds later
    // are not part of that size.
    custom_ = new ZContainer(this, ZString("custom"), false);
    if (withButtons) {
        // With withButtons false, buttons_ keeps its default-constructed state.
        buttons_ = ZOkCancelBar::Create(this, true);
        buttons_.ok->MakeDefault();
    }
    (new ZLayoutBottom(this))->AddControl(custom_);
    // The window grows from its initial size to what the tree and its rows need.
    ZFitDialogToContent(*this, true, false);
}

ZString ZDirectoryDialog::GetSelectedPath() {
    return tree_->GetCurrentPath();
}

void ZDirectoryDialog::SelectPath(const ZString& path, bool notify) {
    tree_->SelectFullPath(path, notify);
}
