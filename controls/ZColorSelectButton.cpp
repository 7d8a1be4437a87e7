#include "controls/ZColorSelectButton.h"

#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"

ZColorSelectButton::ZColorSelectButton(ZControl* parent, const ZString& name,
                                       const ZBoundValue<ZColor>& color)
    : ZButton(parent, name) {
    SetContentQuiet(ZContentRef(ZString(), 24));
    BindColor(color);
}

void ZColorSelectButton::BindColor(const ZBoundValue<ZColor>& color) {
    bool changed;
    {
        ZWindowLock window(this, true);
        const ZColor before = *color_;
        ZColor* const was = color_;
        // Bound: the outside colour; copied: the value into the colour in use; empty: the own one.
        if (color.IsBound())
            color_ = color.target;
        else if (color.assigned)
            *color_ = color.copy;
        else
            color_ = &own_;
        changed = color_ != was || !(before == *color_);
    }
    if (changed) Invalidate();
}

ZColor ZColorSelectButton::GetColor() {
    ZWindowLock window(this, false);
    return *color_;
}

void ZColorSelectButton::SetColor(ZColor color) {
    {
        ZWindowLock window(this, true);
        *color_ = color;
    }
    Invalidate();
    PostChange();
}

void ZColorSelectButton::GetContentSize(int32_t& width, int32_t& height) {
    width = StyleScaleX(32);
    height = StyleScaleY(16);
}

void ZColorSelectButton::PaintContent(ZDrawerToZBitmap& drawer) {
    const ZRect r = GetContentRect();
    ZColor frame;
    GetColor(frame, 1);
    drawer.Rectangle(ZRect{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4}, frame, ZColorOp::Alphablend);
    const ZColor c = GetColor();
    drawer.FillRectangle(ZRect{r.left + 5, r.top + 5, r.right - 5, r.bottom - 5},
                         ZColor(c.r, c.g, c.b, frame.a), ZColorOp::Alphablend);
}

int32_t ZColorSelectButton::GetCursorAt(int32_t, int32_t, ZCursor*&) {
    return 4; // "link"
}
