// Repaint requests of the control base and painting a window's tree into its back buffer.
//
// Unfinished: the paint walk still draws through ZStyle::PaintControl where it meets the one area
// collected for the paint; it moves to the renderer's DrawControl of each control's paint
// rectangle (clipped to its visible rectangle) followed by the paint hooks.

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"
#include "gui/win32/ZWindowSystemMSWindows.h"

namespace {

ZWindowSystemMSWindows* BackEnd() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetWindowSystem() : nullptr;
}

ZRect Clip(const ZRect& a, const ZRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool Empty(const ZRect& r) {
    return r.right < r.left || r.bottom < r.top;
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
    if (!window->live || !control.AddPendingPaintRect(r)) return;
    if (&control != window) {
        const ZRect at = control.GetWindowRect();
        r.left += at.left;
        r.right += at.left;
        r.top += at.top;
        r.bottom += at.top;
    }
    ws->InvalidateRect(window, {r.left, r.top, r.right + 1, r.bottom + 1}, true);
}

} // namespace

bool ZControl::AddPendingPaintRect(const ZRect& rect) {
    if (Empty(rect)) return false;
    ZStyle* style = GetStyle();
    if (ZRenderer* renderer = style ? style->GetControlRenderer(this) : nullptr)
        return renderer->AddPendingRect(this, rect);
    ZRect& p = pendingRect;
    if (rect.left >= p.left && rect.top >= p.top && rect.right <= p.right && rect.bottom <= p.bottom)
        return false;
    p = Empty(p) ? rect
                 : ZRect{std::min(p.left, rect.left), std::min(p.top, rect.top),
                         std::max(p.right, rect.right), std::max(p.bottom, rect.bottom)};
    pendingPaint = true;
    return true;
}

void ZControl::Invalidate() {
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
    const ZRect clipped = Clip(rect, placed && parent_ && !isWindow ? Clip(whole, visibleRect) : whole);
    if (!Empty(clipped)) RequestRepaint(*this, clipped);
}

void ZControl::MarkForRepaint() {
    ZWindowLock lock(this, false);
    const ZRect r = GetRect();
    AddPendingPaintRect({0, 0, r.right - r.left, r.bottom - r.top});
}

void ZControl::InvalidateWhole() {
    GetWindow()->repaintWhole_ = true;
}

void ZControl::UpdatePaintRegions(const ZRect* region) {
    ZWindowLock lock(this, false);
    paintRect = pendingRect;
    paintPending = pendingPaint;
    if (region) {
        paintPending = true;
        if (Empty(paintRect))
            paintRect = *region;
        else if (!Empty(*region))
            paintRect = {std::min(paintRect.left, region->left), std::min(paintRect.top, region->top),
                         std::max(paintRect.right, region->right),
                         std::max(paintRect.bottom, region->bottom)};
    }
    for (ZControl* child : children_) {
        if (!child->IsShownOnScreen()) {
            child->pendingRect = {0, 0, -1, -1};
            child->pendingPaint = child->paintPending = false;
            continue;
        }
        const ZRect r = child->GetRect();
        const int32_t x = child->GetWindowX(), y = child->GetWindowY();
        const ZRect at{x, y, x + r.right - r.left, y + r.bottom - r.top};
        const ZRect part = Clip(at, paintRect);
        if (Empty(part) || !paintPending) {
            child->UpdatePaintRegions(nullptr);
        } else {
            const ZRect own{part.left - x, part.top - y, part.right - x, part.bottom - y};
            child->UpdatePaintRegions(&own);
        }
    }
    pendingRect = {0, 0, -1, -1};
    pendingPaint = false;
}

void ZControl::BeginRepaint(const ZRect* extra) {
    ZControl* window = GetWindow();
    window->UpdatePaintRegions(extra);
    const ZRect whole = window->GetWindowRect();
    if (window->repaintWhole_ || !extra) {
        window->repaintArea_ = whole;
        window->repaintWhole_ = false;
        return;
    }
    // Only what lies inside the window (its collapsed size while collapsed) is painted.
    window->repaintArea_ = {std::max(extra->left, whole.left), std::max(extra->top, whole.top),
                            std::min(extra->right, whole.right), std::min(extra->bottom, whole.bottom)};
}

void ZControl::PaintTree(ZDrawerToZBitmap& drawer) {
    ZWindowLock lock(this, false);
    PaintSubtree(drawer, 0, 0);
}

void ZControl::PaintSubtree(ZDrawerToZBitmap& drawer, int32_t originX, int32_t originY) {
    if (!visible && !isWindow) return;
    ZRect r = GetRect();
    if (isWindow || !parent_) {
        r = {0, 0, r.right - r.left, r.bottom - r.top};
    } else {
        r = {r.left + originX, r.top + originY, r.right + originX, r.bottom + originY};
    }
    const ZRect& area = GetWindow()->repaintArea_;
    if (r.right < area.left || r.left > area.right || r.bottom < area.top || r.top > area.bottom) return;
    if (ZStyle* style = GetStyle()) style->PaintControl(this, drawer, r);
    for (ZControl* child : children_)
        child->PaintSubtree(drawer, r.left, r.top);
}

void ZControl::UpdateWindow() {
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->UpdateWindow(GetWindow());
}
