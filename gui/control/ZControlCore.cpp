// The control object: naming, the name path, deleting children, the focus ring, the state byte,
// painting a control and giving back the style's data.

#include <algorithm>
#include <atomic>

#include "core/module/ZWindowsModule.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"

namespace {

// Names unnamed controls "0", "1", ... for the life of the process.
std::atomic<int32_t> NameCounter{0};

} // namespace

// The atomic increment gives two threads different numbers; relaxed order is enough because no
// other data depends on it.
ZString ZControlUnnamed() {
    return ZString::FromInt64(NameCounter.fetch_add(1, std::memory_order_relaxed));
}

// Parents are collected upwards and joined from the root down. Names Main, Toolbar and Ok with a
// limit of 3 give Mai_Too_Ok; a negative limit keeps names whole.
ZString ZControl::GetNamePath(int32_t maxPartLength) {
    std::vector<ZControl*> chain;
    for (ZControl* c = this; c; c = c->parent_)
        chain.push_back(c);
    ZString path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        ZString part = (*it)->name;
        if (maxPartLength >= 0 && part.GetLength() > maxPartLength) part = part.Mid(0, maxPartLength);
        if (it != chain.rbegin()) path += ZString("_");
        path += part;
    }
    return path;
}

void ZControl::LeaveTabRing() {
    // The ring closes without the control, so no neighbour is left pointing at it.
    if (nextInRing_ && nextInRing_ != this) {
        // In a ring of two, this leaves the other control pointing at itself in both directions.
        nextInRing_->previousInRing_ = previousInRing_;
        if (previousInRing_) previousInRing_->nextInRing_ = nextInRing_;
    }
    nextInRing_ = previousInRing_ = nullptr;
}

// Deletes the children from firstIndex on and tells whether the window's focus was among them.
// Only a start at 0 or below also gives back this control's own style data.
bool ZControl::DeleteChildren(int32_t firstIndex) {
    ZWindowLock lock(this, true);
    ZControl* window = GetWindow();
    if (overlayControl_) {
        overlayControl_->layoutMember = true;
        overlayControl_ = nullptr;
    }
    for (ZLayout* layout : layouts_)
        delete layout;
    layouts_.clear();
    LeaveTabRing();
    if (firstIndex <= 0) {
        if (hasStyleData) {
            // Cleared before the calls below, so a nested call cannot release the same data twice.
            hasStyleData = false;
            if (ZStyle* style = GetStyle()) {
                if (ZRenderer* renderer = style->GetControlRenderer(this)) renderer->ReleaseControlData(this);
                style->OnControlDestroyed(this);
            }
        }
        firstIndex = 0;
    }
    bool focusDeleted = false;
    while (int32_t(children_.size()) > firstIndex) {
        // The index stays put: each deleted child leaves the list, and the next one moves into its
        // place.
        ZControl* child = children_[size_t(firstIndex)];
        // Descendants go while the child is still linked to its parents. The |= runs the call even
        // when focusDeleted is already true; a short-circuiting || would skip it.
        focusDeleted |= child->DeleteChildren(0);
        focusDeleted |= window->focus_ == child;
        if (captured_ == child) {
            // Cleared first, so captured_ no longer names the doomed child while ReleaseMouse
            // runs.
            captured_ = nullptr;
            ReleaseMouse();
        }
        delete child; // removes itself from the children
    }
    if (focusDeleted) window->focus_ = nullptr;
    placementOffsetX = placementOffsetY = 0;
    hovered_ = captured_ = nullptr;
    if (window == this) focus_ = nullptr;
    // Only the default buttons go: a window stays first in its own list, or it could no longer
    // be moved or resized by the mouse once its children were rebuilt.
    const bool keepSelf = isWindow && !defaults_.empty() && defaults_.front() == this;
    std::vector<ZControl*>().swap(defaults_);
    if (keepSelf) defaults_.push_back(this);
    return focusDeleted;
}

void ZControl::ReleaseStyleData() {
    ZWindowLock lock(this, true);
    if (!hasStyleData) return;
    hasStyleData = false;
    if (ZStyle* style = GetStyle()) {
        if (ZRenderer* renderer = style->GetControlRenderer(this)) renderer->ReleaseControlData(this);
        style->OnControlDestroyed(this);
    }
    for (ZControl* child : children_)
        child->ReleaseStyleData();
}

bool ZControl::IsEffectivelyEnabled() {
    ZWindowLock lock(this, false);
    // The walk tests the nearest window and stops there, so a disabled parent of that window does
    // not disable this control.
    for (ZControl* c = this; c; c = c->isWindow ? nullptr : c->parent_)
        if (!c->enabled) return false;
    return true;
}

uint8_t ZControl::GetState() {
    ZWindowLock lock(this, false);
    uint8_t state = 0;
    // This takes the window lock again, so the lock must allow nesting on one thread. An enabled,
    // focused control that shows hover under the mouse gets 1 + 2 + 4 = 7.
    if (IsEffectivelyEnabled()) state |= 1;
    if (GetWindow()->focus_ == this) state |= 2;
    if (showsHover && mouseOver) state |= 4;
    if (showsPressed && leftPressed) state |= 8;
    return state;
}

void ZControl::Paint(ZDrawerToZBitmap& drawer) {
    // A window with a background bitmap is painted from it alone, unscaled at the top left; the
    // style is not asked.
    if (isWindow && backgroundBitmap) {
        ZBitmap& b = *backgroundBitmap;
        drawer.BitBlt({0, 0, b.GetWidth() - 1, b.GetHeight() - 1}, b, 0, 0, 255, ZColorOp::Copy);
        return;
    }
    if (ZStyle* style = GetStyle()) style->DrawControl(this, drawer);
}

// The first matching case wins: overlay, layout member, then ordinary child. For the last, an
// offset of 5, a posX of 10 and a parent client area starting at 8 give 23.
int32_t ZControl::GetWindowX() {
    if (overlay) return posX;
    if (layoutMember) return absolute ? posX : placementOffsetX + posX;
    if (parent_ && !isWindow) return placementOffsetX + posX + parent_->clientRect.left;
    return placementOffsetX + posX;
}

// The cases must stay the same as in GetWindowX, or the two coordinates would be counted from
// different origins.
int32_t ZControl::GetWindowY() {
    if (overlay) return posY;
    if (layoutMember) return absolute ? posY : placementOffsetY + posY;
    if (parent_ && !isWindow) return placementOffsetY + posY + parent_->clientRect.top;
    return placementOffsetY + posY;
}
