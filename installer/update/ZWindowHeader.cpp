/*
 * Builds a window's title band; the band joins the layout before the border is added, so the
 * margin affects only what is laid out later.
 */
#include "installer/update/ZWindowHeader.h"

#include "controls/ZPanelGradient.h"
#include "gui/ZControl.h"
#include "gui/layout/ZLayout.h"

void ZSetWindowHeader(ZControl* window, const ZString& title) {
    ZWindowLock lock(window, true);
    auto* gradient = new ZPanelGradientBlack(window, ZString("gradient"), ZContentRef(title, 24), true);
    gradient->fontIndex = 6;
    (new ZLayoutTop(window))->AddControl(gradient);
    window->SetCaptionType(0);
    new ZLayoutOccupyBorder(window, 10, 10, 10, 10);
}
