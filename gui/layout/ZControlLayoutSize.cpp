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

void ZControl::DetectMinimalSizes() {
    ZWindowLock lock(this, true);
    for (ZControl* child : children_)
        child->DetectMinimalSizes();
    ZPoint need{0, 0};
    for (ZLayout* layout : layouts_) {
        const ZPoint p = layout->GetMinimalSize();
        need.x = std::max(need.x, p.x);
        need.y += p.y;
    }
    minSizeX = std::max(minSizeX, need.x);
    minSizeY = std::max(minSizeY, need.y);
    if (sizeX < minSizeX) sizeX = minSizeX;
    if (sizeY < minSizeY) sizeY = minSizeY;
}

uint8_t ZControl::GetFillFlags() {
    uint8_t flags = 0;
    for (ZControl* child : children_) {
        if (!child->layoutMember) continue;
        if (child->layoutRatioX > 0) flags |= 1;
        if (child->layoutRatioY > 0) flags |= 2;
        flags |= child->GetFillFlags();
    }
    return flags;
}

void ZControl::AdaptSizes() {
    for (ZControl* child : children_) {
        if (child->adaptSize) {
            child->DetectMinimalSizes();
            child->sizeX = child->minSizeX;
            child->sizeY = child->minSizeY;
        }
        child->AdaptSizes();
    }
}
