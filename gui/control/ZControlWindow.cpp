// The window operations of the control base: set-up and layout of a window, showing, modal
// running, hiding and closing, owners, the system's resizes, and moving and resizing by the mouse.

#include <algorithm>

#include "core/ZERWLock.h"
#include "core/ZTranslate.h"
#include "graphics/ZAlphaMask.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZStyle.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"

namespace {

ZWindowSystemMSWindows* BackEnd() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetWindowSystem() : nullptr;
}

} // namespace

void ZControl::SetUpWindow(ZControl* owner, const ZString& windowCaption, uint32_t windowFlags,
                           ZPoint position, ZPoint size, bool extra) {
    if (!lock_) lock_ = new ZERWLock;
    if (owner && owner->GetWindow()->style_) SetStyle(owner->GetWindow()->style_);
    isWindow = true;
    window_ = this;
    resizableX = true;
    resizableY = true;
    movable = true;
    closeOnEscape = true; // a window closes on Escape unless it says otherwise
    visible = false;      // a window is shown by ShowWindow
    if (controlType == 0 || controlType == 1 || controlType == 4) controlType = TypeWindow;
    if (captionType == 0) captionType = 3;
    posX = position.x;
    posY = position.y;
    ZStyle* style = GetStyle();
    sizeX = std::max(1, style ? style->ScaleX(size.x) : size.x);
    sizeY = std::max(1, style ? style->ScaleY(size.y) : size.y);
    {
        ZWindowLock lock(this, true);
        tabStop = false;
        dialog = false;
        caption = windowCaption;
        if (ZWindowSystemMSWindows* ws = BackEnd())
            ws->CreateWindow(this, caption, (windowFlags & 1) != 0, {posX, posY}, {sizeX, sizeY});
        owner_ = nullptr;
        SetOwner(owner);
    }
    if (ZWindows* root = ZWindows::GetLiveRoot()) root->AddWindow(this);
    defaults_.push_back(this);
}

void ZControl::RefreshWindow() {
    ZWindowLock lock(this, true);
    ZControl* window = GetWindow();
    window->live = false;
    bool restoredNow = false;
    positionRestored_ = false;
    if (autoSaveState && !stateRestored) {
        LoadStateFromFile();
        stateRestored = true;
        restoredOnce = true;
        restoredNow = true;
    }
    ZStyle* style = GetStyle();
    if (collapsed && style) {
        style->GetCollapsedSize(this, collapsedSizeX, collapsedSizeY);
    }
    BuildTabOrder();
    if (!sizesAdapted) {
        AdaptSizes();
        sizesAdapted = true;
    }
    if (autoDetectMinimalSize && !minimalSizesDetected) {
        ApplyDefaultSizes();
        DetectMinimalSizes();
        minimalSizesDetected = true;
        const uint8_t fill = GetFillFlags();
        resizableX = (fill & 1) != 0;
        resizableY = (fill & 2) != 0;
    }
    if (isWindow && !embedded) FitIntoWorkArea();
    window->live = true;
    if (isWindow && !embedded && hasSystemWindow && style) {
        ZAlphaMask mask;
        style->GetWindowShape(this, mask);
        if (mask.GetWidth() > 0 && mask.GetHeight() > 0)
            if (ZWindowSystemMSWindows* ws = BackEnd()) ws->SetRegion(this, mask);
    }
    PlaceTree();
    if (moveToScreenCenter) {
        // An embedded window stands where its host puts it.
        if (!embedded && !(restoredNow && positionRestored_)) {
            ZRect area;
            GetWorkArea(area);
            const ZRect r = GetRect();
            const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
            const ZPoint at{area.left + (area.right - area.left + 1 - w) / 2,
                            area.top + (area.bottom - area.top + 1 - h) / 2};
            if (ZWindowSystemMSWindows* ws = BackEnd(); ws && hasSystemWindow)
                ws->SetPosition(this, at);
            else {
                posX = at.x;
                posY = at.y;
            }
        }
        moveToScreenCenter = false;
    }
    Invalidate();
    UpdateCursor();
}

// A window never grows past the work area of its monitor: a larger one is laid out at the work
// area's size, its minimal size giving way (a screen smaller than the one it was made for).
void ZControl::FitIntoWorkArea() {
    ZRect area{0, 0, -1, -1};
    GetWorkArea(area);
    const int32_t width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    if (width <= 0 || height <= 0) return;
    if (minSizeX > width) minSizeX = width;
    if (minSizeY > height) minSizeY = height;
    if (sizeX > width) sizeX = width;
    if (sizeY > height) sizeY = height;
}

// --- Showing and closing ---

bool ZControl::BeginDialog(ZControl* owner, bool modeless) {
    ZWindowLock lock(this, true);
    ZControl* resolved = owner == KeepOwner ? owner_ : owner ? owner->GetWindow() : nullptr;
    if (resolved != owner_) SetOwner(resolved);
    dialog = true;
    nonModal = modeless;
    // Closing on deactivation waits while the window itself is shown and activated.
    const bool closesOnDeactivation = closeOnDeactivation;
    closeOnDeactivation = false;
    SetModalResult(0);
    return closesOnDeactivation;
}

void ZControl::ShowDialog(bool closesOnDeactivation) {
    ZWindowLock lock(this, false);
    ShowWindow();
    ActivateWindow();
    if (closesOnDeactivation) closeOnDeactivation = true;
}

int32_t ZControl::ShowModal(ZControl* owner) {
    ShowDialog(BeginDialog(owner, false));
    // The loop runs without the lock, so that other threads' work goes on meanwhile.
    if (ZWindowSystemMSWindows* ws = BackEnd()) {
        ws->RunModal(this);
        // An end request the loop did not take (the result was set before it arrived) belongs to
        // this run: left queued, it would end the window's next run at once.
        if (HWND hwnd = static_cast<HWND>(ws->GetNativeHandle(this))) {
            MSG m;
            while (PeekMessageW(&m, hwnd, ZWindowSystemMSWindows::EndModalMessage,
                                ZWindowSystemMSWindows::EndModalMessage, PM_REMOVE)) {
            }
        }
    }
    {
        ZWindowLock lock(this, true);
        dialog = false;
        open = false;
    }
    {
        ZWindowLock lock(this, false);
        HideWindow();
        if (owner_) {
            owner_->SetModalResult(0);
            owner_->ActivateWindow();
        }
    }
    return GetModalResult();
}

void ZControl::Show(ZControl* owner) {
    ShowDialog(BeginDialog(owner, true));
}

void ZControl::EndModal(int32_t result) {
    ZWindowLock lock(this, true);
    if (!dialog) {
        Close();
        return;
    }
    if (nonModal) {
        SetModalResult(result);
        Close();
        return;
    }
    if (ZWindowSystemMSWindows* ws = BackEnd())
        ws->EndModal(this, result);
    else
        SetModalResultOnce(result);
}

void ZControl::ShowWindow() {
    ZWindowLock lock(this, true);
    open = true;
    visible = true;
    showing = true;
    try {
        const bool wasLive = live;
        live = false;
        try {
            ReadWindowRect(true);
        } catch (...) {
            live = wasLive;
            throw;
        }
        live = wasLive;
        if (live)
            Refresh();
        else
            RefreshWindow();
        if (!focus_ && !tabOrder_.empty()) tabOrder_.back()->FocusNext();
        if (ZWindowSystemMSWindows* ws = BackEnd()) ws->ShowWindow(this);
        const std::vector<ZControl*> owned = owned_;
        for (ZControl* w : owned)
            if (w->open) w->ShowWindow();
    } catch (...) {
        showing = false;
        throw;
    }
    showing = false;
}

void ZControl::HideWindow() {
    ZWindowLock lock(this, true);
    const bool wasShown = visible;
    dialog = false;
    const int32_t result = GetModalResult();
    // Only a window on the screen writes its state: an owned one that is not shown (never opened,
    // or closed before) keeps the file it saved, not the state it has while not shown.
    if (wasShown && isWindow && autoSaveState &&
        (!saveOnlyWhenAccepted || result == ModalNone || result == ModalOk))
        SaveStateToFile();
    const std::vector<ZControl*> owned = owned_;
    for (ZControl* w : owned)
        w->HideWindow();
    ReleaseMouse();
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->HideWindow(this);
    visible = false;
    if (wasShown) NotifyHidden();
}

void ZControl::Close() {
    ZWindowLock lock(this, true);
    const std::vector<ZControl*> owned = owned_;
    for (ZControl* w : owned)
        w->Close();
    if (!visible) return;
    HideWindow();
    open = false;
    if (owner_) owner_->ActivateWindow();
    OnClose();
}

void ZControl::CloseAll() {
    ZWindowLock lock(this, true);
    const std::vector<ZControl*> owned = owned_;
    for (ZControl* w : owned)
        w->CloseAll();
    if (dialog)
        EndModal(ModalCancel);
    else
        Close();
}

void ZControl::SetOwner(ZControl* control) {
    ZWindowLock lock(this, true);
    ZControl* owner = control ? control->GetWindow() : nullptr;
    if (owner == this || owner == owner_) return;
    // A window never comes to stand over itself through its owners: every walk along the owner
    // links and through the owned windows (activation, showing, hiding, closing) would go round.
    for (ZControl* w = owner; w; w = w->owner_)
        if (w == this) return;
    if (owner_) {
        auto& list = owner_->owned_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    owner_ = owner;
    if (owner_) {
        owner_->owned_.push_back(this);
        TakeStyleFrom(owner_);
    }
    if (systemChild && hasSystemWindow)
        if (ZWindowSystemMSWindows* ws = BackEnd()) ws->SetOwner(this, owner_, true);
}

bool ZControl::OnCloseRequest() {
    if (!confirmClose) return true;
    // One line, vertically centred (text flags 24).
    const ZContentRef message(ZTranslate(ZString("Are you sure you want to close the application?")), 24);
    return ZAskQuestion(message, GetWindow(), true);
}

// --- Owned windows shown over a window ---

ZControl* ZControl::FindVisibleOwnedWindow() {
    ZControl* window = GetWindow();
    ZWindowLock lock(window, false);
    // Shown over this window and on the screen ("dialog" is the shown-over-its-owner flag).
    for (ZControl* w : window->owned_)
        if (w->dialog && w->IsShownOnScreen()) return w;
    for (ZControl* w : window->owned_)
        if (ZControl* found = w->FindVisibleOwnedWindow()) return found;
    return nullptr;
}

ZControl* ZControl::FindTopOwnedWindow() {
    ZControl* top = nullptr;
    for (ZControl* w = FindVisibleOwnedWindow(); w; w = w->FindVisibleOwnedWindow())
        top = w;
    return top;
}

ZControl* ZControl::GetActiveTarget() {
    ZControl* window = GetWindow();
    while (!window->dialog && window->owner_)
        window = window->owner_;
    return window->FindTopOwnedWindow();
}

// --- Embedding, window state ---

void ZControl::EmbedInNativeWindow(void* host) {
    ZControl* window = GetWindow();
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->EmbedInParent(window, host);
    window->embedded = host != nullptr;
}

void ZControl::EmbedInNativeWindow(void* host, bool hostMaps) {
    if (ZWindowSystemMSWindows* ws = BackEnd())
        if (void* native = ws->GetNativeHandle(GetWindow()))
            Win32SetEmbeddedMapping(static_cast<HWND>(native), hostMaps);
    EmbedInNativeWindow(host);
}

bool ZControl::IsMovable() {
    ZControl* window = GetWindow();
    ZWindowLock lock(window, false);
    return window->movable && !window->embedded;
}

bool ZControl::IsWindowVisible() {
    ZWindowLock lock(this, false);
    ZWindowSystemMSWindows* ws = BackEnd();
    return ws && ws->IsWindowVisible(GetWindow());
}

bool ZControl::IsMaximized() {
    ZWindowLock lock(this, false);
    ZWindowSystemMSWindows* ws = BackEnd();
    return ws && ws->IsMaximized(GetWindow());
}

void ZControl::SetWindowPosition(int32_t x, int32_t y) {
    ZWindowLock lock(this, false);
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->SetPosition(GetWindow(), {x, y});
}

void ZControl::SetWindowRect(const ZRect& rect) {
    ZWindowLock lock(this, false);
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->SetRect(GetWindow(), rect);
}

void ZControl::ProcessPendingMessages() {
    ZWindowLock lock(this, false);
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->ProcessMessages(GetWindow());
}

// --- The pointer ---

ZPoint ZControl::GetLocalCursorPosition() {
    ZWindowLock lock(this, false);
    const ZPoint p = GetCursorPosition();
    const ZRect at = GetWindowRect();
    return {p.x - at.left, p.y - at.top};
}

ZPoint ZControl::GetScreenPosition() {
    ZWindowLock lock(this, false);
    // The pointer's screen and window positions differ by the window's client origin.
    const ZPoint screen = GetCursorScreenPosition();
    const ZPoint inWindow = GetCursorPosition();
    const ZRect at = GetWindowRect();
    return {screen.x - inWindow.x + at.left, screen.y - inWindow.y + at.top};
}

ZPoint ZControl::GetCursorScreenPosition() {
    ZPoint p{0, 0};
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->GetCursorScreenPos(p);
    return p;
}

// --- Sizes from the system ---

void ZControl::OnSystemResize(int32_t width, int32_t height) {
    ZWindowLock lock(this, true);
    if ((width == sizeX && height == sizeY) || collapsed) return;
    sizeX = std::max(width, minSizeX);
    sizeY = std::max(height, minSizeY);
    if (GetWindow()->live) Refresh();
}

void ZControl::ReadWindowRect(bool takeSize) {
    ZWindowLock lock(this, false);
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws || !hasSystemWindow) return;
    ZRect r;
    ws->GetWindowRect(r, this);
    if (r.right < r.left || r.bottom < r.top) return;
    posX = r.left;
    posY = r.top;
    if (!takeSize) return;
    const int32_t width = r.right - r.left + 1, height = r.bottom - r.top + 1;
    if (collapsed) {
        if (width == collapsedSizeX && height == collapsedSizeY) return;
        collapsedSizeX = width;
        collapsedSizeY = height;
    } else {
        sizeX = std::max(width, minSizeX);
        sizeY = std::max(height, minSizeY);
    }
    Refresh();
}

// --- Moving and resizing by the mouse ---

namespace {

bool FollowsLive(ZWindowSystemMSWindows* ws) {
    int32_t caps = 0;
    ws->GetCapabilities(caps);
    return (caps & 2) != 0;
}

} // namespace

void ZControl::DrawResizeFrame() {
    if (!dragFrameShown) return;
    if (ZWindowSystemMSWindows* ws = BackEnd())
        ws->DrawDragFrame(this, dragRect.left, dragRect.top, dragRect.right - dragRect.left + 1,
                          dragRect.bottom - dragRect.top + 1, false);
    dragFrameShown = false;
}

void ZControl::ShowResizeFrame() {
    if (dragFrameShown) return;
    if (ZWindowSystemMSWindows* ws = BackEnd())
        ws->DrawDragFrame(this, dragRect.left, dragRect.top, dragRect.right - dragRect.left + 1,
                          dragRect.bottom - dragRect.top + 1, true);
    dragFrameShown = true;
}

ZRect ZControl::ComputeResizedRect(int32_t x, int32_t y) {
    // x, y: the pointer relative to the window's origin.
    const ZRect own = GetRect();
    const int32_t sx = own.right - own.left + 1, sy = own.bottom - own.top + 1;
    auto axis = [](int32_t p, int32_t s, int32_t m, int32_t limit, int32_t at, bool low, bool high,
                   int32_t& origin, int32_t& size) {
        origin = p;
        size = s;
        if (low) {
            origin = p + at;
            size = s - at;
            if (size < m) {
                origin = p + s - m;
                size = m;
            }
        } else if (high) {
            size = at;
        }
        size = std::max(std::min(limit, size), m);
        // A dragged left or top edge that met the maximal size stops there too: the far edge
        // never moves.
        if (low) origin = p + s - size;
    };
    int32_t x0, y0, w, h;
    axis(posX, sx, minSizeX, resizableX ? maxSizeX : minSizeX, x, resizeEdges & EdgeLeft,
         resizeEdges & EdgeRight, x0, w);
    axis(posY, sy, minSizeY, resizableY ? maxSizeY : minSizeY, y, resizeEdges & EdgeTop,
         resizeEdges & EdgeBottom, y0, h);
    return {x0, y0, x0 + w - 1, y0 + h - 1};
}

void ZControl::BeginResize(int32_t x, int32_t y, uint8_t edges) {
    ZWindowLock lock(this, true);
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws || ws->IsMaximized(this)) return;
    ReadWindowRect(false);
    resizeEdges = edges;
    grabX = posX + x;
    grabY = posY + y;
    dragRect = ComputeResizedRect(x, y);
    if (!FollowsLive(ws)) {
        ShowResizeFrame();
    }
    moving = false;
    dragging = true;
    CaptureMouse();
}

void ZControl::BeginMove(int32_t x, int32_t y) {
    ZWindowLock lock(this, true);
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws || ws->IsMaximized(this)) return;
    ReadWindowRect(false);
    grabX = x;
    grabY = y;
    moving = true;
    dragging = true;
    CaptureMouse();
}

void ZControl::ApplyResizedRect(const ZRect& r) {
    // An embedded window only changes its size: the host places it.
    if (embedded) {
        OnEmbeddedSizeRequest(r.right - r.left + 1, r.bottom - r.top + 1);
        return;
    }
    SetWindowRect(r);
    // The pointer's next position is relative to where the window now stands.
    posX = r.left;
    posY = r.top;
}

bool ZControl::DragTo(int32_t x, int32_t y) {
    ZWindowLock lock(this, true);
    if (!dragging) return false;
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws) return true;
    if (moving) {
        // The press point stays under the pointer.
        SetWindowPosition(posX + x - grabX, posY + y - grabY);
        return true;
    }
    if (!resizeEdges) return false;
    const ZRect r = ComputeResizedRect(x, y);
    if (FollowsLive(ws)) {
        dragRect = r;
        ApplyResizedRect(r);
    } else if (r.left != dragRect.left || r.top != dragRect.top || r.right != dragRect.right ||
               r.bottom != dragRect.bottom) {
        // The frame is drawn by inversion: the old one goes before the new one is shown.
        DrawResizeFrame();
        dragRect = r;
        ShowResizeFrame();
    }
    return true;
}

bool ZControl::EndDrag(int32_t x, int32_t y) {
    ZWindowLock lock(this, true);
    if (!dragging) return false;
    if (moving) {
        moving = false;
        dragging = false;
        ReleaseMouse();
        return true;
    }
    if (!resizeEdges) return false;
    if (ZWindowSystemMSWindows* ws = BackEnd()) {
        DrawResizeFrame();
        dragRect = ComputeResizedRect(x, y);
        ApplyResizedRect(dragRect);
    }
    Invalidate();
    UpdateWindow();
    resizeEdges = 0;
    dragging = false;
    ReleaseMouse();
    return true;
}
