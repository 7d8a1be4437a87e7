// The sizes controls take from their layouts: the layout size (grows the control to what its
// layouts, overlay control, free children and content need now), the detected minimal sizes, the
// adapted sizes and the fill flags.

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"

namespace {

// What the overlay control, the minimal client size, the free children and the content add to
// the layouts' measure, and the outer size that comes of it. The layout size and the detected
// minimal size differ only in the overlay control's size and the content size they ask.
struct SizeSteps {
    ZControl* control;
    ZStyle* style;
    bool minimal; // minimal-size detection, else the layout size

    ZPoint Finish(ZLayout::Accumulator& a) {
        ZControl& c = *control;
        bool nothingInside = true;
        if (c.minClientSizeX != 0)
            a.needW = std::max(a.needW, style ? style->ScaleX(c.minClientSizeX) : c.minClientSizeX);
        if (c.minClientSizeY != 0)
            a.needH = std::max(a.needH, style ? style->ScaleY(c.minClientSizeY) : c.minClientSizeY);
        if (ZControl* o = c.GetOverlayControl(); o && o->visible) {
            if (o->plastic) {
                // The smaller growth of two forms: as high as needed, or as wide as needed.
                const int32_t hA = std::max(a.needH, o->minSizeY);
                const int32_t wA = std::max(a.needW, o->GetSideLayoutSize(1, hA));
                const int32_t wB = std::max(a.needW, o->minSizeX);
                const int32_t hB = std::max(a.needH, o->GetSideLayoutSize(0, wB));
                const int32_t growthA = std::max(0, wA - a.needW) + std::max(0, hA - a.needH);
                const int32_t growthB = std::max(0, wB - a.needW) + std::max(0, hB - a.needH);
                a.needW = growthA < growthB ? wA : wB;
                a.needH = growthA < growthB ? hA : hB;
            } else if (minimal) {
                a.needW = std::max(a.needW, o->minSizeX);
                a.needH = std::max(a.needH, o->minSizeY);
            } else {
                a.needW = std::max(a.needW, ZLayoutWidthOf(o));
                a.needH = std::max(a.needH, ZLayoutHeightOf(o));
            }
            a.needW += 2 * o->layoutBorderX;
            a.needH += 2 * o->layoutBorderY;
            nothingInside = false;
        }
        if (c.freeChildrenCount)
            for (ZControl* child : c.GetChildren()) {
                if (!child->visible || child->layoutMember || child->overlay) continue;
                a.needW = std::max(a.needW, child->posX + ZLayoutWidthOf(child));
                a.needH = std::max(a.needH, child->posY + ZLayoutHeightOf(child));
                nothingInside = false;
            }
        if (c.plasticAdaptSize) {
            int32_t w = a.needW, h = a.needH;
            c.ComputePlasticAspectSize(w, h);
            a.needW = std::max(a.needW, w);
            a.needH = std::max(a.needH, h);
        }
        if (nothingInside) {
            a.sumW -= a.trailL + a.trailR;
            a.sumH -= a.trailT + a.trailB;
        }
        if (!c.plasticAdaptSize) {
            int32_t w = a.needW, h = a.needH;
            if (minimal)
                c.GetContentSize(w, h);
            else
                c.GetMinimalContentSize(w, h);
            a.needW = std::max(a.needW, w);
            a.needH = std::max(a.needH, h);
        }
        // Raised to the style's minimal size of the control, then framed: the client borders
        // and the caption make the outer size.
        int32_t w = a.sumW + a.needW, h = a.sumH + a.needH;
        if (!style) return {w, h};
        int32_t mw = 0, mh = 0;
        style->GetMinimalSize(control, mw, mh);
        w = std::max(w, mw);
        h = std::max(h, mh);
        ZPoint outer;
        style->GetFramedSize(control, w, h, outer.x, outer.y, 1);
        return outer;
    }
};

} // namespace

void ZControl::ComputeLayoutSize() {
    ZWindowLock lock(this, true);
    ZLayout::Accumulator a;
    for (ZLayout* layout : layouts_)
        layout->ComputeCurrentSize(this, a);
    SizeSteps steps{this, GetStyle(), false};
    const ZPoint outer = steps.Finish(a);
    SetSize(std::max(outer.x, sizeX), std::max(outer.y, sizeY));
    minSizeX = outer.x;
    minSizeY = outer.y;
}

void ZControl::DetectMinimalSizes() {
    ZWindowLock lock(this, true);
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->DetectMinimalSizes();
    ZLayout::Accumulator a;
    if (layoutsSetMinimalSize)
        for (ZLayout* layout : layouts_)
            layout->ComputeMinimalSize(this, a);
    SizeSteps steps{this, GetStyle(), true};
    ZPoint outer = steps.Finish(a);
    if (autoDetectMinimalSize) {
        if (keepMinimalSize) {
            outer = {minSizeX, minSizeY};
        } else {
            minSizeX = outer.x;
            minSizeY = outer.y;
        }
    }
    if (ratioFromMinimalSize) {
        layoutRatioX = minSizeX;
        layoutRatioY = minSizeY;
    }
    if (!useDefaultSize || overlay) return;
    int32_t w = sizeToMinimum ? outer.x : std::max(outer.x, sizeX);
    int32_t h = sizeToMinimum ? outer.y : std::max(outer.y, sizeY);
    if (isWindow) {
        const uint8_t fill = GetFillFlags();
        if (!(fill & 1)) w = outer.x;
        if (!(fill & 2)) h = outer.y;
        // A window and its minimal size never grow past the work area of its monitor, not even
        // for the moment until its layout fits it there: contents that ask for more (a huge
        // number read from a file) would otherwise have the system window and its back buffer
        // made that large.
        if (!embedded) {
            ZRect area{0, 0, -1, -1};
            GetWorkArea(area);
            const int32_t areaW = area.right - area.left + 1, areaH = area.bottom - area.top + 1;
            if (areaW > 0 && areaH > 0) {
                minSizeX = std::min(minSizeX, areaW);
                minSizeY = std::min(minSizeY, areaH);
                w = std::min(w, areaW);
                h = std::min(h, areaH);
            }
        }
    }
    SetSize(w, h);
}

uint8_t ZControl::GetFillFlags() {
    uint8_t flags = 0;
    if (overlayControl_ && overlayControl_->visible) {
        flags = overlayControl_->GetFillFlags();
        if (flags == 3) return 3;
    }
    for (ZLayout* layout : layouts_)
        flags |= layout->GetFillFlags();
    return flags;
}

void ZControl::AdaptSizes() {
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->AdaptSizes();
    if (adaptSize) ComputeLayoutSize();
}
