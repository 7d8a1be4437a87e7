/*
 * Supplies the base style's control rectangles and its visible-area test.
 */
#include "gui/control/ZStyle.h"

#include "gui/ZControl.h"

ZStyle::~ZStyle() = default;

void ZStyle::GetClientRect(ZControl* control, ZRect& content, ZRect& client) {
    const ZRect r = control->GetRect();
    // Edges are inclusive: left 10 and right 19 become 0 to 9.
    content = {0, 0, r.right - r.left, r.bottom - r.top};
    client = content;
}

bool ZStyle::IsInsideVisibleArea(ZControl* control, int32_t x, int32_t y) {
    const ZRect& v = control->visibleRect;
    return x >= v.left && x <= v.right && y >= v.top && y <= v.bottom;
}
