// Placing a control tree and the sizes it derives from its children.
//
// Unfinished: the control core adds the style's client and content rectangles, clipping to the
// parent, overlay controls and the post-paint callbacks; the layouts add the minimal-size rules
// of every layout kind and the adapted sizes. Here the client rectangle is the whole control.

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/layout/ZLayout.h"
#include "gui/control/ZStyle.h"

void ZControl::Place() {
    const ZRect r = GetRect();
    ZRect client{0, 0, r.right - r.left, r.bottom - r.top};
    for (ZLayout* layout : layouts_)
        layout->Place(client);
}

void ZControl::PlaceTree() {
    ZWindowLock lock(this, true);
    Place();
    placed = true;
    const std::vector<ZControl*> children = children_;
    for (ZControl* child : children)
        if (child->visible) child->PlaceTree();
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

void ZControl::ApplyDefaultSizes() {
    ZStyle* style = GetStyle();
    for (ZControl* child : children_) {
        if (style && child->layoutMember && child->sizeX <= 0 && child->sizeY <= 0) {
            const ZPoint size = style->GetDefaultSize(child);
            child->sizeX = size.x;
            child->sizeY = size.y;
        }
        child->ApplyDefaultSizes();
    }
}
