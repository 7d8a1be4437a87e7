#include "gui/ZControl.h"

#include <algorithm>

#include "gui/ZWindows.h"
#include "gui/win32/ZLiveControls.h"
#include "gui/win32/ZWindowSystemMSWindows.h"

namespace {

std::atomic<ZMouseKeysStateHook> MouseKeysStateHook{nullptr};

} // namespace

ZControl::ZControl() {
    ZLiveControls::Add(this);
}

ZControl::~ZControl() {
    // First: no message may reach the control once its destruction has begun.
    ZLiveControls::Remove(this);
    if (ZWindows* root = ZWindows::GetLiveRoot()) {
        root->RemoveWindow(this);
        if (hasSystemWindow && root->GetWindowSystem()) root->GetWindowSystem()->DestroyWindow(this);
    }
    systemData_.Clear();
}

void ZControl::Refresh() {
    refreshCount_.fetch_add(1, std::memory_order_relaxed);
}

uint8_t ZControl::GetMouseKeysState() {
    ZMouseKeysStateHook hook = MouseKeysStateHook.load(std::memory_order_acquire);
    return hook ? uint8_t(hook() & 0x77) : 0;
}

void ZSetMouseKeysStateHook(ZMouseKeysStateHook hook) {
    MouseKeysStateHook.store(hook, std::memory_order_release);
}

void ZControl::OnSystemResize(int32_t width, int32_t height) {
    if (width == sizeX && height == sizeY) return;
    if (!collapsed) {
        sizeX = std::max(width, minSizeX);
        sizeY = std::max(height, minSizeY);
    }
    if (live) Refresh();
}

namespace {

// The least repaint request: the control's rectangle, in its window's coordinates, becomes due on
// the system window (the control core replaces it by the renderer's paint areas).
void RequestRepaint(ZControl& control, ZRect rect) {
    ZWindows* root = ZWindows::GetLiveRoot();
    ZWindowSystemMSWindows* ws = root ? root->GetWindowSystem() : nullptr;
    ZControl* window = control.GetWindow();
    if (!ws || !window->hasSystemWindow || !ws->IsGuiThread()) return;
    if (&control != window) {
        rect.left += control.posX;
        rect.right += control.posX;
        rect.top += control.posY;
        rect.bottom += control.posY;
    }
    ws->InvalidateRect(window, {rect.left, rect.top, rect.right + 1, rect.bottom + 1}, true);
}

} // namespace

void ZControl::Invalidate() {
    invalidateCount_.fetch_add(1, std::memory_order_relaxed);
    RequestRepaint(*this, {0, 0, sizeX - 1, sizeY - 1});
}

void ZControl::InvalidateRect(const ZRect& rect) {
    lastInvalidated_ = rect;
    invalidateRectCount_.fetch_add(1, std::memory_order_relaxed);
    RequestRepaint(*this, rect);
}

void ZControl::OnTimer() {}

void ZControl::UpdateCursor() {
    ++updateCursorCount_;
}

int32_t ZControl::DispatchEvent(ZSystemEvent&) {
    return 0;
}

void ZControl::ActivateWindow() {
    ZWindows* root = ZWindows::GetLiveRoot();
    if (root && root->GetWindowSystem()) root->GetWindowSystem()->ActivateWindow(GetWindow());
}

ZControl* ZControl::FindDeepestChildAt(int32_t, int32_t) {
    return this;
}

ZControl* ZControl::GetBlockingWindow() {
    return nullptr;
}

void ZControl::DropFiles(const std::vector<ZString>&) {}

void ZControl::OnSystemClose() {}

void ZControl::PaintTree(ZBitmap&, const ZRect&) {}

void ZControl::GetWorkArea(ZRect& area) {
    area = {0, 0, -1, -1};
    ZWindows* root = ZWindows::GetLiveRoot();
    if (!root || !root->GetWindowSystem()) return;
    ZControl* window = GetWindow();
    ZRect r{0, 0, -1, -1};
    root->GetWindowSystem()->GetWindowRect(r, window);
    ZPoint centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    root->GetWindowSystem()->GetWorkArea(area, &centre);
}
