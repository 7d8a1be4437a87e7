/*
 * Shows a control with KeepOwner, then activates and updates its window.
 */
#include "gui/ZControl.h"

void ZControl::ShowNonBlockingNow() {
    ZWindowLock lock(this, false);
    Show(KeepOwner);
    ActivateWindow();
    UpdateWindow();
}
