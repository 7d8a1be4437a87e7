/*
 * Paints a scale from labels that the renderer lays out afresh on each paint; no layout is kept
 * between paints. PaintContent picks the orientation from the content rectangle, then draws each
 * label's tick and text in turn. The renderer is a borrowed pointer, so it must outlive the
 * control or be replaced through SetRenderer.
 */
#include "controls/axis/ZStaticAxis.h"

#include "analyzer/graph/ZAxisRenderer.h"
#include "graphics/ZDrawerToZBitmap.h"

ZStaticAxis::ZStaticAxis(ZControl* parent, const ZString& name, ZAxisRenderer* renderer)
    : ZControl(parent, name), renderer_(renderer) {
    controlType = TypeStatic;
    tabStop = false;
    clickTransparent = true;
    passive = true;
    fontIndex = 3; // "small"
    SetDefaultSize();
    minClientSizeX = 12;
    minClientSizeY = 12;
}

void ZStaticAxis::PaintContent(ZDrawerToZBitmap& drawer) {
    ZWindowLock lock(this, false);
    if (!renderer_) return;
    const ZRect r = GetContentRect();
    // A square rectangle counts as vertical.
    const bool horizontal = r.right - r.left > r.bottom - r.top;
    ZAxisRenderer::Layout layout;
    ZAxisRenderer::Options options;
    options.gap = spacing;
    renderer_->LayoutLabels(drawer, r, horizontal, layout, options, 0.0, 1.0);
    ZColor tick = drawer.GetColor(1);
    // Halves the alpha rounding up: 255 gives 128, and 1 stays 1 instead of vanishing.
    tick.a = uint8_t((tick.a + 1) / 2);
    const int32_t length = tickLength;
    for (ZAxisRendererList::Label* label : layout.labels) {
        const int32_t d = int32_t(label->pixelPosition);
        if (horizontal) {
            if (drawTicks) {
                // Both edges count as covered: length 2 spans bottom - 1 and bottom, and d to d is
                // one pixel wide.
                const ZRect t = side == 0 ? ZRect{d, r.bottom - length + 1, d, r.bottom}
                                          : ZRect{d, r.top, d, r.top + length - 1};
                drawer.FillRectangle(t, tick, ZColorOp::Alphablend);
            }
        } else {
            if (drawTicks) {
                const ZRect t = side == 0 ? ZRect{r.right - length + 1, d, r.right, d}
                                          : ZRect{r.left, d, r.left + length - 1, d};
                drawer.FillRectangle(t, tick, ZColorOp::Alphablend);
            }
            // Must precede the Get below, so that the content drawn carries this alignment.
            if (side == 0) label->text.Detach().alignment = 2; // "right,center"
        }
        if (const ZContentData* data = label->text.Get()) {
            // The layout measured the bare text: the content's borders go around its rectangle.
            const ZPoint b = data->GetBorders(drawer);
            const ZRect& t = label->rect;
            // With b.x = 3, a text span of 10..50 is drawn in 7..53.
            data->Draw(label->text, drawer, {t.left - b.x, t.top - b.y, t.right + b.x, t.bottom + b.y});
        }
    }
}
