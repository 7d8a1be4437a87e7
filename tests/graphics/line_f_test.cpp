// Anti-aliased lines between real points, the real pen and real line clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "graphics/raster/ZClipLine.h"
#include "raster_test_support.h"

using namespace rastertest;
using O = ZColorOp;

namespace {

const ZColor kInk = Rgba(10, 20, 30, 255);

// Copy at alpha 255 onto transparent black leaves each last coverage in the alpha byte.
std::map<std::pair<int, int>, int> Drawn(double x0, double y0, double x1, double y1, int w = 20, int h = 20,
                                         ZRect clip = {0, 0, -1, -1}) {
    ZBitmap b;
    Make(b, w, h, Rgba(0, 0, 0, 0));
    if (clip.right >= 0) b.SetClipRect(clip);
    b.LineF<O::Copy>({x0, y0}, {x1, y1}, kInk);
    std::map<std::pair<int, int>, int> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Px(b, x, y).a) out[{x, y}] = Px(b, x, y).a;
    return out;
}

int At(const std::map<std::pair<int, int>, int>& m, int x, int y) {
    auto it = m.find({x, y});
    return it == m.end() ? 0 : it->second;
}

} // namespace

TEST(LineF, CoveragesOfHorizontalLines) {
    auto whole = Drawn(0, 5, 10, 5);
    EXPECT_EQ(whole.size(), 11u);
    for (int x = 0; x <= 10; ++x)
        EXPECT_EQ(At(whole, x, 5), 255) << x;

    auto half = Drawn(0, 5.5, 10, 5.5);
    EXPECT_EQ(half.size(), 22u);
    for (int x = 0; x <= 10; ++x) {
        EXPECT_EQ(At(half, x, 5), 128) << x;
        EXPECT_EQ(At(half, x, 6), 127) << x;
    }

    // Column ix + 1 gets weight 0 from every sample: nothing at x = 4.
    auto top = Drawn(0.0, 0.5, 3.0, 0.5);
    EXPECT_EQ(top.size(), 8u);
    for (int x = 0; x <= 3; ++x) {
        EXPECT_EQ(At(top, x, 0), 128);
        EXPECT_EQ(At(top, x, 1), 127);
    }
}

TEST(LineF, ZeroLengthIsOneSplat) {
    auto one = Drawn(3, 3, 3, 3);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(At(one, 3, 3), 255);
    // Off the grid the one splat spreads over four pixels: weights 64 x 64 of 255.
    auto spread = Drawn(3.25, 3.25, 3.25, 3.25);
    EXPECT_EQ(spread.size(), 4u);
    EXPECT_EQ(At(spread, 3, 3), ((255 - 63) * (256 - 63)) >> 8);
    EXPECT_EQ(At(spread, 4, 4), (63 * 64) >> 8);
}

TEST(LineF, DirectionDoesNotMatter) {
    EXPECT_EQ(Drawn(5, 10, 5, 2), Drawn(5, 2, 5, 10));
    EXPECT_EQ(Drawn(17.3, 2.1, 1.6, 14.8), Drawn(1.6, 14.8, 17.3, 2.1));
    EXPECT_EQ(Drawn(4.5, 18, 5.2, 1), Drawn(5.2, 1, 4.5, 18));
}

TEST(LineF, NearVerticalIsWalkedFromTheTop) {
    // dx / len < 0.001: the walk starts at (100.9, 0) and goes down, x moving toward 100.
    ZBitmap b;
    Make(b, 110, 1001, Rgba(0, 0, 0, 0));
    b.LineF<O::Copy>({100, 1000}, {100.9, 0}, kInk);
    // First sample at (100.9, 0): fx = 229, so column 101 gets (255 x 230) >> 8 = 229.
    EXPECT_EQ(Px(b, 101, 0).a, 229);
    EXPECT_EQ(Px(b, 100, 0).a, (255 * 27) >> 8);
    // 1000 steps of length 1 reach y = 1000 within rounding only when the sum stays below it.
    EXPECT_EQ(Px(b, 100, 999).a != 0 || Px(b, 101, 999).a != 0, true);
    for (int y = 0; y < 1000; ++y)
        EXPECT_EQ(Px(b, 99, y).a, 0) << y;
}

TEST(LineF, Clipping) {
    const ZRect clip{4, 4, 15, 15};
    EXPECT_TRUE(Drawn(0, 2, 3, 10, 20, 20, clip).empty()) << "wholly left of the clip";
    EXPECT_TRUE(Drawn(0, 8, 19, 8, 20, 20, {6, 0, 6, 19}).empty()) << "clip one pixel wide";
    EXPECT_TRUE(Drawn(8, 0, 8, 19, 20, 20, {0, 6, 19, 6}).empty()) << "clip one pixel high";

    // Samples start at the clip edge exactly: x = 0 is the first, whole-pixel steps follow.
    auto cut = Drawn(-10, 2, 10, 2);
    EXPECT_EQ(cut.size(), 11u);
    for (int x = 0; x <= 10; ++x)
        EXPECT_EQ(At(cut, x, 2), 255);

    // The clip is cut at the centres of its outermost pixels: a line half a pixel below the
    // bottom row is gone, one half a pixel above it shares rows 14 and 15 and stops there.
    EXPECT_TRUE(Drawn(2, 15.5, 8, 15.5, 20, 20, clip).empty());
    auto edge = Drawn(2, 14.5, 8, 14.5, 20, 20, clip);
    EXPECT_EQ(edge.size(), 10u);
    for (int x = 4; x <= 8; ++x) {
        EXPECT_EQ(At(edge, x, 14), 128) << x;
        EXPECT_EQ(At(edge, x, 15), 127) << x;
    }
    // Lines at many angles across every edge touch nothing outside the clip.
    for (int i = 0; i < 36; ++i) {
        const double a = i * 3.14159265 / 18, cx = 9.7, cy = 10.2;
        for (auto& [p, v] : Drawn(cx - 14 * std::cos(a), cy - 14 * std::sin(a), cx + 14 * std::cos(a),
                                  cy + 14 * std::sin(a), 20, 20, clip)) {
            EXPECT_TRUE(p.first >= 4 && p.first <= 15 && p.second >= 4 && p.second <= 15)
                << i << ": " << p.first << "," << p.second;
            (void)v;
        }
    }
}

TEST(LineF, PartialCoveragesApplyOneAfterAnother) {
    // A 45-degree line touches pixels from two samples; Alphablend blends twice, AddAndOverflow
    // adds the whole colour once per touching sample.
    ZBitmap blend, add;
    Make(blend, 8, 8, Rgba(0, 0, 0, 255));
    Make(add, 8, 8, Rgba(0, 0, 0, 255));
    blend.LineF<O::Alphablend>({1, 1}, {5, 5}, Rgba(255, 255, 255, 255));
    add.LineF<O::AddAndOverflow>({1, 1}, {5, 5}, Rgba(1, 1, 1, 255));
    // Samples at (1 + k/sqrt2)(1, 1): the second at 1.7071 spreads over (1..2, 1..2).
    const double s = 1 + 1 / std::sqrt(2.0);
    const int f = int((s - 1) * 255);
    const int w11 = ((255 - f) * (256 - f)) >> 8; // the second sample's share of (1, 1)
    // (1, 1): first sample 255 -> 254, then the second blends once more.
    const int first = (255 * 255 + 0) >> 8;
    const int a = (w11 * 256) >> 8;
    EXPECT_EQ(Px(blend, 1, 1).r, (255 * a + first * (255 - a)) >> 8);
    EXPECT_EQ(Px(blend, 1, 1).a, 255) << "Alphablend keeps the alpha";
    EXPECT_EQ(Px(add, 1, 1).r, 2) << "two samples touch (1, 1)";
    EXPECT_EQ(Px(add, 0, 0).r, 0);
}

TEST(LineF, EveryOperationGetsTheSameCoverages) {
    ForEachOp([](auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        ZBitmap a, b;
        Make(a, 12, 12, Rgba(90, 120, 200, 200));
        Make(b, 12, 12, Rgba(90, 120, 200, 200));
        const ZColor c = Rgba(200, 40, 90, 180);
        a.LineF<Op>({0.3, 1.7}, {11.2, 9.4}, c);
        // The same pixel operation by hand over the same weights.
        const double dx = 11.2 - 0.3, dy = 9.4 - 1.7, len = std::sqrt(dx * dx + dy * dy);
        const ZPixelOp<Op> op(c);
        for (double x = 0.3, y = 1.7; x <= 11.2; x += dx / len, y += dy / len) {
            const int ix = int(x), iy = int(y), fx = int((x - ix) * 255), fy = int((y - iy) * 255);
            const int w[4] = {(fy * (fx + 1)) >> 8, ((255 - fy) * (fx + 1)) >> 8, (fy * (256 - fx)) >> 8,
                              ((255 - fy) * (256 - fx)) >> 8};
            const int px[4][2] = {{ix + 1, iy + 1}, {ix + 1, iy}, {ix, iy + 1}, {ix, iy}};
            for (int k = 0; k < 4; ++k)
                if (w[k] && px[k][0] < 12 && px[k][1] < 12)
                    op.Cover(Px(b, px[k][0], px[k][1]), uint32_t(w[k]));
        }
        EXPECT_EQ(Differing(a, b), 0) << int(Op);
    });
}

TEST(LineF, PenOfLineToF) {
    ZBitmap b;
    Make(b, 10, 10, Rgba(0, 0, 0, 0));
    b.SetPenF({3, 3});
    b.LineToF<O::Copy>({3 + 1e-51, 3 - 1e-51}, kInk);
    EXPECT_EQ(Px(b, 3, 3).a, 0) << "within 1e-50 of the pen: nothing";
    EXPECT_EQ(b.GetPenF().x, 3.0) << "and the pen stays";
    b.LineToF<O::Copy>({3, 5}, kInk);
    EXPECT_EQ(Px(b, 3, 4).a, 255) << "one coordinate differs: a line";
    EXPECT_EQ(b.GetPenF().y, 5.0);
    b.LineToF<O::Copy>({-20, -30}, kInk); // wholly clipped away
    EXPECT_EQ(b.GetPenF().x, -20.0);
    EXPECT_EQ(b.GetPenF().y, -30.0);
}

TEST(ClipLineF, CutsAtTheRealEdges) {
    ZPointF p0{-5, 0}, p1{5, 10};
    ASSERT_TRUE(ZClipLineF({0, 0, 9, 9}, p0, p1));
    EXPECT_DOUBLE_EQ(p0.x, 0);
    EXPECT_DOUBLE_EQ(p0.y, 5);
    EXPECT_DOUBLE_EQ(p1.x, 4);
    EXPECT_DOUBLE_EQ(p1.y, 9);
    // Ordered by x, cut at the top.
    p0 = {8, -4};
    p1 = {0, 4};
    ASSERT_TRUE(ZClipLineF({0, 0, 9, 9}, p0, p1));
    EXPECT_DOUBLE_EQ(p0.x, 0);
    EXPECT_DOUBLE_EQ(p1.x, 4);
    EXPECT_DOUBLE_EQ(p1.y, 0);
    p0 = {0, 0};
    p1 = {5, 5};
    EXPECT_FALSE(ZClipLineF({2, 2, 2, 8}, p0, p1)) << "no area";
    p0 = {20, 0};
    p1 = {30, 5};
    EXPECT_FALSE(ZClipLineF({0, 0, 9, 9}, p0, p1));
}
