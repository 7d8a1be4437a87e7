/*
 * Configures a plain top-level window so that it behaves as a pop-up menu.
 */
#include "controls/menu/ZWindowMenu.h"

ZWindowMenu::ZWindowMenu(const ZString& name) : ZWindow(nullptr, name, ZString(), 1) {
    moveToScreenCenter = false;
    autoSaveState = false;
    closeOnDeactivation = true;
    SetCaptionButtons(CloseButton);
    controlType = TypeMenu;
    SetCaptionType(0);
}
