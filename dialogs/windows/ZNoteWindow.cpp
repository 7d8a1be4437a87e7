/*
 * Builds the form from top to bottom, with the optional info, a two-column grid for the address
 * row, the free text as the overlay control and the button bar, and measures it last so that all
 * of them count in the opening size.
 */
#include "dialogs/windows/ZNoteWindow.h"

#include "controls/ZStatic.h"
#include "controls/edit/ZEdit.h"
#include "core/ZTranslate.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"

ZNoteWindow::ZNoteWindow(ZControl* parent, const ZString& name, const ZString& caption,
                         const ZContentRef& info)
    : ZWindow(parent, name, caption.IsEmpty() ? ZTranslate("Enter your note") : caption, 1) {
    if (!info.IsEmpty()) {
        auto* shown = new ZStaticMultiLine(this, ZString("info"), info);
        shown->layoutRatioX = shown->layoutRatioY = 100;
        (new ZLayoutTop(this))->AddControl(shown);
    }
    new ZLayoutGrid(this, 2, 0);
    email = new ZEdit(this, ZString("email"), ZString(), true);
    AddLabeledControl(ZTranslate("E-mail"), email);
    text = new ZMultiLineEdit(this, ZString("text"), ZString(), true);
    // The note is never kept in the window state.
    text->enableSaveState = false;
    // The edit is still empty when the form is measured, so this minimum, not its text, gives the
    // writing area its room.
    text->minClientSizeX = text->minClientSizeY = 300;
    SetOverlayControl(text);
    buttons = ZOkCancelBar::Create(this, true);
    buttons.ok->MakeDefault();
    // The form opens at the size its rows and texts need.
    ZFitDialogToContent(*this, true);
}

ZString ZNoteWindow::GetEmail() {
    return email->GetText();
}

ZString ZNoteWindow::GetText() {
    return text->GetText();
}
