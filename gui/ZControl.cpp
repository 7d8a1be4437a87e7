#include "gui/ZControl.h"

#include <algorithm>

#include "core/ZERWLock.h"
#include "core/ZException.h"
#include "gui/ZWindows.h"
#include "gui/control/ZLabelCreator.h"
#include "gui/layout/ZLayout.h"
#include "gui/win32/ZLiveControls.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "styles/base/ZBaseStyle.h"

namespace {

std::atomic<ZMouseKeysStateHook> MouseKeysStateHook{nullptr};

ZWindowSystemMSWindows* BackEnd() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetWindowSystem() : nullptr;
}

} // namespace

ZControl* const ZControl::KeepOwner = reinterpret_cast<ZControl*>(intptr_t(-1));

ZWindowLock::ZWindowLock(ZControl* control, bool write)
    : lock_(control ? control->GetLock() : nullptr), mode_(write ? 1u : 0u) {
    if (lock_ && lock_->Acquire(mode_, -1) != 0)
        ZThrow(ZString("Could not acquire emulated synchronization object."), 0);
}

ZWindowLock::~ZWindowLock() {
    if (lock_) lock_->Release(mode_);
}

ZControl::ZControl() {
    ZLiveControls::Add(this);
}

ZControl::ZControl(ZControl* parent, const ZString& controlName) : name(controlName) {
    ZLiveControls::Add(this);
    if (parent) parent->AddChild(this);
}

void ZControl::AddChild(ZControl* child) {
    ZWindowLock lock(this, true);
    child->parent_ = this;
    children_.push_back(child);
}

void ZControl::RemoveChild(ZControl* child) {
    ZWindowLock lock(this, true);
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    for (ZLayout* layout : layouts_)
        layout->RemoveControl(child);
    for (ZControl* sibling : children_)
        if (sibling->linked_ == child) sibling->linked_ = nullptr;
    child->parent_ = nullptr;
}

ZControl::~ZControl() {
    // First: no message may reach the control once its destruction has begun.
    ZLiveControls::Remove(this);
    destroying_ = true;
    ZWindows* root = ZWindows::GetLiveRoot();
    ZWindowSystemMSWindows* ws = root ? root->GetWindowSystem() : nullptr;
    {
        ZWindowLock lock(this, true);
        try {
            StopTimer();
            // Owned windows are detached first, so that closing them does not reach back here.
            const std::vector<ZControl*> owned = owned_;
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
        layouts_.clear();
        if (ZBaseStyle* style = GetStyle()) {
            style->ReleaseStyleData(this);
            style->OnControlDestroyed(this);
        }
        // Leave the ring of controls collapsed together.
        if (collapseNext_) {
            ZControl* before = collapseNext_;
            while (before->collapseNext_ != this)
                before = before->collapseNext_;
            before->collapseNext_ = collapseNext_ == before ? nullptr : collapseNext_;
            collapseNext_ = nullptr;
        }
        while (!children_.empty())
            delete children_.back(); // each removes itself
        if (parent_) parent_->RemoveChild(this);
    }
    if (root) root->RemoveWindow(this);
    if (isWindow) {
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
    return hook ? uint8_t(hook() & 0x77) : 0;
}

void ZSetMouseKeysStateHook(ZMouseKeysStateHook hook) {
    MouseKeysStateHook.store(hook, std::memory_order_release);
}

ZPoint ZControl::GetCursorPosition() {
    ZPoint p{0, 0};
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->GetCursorPos(GetWindow(), p);
    return p;
}

void ZControl::GetWorkArea(ZRect& area) {
    area = {0, 0, -1, -1};
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws) return;
    ZControl* window = GetWindow();
    ZRect r{0, 0, -1, -1};
    ws->GetWindowRect(r, window);
    ZPoint centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ws->GetWorkArea(area, &centre);
}

ZBaseStyle* ZControl::GetStyle() {
    if (style_) return style_;
    ZControl* window = GetWindow();
    if (window != this && window->style_) return window->style_;
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetDefaultStyle() : nullptr;
}

ZRect ZControl::GetRect() const {
    int32_t w = sizeX, h = sizeY;
    if (collapsed) {
        if (collapsedSizeX > 0) w = collapsedSizeX;
        if (collapsedSizeY > 0) h = collapsedSizeY;
    }
    return {posX, posY, posX + w - 1, posY + h - 1};
}

ZRect ZControl::GetWindowRect() {
    ZRect r = GetRect();
    if (isWindow || !parent_) return {0, 0, r.right - r.left, r.bottom - r.top};
    for (ZControl* p = parent_; p && !p->isWindow; p = p->parent_) {
        r.left += p->posX;
        r.right += p->posX;
        r.top += p->posY;
        r.bottom += p->posY;
    }
    return r;
}

void ZControl::SetSize(int32_t width, int32_t height) {
    ZWindowLock lock(this, true);
    sizeX = std::max(width, minSizeX);
    sizeY = std::max(height, minSizeY);
    if (isWindow && hasSystemWindow && !collapsed)
        if (ZWindowSystemMSWindows* ws = BackEnd()) ws->SetSize(this, {sizeX, sizeY});
}

bool ZControl::IsShownOnScreen() {
    for (ZControl* c = this; c; c = c->isWindow ? nullptr : c->parent_) {
        if (!c->visible) return false;
    }
    const ZRect r = GetRect();
    return r.right >= r.left && r.bottom >= r.top;
}

// --- Refresh ---

void ZControl::Refresh() {
    refreshCount_.fetch_add(1, std::memory_order_relaxed);
    ZControl* window = GetWindow();
    ZWindowLock lock(this, true);
    if (!window->live) return;
    if (this != window) {
        if (visible) {
            Invalidate();
            PlaceTree();
        }
        return;
    }
    RefreshWindow();
}

void ZControl::RestyleAndRefresh() {
    minimalSizesDetected = false;
    Refresh();
}

namespace {

void ReleaseStyleDataOfTree(ZBaseStyle* style, ZControl* control) {
    style->ReleaseStyleData(control);
    for (ZControl* child : control->GetChildren())
        ReleaseStyleDataOfTree(style, child);
}

} // namespace

void ZControl::SetStyle(ZBaseStyle* style) {
    ZWindowLock lock(this, true);
    ZBaseStyle* current = GetStyle();
    if (style == current) return;
    if (current) ReleaseStyleDataOfTree(current, this);
    style_ = style;
    if (GetStyle()) RestyleAndRefresh();
}

void ZControl::TakeStyleFrom(ZControl* control) {
    if (!control) return;
    ZBaseStyle* other = control->GetWindow()->style_;
    if (other && other != GetWindow()->style_) GetWindow()->SetStyle(other);
}

void ZControl::SetVisible(bool flag) {
    if (visible == flag) return;
    ZWindowLock lock(this, true);
    if (visible && !flag) NotifyHidden();
    visible = flag;
    if (linked_) linked_->SetVisible(flag);
    ZControl* window = GetWindow();
    if (!window->live) return;
    if (!flag) {
        for (ZControl* f = window->focus_; f; f = f->parent_)
            if (f == this) {
                window->focus_->FocusNext();
                break;
            }
    }
    if (layoutMember && parent_)
        parent_->Refresh();
    else if (parent_)
        parent_->InvalidateRect(GetRect());
    else
        Invalidate();
}

void ZControl::LinkCollapse(ZControl* partner) {
    if (!partner || partner == this || partner->collapseNext_) return;
    if (!collapseNext_) collapseNext_ = this;
    partner->collapseNext_ = collapseNext_;
    collapseNext_ = partner;
}

void ZControl::SetCollapsed(bool flag) {
    if (collapsed == flag) return;
    ZWindowLock lock(this, true);
    collapsed = flag;
    OnCollapsedChanged();
    for (ZControl* p = collapseNext_; p && p != this; p = p->collapseNext_)
        p->SetCollapsed(flag);
    ZControl* window = GetWindow();
    if (!window->live) return;
    ZSystemEvent e;
    e.type = ZSystemEvent::CollapseChanged;
    DispatchEvent(e);
    if (this != window) {
        if (parent_) {
            parent_->PlaceTree();
            parent_->Invalidate();
        }
        return;
    }
    Refresh();
    if (hasSystemWindow) {
        if (ZWindowSystemMSWindows* ws = BackEnd()) {
            ZPoint size{sizeX, sizeY};
            if (collapsed) {
                if (collapsedSizeX) size.x = collapsedSizeX;
                if (collapsedSizeY) size.y = collapsedSizeY;
            }
            ws->SetSize(this, size);
        }
    }
    OnResized();
}

namespace {

bool SameText(const ZString& a, const ZString& b) {
    if (a.GetLength() != b.GetLength()) return false;
    for (int32_t i = 0; i < a.GetLength(); ++i)
        if (a.GetChar(i) != b.GetChar(i)) return false;
    return true;
}

} // namespace

void ZControl::SetCaption(const ZString& text, int32_t type) {
    ZWindowLock lock(this, true);
    captionContent_ = ZContentRef();
    captionContentMade_ = false;
    if (type == captionType && SameText(text, caption)) return;
    caption = text;
    captionType = type;
    if (isWindow && hasSystemWindow)
        if (ZWindowSystemMSWindows* ws = BackEnd()) ws->SetTitle(this);
    Refresh();
}

void ZControl::SetCaptionType(int32_t type) {
    ZWindowLock lock(this, true);
    captionContent_ = ZContentRef();
    captionContentMade_ = false;
    captionType = type;
    Refresh();
}

void ZControl::SetCaptionButtons(uint8_t bits) {
    ZWindowLock lock(this, true);
    if (captionButtons == bits) return;
    captionButtons = bits;
    Refresh();
}

ZContentRef ZControl::GetCaptionContent() {
    ZWindowLock lock(this, true);
    if (!captionContentMade_) {
        captionContent_ = caption.IsEmpty() ? ZContentRef() : ZContentRef(caption, 0);
        captionContentMade_ = true;
    }
    return captionContent_;
}

void ZControl::AddLayout(ZLayout* layout) {
    ZWindowLock lock(this, true);
    layouts_.push_back(layout);
}

ZControl* ZControl::AddLabeledControl(const ZString& labelText, ZControl* control) {
    ZWindowLock lock(this, true);
    ZLayout* layout = layouts_.empty() ? new ZLayoutGrid(this, 2, 0) : layouts_.back();
    ZControl* label = ZCreateLabel(this, control->name + ZString("Label"), labelText);
    label->layoutRatioX = 0;
    label->layoutRatioY = 0;
    layout->AddControl(label);
    control->layoutRatioX = 100;
    control->linked_ = label;
    layout->AddControl(control);
    return label;
}

void ZControl::ShowHelp(int32_t context, ZControl* control) {
    ZControl* window = GetWindow();
    if (window != this) {
        window->ShowHelp(context, control);
        return;
    }
    if (ZWindows* root = ZWindows::GetLiveRoot()) root->ShowHelp(context, control);
}

// --- Painting ---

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
    if (ZBaseStyle* style = GetStyle()) style->PaintControl(this, drawer, r);
    for (ZControl* child : children_)
        child->PaintSubtree(drawer, r.left, r.top);
}

void ZControl::UpdateWindow() {
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->UpdateWindow(GetWindow());
}

// --- Timers, pointer ---

void ZControl::OnTimer() {}

void ZControl::StartTimer(int32_t periodMS) {
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws || periodMS <= 0) return;
    if (ws->SetTimer(this, periodMS)) timerRunning_ = true;
}

void ZControl::StopTimer() {
    if (!timerRunning_) return;
    timerRunning_ = false;
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->SetTimer(this, 0);
}

void ZControl::UpdateCursor() {
    ++updateCursorCount_;
}

void ZControl::ResetMouseOver() {}

void ZControl::OnMouseLeave() {}

bool ZControl::QueryParent(const std::vector<ZString>&) {
    return false;
}

void ZControl::ActivateWindow() {
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws) return;
    ZControl* blocking = GetBlockingWindow();
    ws->ActivateWindow(blocking ? blocking : GetWindow());
}

void ZControl::CaptureMouse() {
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->SetCapture(GetWindow(), true);
}

void ZControl::ReleaseMouse() {
    if (ZWindowSystemMSWindows* ws = BackEnd()) ws->SetCapture(GetWindow(), false);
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
    return hook && hook(message, parent, defaultYes);
}
