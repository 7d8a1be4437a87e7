// Pages that show one item at a time, and borders kept free.

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "gui/ZControl.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"

// A ratio of 0 gives the selected item its own size in that direction, cut off at the edge of r,
// and keeps the remainder for the result. Without a selected item r is returned whole.
ZRect ZLayoutSwitch::Arrange(ZControl*, const ZRect& r) {
    ZControl* c = GetSelected();
    if (!c) return r;
    const int32_t s = GetSpacing();
    ZRect cell = r, left = r;
    if (c->layoutRatioX == 0) {
        const int32_t w = ZLayoutWidthOf(c);
        cell.right = std::min(r.right, r.left + w - 1);
        left.left = std::min(r.right, r.left + w + s - 1);
    }
    if (c->layoutRatioY == 0) {
        const int32_t h = ZLayoutHeightOf(c);
        cell.bottom = std::min(r.bottom, r.top + h - 1);
        left.top = std::min(r.bottom, r.top + h + s - 1);
    }
    if (c->layoutRatioX > 0 && c->layoutRatioY > 0) left = {0, 0, -1, -1};
    c->PlaceInCell(cell);
    return left;
}

void ZLayoutSwitch::Measure(ZControl*, Accumulator& a, const SizeComputer& computer) {
    int32_t h = 0;
    // Hidden items count too, so the size does not change with the page shown. The heights come
    // first because a plastic item's width is worked out for the greatest one.
    for (ZControl* c : items_)
        h = std::max(h, computer.GetHeight(c));
    int32_t w = 0;
    for (ZControl* c : items_)
        w = std::max(w, c->plastic ? ZLayoutCrossSize(c, 1, h) : computer.GetWidth(c));
    a.needW = std::max(a.needW, w);
    a.needH = std::max(a.needH, h);
    a.ClearTrails();
}

uint8_t ZLayoutSwitch::GetFillFlags() {
    uint8_t flags = 0;
    for (ZControl* c : items_)
        flags |= c->GetFillFlags();
    return flags;
}

void ZLayoutSwitch::Select(ZControl* control, bool refresh) {
    if (items_.empty()) return;
    ZControl* parent = items_.front()->GetParent();
    ZControl* window = items_.front()->GetWindow();
    ZWindowLock lock(window, true);
    {
        // The inner block ends the paint suspension before Refresh, while the window lock lasts
        // until the return.
        ZSuspendPaintGuard suspend(window);
        // Walking a copy keeps the loop valid if SetVisible leads to a change of items_. Null or a
        // control that is not an item hides every page.
        const std::vector<ZControl*> items = items_;
        for (ZControl* c : items)
            c->SetVisible(c == control);
    }
    if (refresh && parent) parent->Refresh();
}

// The selection is not stored but read from the visible flags; the first visible item wins.
ZControl* ZLayoutSwitch::GetSelected() const {
    for (ZControl* c : items_)
        if (c->visible) return c;
    return nullptr;
}

void ZLayoutOccupyBorder::LoadFromXml(ZXmlItem& item) {
    ZLayout::LoadFromXml(item);
    // The four values are widths kept free at the edges, not coordinates: Arrange moves each side
    // inward by its own.
    ReadInt32(item, "x1", left);
    ReadInt32(item, "y1", top);
    ReadInt32(item, "x2", right);
    ReadInt32(item, "y2", bottom);
}

void ZLayoutOccupyBorder::AddControl(ZControl*) {
    ZThrow(ZFormat(ZTranslate("Service \"{0}\" is not implemented."))
               .Arg(ZTranslate("add control to occupy-space layout"))
               .ToString(),
           ZException::NotImplemented);
}

ZRect ZLayoutOccupyBorder::Arrange(ZControl*, const ZRect& r) {
    // The far edges never fall below the near ones: 0 to 99 with left and right of 60 gives 60 to
    // 60, not 60 to 39.
    return {r.left + left, r.top + top, std::max(r.left + left, r.right - right),
            std::max(r.top + top, r.bottom - bottom)};
}

void ZLayoutOccupyBorder::Measure(ZControl*, Accumulator& a, const SizeComputer&) {
    // The border is entered as two strips in turn, a horizontal one of thickness top + bottom and
    // a vertical one of thickness left + right, each with one spacing.
    const int32_t s = GetSpacing();
    a.sumH += s + top + bottom;
    a.needH = std::max(0, a.needH - s - top - bottom);
    a.needW = std::max(a.needW, left + right);
    a.sumW += left + right + s;
    a.needW = std::max(0, a.needW - left - right - s);
    a.needH = std::max(a.needH, top + bottom);
    a.ClearTrails();
}
