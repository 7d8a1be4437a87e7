#pragma once
// A curve y(x) over the editor's whole x range: G's paint prepares the values (an analyzer curve
// converts its spectrum and draws its peak labels and colour strip), then every pixel column of
// the graph area gets a fill from the baseline to the curve and a line from the column before.
// G offers Sample(x) (x 0..1 along the editor's full range, the value on the graph's 0..1 scale)
// and the ZGraph operations.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analyzer/graph/ZGraphWithRanges.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawer.h"

template <class G>
class ZFunctionGraphT : public G, public ZGraphWithRanges {
public:
    void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
    // Graph x 0..1 spans the editor's whole x range: the mapping from its visible fractions.
    void Attach(ZGraphEditor& editor) override {
        G::Attach(editor);
        SetMapping(editor.graphArea, editor.visibleX, editor.visibleY);
    }

    double fillBaseline = 0.0;
    bool drawLine = true;
    bool fill = true;          // "Fill"
    uint8_t fillOpacity = 100; // of 255, times the graph colour's alpha
    bool thickLine = false;
};

template <class G>
void ZFunctionGraphT<G>::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
    ZDrawerClipScope clip(drawer, editor.graphArea, true);
    G::Paint(editor, drawer);
    ZColor color;
    this->GetColor(color, editor, drawer);
    ZColor fillColor = color;
    fillColor.a = uint8_t(fillOpacity * (color.a + 1) / 256);
    auto row = [this](double v) { return int32_t(std::floor(YToPixel(v) + 0.5)); };
    const int32_t y0 = row(fillBaseline);
    const ZRect c = drawer.GetClipRect();
    int32_t previous = 0;
    for (int32_t w = c.left; w <= c.right; ++w) {
        const double v = std::clamp<double>(this->Sample(PixelToX(w)), 0.0, 1.0);
        const int32_t y = row(std::isnan(v) ? 0.0 : v);
        if (fill)
            drawer.FillRectangle(ZRect{w, std::min(y0, y), w, std::max(y0, y)}, fillColor,
                                 ZColorOp::Alphablend);
        if (drawLine && w > c.left) {
            auto segment = [&](double x1, double y1, double x2, double y2) {
                drawer.MoveToF(ZPointF{x1, y1});
                drawer.LineToF(ZPointF{x2, y2}, color, ZColorOp::Alphablend);
            };
            segment(w - 1, previous, w, y);
            if (thickLine) {
                segment(w - 1, previous + 1, w, y + 1);
                segment(w - 2, previous + 1, w - 1, previous);
                segment(w, previous + 1, w + 1, y + 1);
            }
        }
        previous = y;
    }
}
