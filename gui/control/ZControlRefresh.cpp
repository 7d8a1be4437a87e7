// The control base's refreshes, visibility, collapsing, captions, styles, labelled rows and help.

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZLabelCreator.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"
#include "gui/win32/ZWindowSystemMSWindows.h"

namespace {

// Null when no live root exists, so callers must test the result.
ZWindowSystemMSWindows* BackEnd() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetWindowSystem() : nullptr;
}

} // namespace

void ZControl::Refresh() {
    // Counts every request, even one that returns early below. Relaxed order is enough for a bare
    // count, but it publishes no other data.
    refreshCount_.fetch_add(1, std::memory_order_relaxed);
    ZControl* window = GetWindow();
    ZWindowLock lock(this, true);
    if (!window->live) return;
    if (this != window) {
        if (visible) {
            // Invalidated while the control still has its old rectangles, then placed anew.
            Invalidate();
            PlaceTree();
        }
        return;
    }
    RefreshWindow();
}

void ZControl::RestyleAndRefresh() {
    // Clearing the flag lets the minimal sizes be detected again, as a different style may change
    // them.
    minimalSizesDetected = false;
    Refresh();
}

namespace {

void ReleaseStyleDataOfTree(ZStyle* style, ZControl* control) {
    style->ReleaseStyleData(control);
    for (ZControl* child : control->GetChildren())
        ReleaseStyleDataOfTree(style, child);
}

} // namespace

// Compares with the style in effect, not just the control's own pointer. The old style must
// release its data for the whole tree before style_ changes, because GetStyle may answer
// differently afterwards.
void ZControl::SetStyle(ZStyle* style) {
    ZWindowLock lock(this, true);
    ZStyle* current = GetStyle();
    if (style == current) return;
    if (current) ReleaseStyleDataOfTree(current, this);
    style_ = style;
    if (GetStyle()) RestyleAndRefresh();
}

// Works from window to window, whichever controls are given. A source window without a style of
// its own changes nothing.
void ZControl::TakeStyleFrom(ZControl* control) {
    if (!control) return;
    ZStyle* other = control->GetWindow()->style_;
    if (other && other != GetWindow()->style_) GetWindow()->SetStyle(other);
}

void ZControl::SetVisible(bool flag) {
    if (visible == flag) return;
    ZWindowLock lock(this, true);
    // Runs while the control still counts as visible; the linked control, such as the label of a
    // labelled row, follows after the flag has changed.
    if (visible && !flag) NotifyHidden();
    visible = flag;
    if (linked_) linked_->SetVisible(flag);
    ZControl* window = GetWindow();
    if (!window->live) return;
    if (!flag) {
        // Walks up from the focused control, so hiding any ancestor of it moves the focus on as
        // well.
        for (ZControl* f = window->focus_; f; f = f->parent_)
            if (f == this) {
                window->focus_->FocusNext();
                break;
            }
    }
    // A layout member changes the space of its siblings, so the parent is arranged again; for
    // other children repainting their rectangle is enough.
    if (layoutMember && parent_) {
        parent_->Refresh();
    } else if (parent_) {
        // Placement passes hidden controls over: one shown now is placed before it is painted.
        if (flag) PlaceTree();
        parent_->InvalidateRect(GetRect());
    } else {
        Invalidate();
    }
}

// Inserts the partner into a closed ring. Linking B to a lone A gives A, B, A; linking C to A then
// gives A, C, B, A. A partner already in a ring is refused, since relinking it would break that
// ring.
void ZControl::LinkCollapse(ZControl* partner) {
    if (!partner || partner == this || partner->collapseNext_) return;
    if (!collapseNext_) collapseNext_ = this;
    partner->collapseNext_ = collapseNext_;
    collapseNext_ = partner;
}

void ZControl::SetCollapsed(bool flag) {
    if (collapsed == flag) return;
    ZWindowLock lock(this, true);
    // Set before the partners are called: each of them walks the ring too, and the early return on
    // an equal flag is what ends the recursion.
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
            // The parent is placed again because a folded child can shift its siblings.
            parent_->PlaceTree();
            parent_->Invalidate();
        }
        return;
    }
    Refresh();
    if (hasSystemWindow) {
        if (ZWindowSystemMSWindows* ws = BackEnd()) {
            // Only the system window takes the folded size; sizeX and sizeY keep the full one for
            // expanding. A zero means that axis does not fold: 300 by 200 with a folded size of 0
            // by 24 becomes 300 by 24.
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
    // Dropped before the comparison, so the content is rebuilt on next use even if text and type
    // are unchanged.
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
    // A separate flag is needed because an empty caption yields an empty reference, which would
    // otherwise look like content not yet made.
    if (!captionContentMade_) {
        captionContent_ = caption.IsEmpty() ? ZContentRef() : ZContentRef(caption, 0);
        captionContentMade_ = true;
    }
    return captionContent_;
}

void ZControl::AddLayout(ZLayout* layout) {
    ZWindowLock lock(this, true);
    // Appended last, so it arranges what the earlier layouts leave, and AddLabeledControl picks it
    // for new rows.
    layouts_.push_back(layout);
}

ZControl* ZControl::AddLabeledControl(const ZString& labelText, ZControl* control) {
    ZWindowLock lock(this, true);
    ZLayout* layout = layouts_.empty() ? new ZLayoutGrid(this, 2, 0) : layouts_.back();
    ZControl* label = ZCreateLabel(this, control->name + ZString("Label"), labelText);
    // Zero ratios make PlaceInCell keep the label's own size, while the control's 100 lets it fill
    // the width of its cell.
    label->layoutRatioX = 0;
    label->layoutRatioY = 0;
    layout->AddControl(label);
    control->layoutRatioX = 100;
    // Makes the label follow the control in SetVisible.
    control->linked_ = label;
    layout->AddControl(control);
    return label;
}

// Climbs to the window first, and only the window passes the request to the root.
void ZControl::ShowHelp(int32_t context, ZControl* control) {
    ZControl* window = GetWindow();
    if (window != this) {
        window->ShowHelp(context, control);
        return;
    }
    if (ZWindows* root = ZWindows::GetLiveRoot()) root->ShowHelp(context, control);
}
