// Repaint requests of the control base and painting a window's tree into its back buffer.
//
// Unfinished: the control core adds the renderer's paint regions (each control's own dirty
// areas), clipping to the parents and the post-paint callbacks; here the tree is painted where it
// meets the one area collected for the paint.

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "gui/control/ZStyle.h"

namespace {

ZWindowSystemMSWindows* BackEnd() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetWindowSystem() : nullptr;
}

} // namespace

namespace {

// The rectangle (control coordinates, inclusive) becomes due on the window's system window; only
// on the GUI thread, for a shown window and a control shown on the screen.
void RequestRepaint(ZControl& control, ZRect r) {
    ZWindowSystemMSWindows* ws = BackEnd();
    ZControl* window = control.GetWindow();
    if (!ws || !window->hasSystemWindow || !ws->IsGuiThread()) return;
    if (window->isWindow && !window->visible) return;
    if (!control.IsShownOnScreen()) return;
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

void ZControl::Invalidate() {
    invalidateCount_.fetch_add(1, std::memory_order_relaxed);
    const ZRect r = GetRect();
    RequestRepaint(*this, {0, 0, r.right - r.left, r.bottom - r.top});
}

void ZControl::InvalidateRect(const ZRect& rect) {
    lastInvalidated_ = rect;
    invalidateRectCount_.fetch_add(1, std::memory_order_relaxed);
    RequestRepaint(*this, rect);
}

void ZControl::InvalidateWhole() {
    GetWindow()->repaintWhole_ = true;
}

void ZControl::BeginRepaint(const ZRect* extra) {
    ZControl* window = GetWindow();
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
