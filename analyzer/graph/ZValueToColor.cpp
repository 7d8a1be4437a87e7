/*
 * Paints a gradient's colours as one-pixel columns over black dotted with white, so that
 * translucent colours show as such.
 */
#include "analyzer/graph/ZValueToColor.h"

#include "graphics/ZColorOp.h"
#include "graphics/ZDrawer.h"

void ZDrawGradientPreview(ZDrawer& drawer, const ZValueToColor<5>* gradient, const ZRect& reference,
                          const ZRect& rect) {
    drawer.FillRectangle(rect, ZColor(0, 0, 0, 255), ZColorOp::Alphablend);
    const ZColor white(255, 255, 255, 255);
    for (int32_t y = rect.top | 1; y <= rect.bottom; y += 2)
        for (int32_t x = rect.left | 1; x <= rect.right; x += 2)
            drawer.SetPixel(ZPoint{x, y}, white);
    if (!gradient) return;
    // Levels run across the reference, not rect, so a partial rect shows just its own section; 100
    // reference columns give 0 to 0.99.
    const double width = double(reference.right - reference.left + 1);
    for (int32_t x = rect.left; x <= rect.right; ++x)
        drawer.FillRectangle(ZRect{x, rect.top, x, rect.bottom},
                             gradient->GetColor((x - reference.left) / width), ZColorOp::Alphablend);
}
