/*
 * Shows and edits hue, saturation and value through two bitmaps: the mode names the component of
 * the bar, and the square spreads the other two. OnEvent turns mouse positions into SetFromSquare
 * or SetFromBar, which store the components, render the bitmap that depends on them and post a
 * change. SetColor and SetMode render both bitmaps and post nothing. PaintContent only copies the
 * bitmaps and draws the markers, so a changed component has to be rendered before the repaint is
 * requested.
 */
#include "editors/color/ZColorEditorField.h"

#include <algorithm>

#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/control/ZStyle.h"

namespace {
// Lets a drag run past the edges: 300 becomes 255 and -20 becomes 0, where a bare cast would wrap.
uint8_t Component(int32_t v) {
    return uint8_t(std::clamp(v, 0, 255));
}

ZColor Hsv(uint8_t h, uint8_t s, uint8_t v) {
    ZColor c(0, 0, 0, 255);
    c.SetHSV(h, s, v);
    return c;
}
} // namespace

ZColorEditorField::ZColorEditorField(ZControl* parent, const ZString& name) : ZControl(parent, name) {
    square.SetSize(SquareSize, SquareSize);
    bar.SetSize(BarWidth, SquareSize);
    RenderBar();
    RenderSquare();
}

ZColor ZColorEditorField::GetColor() {
    ZWindowLock window(this, false);
    return Hsv(hue, saturation, value);
}

void ZColorEditorField::SetColor(ZColor color) {
    {
        ZWindowLock window(this, true);
        uint8_t h, s, v;
        color.GetHSV(h, s, v);
        value = v;
        // Grey sets saturation to 0 but keeps the hue, and black keeps both, so the markers do not
        // jump when a colour lacks these components.
        if (v != 0) {
            saturation = s;
            if (s != 0) hue = h;
        }
        RenderBar();
        RenderSquare();
    }
    Invalidate();
}

void ZColorEditorField::SetMode(int32_t newMode) {
    // Anything else is refused, because the rendering code treats every mode that is not HueBar or
    // SaturationBar as ValueBar.
    if (newMode < HueBar || newMode > ValueBar) return;
    {
        ZWindowLock window(this, true);
        mode = newMode;
        RenderBar();
        RenderSquare();
    }
    Invalidate();
}

void ZColorEditorField::RenderBar() {
    ZWindowLock window(this, false);
    for (int32_t i = 0; i < 256; ++i) {
        const uint8_t k = uint8_t(i);
        // The hue bar uses full saturation and value, so it looks the same for every colour; the
        // other two bars depend on the remaining components and must be rendered when those
        // change.
        const ZColor c = mode == HueBar          ? Hsv(k, 255, 255)
                         : mode == SaturationBar ? Hsv(hue, k, value)
                                                 : Hsv(hue, saturation, k);
        // The highest number is on top: 255 goes to row 0 and 0 to row 255.
        ZColor* row = bar.GetRow(255 - i);
        for (int32_t x = 0; x < BarWidth; ++x)
            row[x] = c;
    }
    BitmapChanged(bar);
}

void ZColorEditorField::RenderSquare() {
    ZWindowLock window(this, false);
    for (int32_t y = 0; y < SquareSize; ++y) {
        ZColor* row = square.GetRow(y);
        // This cast and the one of x hold only while SquareSize is 256; a larger square would wrap
        // round and repeat its colours.
        const uint8_t up = uint8_t(255 - y);
        for (int32_t x = 0; x < SquareSize; ++x) {
            const uint8_t k = uint8_t(x);
            row[x] = mode == HueBar          ? Hsv(hue, k, up)
                     : mode == SaturationBar ? Hsv(k, saturation, up)
                                             : Hsv(k, up, value);
        }
    }
    BitmapChanged(square);
}

void ZColorEditorField::BitmapChanged(ZBitmap& bitmap) {
    if (ZStyle* style = GetStyle())
        if (ZRenderer* renderer = style->GetControlRenderer(this)) renderer->UpdateBitmap(bitmap);
}

void ZColorEditorField::GetContentSize(int32_t& width, int32_t& height) {
    width = BarLeft + BarWidth + 16;
    height = SquareSize;
}

void ZColorEditorField::PaintContent(ZDrawerToZBitmap& drawer) {
    ZWindowLock window(this, false);
    const ZRect r = GetContentRect();
    drawer.BitBlt(ZRect{r.left, r.top, r.left + SquareSize - 1, r.top + SquareSize - 1}, square, 0, 0, 255,
                  ZColorOp::Copy);
    // Must match the axes of RenderSquare. In HueBar mode, saturation 200 and value 255 put the
    // circle at column 200 of the top row.
    const int32_t px = mode == HueBar ? saturation : hue;
    const int32_t py = mode == ValueBar ? saturation : value;
    // The pixel below the marker decides its colour: black on a light one, white on a dark one.
    const ZColor under = square.GetRow(255 - py)[px];
    drawer.Circle(r.left + px, r.top + 255 - py, 4,
                  IsLight(under) ? ZColor(0, 0, 0, 255) : ZColor(255, 255, 255, 255), ZColorOp::Alphablend);
    const int32_t barX = r.left + BarLeft;
    drawer.BitBlt(ZRect{barX, r.top, barX + BarWidth - 1, r.bottom}, bar, 0, 0, 255, ZColorOp::Copy);
    const int32_t b = mode == HueBar ? hue : mode == SaturationBar ? saturation : value;
    const ZColor tick = drawer.GetColor(1);
    const int32_t y = r.top + 255 - b;
    drawer.MoveTo(ZPoint{barX - 8, y});
    drawer.LineTo(ZPoint{barX - 1, y}, tick, ZColorOp::Alphablend);
    drawer.MoveTo(ZPoint{barX + 24, y});
    drawer.LineTo(ZPoint{barX + 32, y}, tick, ZColorOp::Alphablend);
}

void ZColorEditorField::SetFromSquare(int32_t x, int32_t y) {
    {
        ZWindowLock window(this, true);
        // Position to components, the reverse of the drawing: in HueBar mode the point (300, 55)
        // gives saturation 255 and value 200.
        const uint8_t across = Component(x), up = Component(255 - y);
        if (mode == HueBar) {
            saturation = across;
            value = up;
        } else if (mode == SaturationBar) {
            hue = across;
            value = up;
        } else {
            hue = across;
            saturation = up;
        }
        // The square does not change with its own two components; the bar of saturation or value
        // shows the other two.
        if (mode != HueBar) RenderBar();
    }
    Invalidate();
    PostChange();
}

void ZColorEditorField::SetFromBar(int32_t y) {
    {
        ZWindowLock window(this, true);
        const uint8_t b = Component(255 - y);
        if (mode == HueBar)
            hue = b;
        else if (mode == SaturationBar)
            saturation = b;
        else
            value = b;
        // The bar does not change with its own component.
        RenderSquare();
    }
    Invalidate();
    PostChange();
}

int32_t ZColorEditorField::OnEvent(ZSystemEvent& event) {
    const bool press = event.type == ZSystemEvent::LeftButtonDown;
    // A move without the left button also ends the drag, so a release that never arrived here does
    // not leave the field following the mouse.
    if (event.type == ZSystemEvent::LeftButtonUp ||
        (event.type == ZSystemEvent::MouseMove && !(event.state & LeftButton)))
        held_ = false;
    const bool drag = event.type == ZSystemEvent::MouseMove && held_;
    if (!press && !drag) return ZControl::OnEvent(event);
    held_ = true;
    const ZRect r = GetContentRect();
    // Made relative to the content rectangle. The area is chosen anew for each event, so a drag
    // that crosses the gap goes over from the square to the bar.
    const int32_t x = event.x - windowPosX - r.left, y = event.y - windowPosY - r.top;
    // Right of the square's gap the bar and its ticks, else the square (clamped).
    if (x > BarLeft - 9)
        SetFromBar(y);
    else
        SetFromSquare(x, y);
    return 1;
}
