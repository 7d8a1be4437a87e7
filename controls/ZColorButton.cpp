/*
 * Shows and changes one colour through a pointer that leads either to the button's own storage or
 * to a variable elsewhere. Painting, loading and setting all go through that pointer under the
 * window lock, so a new value lands in the outside variable while one is bound.
 */
#include "controls/ZColorButton.h"

#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "io/ZXmlItem.h"

ZColorButton::ZColorButton(ZControl* parent, const ZString& name, const ZBoundValue<ZColor>& color)
    : ZButton(parent, name) {
    SetContentQuiet(ZContentRef(ZString(), 24));
    BindColor(color);
}

void ZColorButton::BindColor(const ZBoundValue<ZColor>& color) {
    bool changed = false;
    {
        ZWindowLock window(this, true);
        if (color.IsBound()) {
            // Compares addresses, so binding again to the variable in use repaints nothing, even
            // if its value has changed since. Only the pointer is kept: the variable has to
            // outlive the binding.
            changed = color_ != color.target;
            color_ = color.target;
        } else if (color.assigned) {
            // A copied value goes into the colour in use, outside or own.
            changed = !(*color_ == color.copy);
            *color_ = color.copy;
        } else {
            changed = color_ != &own_;
            color_ = &own_;
        }
    }
    if (changed) Invalidate();
}

ZColor ZColorButton::GetColor() {
    ZWindowLock window(this, false);
    return *color_;
}

void ZColorButton::SetColor(ZColor color) {
    {
        ZWindowLock window(this, true);
        *color_ = color;
    }
    // The write lock's scope has ended here. BindColor repaints too but posts no change event, so
    // loading a colour is not reported as a choice.
    Invalidate();
    PostChange();
}

void ZColorButton::GetContentSize(int32_t& width, int32_t& height) {
    width = StyleScaleX(32);
    height = StyleScaleY(16);
}

void ZColorButton::PaintContent(ZDrawerToZBitmap& drawer) {
    const ZRect r = GetContentRect();
    ZColor frame;
    GetColor(frame, 1);
    drawer.Rectangle(ZRect{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4}, frame, ZColorOp::Alphablend);
    const ZColor c = GetColor();
    // One pixel inside the frame: a 32 by 16 content at the origin gives the frame 4, 4, 28, 12
    // and the fill 5, 5, 27, 11.
    drawer.FillRectangle(ZRect{r.left + 5, r.top + 5, r.right - 5, r.bottom - 5},
                         ZColor(c.r, c.g, c.b, frame.a), ZColorOp::Alphablend);
}

int32_t ZColorButton::GetCursorAt(int32_t, int32_t, ZCursor*&) {
    return 4; // "link"
}

bool ZColorButton::ParseHexColor(const ZString& text, ZColor& color) {
    const int32_t n = text.GetLength();
    // "#ff0000" has 7 characters and fails here, before the output is touched.
    if (n != 6 && n != 8) return false;
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    color = ZColor::ParseHex(text);
    return true;
}

void ZColorButton::LoadFromXml(ZXmlItem& item) {
    ZButton::LoadFromXml(item);
    const ZString key("color");
    ZColor color;
    if (item.HasAttribute(key) && ParseHexColor(item.GetAttribute(key, ZString()), color))
        BindColor(ZBoundValue<ZColor>(color));
}

void ZColorButton::LoadState(ZXmlItem& item) {
    ZWindowLock window(this, true);
    ZButton::LoadState(item);
    ZColor color;
    // GetColor and BindColor lock the window again inside the lock held here, so the window lock
    // has to allow nesting on one thread.
    if (ParseHexColor(item.GetAttribute(ZString("color"), GetColor().ToHexText()), color))
        BindColor(ZBoundValue<ZColor>(color));
}
