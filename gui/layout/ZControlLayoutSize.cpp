// Unfinished: the least layout size: the control grows to what its layouts need; the layouts
// add the overlay control, free children, the content size, "minclientsize" and the plastic
// aspect size.
#include <algorithm>

#include "gui/ZControl.h"
#include "gui/layout/ZLayout.h"

void ZControl::ComputeLayoutSize() {
    ZWindowLock lock(this, true);
    ZPoint need{0, 0};
    for (ZLayout* layout : layouts_) {
        const ZPoint p = layout->GetMinimalSize();
        need.x = std::max(need.x, p.x);
        need.y += p.y;
    }
    sizeX = std::max(sizeX, need.x);
    sizeY = std::max(sizeY, need.y);
}
