// Four corner controls with the columns and rows between them.

#include <algorithm>

#include "core/ZException.h"
#include "core/ZString.h"
#include "core/ZTranslate.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"

// The four inner layouts get a null owner, so no control arranges or measures them. This class has
// to pass arranging, measuring and the release of controls on to them itself.
ZLayoutCorner::ZLayoutCorner(ZControl* owner)
    : ZLayout(owner), left_(nullptr), top_(nullptr), right_(nullptr), bottom_(nullptr) {}

// A corner control goes into this layout's own item list and into corners_, while a side control
// goes only into the inner layout's list. Target names are compared without regard to case.
void ZLayoutCorner::LoadItemFromXml(ZControl* control, ZXmlItem& item) {
    const ZString target = item.GetAttribute(ZString("target"), ZString());
    static const char* const corners[] = {"corner0", "corner1", "corner2", "corner3"};
    for (int32_t i = 0; i < 4; ++i)
        if (!target.IsEmpty() && ZString::CompareNoCase(target, ZString(corners[i])) == 0) {
            // The previous control leaves before the new one enters, so the item list does not
            // keep a control that has lost its corner.
            if (corners_[i]) RemoveItem(corners_[i]);
            InsertItem(control);
            control->placement = 0;
            corners_[i] = control;
            return;
        }
    ZLayout* const sides[] = {&left_, &top_, &right_, &bottom_};
    static const char* const names[] = {"left", "top", "right", "bottom"};
    for (int32_t i = 0; i < 4; ++i)
        if (!target.IsEmpty() && ZString::CompareNoCase(target, ZString(names[i])) == 0) {
            // AddControl has to come first: it clears the layout word, which would wipe out the
            // "space" value that LoadItemFromXml stores there.
            sides[i]->AddControl(control);
            sides[i]->LoadItemFromXml(control, item);
            return;
        }
    ZThrow(ZTranslate("Invalid target for corner layout."), 0);
}

void ZLayoutCorner::RemoveItem(ZControl* control) {
    // The base call throws when the control is not held, so it runs before any corner is changed.
    ZLayout::RemoveItem(control);
    for (ZControl*& corner : corners_)
        if (corner == control) corner = nullptr;
}

void ZLayoutCorner::RemoveControl(ZControl* control) {
    ZLayout::RemoveControl(control);
    left_.RemoveControl(control);
    top_.RemoveControl(control);
    right_.RemoveControl(control);
    bottom_.RemoveControl(control);
}

// Strip thicknesses come from the sums of the inner layouts, and the inner area's needs from the
// larger need of each opposite pair. Minimal sizes are used throughout, so Arrange and Measure
// work from the same parts.
ZLayoutCorner::Parts ZLayoutCorner::MeasureParts(ZControl* owner) {
    Parts p;
    ZPoint sums, needs;
    left_.GetMinimalSizes(owner, sums, needs);
    p.lw = sums.x;
    p.innerH = needs.y;
    right_.GetMinimalSizes(owner, sums, needs);
    p.rw = sums.x;
    p.innerH = std::max(p.innerH, needs.y);
    top_.GetMinimalSizes(owner, sums, needs);
    p.th = sums.y;
    p.innerW = needs.x;
    bottom_.GetMinimalSizes(owner, sums, needs);
    p.bh = sums.y;
    p.innerW = std::max(p.innerW, needs.x);
    // Each corner raises the widths and heights of the two strips it lies beside.
    int32_t* const widths[4] = {&p.lw, &p.rw, &p.lw, &p.rw};
    // Index 1, the top right corner, raises rw and th; index 2, the bottom left, raises lw and bh.
    // With a left column of 40 and left corners of 60 and 50, lw becomes 60.
    int32_t* const heights[4] = {&p.th, &p.th, &p.bh, &p.bh};
    for (int32_t i = 0; i < 4; ++i)
        if (ZControl* c = corners_[i]) {
            *widths[i] = std::max(*widths[i], c->minSizeX);
            *heights[i] = std::max(*heights[i], c->minSizeY);
        }
    return p;
}

ZRect ZLayoutCorner::Arrange(ZControl* owner, const ZRect& r) {
    // The placement's spacing comes from the default style, not the items' window's.
    ZWindows* root = ZWindows::GetLiveRoot();
    ZStyle* style = root ? root->GetDefaultStyle() : nullptr;
    const int32_t s = (style ? style->GetMetric(0) : 0) + layoutSpace;
    const Parts p = MeasureParts(owner);
    // Rectangles are inclusive, hence the -1 and +1. With r.left 0, r.right 199, lw 50 and rw 30,
    // the left strip ends at 49, the right one starts at 170, and the top row runs from 50 to 169
    // before spacing.
    const int32_t x1 = r.left + p.lw - 1, y1 = r.top + p.th - 1;
    const int32_t x2 = r.right - p.rw + 1, y2 = r.bottom - p.bh + 1;
    int32_t topStart = r.left + p.lw, topEnd = r.right - p.rw;
    int32_t bottomStart = r.left + p.lw, bottomEnd = r.right - p.rw;
    int32_t leftStart = r.top + p.th, leftEnd = r.bottom - p.bh;
    int32_t rightStart = r.top + p.th, rightEnd = r.bottom - p.bh;
    if (ZControl* c = corners_[0]) {
        c->PlaceInCell({r.left, r.top, x1, y1});
        // Each corner present moves the near ends of its two neighbouring strips away by one
        // spacing; beside an empty corner the strip keeps its full length.
        topStart += s;
        leftStart += s;
    }
    if (ZControl* c = corners_[1]) {
        c->PlaceInCell({x2, r.top, r.right, y1});
        topEnd -= s;
        rightStart += s;
    }
    if (ZControl* c = corners_[2]) {
        c->PlaceInCell({r.left, y2, x1, r.bottom});
        bottomStart += s;
        leftEnd -= s;
    }
    if (ZControl* c = corners_[3]) {
        c->PlaceInCell({x2, y2, r.right, r.bottom});
        bottomEnd -= s;
        rightEnd -= s;
    }
    left_.Arrange(owner, {r.left, leftStart, x1, leftEnd});
    top_.Arrange(owner, {topStart, r.top, topEnd, y1});
    right_.Arrange(owner, {x2, rightStart, r.right, rightEnd});
    bottom_.Arrange(owner, {bottomStart, y2, bottomEnd, r.bottom});
    // A side without thickness costs no spacing: with lw 50, rw 0 and s 4, a rectangle from 0 to
    // 199 leaves 54 to 199.
    return {r.left + p.lw + (p.lw > 0 ? s : 0), r.top + p.th + (p.th > 0 ? s : 0),
            r.right - p.rw - (p.rw > 0 ? s : 0), r.bottom - p.bh - (p.bh > 0 ? s : 0)};
}

void ZLayoutCorner::Measure(ZControl* owner, Accumulator& a, const SizeComputer&) {
    const Parts p = MeasureParts(owner);
    const int32_t s = GetSpacing();
    const int32_t leftCount = (corners_[0] ? 1 : 0) + (corners_[2] ? 1 : 0);
    const int32_t rightCount = (corners_[1] ? 1 : 0) + (corners_[3] ? 1 : 0);
    const int32_t topCount = (corners_[0] ? 1 : 0) + (corners_[1] ? 1 : 0);
    const int32_t bottomCount = (corners_[2] ? 1 : 0) + (corners_[3] ? 1 : 0);
    const int32_t cw = p.lw + p.rw + s * std::max(rightCount, leftCount);
    const int32_t ch = p.th + p.bh + s * std::max(bottomCount, topCount);
    a.sumW += cw;
    a.sumH += ch;
    // The strips' space is taken off the need gathered so far, not below 0, and the inner strips'
    // own need is the floor. A needW of 300 with cw 110 gives 190, which an innerW of 220 raises
    // to 220.
    a.needW = std::max(std::max(0, a.needW - cw), p.innerW);
    a.needH = std::max(std::max(0, a.needH - ch), p.innerH);
    a.ClearTrails();
}

// Only the inner strips can make the layout stretch; corner controls add no flag.
uint8_t ZLayoutCorner::GetFillFlags() {
    return left_.GetFillFlags() | top_.GetFillFlags() | right_.GetFillFlags() | bottom_.GetFillFlags();
}
