// Anti-aliased circles and rounded rectangles: exact coverages, radius limits, clipping and
// once-per-pixel plotting.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "raster_test_support.h"

using namespace rastertest;
using O = ZColorOp;

namespace {

using Coverages = std::map<std::pair<int, int>, int>;

// Copy at alpha 255 onto a background of alpha 7 marks every plotted pixel (blue 9) with its
// coverage in the alpha byte; coordinates relative to the origin.
template <class Draw>
Coverages Plotted(int w, int h, int ox, int oy, Draw&& draw, ZRect clip = {0, 0, -1, -1}) {
    ZBitmap b;
    Make(b, w, h, Rgba(0, 0, 0, 7));
    if (clip.right >= 0) b.SetClipRect(clip);
    draw(b, ZPixelOp<O::Copy>(Rgba(0, 0, 9, 255)));
    Coverages out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Px(b, x, y).b == 9) out[{x - ox, y - oy}] = Px(b, x, y).a;
    return out;
}

Coverages Circle(int r, bool fill, ZRect clip = {0, 0, -1, -1}) {
    return Plotted(
        41, 41, 20, 20,
        [&](ZBitmap& b, auto op) {
            if (fill)
                b.FillCircle<O::Copy>({20, 20}, r, op);
            else
                b.Circle<O::Copy>({20, 20}, r, op);
        },
        clip);
}

Coverages Round(ZRect r, int radius, bool fill, ZRect clip = {0, 0, -1, -1}) {
    return Plotted(
        12, 12, 0, 0,
        [&](ZBitmap& b, auto op) {
            if (fill)
                b.FillRoundRectangle<O::Copy>(r, radius, op);
            else
                b.RoundRectangle<O::Copy>(r, radius, op);
        },
        clip);
}

// Every offset in the list is plotted with its coverage, and nothing else is.
void ExpectExactly(const Coverages& got, const Coverages& want, const std::string& what) {
    EXPECT_EQ(got.size(), want.size()) << what;
    for (auto& [p, c] : want) {
        auto it = got.find(p);
        if (it == got.end())
            ADD_FAILURE() << what << ": (" << p.first << ", " << p.second << ") not plotted";
        else
            EXPECT_EQ(it->second, c) << what << " at (" << p.first << ", " << p.second << ")";
    }
}

// The offsets (±a, ±b) and (±b, ±a).
void Mirror8(Coverages& m, int a, int b, int c) {
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            m[{sx * a, sy * b}] = c;
            m[{sx * b, sy * a}] = c;
        }
}

// Mirror of a top-left description about the rectangle's centre lines.
Coverages MirrorCorners(const Coverages& topLeft, int right, int bottom) {
    Coverages m;
    for (auto& [p, c] : topLeft) {
        m[p] = c;
        m[{right - p.first, p.second}] = c;
        m[{p.first, bottom - p.second}] = c;
        m[{right - p.first, bottom - p.second}] = c;
    }
    return m;
}

} // namespace

TEST(Circle, OutlineCoverages) {
    Coverages r1 = {{{0, 1}, 255}, {{0, -1}, 255}, {{1, 0}, 255}, {{-1, 0}, 255}};
    Mirror8(r1, 1, 1, 0);
    ExpectExactly(Circle(1, false), r1, "r = 1");

    Coverages r2 = {{{0, 2}, 255}, {{0, -2}, 255}, {{2, 0}, 255}, {{-2, 0}, 255}};
    Mirror8(r2, 1, 2, 186);
    Mirror8(r2, 1, 1, 69);
    ExpectExactly(Circle(2, false), r2, "r = 2");

    const Coverages r5 = Circle(5, false);
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            EXPECT_EQ(r5.at({3 * sx, 4 * sy}), 255);
            EXPECT_EQ(r5.at({4 * sx, 3 * sy}), 255);
            EXPECT_EQ(r5.at({3 * sx, 5 * sy}), 0);
            EXPECT_EQ(r5.at({5 * sx, 3 * sy}), 0);
            EXPECT_EQ(r5.at({4 * sx, 4 * sy}), 0);
        }
    ExpectExactly(Circle(0, false), {{{0, 0}, 255}}, "r = 0");
    ExpectExactly(Circle(-3, false), {}, "negative radius");
}

TEST(Circle, FillCoverages) {
    Coverages r1;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            r1[{x, y}] = (x && y) ? 149 : 255;
    ExpectExactly(Circle(1, true), r1, "r = 1");

    Coverages r3;
    const int exact[] = {100, 213, 255, 213, 100};
    for (int x = -2; x <= 2; ++x) {
        r3[{x, -3}] = exact[x + 2];
        r3[{x, 3}] = exact[x + 2];
    }
    for (int y = -2; y <= 2; ++y)
        for (int x = -3; x <= 3; ++x)
            r3[{x, y}] = 255;
    for (int y : {-2, 2}) {
        r3[{-3, y}] = 100;
        r3[{3, y}] = 100;
    }
    for (int y : {-1, 1}) {
        r3[{-3, y}] = 213;
        r3[{3, y}] = 213;
    }
    ExpectExactly(Circle(3, true), r3, "r = 3");
    ExpectExactly(Circle(0, true), {}, "r = 0");
    ExpectExactly(Circle(-2, true), {}, "negative radius");
}

TEST(Circle, Clipping) {
    // A bounding square outside the clip draws nothing.
    ExpectExactly(Circle(5, false, {26, 0, 40, 40}), {}, "outline right of the clip");
    ExpectExactly(Circle(5, true, {0, 26, 40, 40}), {}, "fill below the clip");

    // The outline keeps the coverages of the uncut shape.
    const Coverages whole = Circle(7, false);
    const ZRect clip{17, 15, 40, 22}; // offsets x >= -3, -5 <= y <= 2
    Coverages cut;
    for (auto& [p, c] : whole)
        if (p.first >= -3 && p.second >= -5 && p.second <= 2) cut[p] = c;
    ExpectExactly(Circle(7, false, clip), cut, "outline cut");

    // The fill cut above its centre: the first visible row is exact. Row -19 of r = 20 spans
    // -8..8; uncut it is a span row (255 inside), cut at the top its pixel (7, -19), at
    // sqrt(410) = 20.248 from the centre, takes its own coverage trunc(255 x 0.752) = 191.
    EXPECT_EQ(Circle(20, true).at({7, -19}), 255);
    const Coverages top = Circle(20, true, {0, 1, 40, 40});
    EXPECT_EQ(top.at({7, -19}), 191);
    EXPECT_EQ(top.at({0, -19}), 255);
    EXPECT_EQ(top.count({0, -20}), 0u);
    // Below the centre the first visible row stays a span row; the last row is exact.
    const Coverages low = Circle(20, true, {0, 39, 40, 40});
    EXPECT_EQ(low.at({7, 19}), 255);
    EXPECT_EQ(low.at({-8, 19}), Circle(20, true).at({-8, 19}));
    // A row cut at a side takes the own coverage at the cut: row 19 cut at x = 7 ends with 191.
    const Coverages side = Circle(20, true, {0, 0, 27, 40});
    EXPECT_EQ(side.at({7, 19}), 191);
    EXPECT_EQ(side.at({6, 19}), 255);
    EXPECT_EQ(side.count({8, 19}), 0u);
}

TEST(RoundRectangle, OutlineCoverages) {
    // (0, 0)-(9, 6), r = 3.
    const Coverages topLeft = {{{1, 0}, 60}, {{2, 0}, 211}, {{0, 1}, 60}, {{1, 1}, 195},
                               {{2, 1}, 44}, {{0, 2}, 211}, {{1, 2}, 44}};
    Coverages want = MirrorCorners(topLeft, 9, 6);
    for (int x = 3; x <= 6; ++x) {
        want[{x, 0}] = 255;
        want[{x, 6}] = 255;
    }
    want[{0, 3}] = 255;
    want[{9, 3}] = 255;
    ExpectExactly(Round({0, 0, 9, 6}, 3, false), want, "r = 3");
    ExpectExactly(Round({0, 0, 9, 6}, 10, false), want, "r = 10 is limited to 3");

    // (0, 0)-(9, 9), r = 2: edges, end points and arcs about (2, 2), (7, 2), (2, 7), (7, 7).
    const Coverages r2 = Round({0, 0, 9, 9}, 2, false);
    for (int i = 2; i <= 7; ++i) {
        EXPECT_EQ(r2.at({i, 0}), 255) << i;
        EXPECT_EQ(r2.at({i, 9}), 255) << i;
        EXPECT_EQ(r2.at({0, i}), 255) << i;
        EXPECT_EQ(r2.at({9, i}), 255) << i;
    }
    EXPECT_EQ(r2.at({1, 0}), 186); // (cx - 1, cy - 2) about (2, 2)
    EXPECT_EQ(r2.at({1, 1}), 69);
    EXPECT_EQ(r2.at({8, 8}), 69);
    EXPECT_EQ(r2.at({9, 8}), 186);
    EXPECT_EQ(r2.size(), 4u * 6 + 4 * 3);
}

TEST(RoundRectangle, FillCoverages) {
    Coverages want;
    const int row0[] = {0, 100, 213, 255, 255, 255, 255, 213, 100, 0};
    for (int x = 1; x <= 8; ++x) {
        want[{x, 0}] = row0[x];
        want[{x, 6}] = row0[x];
    }
    for (int y = 1; y <= 5; ++y)
        for (int x = 0; x <= 9; ++x)
            want[{x, y}] = 255;
    for (int y : {1, 5}) {
        want[{0, y}] = 100;
        want[{9, y}] = 100;
    }
    for (int y : {2, 4}) {
        want[{0, y}] = 213;
        want[{9, y}] = 213;
    }
    ExpectExactly(Round({0, 0, 9, 6}, 3, true), want, "r = 3");
    ExpectExactly(Round({0, 0, 9, 6}, 10, true), want, "r = 10");
}

TEST(RoundRectangle, PlainShapesAndLimits) {
    // r = 0, a negative r, or any r on a rectangle two pixels wide: the plain border and fill.
    for (auto [rect, radius] : {std::pair{ZRect{1, 2, 8, 7}, 0}, std::pair{ZRect{1, 2, 8, 7}, -4},
                                std::pair{ZRect{3, 1, 4, 9}, 5}, std::pair{ZRect{1, 5, 9, 6}, 3}}) {
        Coverages border, fill;
        for (int y = rect.top; y <= rect.bottom; ++y)
            for (int x = rect.left; x <= rect.right; ++x) {
                fill[{x, y}] = 255;
                if (x == rect.left || x == rect.right || y == rect.top || y == rect.bottom)
                    border[{x, y}] = 255;
            }
        ExpectExactly(Round(rect, radius, false), border, "border r = " + std::to_string(radius));
        ExpectExactly(Round(rect, radius, true), fill, "fill r = " + std::to_string(radius));
    }
    ExpectExactly(Round({5, 1, 4, 9}, 2, false), {}, "inverted");
    ExpectExactly(Round({1, 9, 4, 2}, 2, true), {}, "inverted");
    ExpectExactly(Round({6, 6, 6, 6}, 0, false), {{{6, 6}, 255}}, "one pixel");
}

TEST(RoundRectangle, Clipping) {
    // A clip cutting a corner keeps the uncut coverages.
    const Coverages whole = Round({0, 0, 9, 6}, 3, false);
    const Coverages cut = Round({0, 0, 9, 6}, 3, false, {1, 1, 11, 11});
    for (auto& [p, c] : whole)
        if (p.first >= 1 && p.second >= 1) EXPECT_EQ(cut.at(p), c);
    EXPECT_EQ(cut.count({1, 0}), 0u);
    const Coverages fillWhole = Round({0, 0, 9, 6}, 3, true);
    const Coverages fillCut = Round({0, 0, 9, 6}, 3, true, {2, 0, 11, 11});
    for (auto& [p, c] : fillWhole)
        if (p.first >= 2) EXPECT_EQ(fillCut.at(p), c) << p.first << "," << p.second;
    // Cutting off the top row leaves row 1 an ordinary corner row: ends 100, 255 between.
    const Coverages noTop = Round({0, 0, 9, 6}, 3, true, {0, 1, 11, 11});
    EXPECT_EQ(noTop.count({4, 0}), 0u);
    EXPECT_EQ(noTop.at({0, 1}), 100);
    EXPECT_EQ(noTop.at({1, 1}), 255);
    EXPECT_EQ(noTop.at({9, 1}), 100);
}

namespace {

// Draws the shape with AddAndOverflow (colour 1, alpha 0), Add and Copy (marking the plotted
// set), without and with a clip: AddAndOverflow counts every plot, coverage 0 included, so each
// plotted pixel ends at exactly 1. Add's red of 1 raises a pixel by 1 where it is covered at 128
// or more; its green of 255 raises it by its coverage, so a second plot of a partly covered
// pixel shows too.
template <class Draw>
void ExpectOncePerPixel(const std::string& what, Draw&& draw) {
    for (bool clipped : {false, true}) {
        ZBitmap wrap, add, copy;
        Make(wrap, 64, 64, Rgba(0, 0, 0, 0));
        Make(add, 64, 64, Rgba(0, 0, 0, 0));
        Make(copy, 64, 64, Rgba(0, 0, 0, 7));
        if (clipped)
            for (ZBitmap* b : {&wrap, &add, &copy})
                b->SetClipRect({9, 11, 41, 37});
        draw(wrap, ZPixelOp<O::AddAndOverflow>(Rgba(1, 1, 1, 0)));
        draw(add, ZPixelOp<O::Add>(Rgba(1, 255, 1, 255)));
        draw(copy, ZPixelOp<O::Copy>(Rgba(0, 0, 9, 255)));
        int plotted = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool mine = Px(copy, x, y).b == 9;
                plotted += mine;
                EXPECT_EQ(Px(wrap, x, y).r, mine ? 1 : 0) << what << " at " << x << "," << y;
                EXPECT_EQ(Px(add, x, y).r, mine && Px(copy, x, y).a >= 128 ? 1 : 0) << what;
                EXPECT_EQ(Px(add, x, y).g, mine ? Px(copy, x, y).a : 0) << what << " at " << x << "," << y;
            }
        if (!clipped) EXPECT_GT(plotted, 0) << what;
    }
}

} // namespace

TEST(CircleFamilies, EveryPixelOnce) {
    for (int r : {0, 1, 2, 3, 5, 9, 14, 25}) {
        const std::string n = std::to_string(r);
        ExpectOncePerPixel("circle " + n, [r](ZBitmap& b, auto op) {
            b.Circle<decltype(op)::Operation>({30, 29}, r, op);
        });
        ExpectOncePerPixel("fill circle " + n, [r](ZBitmap& b, auto op) {
            b.FillCircle<decltype(op)::Operation>({30, 29}, r ? r : 1, op);
        });
        ExpectOncePerPixel("round rectangle " + n, [r](ZBitmap& b, auto op) {
            b.RoundRectangle<decltype(op)::Operation>({3, 4, 55, 47 - r}, r, op);
        });
        ExpectOncePerPixel("fill round rectangle " + n, [r](ZBitmap& b, auto op) {
            b.FillRoundRectangle<decltype(op)::Operation>({3 + r, 4, 55, 47}, r, op);
        });
    }
}

TEST(Circle, LargeRadiiUse64BitSquares) {
    // r^2 overflows 32 bits; the part of the outline near the axis point is still there and a
    // huge fill covers the whole bitmap.
    ZBitmap b;
    Make(b, 16, 16, Rgba(0, 0, 0, 7));
    b.Circle<O::Copy>({8, 8 + 100000}, 100000, Rgba(0, 0, 9, 255));
    EXPECT_EQ(Px(b, 8, 8).a, 255) << "the top axis point";
    // Column 1: sqrt(r^2 - 1) rounds to r in single precision, so the inner pixel (on the
    // curve) gets 255 and the outer one above it 0.
    EXPECT_EQ(Px(b, 9, 8).a, 255);
    EXPECT_TRUE(Same(Px(b, 9, 7), Rgba(0, 0, 9, 0)));
    Make(b, 16, 16, Rgba(0, 0, 0, 0));
    b.FillCircle<O::Copy>({8, 8}, 60000, Rgba(0, 0, 9, 255));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(Px(b, x, y).a, 255) << x << "," << y;
    Make(b, 16, 16, Rgba(0, 0, 0, 0));
    b.FillRoundRectangle<O::Copy>({-70000, -70000, 70000, 70000}, 50000, Rgba(0, 0, 9, 255));
    EXPECT_EQ(Px(b, 15, 15).a, 255);
}
