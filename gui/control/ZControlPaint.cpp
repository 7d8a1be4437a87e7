// Repaint requests of the control base and painting a window's tree into its back buffer.

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"
#include "gui/win32/ZWindowSystemMSWindows.h"

namespace {

// Null without a live root; repaint requests and UpdateWindow then do nothing.
ZWindowSystemMSWindows* BackEnd() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetWindowSystem() : nullptr;
}

// Rectangles that do not meet give one with its edges crossed, which Empty recognises: 0 to 9 and
// 20 to 29 give left 20 and right 9.
ZRect Clip(const ZRect& a, const ZRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Edges are inclusive, so a rectangle with equal left and right is still one pixel wide. This is
// why {0, 0, -1, -1} is used for nothing.
bool Empty(const ZRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

// The smallest rectangle holding both.
ZRect Union(const ZRect& a, const ZRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The rectangle (control coordinates, inclusive) becomes due on the window's system window when
// it was not due yet; only on the GUI thread, for a live window and a control shown on the
// screen. The window system's rectangle is exclusive at the right and bottom.
void RequestRepaint(ZControl& control, ZRect r) {
    ZWindowSystemMSWindows* ws = BackEnd();
    ZControl* window = control.GetWindow();
    if (!ws || !window->hasSystemWindow || !ws->IsGuiThread()) return;
    if (window->isWindow && !window->visible) return;
    if (!control.IsShownOnScreen()) return;
    // Adding the rectangle changes the control's state, so it comes after the other checks: a
    // request that cannot be passed on must not be remembered as due. When the area was due
    // already, the system is not asked again.
    if (!window->live || !control.AddPendingPaintRect(r)) return;
    if (&control != window) {
        const ZRect at = control.GetWindowRect();
        r.left += at.left;
        r.right += at.left;
        r.top += at.top;
        r.bottom += at.top;
    }
    // An inclusive 0 to 99 is passed on as 0 to 100.
    ws->InvalidateRect(window, {r.left, r.top, r.right + 1, r.bottom + 1}, true);
}

} // namespace

// Returns true only when something new became due. A control with a renderer leaves the
// bookkeeping to it; the fields below serve the others.
bool ZControl::AddPendingPaintRect(const ZRect& rect) {
    if (Empty(rect)) return false;
    ZStyle* style = GetStyle();
    if (ZRenderer* renderer = style ? style->GetControlRenderer(this) : nullptr)
        return renderer->AddPendingRect(this, rect);
    ZRect& p = pendingRect;
    if (rect.left >= p.left && rect.top >= p.top && rect.right <= p.right && rect.bottom <= p.bottom)
        return false;
    // One rectangle is kept, so it may grow over pixels nobody asked for: 0,0 to 9,9 joined with
    // 5,5 to 19,7 becomes 0,0 to 19,9.
    p = Empty(p) ? rect
                 : ZRect{std::min(p.left, rect.left), std::min(p.top, rect.top),
                         std::max(p.right, rect.right), std::max(p.bottom, rect.bottom)};
    pendingPaint = true;
    return true;
}

void ZControl::Invalidate() {
    // Counts the calls, including those that lead to no repaint.
    invalidateCount_.fetch_add(1, std::memory_order_relaxed);
    ZWindowLock lock(this, false);
    const ZRect r = GetRect();
    const ZRect whole{0, 0, r.right - r.left, r.bottom - r.top};
    // Once placed, only what the parents leave visible is due.
    RequestRepaint(*this, placed && parent_ && !isWindow ? Clip(whole, visibleRect) : whole);
}

void ZControl::InvalidateRect(const ZRect& rect) {
    lastInvalidated_ = rect;
    invalidateRectCount_.fetch_add(1, std::memory_order_relaxed);
    const ZRect r = GetRect();
    const ZRect whole{0, 0, r.right - r.left, r.bottom - r.top};
    // The part outside the control, or hidden by its parents once it is placed, is cut off; if
    // nothing is left, no repaint is requested.
    const ZRect clipped = Clip(rect, placed && parent_ && !isWindow ? Clip(whole, visibleRect) : whole);
    if (!Empty(clipped)) RequestRepaint(*this, clipped);
}

// Marks the whole control as due without telling the system window, so it is painted only when
// some other cause starts a paint.
void ZControl::MarkForRepaint() {
    ZWindowLock lock(this, false);
    const ZRect r = GetRect();
    AddPendingPaintRect({0, 0, r.right - r.left, r.bottom - r.top});
}

// Must run before PaintTree, which paints from the paintRect and paintPending set here. A region
// is painted in addition to what was already due.
void ZControl::UpdatePaintRegions(const ZRect* region) {
    ZWindowLock lock(this, false);
    CollectPaintRegions(region);
}

// Turns what was requested into what this pass paints, down the whole tree, and returns the area
// painted in the control's own coordinates.
ZRect ZControl::CollectPaintRegions(const ZRect* region) {
    paintRect = pendingRect;
    paintPending = pendingPaint;
    if (region) {
        paintPending = true;
        if (Empty(paintRect))
            paintRect = *region;
        else if (!Empty(*region))
            paintRect = Union(paintRect, *region);
    }
    // What this pass paints of the subtree (own coordinates): later children lie over earlier
    // ones, so what an earlier child paints again is due on the later children it runs under.
    ZRect painted = paintPending ? Clip(paintRect, visibleRect) : ZRect{0, 0, -1, -1};
    ZRect below{0, 0, -1, -1};
    for (ZControl* child : children_) {
        if (!child->IsShownOnScreen()) {
            // A control that is not shown drops its request, and its children are not visited.
            child->pendingRect = {0, 0, -1, -1};
            child->pendingPaint = child->paintPending = false;
            continue;
        }
        const ZRect r = child->GetRect();
        const int32_t x = child->GetWindowX(), y = child->GetWindowY();
        const ZRect at{x, y, x + r.right - r.left, y + r.bottom - r.top};
        // Where this control paints, it covers its child, so that part of the child is due too.
        ZRect part = paintPending ? Clip(at, paintRect) : ZRect{0, 0, -1, -1};
        // Example along x: one child paints 0 to 49 and the next lies at 40 to 89. The overlap 40
        // to 49 is due on the later one, as 0 to 9 in its own coordinates.
        const ZRect under = Clip(at, below);
        if (!Empty(under)) part = Empty(part) ? under : Union(part, under);
        ZRect childPainted;
        if (Empty(part)) {
            // Called even with nothing to add, because the child or something below it may have
            // requests of its own.
            childPainted = child->CollectPaintRegions(nullptr);
        } else {
            const ZRect own{part.left - x, part.top - y, part.right - x, part.bottom - y};
            childPainted = child->CollectPaintRegions(&own);
        }
        if (!Empty(childPainted)) {
            const ZRect moved{childPainted.left + x, childPainted.top + y, childPainted.right + x,
                              childPainted.bottom + y};
            below = Empty(below) ? moved : Union(below, moved);
            painted = Empty(painted) ? moved : Union(painted, moved);
        }
    }
    // From here on, new requests count for the next pass.
    pendingRect = {0, 0, -1, -1};
    pendingPaint = false;
    return painted;
}

void ZControl::PaintTree(ZDrawerToZBitmap& drawer) {
    ZWindowLock lock(this, false);
    PaintSubtree(drawer);
}

// Paints a control before its children, so they end up on top of it.
void ZControl::PaintSubtree(ZDrawerToZBitmap& drawer) {
    if (!IsShownOnScreen()) return;
    if (paintPending) {
        const ZRect due = Clip(paintRect, visibleRect);
        ZStyle* style = Empty(due) ? nullptr : GetStyle();
        if (ZRenderer* renderer = style ? style->GetControlRenderer(this) : nullptr) {
            // The renderer copies what it painted into the back buffer of this paint.
            auto* bitmaps = dynamic_cast<ZRenderer_ZBitmap*>(renderer);
            // The drawer in place before is put back afterwards, also when drawing throws, so the
            // renderer does not keep pointing to this paint's drawer.
            ZDrawerToZBitmap* saved = bitmaps ? bitmaps->GetWindowDrawer() : nullptr;
            if (bitmaps) bitmaps->SetWindowDrawer(&drawer);
            try {
                renderer->DrawControl(this, due);
            } catch (...) {
                if (bitmaps) bitmaps->SetWindowDrawer(saved);
                throw;
            }
            if (bitmaps) bitmaps->SetWindowDrawer(saved);
        }
    }
    for (ZControl* child : children_)
        child->PaintSubtree(drawer);
    ZOnNotifyParams params;
    params.sender = this;
    // Runs after the children are painted, for each shown control in the tree, even when the
    // control itself had nothing due.
    onPaintHooks.Call(params);
}

// Acts on the whole window the control belongs to, not on the control alone.
void ZControl::UpdateWindow() {
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->UpdateWindow(GetWindow());
}
