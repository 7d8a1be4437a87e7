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

void ZControl::Invalidate() {
    invalidateCount_.fetch_add(1, std::memory_order_relaxed);
}

void ZControl::InvalidateRect(const ZRect& rect) {
    lastInvalidated_ = rect;
    invalidateRectCount_.fetch_add(1, std::memory_order_relaxed);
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
