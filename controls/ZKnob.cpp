/*
 * Paints and measures a label above a value text to the right of a dial, and passes input to the
 * inherited dial handling. IsInLabel decides for OnEvent and GetCursorAt alike whether the texts
 * are hit, so pointer and click agree. Methods that need both the window lock and the content lock
 * take the window lock first; new code has to keep that order to avoid a deadlock.
 */
#include "controls/ZKnob.h"

#include <algorithm>

#include "controls/ZBorrowedDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "values/ZValue.h"

ZKnob::ZKnob(ZControl* parent, const ZString& name, ZValue* v, bool ownsValue)
    : ZControlValue(parent, name, v, ownsValue) {
    controlType = 11;
    flags = uint8_t(flags & ~RelativeDrag);
    layoutRatioX = 100;
    layoutRatioY = 0;
    SetDefaultSize();
    // ZKnob::OnShown is out of reach while the base constructor runs, so a given value is brought
    // up to date here.
    if (GetValue()) Actualise();
}

ZKnob::~ZKnob() = default;

void ZKnob::OnShown() {
    valuePosition = GetValue() ? GetValue()->Get01() : 0;
}

void ZKnob::SetLabel(const ZContentRef& content) {
    {
        ZWindowLock window(this, true);
        std::lock_guard<std::recursive_mutex> hold(GetContentLock());
        label_ = content;
        AdjustContent(label_);
        // Detach gives the knob a copy of its own, so setting the flags does not alter content the
        // caller shares.
        if (!label_.IsEmpty()) label_.Detach().textFlags = 25;
    }
    Invalidate();
}

ZContentRef ZKnob::GetLabel() const {
    std::lock_guard<std::recursive_mutex> hold(GetContentLock());
    return label_;
}

bool ZKnob::IsInLabel(int32_t x, int32_t y) {
    const ZRect r = GetContentRect();
    // With a height of 40 the label begins at x = 41 at the earliest; the edges of the content
    // rectangle count as inside.
    return x > sizeY && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

int32_t ZKnob::OnEvent(ZSystemEvent& event) {
    const ZPoint p = LocalPoint(event);
    const bool onText = event.IsMouse() && IsInLabel(p.x, p.y);
    return HandleDialEvent(event, (event.state & Shift) || onText);
}

int32_t ZKnob::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    return DialCursor((GetMouseKeysState() & Shift) || IsInLabel(x, y));
}

void ZKnob::GetContentSize(int32_t& width, int32_t& height) {
    ZWindowLock window(this, false);
    std::lock_guard<std::recursive_mutex> hold(GetContentLock());
    Actualise();
    ZControlContent::GetContentSize(width, height);
    // The label is measured in bold (font 1).
    const int32_t font = fontIndex;
    // The member is changed only for the measurement and put back on both ways out, the throwing
    // one included.
    fontIndex = 1;
    ZPoint label;
    try {
        ZBorrowedDrawer borrowed(this);
        label = ZContentNaturalSize(label_, borrowed.Get());
    } catch (...) {
        fontIndex = font;
        throw;
    }
    fontIndex = font;
    width = std::max(width, label.x);
    height = std::max(height, label.y);
}

void ZKnob::PaintContent(ZDrawerToZBitmap& drawer) {
    ZWindowLock window(this, false);
    std::lock_guard<std::recursive_mutex> hold(GetContentLock());
    // Right of the dial, a square of the control's height.
    ZRect r = GetContentRect();
    r.left = std::max(r.left, sizeY);
    if (r.right < r.left || r.bottom < r.top) return;
    // Rows 0 to 39 split at 20: label 0 to 19, value 20 to 39. With an odd height the extra row
    // goes to the value.
    const int32_t middle = r.top + (r.bottom - r.top + 1) / 2;
    if (const ZContentData* label = label_.Get()) {
        // The title is bold unless the control has a font of its own.
        const int32_t font = fontIndex;
        if (fontIndex == 0) fontIndex = 1;
        try {
            label->Draw(label_, drawer, {r.left, r.top, r.right, middle - 1});
        } catch (...) {
            fontIndex = font;
            throw;
        }
        fontIndex = font;
    }
    const ZContentRef value = GetContent();
    if (const ZContentData* data = value.Get())
        data->Draw(value, drawer, {r.left, middle, r.right, r.bottom});
}
