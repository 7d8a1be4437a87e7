/*
 * Controls are painted through cached bitmaps here, one for each control of a type other than
 * empty that gets drawn. A change is first merged into the pending rectangle of the control, and
 * for an empty control also into that of the ancestor whose cache it shares. DrawControl then
 * sizes the cache, lays the ancestor's picture under the area, lets the control paint over it
 * through a style-backed drawer, and copies the result to the window's drawer if one is set. Since
 * a child starts from its ancestor's cache, ancestors have to be drawn before their children.
 */
#include "gui/control/ZRenderer.h"

#include <algorithm>

#include "graphics/ZBitmap.h"
#include "graphics/ZColorOp.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZStyle.h"

namespace {

// Edges are inclusive, so {0,0,0,0} is one pixel and {0,0,-1,-1} is empty.
bool IsEmpty(const ZRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

// The nearest ancestor whose type is not "empty", with the control's offset in it (the window
// positions of the control and of every ancestor passed added up); null when there is none.
ZControl* CachedAncestor(ZControl* control, int32_t& dx, int32_t& dy) {
    // The offsets are added to, not set, so callers start them at 0. A control at (3,4) in an
    // empty panel at (10,20) inside a framed one yields the framed panel with dx 13, dy 24. On a
    // null result they hold partial sums of no use.
    for (ZControl* c = control; c->GetParent(); c = c->GetParent()) {
        dx += c->GetWindowX();
        dy += c->GetWindowY();
        if (c->GetParent()->controlType != ZControl::TypeEmpty) return c->GetParent();
    }
    return nullptr;
}

} // namespace

// --- The style drawer ---

ZDrawerUsingStyle::ZDrawerUsingStyle(ZControl* control, ZStyle* style, ZBitmap* target, bool useGDI)
    : ZDrawerToZBitmap(target, useGDI), control_(control), style_(style) {
    if (control && style && control->textShadows) SetTextShadowLevel(style->GetTextShadowAlpha(control));
}

// Without a state of its own the drawer asks the control again on each call, so a change during
// painting shows in later lookups.
uint8_t ZDrawerUsingStyle::GetState() {
    if (ownState_) return state_;
    return control_ ? control_->GetState() : 0;
}

ZBitmap* ZDrawerUsingStyle::GetIcon(int32_t index) {
    return style_ ? style_->GetIcon(index, control_, GetState()) : nullptr;
}

ZBitmap* ZDrawerUsingStyle::GetStdBitmap(int32_t index) {
    return style_ ? style_->GetStdBitmap(index, control_, GetState()) : nullptr;
}

ZFont* ZDrawerUsingStyle::GetFont(int32_t index) {
    if (!style_) return nullptr;
    if (index == -1) index = control_ ? control_->fontIndex : 0;
    return style_->GetFont(index, control_, GetState());
}

ZColor ZDrawerUsingStyle::GetColor(int32_t index) {
    // Opaque black stays the answer when there is no style to fill in a colour.
    ZColor color(0, 0, 0, 255);
    if (style_) style_->GetControlColor(color, index, control_, GetState());
    return color;
}

int32_t ZDrawerUsingStyle::GetMetric(int32_t index) {
    return style_ ? style_->GetMetric(index) : 0;
}

int32_t ZDrawerUsingStyle::GetContentAlpha() {
    return GetMetric(GetState() & 1 ? 10 : 11);
}

int32_t ZDrawerUsingStyle::ScaleX(int32_t value) {
    return style_ ? style_->ScaleX(value) : value;
}

int32_t ZDrawerUsingStyle::ScaleY(int32_t value) {
    return style_ ? style_->ScaleY(value) : value;
}

// --- The renderer ---

bool ZRenderer_ZBitmap::AddToPending(ZControl* control, const ZRect& r) {
    ZRect& p = control->pendingRect;
    if (r.left >= p.left && r.top >= p.top && r.right <= p.right && r.bottom <= p.bottom) return false;
    if (IsEmpty(p)) {
        p = r;
    } else if (!IsEmpty(r)) {
        // The union is a bounding box and may cover pixels nobody asked for: {0,0,9,9} with
        // {20,5,29,14} becomes {0,0,29,14}.
        p = {std::min(p.left, r.left), std::min(p.top, r.top), std::max(p.right, r.right),
             std::max(p.bottom, r.bottom)};
    }
    control->pendingPaint = true;
    return true;
}

bool ZRenderer_ZBitmap::AddPendingRect(ZControl* control, const ZRect& rect) {
    // A rectangle already pending here is not passed to the ancestor again.
    if (!AddToPending(control, rect)) return false;
    if (control->controlType != ZControl::TypeEmpty) return true;
    int32_t dx = 0, dy = 0;
    if (ZControl* up = CachedAncestor(control, dx, dy)) {
        const ZRect& v = up->visibleRect;
        // Moved into the ancestor's coordinates, then cut to its visible part: with dx 10, dy 20,
        // {0,0,4,4} becomes {10,20,14,24}.
        const ZRect moved{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
        const ZRect clipped{std::max(moved.left, v.left), std::max(moved.top, v.top),
                            std::min(moved.right, v.right), std::min(moved.bottom, v.bottom)};
        AddToPending(up, clipped);
    }
    return true;
}

ZBitmap* ZRenderer_ZBitmap::GetControlBitmap(ZControl* control) {
    return reinterpret_cast<ZBitmap*>(control->GetSystemData().Lookup(ZCachedBitmapTag));
}

void ZRenderer_ZBitmap::DrawControl(ZControl* control, const ZRect& rect) {
    if (control->controlType == ZControl::TypeEmpty) return;
    const ZRect own = control->GetRect();
    int32_t width = own.right - own.left + 1, height = own.bottom - own.top + 1;
    // Only what the control can show is cached: once placed, the cache ends where its visible
    // part ends, so a child far larger than its window costs the window's size.
    const ZRect& v = control->visibleRect;
    if (!IsEmpty(v)) {
        // Only the right and bottom are cut, so cache and control coordinates stay the same. A
        // control 1000 wide with v.right 299 gets a cache 300 wide.
        width = std::min(width, v.right + 1);
        height = std::min(height, v.bottom + 1);
    }
    if (width <= 0 || height <= 0) return;
    ZBitmap* cache = GetControlBitmap(control);
    if (cache && (cache->GetWidth() != width || cache->GetHeight() != height)) {
        FreeControlBitmap(control);
        cache = nullptr;
    }
    if (!cache) {
        auto* made = new ZBitmap(width, height, true);
        made->FillSolid({0, 0, width - 1, height - 1}, ZColor(0xFF000000u));
        // On success the control's table keeps the bitmap under the tag; on failure it still
        // belongs to this function, which deletes it.
        if (control->GetSystemData().Set(ZCachedBitmapTag, 2,
                                         reinterpret_cast<intptr_t>(static_cast<ZObject*>(made))) < 0) {
            delete made;
            return;
        }
        cache = made;
    }
    const ZRect area{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width - 1),
                     std::min(rect.bottom, height - 1)};
    if (IsEmpty(area)) return;
    ZStyle* style = control->GetStyle();
    if (!style && owner_) style = owner_->GetDefaultStyle();
    ZDrawerUsingStyle drawer(control, style, cache, drawerByte != 0);
    drawer.SetClipRect(area);
    // The background: the nearest cached ancestor's picture under the control, or black.
    if (control->GetParent()) {
        // The offset turns an area position into one in the ancestor's cache: left 5 with dx 10
        // reads from column 15.
        int32_t dx = 0, dy = 0;
        if (ZControl* up = CachedAncestor(control, dx, dy))
            if (ZBitmap* below = GetControlBitmap(up))
                drawer.BitBlt(area, *below, area.left + dx, area.top + dy, 255, ZColorOp::Copy);
    } else if (control->controlType != ZControl::TypeWindow && clearFlag) {
        drawer.FillRectangle(area, ZColor(0xFF000000u), ZColorOp::Copy);
    }
    control->Paint(drawer);
    if (!control->collapsed) control->PaintContent(drawer);
    if (!windowDrawer_) return;
    int32_t wx = 0, wy = 0;
    // The window's own position is left out because the back buffer starts at its corner. A child
    // at (10,20) in a panel at (5,5) lands at (15,25).
    for (ZControl* c = control; c->GetParent() && !c->IsWindow(); c = c->GetParent()) {
        wx += c->GetWindowX();
        wy += c->GetWindowY();
    }
    windowDrawer_->BitBlt({area.left + wx, area.top + wy, area.right + wx, area.bottom + wy}, *cache,
                          area.left, area.top, 255, ZColorOp::Copy);
}

ZDrawerToZBitmap* ZRenderer_ZBitmap::LendDrawer(ZControl* control) {
    ZStyle* style = control->GetStyle();
    if (!style && owner_) style = owner_->GetDefaultStyle();
    // The drawer has no target bitmap yet and is the borrower's until it goes back through
    // ReturnDrawer, which deletes it.
    return new ZDrawerUsingStyle(control, style, nullptr, drawerByte != 0);
}

void ZRenderer_ZBitmap::FreeControlBitmap(ZControl* control) {
    control->GetSystemData().Release(ZCachedBitmapTag);
}

ZControlDrawerGuard::~ZControlDrawerGuard() {
    if (!drawer_) return;
    // The renderer is looked up through the control's current style when the guard ends.
    ZStyle* style = control_ ? control_->GetStyle() : nullptr;
    if (ZRenderer* renderer = style ? style->GetControlRenderer(control_) : nullptr)
        renderer->ReturnDrawer(drawer_);
}
