/*
 * Runs the tree of controls and their windows: building and tearing down, geometry, timers, and
 * the routing of hover and mouse capture. A control finds its window by climbing its parents, and
 * shares that window's lock, focus and, unless it has its own, style. Calls that reach the system
 * go through the back end, which may be absent, so they test it first. Capture is passed up parent
 * by parent until the window asks the system for it.
 */
#include "gui/ZControl.h"

#include <algorithm>

#include "core/ZERWLock.h"
#include "core/ZException.h"
#include "core/module/ZWindowsModule.h"
#include "gui/ZWindowSystemHooks.h"
#include "gui/ZWindows.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"
#include "gui/win32/ZLiveControls.h"
#include "gui/win32/ZWindowSystemMSWindows.h"

namespace {

std::atomic<ZMouseKeysStateHook> MouseKeysStateHook{nullptr};

// Null when there is no live root, so callers have to test the result.
ZWindowSystemMSWindows* BackEnd() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetWindowSystem() : nullptr;
}

} // namespace

// A marker address distinct from null; it may be compared but not dereferenced.
ZControl* const ZControl::KeepOwner = reinterpret_cast<ZControl*>(intptr_t(-1));

// The lock is looked up once and remembered, so the destructor releases the same one even if the
// control has changed its parent meanwhile. A null control or a window without a lock leaves the
// guard holding nothing. Guards nest on one thread, as when UpdateHover calls SetHoveredChild, so
// the lock must be re-entrant.
ZWindowLock::ZWindowLock(ZControl* control, bool write)
    : lock_(control ? control->GetLock() : nullptr), mode_(write ? 1u : 0u) {
    if (lock_ && lock_->Acquire(mode_, -1) != 0)
        ZThrow(ZString("Could not acquire emulated synchronization object."), 0);
}

ZWindowLock::~ZWindowLock() {
    if (lock_) lock_->Release(mode_);
}

ZString ZControlUnnamed();

ZControl::ZControl() : name(ZControlUnnamed()) {
    defaultFlag = ZControlDefaultFlag != 0;
    ZLiveControls::Add(this);
}

ZControl::ZControl(ZControl* parent, const ZString& controlName)
    : name(controlName.IsEmpty() ? ZControlUnnamed() : controlName) {
    defaultFlag = ZControlDefaultFlag != 0;
    ZLiveControls::Add(this);
    if (parent) parent->AddChild(this);
}

void ZControl::AddChild(ZControl* child) {
    ZWindowLock lock(this, true);
    child->parent_ = this;
    children_.push_back(child);
}

// Unlinks the child but does not delete it. The lock is the parent's, which stays reachable while
// the child's own path to the window is cut.
void ZControl::RemoveChild(ZControl* child) {
    ZWindowLock lock(this, true);
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    if (overlayControl_ == child) overlayControl_ = nullptr;
    for (ZLayout* layout : layouts_)
        layout->RemoveControl(child);
    // A layout of another control (or of none) may hold the child too.
    if (child->owningLayout) child->owningLayout->RemoveControl(child);
    // Siblings may point at the child through linked_, and those pointers would dangle once it is
    // deleted.
    for (ZControl* sibling : children_)
        if (sibling->linked_ == child) sibling->linked_ = nullptr;
    child->parent_ = nullptr;
}

// Tears down in dependency order. What needs the path to the window (focus, tab order, style) goes
// first, then the children, then the link to the parent, and last the system window and the lock.
ZControl::~ZControl() {
    // First: no message may reach the control once its destruction has begun.
    ZLiveControls::Remove(this);
    destroying_ = true;
    ZWindows* root = ZWindows::GetLiveRoot();
    ZWindowSystemMSWindows* ws = root ? root->GetWindowSystem() : nullptr;
    {
        // The inner block ends the guard before lock_ is deleted below; for a window the guard
        // holds that very lock.
        ZWindowLock lock(this, true);
        // An exception leaving a destructor would end the program, so it stops here and the
        // teardown goes on.
        try {
            StopTimer();
            // Owned windows are detached first, so that closing them does not reach back here.
            const std::vector<ZControl*> owned = owned_;
            // Walks the copy, because owned_ shrinks inside the loop.
            for (ZControl* w : owned) {
                w->owner_ = nullptr;
                owned_.erase(std::remove(owned_.begin(), owned_.end(), w), owned_.end());
                w->CloseAll();
            }
        } catch (...) {
        }
        captionContent_ = ZContentRef();
        captionContentMade_ = false;
        ZControl* window = GetWindow();
        // The window keeps plain pointers to its controls. They are removed while parent_ is still
        // set, since GetWindow could not find the window afterwards.
        if (window != this) {
            if (window->focus_ == this) window->focus_ = nullptr;
            auto& ring = window->tabOrder_;
            ring.erase(std::remove(ring.begin(), ring.end(), this), ring.end());
            auto& defaults = window->defaults_;
            defaults.erase(std::remove(defaults.begin(), defaults.end(), this), defaults.end());
        }
        if (isWindow && visible && hasSystemWindow) {
            try {
                Close();
            } catch (...) {
            }
        }
        for (ZLayout* layout : layouts_)
            delete layout;
        // Emptied before the children go: their destructors call RemoveChild, which walks layouts_
        // and would touch deleted layouts.
        layouts_.clear();
        for (ZCaptionButton* button : captionButtonList_)
            delete button;
        captionButtonList_.clear();
        delete extensionObject;
        extensionObject = nullptr;
        // Done while still attached, because GetStyle may have to take the style from the window.
        if (ZStyle* style = GetStyle()) {
            style->ReleaseStyleData(this);
            style->OnControlDestroyed(this);
        }
        // Leave the ring of controls collapsed together.
        if (collapseNext_) {
            // Walks the closed ring to the control before this one. In A, B, C, removing A makes C
            // point to B; in a ring of two the remaining control gets null, as it is no longer in
            // a ring.
            ZControl* before = collapseNext_;
            while (before->collapseNext_ != this)
                before = before->collapseNext_;
            before->collapseNext_ = collapseNext_ == before ? nullptr : collapseNext_;
            collapseNext_ = nullptr;
        }
        while (!children_.empty())
            delete children_.back(); // each removes itself
        // Leave the focus ring and the parent's mouse routing.
        LeaveTabRing();
        if (parent_) {
            // RemoveChild does not touch hovered_ or captured_, so both are dealt with here while
            // parent_ is still known.
            if (parent_->hovered_ == this) parent_->hovered_ = nullptr;
            if (parent_->captured_ == this) parent_->ReleaseMouseFor();
            parent_->RemoveChild(this);
        }
    }
    if (root) root->RemoveWindow(this);
    if (isWindow) {
        // Removes the window from its owner's list, so the owner will not later close a deleted
        // window. If the owner is itself being destroyed, it has already cleared owner_.
        if (owner_) {
            auto& list = owner_->owned_;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
            owner_ = nullptr;
        }
    }
    if (hasSystemWindow && ws) ws->DestroyWindow(this);
    delete lock_;
    lock_ = nullptr;
    systemData_.Clear();
}

// Never returns null: a control with neither a parent nor a window_ counts as its own window.
ZControl* ZControl::GetWindow() {
    if (isWindow) return this;
    if (parent_) return parent_->GetWindow();
    return window_ ? window_ : this;
}

ZERWLock* ZControl::GetLock() {
    return GetWindow()->lock_;
}

ZControl* ZControl::GetFocus() {
    return GetWindow()->focus_;
}

uint8_t ZControl::GetMouseKeysState() {
    ZMouseKeysStateHook hook = MouseKeysStateHook.load(std::memory_order_acquire);
    // The mask keeps bits 0 to 2 and 4 to 6, so 0xFF becomes 0x77. Without a hook the state is 0.
    return hook ? uint8_t(hook() & 0x77) : 0;
}

void ZSetMouseKeysStateHook(ZMouseKeysStateHook hook) {
    MouseKeysStateHook.store(hook, std::memory_order_release);
}

ZPoint ZControl::GetCursorPosition() {
    ZPoint p{0, 0};
    ZWindowLock lock(this, false);
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->GetCursorPos(GetWindow(), p);
    return p;
}

bool ZControl::SetCursorPosition(int32_t x, int32_t y) {
    if (ZTabletMode) return false;
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws) return false;
    ZWindowLock lock(this, false);
    int32_t wx = 0, wy = 0;
    // Turns control coordinates into window coordinates: x 5 in a control at 10 inside a panel at
    // 20 becomes 35. The window's own position is left out.
    for (ZControl* c = this; c->parent_ && !c->isWindow; c = c->parent_) {
        wx += c->GetWindowX();
        wy += c->GetWindowY();
    }
    return ws->SetCursorPos(GetWindow(), {x + wx, y + wy});
}

// Checks the window and its chain of owners, because Minimize minimizes all of them; one embedded
// window is enough to refuse.
bool ZControl::CanMinimize() {
    ZWindowLock lock(this, true);
    for (ZControl* w = GetWindow(); w; w = w->owner_ ? w->owner_->GetWindow() : nullptr)
        if (w->embedded) return false;
    return true;
}

namespace {

void EndMouseDrag(ZControl* window) {
    window->DrawResizeFrame(); // a resize shown by its frame leaves no frame behind
    window->resizeEdges = 0;
    window->moving = false;
    window->dragging = false;
}

} // namespace

bool ZControl::Minimize() {
    ZControl* window = GetWindow();
    ZWindowLock lock(window, true);
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws || !CanMinimize()) return false;
    for (ZControl* w = window; w; w = w->owner_ ? w->owner_->GetWindow() : nullptr) {
        // Capture is given up before the window goes, and the drag state is ended below, so no
        // drag stays half done.
        ws->SetCapture(w, false);
        ws->Minimize(w);
    }
    EndMouseDrag(window);
    // Reports the state the window really reached, not merely that the request was made.
    return ws->IsMinimized(window);
}

void ZControl::Maximize() {
    ZControl* window = GetWindow();
    ZWindowLock lock(window, true);
    ZWindowSystemMSWindows* ws = BackEnd();
    // A window resizable in just one direction is enough.
    if (!ws || !(window->resizableX || window->resizableY)) return;
    ws->SetCapture(window, false);
    ws->Maximize(window);
    EndMouseDrag(window);
}

void ZControl::Restore() {
    ZControl* window = GetWindow();
    ZWindowLock lock(window, true);
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws || !(window->resizableX || window->resizableY)) return;
    ws->SetCapture(window, false);
    ws->Restore(window);
    EndMouseDrag(window);
}

void ZControl::ToggleMaximize() {
    ZWindowSystemMSWindows* ws = BackEnd();
    // Without a back end this falls through to Maximize, which then does nothing.
    if (ws && ws->IsMaximized(GetWindow()))
        Restore();
    else
        Maximize();
}

void ZControl::GetWorkArea(ZRect& area) {
    // An empty inclusive rectangle, since -1 - 0 + 1 is 0; callers get it when there is no back
    // end.
    area = {0, 0, -1, -1};
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws) return;
    ZControl* window = GetWindow();
    ZRect r{0, 0, -1, -1};
    ws->GetWindowRect(r, window);
    ZPoint centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ws->GetWorkArea(area, &centre);
}

// Looks at the control, then its window, then the default style; parents in between are not asked.
// The result can be null when there is no live root.
ZStyle* ZControl::GetStyle() {
    if (style_) return style_;
    ZControl* window = GetWindow();
    if (window != this && window->style_) return window->style_;
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetDefaultStyle() : nullptr;
}

ZRect ZControl::GetRect() const {
    int32_t w = sizeX, h = sizeY;
    if (collapsed) {
        // Each direction is replaced only if its collapsed size is positive, so a control can
        // collapse in height and keep its width.
        if (collapsedSizeX > 0) w = collapsedSizeX;
        if (collapsedSizeY > 0) h = collapsedSizeY;
    }
    return {posX, posY, posX + w - 1, posY + h - 1};
}

ZRect ZControl::GetWindowRect() {
    const ZRect r = GetRect();
    // These are the sizes less one, because the edges are inclusive: a width of 100 gives 99, and
    // x + 99 is the right edge.
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    if (isWindow || !parent_) return {0, 0, w, h};
    // The positions in the parents' coordinates added up, as the control is placed and drawn.
    int32_t x = 0, y = 0;
    for (ZControl* c = this; c->parent_ && !c->isWindow; c = c->parent_) {
        x += c->GetWindowX();
        y += c->GetWindowY();
    }
    return {x, y, x + w, y + h};
}

void ZControl::SetSize(int32_t width, int32_t height) {
    ZWindowLock lock(this, true);
    // The minimum is applied before the comparison, so asking for less than the minimum when
    // already at it changes nothing.
    width = std::max(width, minSizeX);
    height = std::max(height, minSizeY);
    if (width == sizeX && height == sizeY) return;
    sizeX = width;
    sizeY = height;
    ZControl* window = GetWindow();
    if (window == this) {
        if (live) Refresh();
        if (hasSystemWindow && !collapsed)
            if (ZWindowSystemMSWindows* ws = BackEnd()) {
                ws->SetSize(this, {sizeX, sizeY});
                OnWindowResized(sizeX, sizeY);
            }
        return;
    }
    // Before the window is live only the size is stored.
    if (!window->live) return;
    if (layoutMember && parent_) {
        // A layout member's new size can move its siblings, so the parent places its tree again
        // and is redrawn as a whole.
        parent_->PlaceTree();
        parent_->Invalidate();
    } else {
        Invalidate();
    }
}

bool ZControl::IsShownOnScreen() {
    // The climb ends at the window, so a hidden owner or parent of that window does not count.
    for (ZControl* c = this; c; c = c->isWindow ? nullptr : c->parent_) {
        if (!c->visible) return false;
    }
    const ZRect r = GetRect();
    // A width of 0 puts right at left - 1, so a control without area is not shown.
    return r.right >= r.left && r.bottom >= r.top;
}

// --- Timers, pointer ---

void ZControl::OnTimer() {
    ZWindowLock lock(this, false);
    if (!GetWindow()->live) return;
    Invalidate();
    UpdateWindow();
}

void ZControl::StartTimer(int32_t periodMS) {
    ZWindowSystemMSWindows* ws = BackEnd();
    // A period of 0 or less is ignored and does not stop a running timer; StopTimer does that by
    // passing 0 to the back end.
    if (!ws || periodMS <= 0) return;
    timerRunning_ = true;
    ZWindowLock lock(this, true);
    ws->SetTimer(this, periodMS);
}

void ZControl::StopTimer() {
    if (!timerRunning_) return;
    timerRunning_ = false;
    ZWindowLock lock(this, true);
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->SetTimer(this, 0);
}

void ZControl::UpdateCursor() {
    ++updateCursorCount_;
    ZWindowLock lock(this, false);
    const ZPoint p = GetCursorPosition();
    if (!IsPointInside(p.x, p.y)) return;
    ZControl* under = FindDeepestChildAt(p.x, p.y);
    const ZRect at = under->GetWindowRect();
    // The cursor position is in window coordinates, while the control under it expects them
    // relative to its own corner.
    under->UpdateCursorAt(p.x - at.left, p.y - at.top);
}

namespace {

// The event carries the cursor position and key state at the moment of the call, in window
// coordinates.
void DispatchPointerEvent(ZControl* control, int32_t type) {
    ZSystemEvent e;
    e.type = type;
    const ZPoint p = control->GetCursorPosition();
    e.x = p.x;
    e.y = p.y;
    e.state = ZControl::GetMouseKeysState();
    control->DispatchEvent(e);
}

} // namespace

void ZControl::ResetMouseOver() {
    ZWindowLock lock(this, true);
    // The captured branch is reset first. Clearing captured_ is also needed for the last step,
    // because UpdateHover returns at once while it is set.
    if (captured_) {
        captured_->ResetMouseOver();
        captured_ = nullptr;
    }
    mouseOver = false;
    for (ZControl* c = this; c;) {
        // The next control is read before hovered_ is cleared, or the chain of hovered controls
        // would be lost after the first.
        ZControl* next = c->hovered_;
        c->hovered_ = nullptr;
        c->mouseOver = false;
        c = next;
    }
    DispatchPointerEvent(this, ZSystemEvent::MouseLeave);
    const ZPoint p = GetCursorPosition();
    UpdateHover(p.x, p.y, nullptr);
}

void ZControl::OnMouseEnter() {
    ZWindowLock lock(this, true);
    mouseOver = true;
    if (parent_ && !isWindow) parent_->hovered_ = this;
    DispatchPointerEvent(this, ZSystemEvent::MouseEnter);
    if (isWindow && hasSystemWindow)
        if (ZWindowSystemMSWindows* ws = BackEnd()) ws->TrackMouseLeave(this, true);
}

void ZControl::OnMouseLeave() {
    ZWindowLock lock(this, true);
    if (isWindow && hasSystemWindow)
        if (ZWindowSystemMSWindows* ws = BackEnd()) ws->TrackMouseLeave(this, false);
    if (ZControl* child = hovered_) {
        // Cleared before the call, so the child finds itself already unhooked. Inner controls thus
        // get their MouseLeave before the outer ones.
        hovered_ = nullptr;
        child->OnMouseLeave();
    }
    mouseOver = false;
    captured_ = nullptr;
    if (parent_ && !isWindow && parent_->hovered_ == this) parent_->hovered_ = nullptr;
    DispatchPointerEvent(this, ZSystemEvent::MouseLeave);
}

void ZControl::SetHoveredChild(ZControl* child) {
    ZWindowLock lock(this, true);
    if (hovered_ == child) return;
    if (ZControl* old = hovered_) {
        hovered_ = nullptr;
        old->OnMouseLeave();
    }
    // The new child is only recorded; no MouseEnter is sent to it from here.
    hovered_ = child;
}

bool ZControl::IsPointInside(int32_t x, int32_t y) {
    ZWindowLock lock(this, false);
    ZStyle* style = GetStyle();
    const ZRect at = GetWindowRect();
    return style && style->IsInsideVisibleArea(this, x - at.left, y - at.top);
}

void ZControl::UpdateHover(int32_t x, int32_t y, ZControl* child) {
    // During a capture or a window drag the hover stays as it was, so passing over other controls
    // does not disturb them.
    if (captured_ || GetWindow()->dragging || HasMouseCapture()) return;
    ZWindowLock lock(this, true);
    SetHoveredChild(child ? child : ChildAt(x, y));
    int32_t caps = 0;
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->GetCapabilities(caps);
    // With this bit set the position is not tested: the control is entered if it was not yet, and
    // leaving is not decided here.
    if (caps & 1) {
        if (!mouseOver) OnMouseEnter();
        return;
    }
    const bool inside = IsPointInside(x, y);
    if (inside && !mouseOver)
        OnMouseEnter();
    else if (!inside && mouseOver)
        OnMouseLeave();
}

bool ZControl::OnFilesDropped(const std::vector<ZString>& files) {
    // Goes up parent by parent; at the window the answer is false.
    return parent_ && !isWindow && parent_->OnFilesDropped(files);
}

void ZControl::ActivateWindow() {
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws) return;
    // If another window blocks this one, that window is activated in its place.
    ZControl* blocking = GetActiveTarget();
    ws->ActivateWindow(blocking ? blocking : GetWindow());
}

void ZControl::CaptureMouse() {
    ZWindowLock lock(this, true);
    // The control takes the mouse for itself, so an earlier capture by one of its children is
    // forgotten.
    captured_ = nullptr;
    if (parent_ && !isWindow)
        parent_->CaptureMouseFor(this);
    else if (ZWindowSystemMSWindows* ws = BackEnd())
        ws->SetCapture(GetWindow(), true);
}

void ZControl::ReleaseMouse() {
    ZWindowLock lock(this, true);
    if (parent_ && !isWindow)
        parent_->ReleaseMouseFor();
    else if (ZWindowSystemMSWindows* ws = BackEnd())
        ws->SetCapture(GetWindow(), false);
}

// --- The question hook and the state folder ---

namespace {

std::atomic<ZQuestionHook> QuestionHook{nullptr};

} // namespace

void ZSetQuestionHook(ZQuestionHook hook) {
    QuestionHook.store(hook, std::memory_order_release);
}

bool ZAskQuestion(const ZContentRef& message, ZControl* parent, bool defaultYes) {
    ZQuestionHook hook = QuestionHook.load(std::memory_order_acquire);
    // Without a hook the answer is false, even when defaultYes is true.
    return hook && hook(message, parent, defaultYes);
}
