// Golden scenes of the raster primitives: one sheet per family with a cell per colour operation
// drawn over a gradient, and a scene of every family crossing the clip rectangle's edges. Each
// scene goes through the PNG coder and is compared pixel by pixel with its image in
// tests/graphics/data/; VANDREL_UPDATE_GOLDEN=1 writes the images instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "raster_golden_support.h"

using namespace rastertest;
using O = ZColorOp;

namespace {

// A soft disc of the given size; with spans when asked (one run per row over its non-zero
// values).
void DiscMask(ZAlphaMask& m, int size, bool spans) {
    m.SetSize(size, size);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < size; ++x) {
            const double d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
            const double v = std::fmin(1.0, std::fmax(0.0, (c - d) / 4.0));
            m.SetValue(x, y, uint8_t(v * 255));
            if (v > 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (spans && first >= 0) m.GetSpans().push_back({y, first, last});
    }
}

} // namespace

TEST(RasterGolden, FillSheet) {
    Sheet("raster_fill.png", [](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        b.FillRectangle<Op>(x0 + 6, y0 + 6, x0 + 41, y0 + 41, Rgba(255, 200, 0, 170));
        b.FillRectangle<Op>(x0 + 16, y0 + 16, x0 + 60, y0 + 29, Rgba(0, 80, 255, 255)); // cut by the cell
    });
}

TEST(RasterGolden, FrameSheet) {
    Sheet("raster_frame.png", [](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        const ZColor c = Rgba(255, 140, 0, 200);
        for (int i = 0; i < 5; ++i)
            b.FrameRectangle<Op>({x0 + 3 + 3 * i, y0 + 3 + 3 * i, x0 + 44 - 3 * i, y0 + 44 - 3 * i}, c);
        b.FrameRectangle<Op>({x0 + 20, y0 + 20, x0 + 27, y0 + 21}, c); // two rows
        b.FrameRectangle<Op>({x0 + 23, y0 + 24, x0 + 23, y0 + 30}, c); // one column
        b.HorzLine<Op>(x0 + 40, y0 + 34, x0 + 8, Rgba(255, 0, 0, 255));
        b.VertLine<Op>(x0 + 24, y0 + 47, y0 + 36, Rgba(0, 255, 0, 255));
    });
}

TEST(RasterGolden, LineSheet) {
    Sheet("raster_line.png", [](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        const ZColor c = Rgba(255, 230, 120, 230);
        for (int i = 0; i <= 8; ++i) {
            b.Line<Op>(x0 + 2, y0 + 2, x0 + 45, y0 + 2 + i * 5, c);
            b.Line<Op>(x0 + 2, y0 + 2, x0 + 2 + i * 5, y0 + 45, c);
        }
        const ZPoint zigzag[] = {
            {x0 + 6, y0 + 40}, {x0 + 18, y0 + 30}, {x0 + 30, y0 + 44}, {x0 + 44, y0 + 20}};
        b.PolyLine<Op>(zigzag, 4, Rgba(0, 0, 255, 255));
    });
}

TEST(RasterGolden, BitBltSheet) {
    ZBitmap wheel;
    WheelSource(wheel);
    Sheet("raster_bitblt.png", [&](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        b.BitBlt<Op>({x0 + 4, y0 + 4, x0 + 35, y0 + 35}, wheel, 0, 0, Rgba(0, 0, 0, 255));
        b.BitBlt<Op>({x0 + 24, y0 + 24, x0 + 70, y0 + 70}, wheel, 0, 0, Rgba(0, 0, 0, 140)); // cut
    });
}

TEST(RasterGolden, PatBltSheet) {
    ZBitmap tile;
    tile.SetSize(10, 10, false);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            Px(tile, x, y) = ((x / 5 + y / 5) & 1) ? Rgba(255, 255, 255, 255) : Rgba(0, 0, 160, 128);
    Sheet("raster_patblt.png", [&](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        // Tiles 2..8 of the 10 x 10 source (a 7 x 7 tile), anchored at the rectangle's corner.
        b.PatBlt<Op>({x0 + 5, y0 + 5, x0 + 42, y0 + 42}, tile, {2, 2, 8, 8}, Rgba(0, 0, 0, 255), x0 + 5,
                     y0 + 5);
    });
}

TEST(RasterGolden, AlphaMaskSheet) {
    ZAlphaMask plain, spans;
    DiscMask(plain, 30, false);
    DiscMask(spans, 30, true);
    Sheet("raster_alphamask.png", [&](ZBitmap& b, int x0, int y0, auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        b.DrawAlphaMask<Op>({x0 + 2, y0 + 2, x0 + 31, y0 + 31}, plain, 0, 0, Rgba(0, 255, 255, 255));
        b.DrawAlphaMask<Op>({x0 + 18, y0 + 18, x0 + 47, y0 + 47}, spans, 0, 0, Rgba(255, 0, 160, 220));
    });
}

TEST(RasterGolden, ClipEdges) {
    ZBitmap scene;
    BeginClipEdgeScene(scene);
    ZBitmap wheel;
    WheelSource(wheel);
    ZAlphaMask disc;
    DiscMask(disc, 30, true);

    scene.FillRectangle<O::Alphablend>(5, 5, 40, 30, Rgba(255, 200, 0, 180));      // over the top left
    scene.FrameRectangle<O::Copy>({80, 20, 110, 40}, Rgba(255, 255, 255, 255));    // over the right edge
    scene.BitBlt<O::Alphablend>({8, 55, 39, 86}, wheel, 0, 0, Rgba(0, 0, 0, 255)); // over the bottom left
    scene.PatBlt<O::Invert>({85, 60, 115, 85}, wheel, {8, 8, 15, 15}, Rgba(0, 0, 0, 255), 85, 60);
    scene.DrawAlphaMask<O::Alphablend>({85, 2, 114, 31}, disc, 0, 0, Rgba(0, 255, 255, 255));
    scene.Line<O::Alphablend>(0, 0, 119, 89, Rgba(255, 255, 255, 255)); // across the clip
    scene.Line<O::Copy>(0, 74, 119, 70, Rgba(255, 0, 0, 255));          // along the bottom edge
    scene.Line<O::Copy>(20, 0, 23, 89, Rgba(0, 0, 255, 255));           // along the left edge
    scene.CheckerLine(30, 45, 90, 50, Rgba(255, 255, 255, 255), Rgba(255, 255, 255, 128));
    scene.LineWithAlpha(30, 60, 90, 52, Rgba(255, 0, 255, 0), 240);
    EndClipEdgeScene(scene, "raster_clip_edges.png");
}
