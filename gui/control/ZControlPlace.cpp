// Placing a control tree and the sizes it derives from its children (the layouts add the plastic
// aspect size, the minimal-size rules of each layout kind and the adapted sizes).

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZWindowSystemHooks.h"
#include "gui/ZWindows.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"
#include "gui/win32/ZWindowSystemMSWindows.h"

namespace {

// Edges are inclusive, and a missing overlap is not clamped: {0,0,9,9} and {20,0,29,9} give
// {20,0,9,9}, with right below left.
ZRect Intersect(const ZRect& a, const ZRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

} // namespace

// Starts from the whole control at its own origin, then lets the style and the decoration adjust
// both rectangles. The result is the area before layouts; ComputeLayout cuts it down afterwards.
void ZControl::ComputeClientRect() {
    ZWindowLock lock(this, true);
    const ZRect r = GetRect();
    ZRect content{0, 0, r.right - r.left, r.bottom - r.top};
    ZRect client = content;
    if (ZStyle* style = GetStyle()) style->GetClientRect(this, content, client);
    AddDecorationSize(content, client);
    contentRect = content;
    clientRect = client;
    fullClientRect = client;
}

// A window or a parentless control is its own origin. Any other control adds its position to the
// parent's stored one, so the parent has to be computed first; PlaceTree keeps that order.
void ZControl::ComputeWindowPosition() {
    ZWindowLock lock(this, true);
    if (!parent_ || isWindow) {
        windowPosX = windowPosY = 0;
        return;
    }
    const ZPoint at = GetPosition();
    windowPosX = parent_->windowPosX + at.x;
    windowPosY = parent_->windowPosY + at.y;
}

void ZControl::ComputeLayout() {
    ZWindowLock lock(this, true);
    ComputeClientRect();
    ComputeWindowPosition();
    if (ZStyle* style = GetStyle())
        for (ZControl* child : children_)
            if (child->collapsed) {
                // Stored before the layouts run, so the folded sizes are current when Arrange is
                // called.
                style->GetCollapsedSize(child, child->collapsedSizeX, child->collapsedSizeY);
            }
    const ZRect content = contentRect;
    ZRect client = clientRect;
    // Keeps the area as it was before the layouts took their share. Place clips layout members to
    // it and other children to the remaining clientRect.
    fullClientRect = client;
    // Each layout receives what the one before it left over, so the order in layouts_ decides who
    // gets space first.
    for (ZLayout* layout : layouts_)
        client = layout->Arrange(this, client);
    clientRect = client;
    contentRect = Intersect(content, client);
    if (overlayControl_) overlayControl_->PlaceInCell(clientRect);
}

// Reads the parent's client and visible rectangles, so the parent must have been placed already.
void ZControl::Place() {
    if (captionType != 0 && (captionButtons & HelpButton) && !useParentHelp) PruneHelpButton();
    if (ZStyle* style = GetStyle()) {
        style->OnControlPlaced(this);
        if (ZRenderer* renderer = style->GetControlRenderer(this)) renderer->PrepareControl(this);
    }
    hasStyleData = true;
    ComputeLayout();

    const ZRect r = GetRect();
    if (!parent_ || isWindow) {
        visibleRect = {0, 0, r.right - r.left, r.bottom - r.top};
        return;
    }
    // In the parent's coordinates first, then moved into the control's own.
    const int32_t x = GetWindowX(), y = GetWindowY();
    ZRect v{x, y, x + r.right - r.left, y + r.bottom - r.top};
    // An overlay may cover the parent's border and layout areas, but the next step still clips it
    // to what is visible of the parent.
    if (!overlay) v = Intersect(v, layoutMember ? parent_->fullClientRect : parent_->clientRect);
    v = Intersect(v, parent_->visibleRect);
    // With x = 50 and a width of 100, v runs from 50 to 149; a parent visible up to 120 cuts it,
    // and the stored right edge becomes 120 - 50 = 70.
    visibleRect = {v.left - x, v.top - y, v.right - x, v.bottom - y};
}

ZPoint ZControl::GetPosition() {
    ZWindowLock lock(this, false);
    return {GetWindowX(), GetWindowY()};
}

ZRect ZControl::GetContentRect() {
    ZWindowLock lock(this, false);
    // The style adjusts a copy, so repeated calls do not pile up changes in contentRect.
    ZRect r = contentRect;
    if (ZStyle* style = GetStyle()) style->AdjustContentRect(this, r);
    return r;
}

bool ZControl::IsOnCaption(int32_t x, int32_t y) {
    ZWindowLock lock(this, false);
    ZStyle* style = GetStyle();
    return style && style->IsOnCaption(this, x, y);
}

// Per axis, a positive ratio or a plastic control fills the cell inside its borders; otherwise the
// control keeps its size and is aligned, centred by default. In a cell from 0 to 99, a border of 5
// gives position 5 and size 90, while a centred width of 40 lands at 30.
void ZControl::PlaceInCell(const ZRect& cell) {
    {
        ZWindowLock lock(this, true);
        const ZRect r = GetRect();
        const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
        if (layoutRatioX > 0 || plastic) {
            posX = cell.left + layoutBorderX;
            sizeX = cell.right - 2 * layoutBorderX - cell.left + 1;
        } else {
            if (placement & PlaceLeft)
                posX = cell.left + layoutBorderX;
            else if (placement & PlaceRight)
                posX = cell.right - w - layoutBorderX;
            else
                posX = cell.left + (cell.right - cell.left + 1 - w) / 2;
            sizeX = w;
        }
        if (layoutRatioY > 0 || plastic) {
            posY = cell.top + layoutBorderY;
            // A collapsed control keeps its stored height, so the full one is still there when it
            // is expanded.
            if (!collapsed) sizeY = cell.bottom - 2 * layoutBorderY - cell.top + 1;
        } else {
            if (placement & PlaceTop)
                posY = cell.top + layoutBorderY;
            else if (placement & PlaceBottom)
                posY = cell.bottom - h - layoutBorderY;
            else
                posY = cell.top + (cell.bottom - cell.top + 1 - h) / 2;
            if (!collapsed) sizeY = h;
        }
        // Derived from posX and posY, so it has to follow their change.
        ComputeWindowPosition();
    }
}

void ZControl::GetWorkArea(ZRect& area, ZControl* control) {
    if (control) {
        control->GetWorkArea(area);
        return;
    }
    // With inclusive edges this is an empty area: -1 - 0 + 1 gives a width of 0.
    if (!ZGetWorkArea(area)) area = {0, 0, -1, -1};
}

void ZControl::GetWindowWorkArea(ZRect& area) {
    GetWorkArea(area, GetWindow());
}

// Moves the whole window that holds this control, within the work area found for the given point.
// Without a window system nothing changes.
void ZControl::MoveOnScreen(int32_t x, int32_t y) {
    ZWindowLock lock(this, true);
    ZWindowSystemMSWindows* ws = nullptr;
    if (ZWindows* root = ZWindows::GetLiveRoot()) ws = root->GetWindowSystem();
    if (!ws) return;
    ZControl* window = GetWindow();
    ZRect area{0, 0, -1, -1};
    const ZPoint point{x, y};
    ws->GetWorkArea(area, &point);
    const ZRect r = window->GetRect();
    const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    // The left limit is applied last, so a window wider than the area keeps its left edge in view.
    // In an area from 0 to 1919, a width of 400 limits x to 1520.
    x = std::max(std::min(x, area.right - w + 1), area.left);
    y = std::max(std::min(y, area.bottom - h + 1), area.top);
    if (window->hasSystemWindow) ws->SetPosition(window, {x, y});
    window->posX = x;
    window->posY = y;
}

// Centres over the work area of the owner's window, or the general one without an owner. The
// position is stored even when there is no system window to move.
void ZControl::CenterOnOwner() {
    ZWindowLock lock(this, false);
    ZControl* window = GetWindow();
    ZRect area{0, 0, -1, -1};
    GetWorkArea(area, window->owner_ ? window->owner_->GetWindow() : nullptr);
    const ZRect r = window->GetRect();
    const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    const ZPoint at{(area.left + area.right) / 2 - w / 2, (area.top + area.bottom) / 2 - h / 2};
    ZWindowSystemMSWindows* ws = nullptr;
    if (ZWindows* root = ZWindows::GetLiveRoot()) ws = root->GetWindowSystem();
    if (ws && window->hasSystemWindow) ws->SetPosition(window, at);
    window->posX = at.x;
    window->posY = at.y;
}

void ZControl::PlaceTree() {
    ZWindowLock lock(this, true);
    Place();
    placed = true;
    // A copy, so that a change to children_ during placement cannot invalidate the loop. Hidden
    // children are skipped with their whole subtree; SetVisible places them when they are shown.
    const std::vector<ZControl*> children = children_;
    for (ZControl* child : children)
        if (child->visible) child->PlaceTree();
}

void ZControl::ApplyDefaultSizes() {
    ZWindowLock lock(this, true);
    if (layoutMember && useDefaultSize)
        if (ZStyle* style = GetStyle()) {
            const ZPoint size = style->GetDefaultSize(this);
            sizeX = size.x;
            sizeY = size.y;
        }
    // Children are visited even when this control keeps its own size, hidden ones included.
    for (ZControl* child : children_)
        child->ApplyDefaultSizes();
}
