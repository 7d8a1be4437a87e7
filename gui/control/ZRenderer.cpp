#include "gui/control/ZRenderer.h"

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZStyle.h"

namespace {

bool IsEmpty(const ZRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

} // namespace

// --- The style drawer ---

ZBitmap* ZDrawerUsingStyle::GetIcon(int32_t index) {
    return style_ ? style_->GetStdIcon(index) : nullptr;
}

ZBitmap* ZDrawerUsingStyle::GetStdBitmap(int32_t index) {
    return style_ ? style_->GetStdBitmap(index) : nullptr;
}

ZFont* ZDrawerUsingStyle::GetFont(int32_t index) {
    if (!style_) return nullptr;
    return style_->GetFont(index == -1 && control_ ? control_->fontIndex : index, GetState());
}

ZColor ZDrawerUsingStyle::GetColor(int32_t index) {
    ZColor color(0, 0, 0, 255);
    if (style_) style_->GetControlColor(color, index, control_, GetState());
    return color;
}

int32_t ZDrawerUsingStyle::GetMetric(int32_t index) {
    return style_ ? style_->GetMetric(index) : 0;
}

int32_t ZDrawerUsingStyle::GetContentAlpha() {
    const bool enabled = control_ && control_->IsEffectivelyEnabled();
    return GetMetric(enabled ? 10 : 11);
}

int32_t ZDrawerUsingStyle::ScaleX(int32_t value) {
    return style_ ? style_->ScaleX(value) : value;
}

int32_t ZDrawerUsingStyle::ScaleY(int32_t value) {
    return style_ ? style_->ScaleY(value) : value;
}

uint8_t ZDrawerUsingStyle::GetState() {
    return control_ ? control_->GetState() : 0;
}

// --- The renderer ---

bool ZRenderer_ZBitmap::AddToPending(ZControl* control, const ZRect& r) {
    ZRect& p = control->pendingRect;
    if (r.left >= p.left && r.top >= p.top && r.right <= p.right && r.bottom <= p.bottom) return false;
    if (IsEmpty(p)) {
        p = r;
    } else if (!IsEmpty(r)) {
        p = {std::min(p.left, r.left), std::min(p.top, r.top), std::max(p.right, r.right),
             std::max(p.bottom, r.bottom)};
    }
    control->pendingPaint = true;
    return true;
}

bool ZRenderer_ZBitmap::AddPendingRect(ZControl* control, const ZRect& rect) {
    if (!AddToPending(control, rect)) return false;
    if (control->controlType != ZControl::TypeEmpty) return true;
    int32_t dx = 0, dy = 0;
    for (ZControl* c = control; c->GetParent(); c = c->GetParent()) {
        dx += c->GetWindowX();
        dy += c->GetWindowY();
        ZControl* up = c->GetParent();
        if (up->controlType == ZControl::TypeEmpty) continue;
        const ZRect& v = up->visibleRect;
        const ZRect moved{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
        const ZRect clipped{std::max(moved.left, v.left), std::max(moved.top, v.top),
                            std::min(moved.right, v.right), std::min(moved.bottom, v.bottom)};
        AddToPending(up, clipped);
        break;
    }
    return true;
}

void ZRenderer_ZBitmap::DrawControl(ZControl*, const ZRect&) {}

ZDrawerToZBitmap* ZRenderer_ZBitmap::LendDrawer(ZControl* control) {
    ZStyle* style = control->GetStyle();
    if (!style && owner_) style = owner_->GetDefaultStyle();
    return new ZDrawerUsingStyle(control, style, nullptr, drawerByte != 0);
}

void ZRenderer_ZBitmap::FreeControlBitmap(ZControl* control) {
    control->GetSystemData().Release(ZCachedBitmapTag);
}
