// Input of the control base: routing events through the tree (the style and the parents preview
// them, the mouse capture and the control under the pointer take mouse events, the focus path
// takes keys), the base's own answers to presses, releases, keys and activation, the shortcuts
// and default controls of what nothing handled, F1 help, hover, focus and the tab ring, dropped
// files, and the frame edges and pointers of a window.

#include <algorithm>

#include "core/ZArray.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"
#include "gui/win32/ZCursor.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "platform/win32/WinUser.h"

namespace {

// Null when there is no live root; the callers here then skip the window system call and carry on.
ZWindowSystemMSWindows* BackEnd() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetWindowSystem() : nullptr;
}

// The two range tests rely on the order of the ZSystemEvent numbers: a type added inside a range
// is routed as that kind, and anything outside both ranges goes to the receiving control alone.
bool IsMouseType(int32_t type) {
    return type >= ZSystemEvent::LeftButtonDown && type <= ZSystemEvent::MouseLeave;
}

bool IsKeyType(int32_t type) {
    return type >= ZSystemEvent::KeyDown && type <= ZSystemEvent::Character;
}

} // namespace

// Stage 1 is the preview, asked on the way down to the focus; stage 0 is asked for keys that
// nothing took. A shortcut only matches at the stage it is posted with, so the caller's choice
// decides who comes first.
ZOnKeyboardShortcutParams ZShortcutParams(ZControl* sender, const ZSystemEvent& event, uint8_t stage) {
    ZOnKeyboardShortcutParams p;
    p.sender = sender;
    p.keyCode = event.key;
    p.modifiers = event.state;
    p.x = event.x;
    p.y = event.y;
    p.stage = stage;
    return p;
}

// The same x and y go to each level unchanged, so they are window coordinates and not relative to
// the control searched. Returns the control itself when no visible child holds the point, never
// null.
ZControl* ZControl::FindDeepestChildAt(int32_t x, int32_t y) {
    ZWindowLock lock(this, false);
    ZControl* deepest = this;
    while (ZControl* child = deepest->ChildAt(x, y))
        deepest = child;
    return deepest;
}

// The first visible child in list order wins where several hold the point. Disabled and
// unfocusable children are returned too; DispatchEvent decides whether they may take the event.
ZControl* ZControl::ChildAt(int32_t x, int32_t y) {
    ZWindowLock lock(this, false);
    for (ZControl* child : children_)
        if (child->visible && child->IsPointInside(x, y)) return child;
    return nullptr;
}

// Walks up from the focused control to find the next step of the focus path below this control.
// With the focus on an edit field inside a panel, the window gets the panel, the panel gets the
// edit field, and the edit field gets null and handles the key itself. Null also when the focus
// lies elsewhere.
ZControl* ZControl::FocusPathChild() {
    ZControl* focused = GetWindow()->focus_;
    for (ZControl* c = focused; c && c != this; c = c->isWindow ? nullptr : c->parent_)
        if (c->parent_ == this) return c;
    return nullptr;
}

// The capture is a chain: each captured_ names the next control towards the holder. Only the last
// one, named by its parent and naming nobody itself, has the capture; a control merely on the way
// does not.
bool ZControl::HasMouseCapture() {
    ZWindowLock lock(this, false);
    return parent_ && !isWindow && parent_->captured_ == this && !captured_;
}

// Writes the chain from the holder's parent up to the window, one level per call, and only the
// window asks the system for the capture. Hover follows the captured child at each level.
void ZControl::CaptureMouseFor(ZControl* child) {
    ZWindowLock lock(this, true);
    captured_ = child;
    if (hovered_ != child) SetHoveredChild(child);
    if (parent_ && !isWindow)
        parent_->CaptureMouseFor(this);
    else if (ZWindowSystemMSWindows* ws = BackEnd())
        ws->SetCapture(this, true);
}

// Clears the chain from here up to the window, which then gives the system capture back. Levels
// below this one keep their captured_.
void ZControl::ReleaseMouseFor() {
    ZWindowLock lock(this, true);
    captured_ = nullptr;
    if (parent_ && !isWindow)
        parent_->ReleaseMouseFor();
    else if (ZWindowSystemMSWindows* ws = BackEnd())
        ws->SetCapture(this, false);
}

void ZControl::RepaintForHover() {
    if (showsHover && !passive) Invalidate();
}

// Runs before OnEvent, so a control's own handler already sees the button as pressed, the mouse
// captured and the new active state.
void ZControl::HandlePress(ZSystemEvent& event) {
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown:
    case ZSystemEvent::RightButtonDown:
    case ZSystemEvent::MiddleButtonDown:
    case ZSystemEvent::LeftButtonDoubleClick:
    case ZSystemEvent::RightButtonDoubleClick:
    case ZSystemEvent::MiddleButtonDoubleClick: {
        ZWindowLock lock(this, true);
        // Works only while the event numbers of each group of three start at a multiple of 3 and
        // keep the order left, right, middle. HandleRelease uses the same remainder for its
        // releases and double clicks.
        const int32_t button = event.type % 3; // 0 left, 1 right, 2 middle
        if (event.type == ZSystemEvent::LeftButtonDown) SetFocus();
        // With the capture, the release comes back to this control even when the pointer has left
        // it by then; HandleRelease ends it.
        CaptureMouse();
        (button == 0 ? leftPressed : button == 1 ? rightPressed : middlePressed) = true;
        RepaintForHover();
        break;
    }
    case ZSystemEvent::MouseEnter:
        RepaintForHover();
        break;
    case ZSystemEvent::FocusGained:
    case ZSystemEvent::FocusLost:
        if (!passive) Invalidate();
        break;
    case ZSystemEvent::Activation: {
        ZWindowLock lock(this, true);
        active = event.active != 0;
        if (active) UpdateCursor();
        break;
    }
    default:
        break;
    }
}

// Runs after OnEvent, so a handler of a button up still finds the button marked as pressed. The
// result is handed back unchanged: posting a click does not by itself make the event handled.
int32_t ZControl::HandleRelease(ZSystemEvent& event, int32_t result) {
    const bool release =
        event.type >= ZSystemEvent::LeftButtonUp && event.type <= ZSystemEvent::MiddleButtonUp;
    const bool doubleClick = event.type >= ZSystemEvent::LeftButtonDoubleClick &&
                             event.type <= ZSystemEvent::MiddleButtonDoubleClick;
    // A click is posted on the release, a double click already on its second press. Down, up,
    // double click, up therefore posts click, double click, click, because HandlePress marks the
    // button as pressed for the double click as well.
    if (release || doubleClick) {
        ZWindowLock lock(this, true);
        const int32_t button = event.type % 3;
        if (release) {
            (button == 0 ? leftPressed : button == 1 ? rightPressed : middlePressed) = false;
            ReleaseMouse();
            RepaintForHover();
        }
        // Clicks count only inside the content rectangle; they carry window coordinates.
        const ZRect at = GetWindowRect();
        const int32_t x = event.x - at.left, y = event.y - at.top;
        ZRect content = contentRect;
        // An empty content rectangle stands for the whole control. Edges are inclusive: a control
        // from 10 to 109 in the window gets content 0 to 99, and both 0 and 99 count as inside.
        if (content.right < content.left || content.bottom < content.top)
            content = {0, 0, at.right - at.left, at.bottom - at.top};
        if (x >= content.left && x <= content.right && y >= content.top && y <= content.bottom) {
            ZOnClickParams p;
            p.sender = this;
            p.x = event.x;
            p.y = event.y;
            ZEvent<ZOnClickParams>* clicks[] = {&onLeftClick, &onRightClick, &onMiddleClick};
            ZEvent<ZOnClickParams>* doubles[] = {&onLeftDoubleClick, &onRightDoubleClick,
                                                 &onMiddleDoubleClick};
            (release ? clicks : doubles)[button]->Post(&ZGlobalEventProcessor, p);
        }
    } else if (event.type == ZSystemEvent::MouseLeave) {
        // With the pressed marks gone, OwnHandling turns away a later button up, so no click
        // follows from it.
        leftPressed = rightPressed = middlePressed = false;
        RepaintForHover();
    }
    return result;
}

int32_t ZControl::OwnHandling(ZSystemEvent& event) {
    // A release of a button that was not pressed on the control is not the control's.
    if (event.type == ZSystemEvent::LeftButtonUp && !leftPressed) return 0;
    if (event.type == ZSystemEvent::RightButtonUp && !rightPressed) return 0;
    if (event.type == ZSystemEvent::MiddleButtonUp && !middlePressed) return 0;
    // The order matters: pressed state and capture first, then the overridable handler, then
    // release and click.
    HandlePress(event);
    int32_t r = OnEvent(event);
    r |= HandleRelease(event, r);
    return r;
}

// Routes one event and tells whether it was handled. Each level runs the style's preview and its
// own before passing the event on, so outer controls can take it first; what comes back unhandled
// meets the shortcuts from the innermost control outwards, and last the window's default controls.
int32_t ZControl::DispatchEvent(ZSystemEvent& event) {
    ZControl* window = GetWindow();
    ZStyle* style = GetStyle();
    int32_t result = 0;
    if (IsMouseType(event.type)) {
        ZControl* child = ChildAt(event.x, event.y);
        // A disabled or unfocusable child does not swallow the event; this control then handles it
        // as if the child were not there.
        const bool childTakes = child && child->IsEffectivelyEnabled() && child->focusable;
        if (event.type <= ZSystemEvent::MouseWheel) UpdateHover(event.x, event.y, child);
        if (style)
            if (style->PreviewEvent(this, event)) return 1;
        if (!PreviewEvent(child, event)) {
            if (captured_) {
                // The chain is followed wherever the pointer is, so the child found under the
                // pointer plays no part here.
                result = captured_->DispatchEvent(event);
            } else {
                bool toChild = false;
                // When this control itself holds the capture, its children are passed over and it
                // gets the event directly.
                if (childTakes && child->IsShownOnScreen() && !HasMouseCapture()) {
                    toChild = true;
                    // A child that handled the event ends the routing here. If it did not, this
                    // control tries next, so mouse events climb back up until one takes them.
                    if ((result = child->DispatchEvent(event))) return result;
                }
                result = OwnHandling(event);
                // Only the innermost control reached sets the pointer shape; its parents, handling
                // the same event afterwards, would otherwise replace it with theirs.
                if (!toChild) {
                    const ZRect at = GetWindowRect();
                    UpdateCursorAt(event.x - at.left, event.y - at.top);
                }
            }
        }
    } else if (IsKeyType(event.type)) {
        if (style)
            if (style->PreviewEvent(this, event)) return 1;
        ZControl* path = window->focus_ ? FocusPathChild() : nullptr;
        // Since parents preview before the focused control sees the key, a stage 1 shortcut on the
        // window wins over the focused control's own use of that key.
        if (const int32_t r = PreviewEvent(path, event)) return r;
        // Unlike mouse events, keys do not climb through the parents' own handling. A control with
        // the focus below it only offers its stage 0 shortcuts for what the child left.
        result = path ? path->DispatchEvent(event) : OwnHandling(event);
    } else {
        if (style)
            if (style->PreviewEvent(this, event)) return 1;
        // Focus, activation and hiding concern the receiving control only and are not passed to
        // children.
        result = OwnHandling(event);
    }
    if (!result) {
        if (event.type == ZSystemEvent::KeyDown) {
            if (onKeyboardShortcut.Post(&ZGlobalEventProcessor, ZShortcutParams(this, event, 0))) result = 1;
        } else if (event.type == ZSystemEvent::KeyUp) {
            // The release of a shortcut's key is taken without posting anything, since the press
            // has already posted the call.
            if (onKeyboardShortcut.HasShortcut(event.key, event.state, 0)) result = 1;
        }
    }
    if (!result && this == window) {
        // The window is the first of its default controls.
        const std::vector<ZControl*> defaults = defaults_;
        // The loop runs over a copy, so a control that changes the list while answering does not
        // upset it. The first one to return nonzero ends it.
        for (ZControl* c : defaults)
            if ((result = c->OnUnhandledEvent(event))) break;
    }
    // Does not look at the result, so help opens even when a control has handled the key, but a
    // style or a preview that took it has returned before this point. Key events carry the pointer
    // position, which picks the control.
    if (this == window && f1Help && event.type == ZSystemEvent::KeyDown && event.key == 0x70 /* F1 */) {
        ZControl* under = FindDeepestChildAt(event.x, event.y);
        under->ShowHelp(0, under);
    }
    // Such a window reports every type up to MiddleButtonDown as handled, even when nothing took
    // the event.
    if (this == window && moveByCaptionOnly && event.type <= ZSystemEvent::MiddleButtonDown) result = 1;
    return result;
}

// The base ignores the child argument. A window's drag comes first: when EndDrag or DragTo takes
// the event, only the window's OnEvent sees it and no control under the pointer does.
int32_t ZControl::PreviewEvent(ZControl*, ZSystemEvent& event) {
    if (isWindow) {
        if (event.type == ZSystemEvent::LeftButtonUp && EndDrag(event.x, event.y)) {
            OnEvent(event);
            return 1;
        }
        if (event.type == ZSystemEvent::MouseMove && DragTo(event.x, event.y)) {
            OnEvent(event);
            return 1;
        }
    }
    if (event.type == ZSystemEvent::KeyDown) {
        UpdateCursor();
        // A matching preview shortcut's call is queued and takes the key.
        return onKeyboardShortcut.Post(&ZGlobalEventProcessor, ZShortcutParams(this, event, 1)) ? 1 : 0;
    }
    if (event.type == ZSystemEvent::KeyUp) {
        UpdateCursor();
        return onKeyboardShortcut.HasShortcut(event.key, event.state, 1) ? 1 : 0;
    }
    return 0;
}

// The base's answers, reached when the control is the end of the focus path or an override calls
// it. Returning 0 leaves the event to the shortcuts and default controls.
int32_t ZControl::OnEvent(ZSystemEvent& event) {
    ZControl* window = GetWindow();
    switch (event.type) {
    case ZSystemEvent::KeyDown:
        switch (event.key) {
        case VK_TAB:
            if (event.state & Shift)
                FocusPrevious();
            else
                FocusNext();
            return 1;
        case VK_LEFT:
        case VK_UP:
            FocusPrevious();
            return 1;
        case VK_RIGHT:
        case VK_DOWN:
            FocusNext();
            return 1;
        case VK_ESCAPE:
            if (!window->closeOnEscape) return 0;
            // A refused close request keeps the window open, but Escape still counts as handled
            // and does not go on to the shortcuts.
            if (window->OnCloseRequest()) window->CloseAll();
            return 1;
        default:
            return 0;
        }
    // Mirrors the presses above: the releases of the keys taken there are taken as well, so they
    // do not turn up alone as unhandled keys.
    case ZSystemEvent::KeyUp:
        switch (event.key) {
        case VK_TAB:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            return 1;
        case VK_ESCAPE:
            return window->closeOnEscape ? 1 : 0;
        default:
            return 0;
        }
    case ZSystemEvent::Activation:
        // Losing activation to a visible window of its own must not cancel the dialog, hence the
        // last condition.
        if (isWindow && !event.active && closeOnDeactivation && dialog && HasNoVisibleOwnedWindow())
            EndModal(ModalCancel);
        return 0;
    default:
        return 0;
    }
}

// A left press that nothing took starts a resize on the frame, otherwise a move. The frame is
// tried first because it can overlap the area the window is moved by.
int32_t ZControl::OnUnhandledEvent(ZSystemEvent& event) {
    if (!isWindow || GetWindow() != this || event.type != ZSystemEvent::LeftButtonDown) return 0;
    ZWindowLock lock(this, false);
    if (const uint8_t edges = GetFrameEdgesAt(event.x, event.y)) {
        // Handling this same press may have captured the mouse in HandlePress; that capture is
        // given up before the drag begins.
        ReleaseMouseFor();
        BeginResize(event.x, event.y, edges);
        return 1;
    }
    if (!IsMovable()) return 0;
    if (moveByCaptionOnly) {
        ZStyle* style = GetStyle();
        // Without a style there is nothing to tell where the caption is, so the window does not
        // move.
        if (!style || !style->IsOnCaption(this, event.x, event.y)) return 0;
    }
    ReleaseMouseFor();
    BeginMove(event.x, event.y);
    return 1;
}

uint8_t ZControl::GetFrameEdgesAt(int32_t x, int32_t y) {
    ZWindowLock lock(this, false);
    if (collapsed || backgroundBitmap || !(resizableX || resizableY)) return 0;
    ZWindowSystemMSWindows* ws = BackEnd();
    if (ws && hasSystemWindow && ws->IsMaximized(this)) return 0;
    const ZRect r = GetRect();
    const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1, g = frameGrip;
    int32_t zone = 4 * g;
    // Corners get a grip four times as wide. With a grip of 4 in a window of 200 by 100, the point
    // (3, 10) is within 16 of both a side and the top, so the zone stays 16 and gives left and
    // top. At (3, 50) the nearest horizontal edge is 50 away, the zone drops to 4, and only left
    // remains.
    if (zone < std::min(x, w - x) || zone < std::min(y, h - y)) zone = g;
    uint8_t edges = 0;
    if (resizableX) {
        // An embedded window can be sized only at its right and bottom edges; the left and top
        // ones are left out.
        if (x > w - zone)
            edges |= EdgeRight;
        else if (x < zone && !embedded)
            edges |= EdgeLeft;
    }
    if (resizableY) {
        if (y > h - zone)
            edges |= EdgeBottom;
        else if (y < zone && !embedded)
            edges |= EdgeTop;
    }
    // A child whose visible area holds the point takes it; where a child is clipped away the
    // frame is the window's.
    if (edges && ChildAt(x, y)) return 0;
    return edges;
}

int32_t ZControl::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    if (isWindow) {
        const uint8_t edges = GetFrameEdgesAt(x, y);
        const bool horizontal = edges & (EdgeLeft | EdgeRight), vertical = edges & (EdgeTop | EdgeBottom);
        if (horizontal && vertical) return CursorSize;
        if (horizontal) return CursorArrowLeftRight;
        if (vertical) return CursorArrowUpDown;
        return CursorArrow;
    }
    // A passive control shows its parent's pointer, so the point is moved into the parent's
    // coordinates: (5, 7) in a label at (20, 30) asks the parent about (25, 37).
    if (passive && parent_) return parent_->GetCursorAt(x + GetWindowX(), y + GetWindowY(), cursor);
    return CursorArrow;
}

// Files are refused while a visible owned window is open. Otherwise the deepest control under the
// pointer is tried, then its parents up to the window; the first that accepts files decides the
// result.
bool ZControl::DropFiles(const std::vector<ZString>& files) {
    ZControl* window = GetWindow();
    if (!window->HasNoVisibleOwnedWindow()) return false;
    const ZPoint p = window->GetCursorPosition();
    ZControl* target = window->FindDeepestChildAt(p.x, p.y);
    while (target && !target->acceptsFiles)
        target = target->isWindow ? nullptr : target->parent_;
    return target && target->OnFilesDropped(files);
}

void ZControl::MakeDefault() {
    ZWindowLock lock(this, true);
    defaultButton = true;
    SetFont(1);
    RegisterDefaultControl();
}

// --- Focus ---

void ZControl::CollectTabOrder(std::vector<ZControl*>& out) {
    out.push_back(this);
    for (ZControl* child : children_)
        child->CollectTabOrder(out);
}

void ZControl::BuildTabOrder() {
    ZWindowLock lock(this, true);
    // Pre-order from the control, closed back to it; hidden and disabled controls stay in the
    // ring, the focus walk passes them over.
    std::vector<ZControl*> ring;
    CollectTabOrder(ring);
    // Each control first leaves the ring it was on, which closes without it: no ring is left
    // pointing into this one (its controls may go while the other ring stays).
    for (ZControl* c : ring) {
        // A control alone on its ring points to itself and has no neighbours to close up.
        if (c->nextInRing_ && c->nextInRing_ != c) {
            c->nextInRing_->previousInRing_ = c->previousInRing_;
            if (c->previousInRing_) c->previousInRing_->nextInRing_ = c->nextInRing_;
        }
        c->nextInRing_ = c->previousInRing_ = nullptr;
    }
    for (size_t i = 0; i < ring.size(); ++i) {
        // The remainder closes the ring: with three controls, index 2 leads to (2 + 1) % 3 = 0. A
        // single control becomes its own neighbour.
        ZControl* next = ring[(i + 1) % ring.size()];
        ring[i]->nextInRing_ = next;
        next->previousInRing_ = ring[i];
    }
    // Only a window keeps the list. The move has to come last, as the loop above still reads the
    // ring.
    if (this == GetWindow()) tabOrder_ = std::move(ring);
}

void ZControl::MoveFocusTo(ZControl* control) {
    ZControl* window = GetWindow();
    ZWindowLock lock(window, true);
    ZControl* old = window->focus_;
    if (old == control) return;
    // Set before the events go out, so that handlers asking IsFocused already get the new state.
    // Passing null clears the focus and sends only the loss.
    window->focus_ = control;
    if (old) {
        ZSystemEvent lost;
        lost.type = ZSystemEvent::FocusLost;
        lost.otherControl = control;
        old->DispatchEvent(lost);
        old->Invalidate();
    }
    if (control) {
        ZSystemEvent gained;
        gained.type = ZSystemEvent::FocusGained;
        gained.otherControl = old;
        control->DispatchEvent(gained);
        control->Invalidate();
    }
}

void ZControl::SetEnabled(bool on) {
    ZWindowLock lock(this, true);
    if (enabled == on) return;
    // Stored before the linked control is called; together with the return on an unchanged state
    // this stops two controls linked to each other from calling back and forth endlessly.
    enabled = on;
    Invalidate();
    if (linked_) linked_->SetEnabled(on);
    // When no other control accepts it, the focus stays where it was.
    if (!on && ContainsFocus()) GetWindow()->focus_->FocusNext();
}

bool ZControl::IsFocused() {
    ZWindowLock lock(this, false);
    return GetWindow()->focus_ == this;
}

// True for the focused control and each of its parents up to the window; the walk does not go on
// from there to an owner.
bool ZControl::ContainsFocus() {
    ZWindowLock lock(this, false);
    for (ZControl* c = GetWindow()->focus_; c; c = c->isWindow ? nullptr : c->parent_)
        if (c == this) return true;
    return false;
}

// The target works on a copy, so its changes to the event do not come back to the caller. No
// target counts as not handled.
int32_t ZControl::ForwardEvent(ZControl* target, ZSystemEvent& event) {
    if (!target) return 0;
    ZSystemEvent moved = event;
    if (event.type < ZSystemEvent::KeyDown) {
        auto origin = [](ZControl* c) {
            ZControl* w = c->GetWindow();
            const ZRect at = c->GetWindowRect();
            return ZPoint{at.left + w->posX, at.top + w->posY};
        };
        const ZPoint from = origin(this), to = origin(target);
        moved.x += from.x - to.x;
        moved.y += from.y - to.y;
    }
    return target->DispatchEvent(moved);
}

bool ZControl::AcceptsFocus() {
    ZWindowLock lock(this, false);
    if (!tabStop || !focusable || !IsEffectivelyEnabled()) return false;
    // Controls of a window being built may take the focus before it is shown.
    return IsShownOnScreen() || !GetWindow()->visible;
}

void ZControl::SetFocus() {
    ZWindowLock lock(this, true);
    // A window is activated even when it already has the focus or cannot take it.
    if (isWindow) ActivateWindow();
    if (GetWindow()->focus_ == this || !AcceptsFocus()) return;
    MoveFocusTo(this);
}

ZControl* ZControl::FindFocusable(bool forwards) {
    ZWindowLock lock(this, false);
    for (ZControl* c = forwards ? nextInRing_ : previousInRing_; c;
         c = forwards ? c->nextInRing_ : c->previousInRing_) {
        // A full turn ends here, even if this control does not accept the focus; without the test
        // the walk would never end when nobody accepts it. With ring A, B, C and B disabled, going
        // forwards from A gives C. Null means that no ring was built.
        if (c == this) return this;
        if (c->AcceptsFocus()) return c;
    }
    return nullptr;
}

ZControl* ZControl::FindNextFocusable() {
    return FindFocusable(true);
}

ZControl* ZControl::FindPreviousFocusable() {
    return FindFocusable(false);
}

void ZControl::MoveFocus(bool forwards) {
    ZWindowLock lock(this, true);
    // A window moves the focus on from its focused control.
    ZControl* from = isWindow && focus_ ? focus_ : this;
    // SetFocus checks again, so getting the start control back leaves the focus as it is.
    if (ZControl* to = from->FindFocusable(forwards)) to->SetFocus();
}

void ZControl::FocusNext() {
    MoveFocus(true);
}

void ZControl::FocusPrevious() {
    MoveFocus(false);
}

void ZControl::SetEnabledAll(const ZArray<ZControl*>& controls, bool on) {
    // The entries are used unchecked and must not be null.
    for (int32_t i = 0; i < controls.GetCount(); ++i)
        controls[i]->SetEnabled(on);
}

// The renderer and the style hear of it before the control's own Hidden event, and parents before
// children. Children that are already invisible are skipped with everything below them.
void ZControl::NotifyHidden() {
    ZWindowLock lock(this, true);
    if (ZStyle* style = GetStyle()) {
        if (ZRenderer* renderer = style->GetControlRenderer(this)) renderer->OnControlHidden(this);
        style->OnControlHidden(this);
    }
    ZSystemEvent e;
    e.type = ZSystemEvent::Hidden;
    DispatchEvent(e);
    // Copied because a handler may add or remove children while the loop runs.
    const std::vector<ZControl*> children = children_;
    for (ZControl* child : children)
        if (child->visible) child->NotifyHidden();
}
