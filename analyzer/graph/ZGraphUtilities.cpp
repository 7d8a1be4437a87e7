/*
 * Picks readable text colours, draws vertical spans and forwards change events to a control's
 * layout or repaint.
 */
#include "analyzer/graph/ZGraphUtilities.h"

#include <algorithm>

#include "graphics/ZDrawer.h"
#include "gui/ZControl.h"

ZColor ZContrastColor(ZColor background) {
    // The weights sum to 65535, so l stays below 2^24 and bit 23 marks its upper half: grey 128
    // gives white, grey 129 black.
    const uint32_t l = 19595u * background.r + 38469u * background.g + 7471u * background.b;
    return ZColor((l & (1u << 23)) ? 0xFF000000u : 0xFFFFFFFFu);
}

void ZDrawVerticalSpan(ZDrawer& drawer, int32_t x, int32_t y1, int32_t y2, ZColor color, ZColorOp op) {
    drawer.FillRectangle(ZRect{x, std::min(y1, y2), x, std::max(y1, y2)}, color, op);
}

void ZControlRequests::OnActualiseRequest(ZOnNotifyParams*) {
    if (control) control->Actualise();
}

void ZControlRequests::OnRepaintRequest(ZOnNotifyParams*) {
    if (control) control->Invalidate();
}
