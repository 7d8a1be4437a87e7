/*
 * Paints a label strip in layers: edge lines first, each shrinking the rectangle, then the
 * gradient over the rest, then the content of ZStatic. Each end of the gradient takes its own
 * colour or, failing that, a style colour scaled by its factor. The red and black variants set
 * both own colours and adjust the content in their constructors, leaving painting and events to
 * the base.
 */
#include "controls/ZPanelGradient.h"

#include "graphics/ZDrawerToZBitmap.h"
#include "gui/control/ZSystemEvent.h"

namespace {

uint8_t Scale(uint8_t channel, float factor) {
    // The limits are tested before the cast, since converting an out-of-range float is undefined.
    // 200 * 1.5 = 300 gives 255, 101 * 0.5 = 50.5 gives 50, and NaN fails both tests and gives 0.
    const float v = float(channel) * factor;
    return v >= 255.0f ? 255 : (v > 0.0f ? uint8_t(v) : 0);
}

ZColor Opaque(ZColor c) {
    c.a = 255;
    return c;
}

} // namespace

ZColor ZScaledStyleColor(ZDrawer& drawer, int32_t index, float factor) {
    ZColor c = drawer.GetColor(index);
    c.r = Scale(c.r, factor);
    c.g = Scale(c.g, factor);
    c.b = Scale(c.b, factor);
    return c;
}

ZPanelGradient::ZPanelGradient(ZControl* parent, const ZString& name, const ZContentRef& content)
    : ZStatic(parent, name, content, false) {
    SetControlType(1);
    layoutRatioX = 100;
    layoutRatioY = 100;
}

void ZPanelGradient::PaintContent(ZDrawerToZBitmap& drawer) {
    ZRect r = clientRect;
    auto line = [&](int32_t index, float factor, ZPoint from, ZPoint to) {
        drawer.MoveTo(from);
        drawer.LineTo(to, ZScaledStyleColor(drawer, index, factor), ZColorOp::Alphablend);
    };
    // Each line drawn moves its side inwards before the next one, so later lines start inside
    // earlier ones. With x from 0 to 99 and a left line, the top line runs from 1 to 99.
    if (leftLineIndex != -1) {
        line(leftLineIndex, leftLineFactor, {r.left, r.top}, {r.left, r.bottom});
        ++r.left;
    }
    if (topLineIndex != -1) {
        line(topLineIndex, topLineFactor, {r.left, r.top}, {r.right, r.top});
        ++r.top;
    }
    if (rightLineIndex != -1) {
        line(rightLineIndex, rightLineFactor, {r.right, r.top}, {r.right, r.bottom});
        --r.right;
    }
    if (bottomLineIndex != -1) {
        line(bottomLineIndex, bottomLineFactor, {r.left, r.bottom}, {r.right, r.bottom});
        --r.bottom;
    }
    // The alpha of an own colour only decides whether it is used: a half-transparent one still
    // wins over the style and is painted opaque.
    const ZColor top = Opaque(topColor.a ? topColor : ZScaledStyleColor(drawer, topColorIndex, topFactor));
    const ZColor bottom =
        Opaque(bottomColor.a ? bottomColor : ZScaledStyleColor(drawer, bottomColorIndex, bottomFactor));
    drawer.FillRectangleGradient(r, top, bottom, 2, ZColorOp::Alphablend);
    ZStatic::PaintContent(drawer);
}

int32_t ZPanelGradient::OnEvent(ZSystemEvent& event) {
    if (event.type == ZSystemEvent::LeftButtonDown) {
        OnClick();
        return 0;
    }
    return ZStatic::OnEvent(event);
}

int32_t ZPanelGradient::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    if (clickTransparent) return ZStatic::GetCursorAt(x, y, cursor);
    return 4; // link
}

ZPanelGradientRed::ZPanelGradientRed(ZControl* parent, const ZString& name, const ZContentRef& content)
    : ZPanelGradient(parent, name, content) {
    topColor = ZColor(0xFF802020);
    bottomColor = ZColor(0xFF400000);
    ZContentData& data = GetContentRef()->Detach();
    data.colorIndex = -1;
    data.ownColor = ZColor(0xFFFFFFFF);
    data.SetBorder(5, 5);
}

ZPanelGradientBlack::ZPanelGradientBlack(ZControl* parent, const ZString& name, const ZContentRef& content,
                                         bool withBorders)
    : ZPanelGradient(parent, name, content) {
    topColor = ZColor(0xFF404040);
    bottomColor = ZColor(0xFF000000);
    ZContentData& data = GetContentRef()->Detach();
    data.colorIndex = -1;
    data.ownColor = ZColor(0xFFFFFFFF);
    // Without borders the content keeps those it came with.
    if (withBorders) data.SetBorder(8, 8);
}
