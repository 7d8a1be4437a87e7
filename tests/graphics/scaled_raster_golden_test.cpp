// Golden scenes of the real-coordinate, scaled and round primitives: one sheet per family with
// a cell per colour operation, polygon shapes whose vertices coincide, and a scene of these
// families crossing the clip rectangle's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/ZArray.h"
#include "raster_golden_support.h"

using namespace rastertest;
using O = ZColorOp;

namespace {

ZArray<ZPoint> Points(const std::vector<ZPoint>& list) {
    ZArray<ZPoint> a;
    for (const ZPoint& p : list)
        a.Add(p);
    return a;
}

// A star of n points about (cx, cy), radii r0 (outer) and r1 (inner).
ZArray<ZPoint> Star(int cx, int cy, int n, double r0, double r1) {
    ZArray<ZPoint> a;
    for (int i = 0; i < 2 * n; ++i) {
        const double t = i * M_PI / n - M_PI / 2, r = (i & 1) ? r1 : r0;
        a.Add(ZPoint{cx + int(std::lround(r * std::cos(t))), cy + int(std::lround(r * std::sin(t)))});
    }
    return a;
}

} // namespace

TEST(ScaledRasterGolden, LineFSheet) {
    Sheet("raster_linef.png", [](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        const ZColor c = Rgba(255, 240, 100, 220);
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 12;
            b.LineF<Op>({x0 + 24.0, y0 + 24.0}, {x0 + 24 + 21.7 * std::cos(a), y0 + 24 - 21.7 * std::sin(a)},
                        c);
        }
        b.LineF<Op>({x0 + 3.5, y0 + 30.5}, {x0 + 44.5, y0 + 30.5}, Rgba(0, 0, 255, 255));
        b.LineF<Op>({x0 + 3.0, y0 + 36.0}, {x0 + 44.0, y0 + 36.0}, Rgba(0, 0, 255, 255));
        b.SetPenF({x0 + 4.2, y0 + 46.0});
        for (int i = 1; i <= 8; ++i)
            b.LineToF<Op>({x0 + 4.2 + 5 * i, y0 + 46.0 - 5 * (i & 1) - 0.3 * i}, Rgba(255, 0, 0, 255));
        b.LineF<Op>({x0 + 60.0, y0 + 10.0}, {x0 + 20.0, y0 - 10.0}, c); // cut by the cell
    });
}

TEST(ScaledRasterGolden, PolygonSheet) {
    Sheet("raster_polygon.png", [](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        b.FillPolygon<Op>(Star(x0 + 24, y0 + 24, 5, 22, 9), Rgba(255, 220, 0, 200));
        b.FillPolygon<Op>(Points({{x0 + 30, y0 + 30}, {x0 + 70, y0 + 38}, {x0 + 34, y0 + 60}}), // cut
                          Rgba(0, 90, 255, 255));
    });
}

TEST(ScaledRasterGolden, PolygonShapes) {
    ZBitmap scene;
    Make(scene, 160, 60, Rgba(30, 30, 40, 255));
    // Concave, its top valley and bottom peak on one point (25, 25): four edges meet there,
    // in coincident pairs running opposite ways.
    scene.FillPolygon<O::Alphablend>(Points({{3, 5}, {25, 25}, {47, 5}, {47, 40}, {25, 25}, {3, 40}}),
                                     Rgba(255, 160, 0, 255));
    // A W whose inner peaks share a row with the outer corners.
    scene.FillPolygon<O::Alphablend>(
        Points({{3, 45}, {13, 58}, {23, 45}, {33, 58}, {43, 45}, {43, 58}, {3, 58}}), Rgba(0, 200, 120, 255));
    // A self-crossing five-point star (pentagram): every arm filled, the two sides that bound
    // an arm on one side counting as one boundary. A sixteen-point star with Add: each tip one
    // pixel wide on its first row, never joined to the span before it.
    ZArray<ZPoint> pentagram;
    for (int i = 0; i < 5; ++i) {
        const double t = i * 4 * M_PI / 5 - M_PI / 2;
        pentagram.Add(
            ZPoint{70 + int(std::lround(24 * std::cos(t))), 28 + int(std::lround(24 * std::sin(t)))});
    }
    scene.FillPolygon<O::Alphablend>(pentagram, Rgba(120, 160, 255, 200));
    scene.FillPolygon<O::Add>(Star(130, 30, 16, 28, 15), Rgba(90, 0, 90, 255));
    CompareWithGolden(scene, "raster_polygon_shapes.png");
}

TEST(ScaledRasterGolden, StretchSheets) {
    ZBitmap wheel;
    WheelSource(wheel);
    Sheet("raster_stretch.png", [&](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        b.StretchBlt<Op>({x0 + 2, y0 + 2, x0 + 45, y0 + 27}, wheel, 0, 0, 31, 31, Rgba(0, 0, 0, 255));
        b.StretchBlt<Op>({x0 + 30, y0 + 20, x0 + 70, y0 + 60}, wheel, 4.5f, 4.5f, 20, 20, Rgba(0, 0, 0, 160));
        b.StretchBlt<Op>({x0 + 2, y0 + 30, x0 + 17, y0 + 45}, wheel, 0, 0, 31, 31,
                         Rgba(0, 0, 0, 255)); // shrunk
    });
    Sheet("raster_stretch_hv.png", [&](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        b.StretchBltH<Op>({x0 + 2, y0 - 3, x0 + 45, y0 + 20}, wheel, 0, 12, 31, 17, Rgba(0, 0, 0, 255));
        b.StretchBltV<Op>({x0 + 4, y0 + 24, x0 + 60, y0 + 45}, wheel, 14, 0, 19, 31, Rgba(0, 0, 0, 200));
    });
}

TEST(ScaledRasterGolden, CircleSheets) {
    Sheet("raster_circle.png", [](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        const ZColor c = Rgba(255, 255, 200, 230);
        for (int r = 0; r <= 20; r += 4)
            b.Circle<Op>({x0 + 24, y0 + 24}, r, c);
        b.Circle<Op>({x0 + 44, y0 + 44}, 9, Rgba(255, 0, 0, 255)); // cut by the cell
    });
    Sheet("raster_fill_circle.png", [](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        b.FillCircle<Op>({x0 + 18, y0 + 18}, 14, Rgba(255, 200, 0, 200));
        b.FillCircle<Op>({x0 + 40, y0 + 36}, 13, Rgba(0, 100, 255, 255)); // cut by the cell
        b.FillCircle<Op>({x0 + 8, y0 + 40}, 3, Rgba(255, 255, 255, 255));
    });
    Sheet("raster_round_rectangle.png", [](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        const ZColor c = Rgba(255, 255, 200, 230);
        for (int i = 0; i < 4; ++i)
            b.RoundRectangle<Op>({x0 + 2 + 4 * i, y0 + 2 + 4 * i, x0 + 45 - 4 * i, y0 + 36 - 3 * i},
                                 10 - 2 * i, c);
        b.RoundRectangle<Op>({x0 + 30, y0 + 38, x0 + 60, y0 + 60}, 6, Rgba(255, 0, 0, 255)); // cut
    });
    Sheet("raster_fill_round_rectangle.png", [](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        b.FillRoundRectangle<Op>({x0 + 3, y0 + 3, x0 + 40, y0 + 30}, 9, Rgba(255, 200, 0, 200));
        b.FillRoundRectangle<Op>({x0 + 20, y0 + 20, x0 + 60, y0 + 44}, 6, Rgba(0, 100, 255, 255)); // cut
        b.FillRoundRectangle<Op>({x0 + 4, y0 + 36, x0 + 14, y0 + 44}, 3, Rgba(255, 255, 255, 255));
    });
}

TEST(ScaledRasterGolden, ClipEdges) {
    ZBitmap scene;
    BeginClipEdgeScene(scene);
    ZBitmap wheel;
    WheelSource(wheel);

    scene.FillCircle<O::Alphablend>({22, 18}, 16, Rgba(255, 200, 0, 200)); // over the top left
    scene.Circle<O::Copy>({100, 40}, 14, Rgba(255, 255, 255, 255));        // over the right edge
    scene.FillRoundRectangle<O::Alphablend>({5, 60, 50, 88}, 8, Rgba(0, 255, 255, 180)); // bottom left
    scene.RoundRectangle<O::Invert>({70, 5, 110, 30}, 7, Rgba(0, 0, 0, 255));            // top right
    scene.StretchBlt<O::Alphablend>({80, 55, 130, 100}, wheel, 0, 0, 31, 31, Rgba(0, 0, 0, 255));
    scene.StretchBltH<O::Alphablend>({-10, 40, 45, 52}, wheel, 0, 14, 31, 17, Rgba(0, 0, 0, 255));
    scene.FillPolygon<O::Alphablend>(
        [] {
            ZArray<ZPoint> a;
            for (ZPoint p : {ZPoint{60, 0}, ZPoint{75, 45}, ZPoint{45, 45}})
                a.Add(p);
            return a;
        }(),
        Rgba(255, 0, 255, 160));
    scene.LineF<O::Alphablend>({0.0, 0.0}, {119.0, 89.0}, Rgba(255, 255, 255, 255));
    scene.LineF<O::Copy>({0.5, 74.0}, {119.5, 70.3}, Rgba(255, 0, 0, 255));
    scene.LineF<O::Copy>({20.0, 0.0}, {22.4, 89.0}, Rgba(0, 0, 255, 255));
    EndClipEdgeScene(scene, "raster_scaled_clip_edges.png");
}
