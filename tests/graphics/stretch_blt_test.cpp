// Stretched block transfers: the mapping of each stretched axis, the repeated axes, the pixel
// steps, and resampling whole bitmaps.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/ZSysBitmap.h"
#include "raster_test_support.h"

using namespace rastertest;
using O = ZColorOp;

namespace {

const ZColor kUntouched = Rgba(1, 2, 3, 4);
const ZPixelOp<O::Copy> kCopy(Rgba(0, 0, 0, 255));

// A source whose pixels encode their position: red 10 x column, green 10 x row.
void Positions(ZBitmap& s, int w, int h) {
    s.SetSize(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Px(s, x, y) = Rgba(10 * x, 10 * y, 77, 255);
}

// What Copy at alpha 255 writes for a sample at (x, y).
ZColor CopyAt(const ZBitmap& s, float x, float y) {
    ZColor c = s.SampleBilinear(x, y);
    c.a = uint8_t(((c.a + 1) * 255) >> 8);
    return c;
}

// The row y of the destination: each column's source x (or -1 for untouched) against the
// sample there, with the source y fixed.
void ExpectRow(ZBitmap& d, const ZBitmap& s, int y, float sy, const std::vector<float>& xs) {
    for (int x = 0; x < int(xs.size()); ++x) {
        if (xs[x] < 0)
            EXPECT_TRUE(Same(Px(d, x, y), kUntouched)) << "column " << x;
        else
            EXPECT_TRUE(Same(Px(d, x, y), CopyAt(s, xs[x], sy))) << "column " << x << " from " << xs[x];
    }
}

} // namespace

TEST(StretchBlt, ExactValues) {
    ZBitmap s, d;
    s.SetSize(2, 1, false);
    Px(s, 0, 0) = Rgba(0, 0, 0, 255);
    Px(s, 1, 0) = Rgba(255, 255, 255, 255);
    Make(d, 5, 1, kUntouched);
    d.StretchBlt<O::Copy>({0, 0, 4, 0}, s, 0, 0, 1, 0, kCopy);
    const int want[] = {0, 61, 125, 189, 253};
    for (int x = 0; x < 5; ++x)
        EXPECT_TRUE(Same(Px(d, x, 0), Rgba(want[x], want[x], want[x], 253))) << x;

    Make(s, 2, 2, Rgba(255, 255, 255, 255));
    Make(d, 3, 3, kUntouched);
    d.StretchBlt<O::Copy>({0, 0, 2, 2}, s, 0, 0, 1, 1, kCopy);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_TRUE(Same(Px(d, x, y), Rgba(253, 253, 253, 253)));
}

struct AxisCase {
    const char* what;
    int sourceWidth, d0, d1;
    float s0, s1;
    int clipLeft;
    std::vector<float> xs; // per destination column 0..: the source x, -1 untouched
};

TEST(StretchBlt, StretchedAxis) {
    const std::vector<AxisCase> cases = {
        {"one destination column", 16, 3, 3, 2.5f, 7, 0, {-1, -1, -1, 2.5f, -1}},
        {"zero-width range", 16, 0, 3, 4, 4, 0, {4, 4, 4, 4, -1}},
        {"past the source end", 10, 0, 19, 0, 19, 0, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"negative start, step 1", 16, 0, 9, -4, 5, 0, {-1, -1, -1, -1, 0, 1, 2, 3, 4, 5}},
        {"negative start, step 2", 16, 0, 4, -2, 6, 0, {-1, 0, 2, 4, 6}},
        {"negative start, step 3", 16, 0, 4, -2, 10, 0, {0, 3, 6, 9, 12}},
        {"clipped left, step 0.5", 16, 0, 8, 0, 4, 3, {-1, -1, -1, 1.5f, 2, 2.5f, 3, 3.5f, 4}},
        {"inverted destination", 16, 4, 3, 0, 4, 0, {-1, -1, -1, -1, -1}},
        {"inverted source", 16, 0, 3, 4, 0, 0, {-1, -1, -1, -1}},
        // A zero step at or beyond the source width has nothing to sample.
        {"zero step past the source", 4, 0, 3, 4, 4, 0, {-1, -1, -1, -1}},
        {"one column past the source", 4, 1, 1, 6, 9, 0, {-1, -1, -1}},
        // An end between the last column and the width samples no further than the last column.
        {"end inside the last pixel", 4, 0, 3, 0.5f, 3.5f, 0, {0.5f, 1.5f, 2.5f, 3}},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZBitmap s, d;
        Positions(s, c.sourceWidth, 3);
        Make(d, int(c.xs.size()), 1, kUntouched);
        d.SetClipRect({c.clipLeft, 0, 100, 0});
        d.StretchBlt<O::Copy>({c.d0, 0, c.d1, 0}, s, c.s0, 1, c.s1, 1, kCopy);
        ExpectRow(d, s, 0, 1, c.xs);
        // The same axis vertically: column 0 of a tall destination.
        ZBitmap t;
        Positions(s, 3, c.sourceWidth);
        Make(t, 1, int(c.xs.size()), kUntouched);
        t.SetClipRect({0, c.clipLeft, 0, 100});
        t.StretchBlt<O::Copy>({0, c.d0, 0, c.d1}, s, 1, c.s0, 1, c.s1, kCopy);
        for (int y = 0; y < int(c.xs.size()); ++y) {
            if (c.xs[y] < 0)
                EXPECT_TRUE(Same(Px(t, 0, y), kUntouched)) << "row " << y;
            else
                EXPECT_TRUE(Same(Px(t, 0, y), CopyAt(s, 1, c.xs[y]))) << "row " << y;
        }
    }
}

struct BandCase {
    const char* what;
    int sourceRows, d0, d1, s0, s1, clipTop;
    std::vector<int> rows; // per destination row 0..: the source row, -1 untouched
};

TEST(StretchBlt, RepeatedAxis) {
    const std::vector<BandCase> cases = {
        {"anchored above the clip", 3, -2, 6, 0, 2, 0, {2, 0, 1, 2, 0, 1, 2}},
        {"band 3..4", 6, 0, 4, 3, 4, 0, {3, 4, 3, 4, 3}},
        {"band 3..4, top row clipped", 6, 0, 4, 3, 4, 1, {-1, 4, 3, 4, 3}},
        {"band beyond both ends", 4, 0, 5, -3, 5, 0, {0, 1, 2, 3, 0, 1}},
        {"band wholly above", 4, 0, 3, -5, -2, 0, {-1, -1, -1, -1}},
        {"band wholly below", 4, 0, 3, 10, 12, 0, {-1, -1, -1, -1}},
        {"inverted band", 4, 0, 3, 2, 1, 0, {-1, -1, -1, -1}},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZBitmap s, d;
        Positions(s, 4, c.sourceRows);
        Make(d, 3, int(c.rows.size()), kUntouched);
        d.SetClipRect({0, c.clipTop, 2, 100});
        d.StretchBltH<O::Copy>({0, c.d0, 2, c.d1}, s, 0, c.s0, 2, c.s1, kCopy);
        for (int y = 0; y < int(c.rows.size()); ++y)
            ExpectRow(d, s, y, float(c.rows[y] < 0 ? 0 : c.rows[y]),
                      c.rows[y] < 0 ? std::vector<float>{-1, -1, -1} : std::vector<float>{0, 1, 2});
        // StretchBltV repeats columns the same way.
        Positions(s, c.sourceRows, 4);
        Make(d, int(c.rows.size()), 3, kUntouched);
        d.SetClipRect({c.clipTop, 0, 100, 2});
        d.StretchBltV<O::Copy>({c.d0, 0, c.d1, 2}, s, c.s0, 0, c.s1, 2, kCopy);
        for (int x = 0; x < int(c.rows.size()); ++x)
            for (int y = 0; y < 3; ++y) {
                if (c.rows[x] < 0)
                    EXPECT_TRUE(Same(Px(d, x, y), kUntouched)) << x << "," << y;
                else
                    EXPECT_TRUE(Same(Px(d, x, y), CopyAt(s, float(c.rows[x]), float(y)))) << x << "," << y;
            }
    }
}

TEST(StretchBlt, SamplesAsTheBitmapSamplerDoes) {
    // Sources one pixel wide or high and larger ones, varied content and alpha, fractional ends.
    for (auto [w, h] :
         {std::pair{1, 1}, std::pair{1, 5}, std::pair{5, 1}, std::pair{2, 2}, std::pair{7, 3}}) {
        ZBitmap s, d;
        s.SetSize(w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Px(s, x, y) = Rgba(37 * x + 11 * y, 255 - 29 * x, 90 + 40 * y, 255 - 31 * (x + y));
        Make(d, 13, 11, kUntouched);
        const float sx1 = float(w - 1) * 0.9f, sy1 = float(h - 1);
        d.StretchBlt<O::Copy>({0, 0, 12, 10}, s, 0.05f * (w - 1), 0, sx1, sy1, kCopy);
        const float kx = float((double(sx1) - double(0.05f * (w - 1))) / 12), ky = float(double(sy1) / 10);
        for (int y = 0; y <= 10; ++y)
            for (int x = 0; x <= 12; ++x) {
                const float sx = float(double(0.05f * (w - 1)) + x * double(kx)), sy = float(y * double(ky));
                EXPECT_TRUE(Same(Px(d, x, y), CopyAt(s, sx, sy))) << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(StretchBlt, PixelSteps) {
    ZBitmap opaque, clear, blue, d;
    Make(opaque, 4, 4, Rgba(50, 60, 70, 255));
    Make(clear, 4, 4, Rgba(50, 60, 70, 0));
    Make(blue, 4, 4, Rgba(0, 0, 102, 255));
    Make(d, 2, 2, Rgba(9, 9, 9, 9));
    d.StretchBlt<O::Copy>({0, 0, 1, 1}, opaque, 0, 0, 3, 3, Rgba(0, 0, 0, 128));
    EXPECT_EQ(Px(d, 1, 1).a, 127) << "opaque samples have alpha 253: (254 x 128) >> 8";
    d.StretchBlt<O::Copy>({0, 0, 1, 1}, clear, 0, 0, 3, 3, Rgba(0, 0, 0, 255));
    EXPECT_EQ(Px(d, 0, 0).a, 0);
    Make(d, 2, 2, Rgba(0, 0, 200, 77));
    d.StretchBlt<O::AddAndOverflow>({0, 0, 1, 1}, blue, 0, 0, 3, 3, Rgba(0, 0, 0, 0));
    EXPECT_TRUE(Same(Px(d, 1, 0), Rgba(0, 0, 44, 77))) << "sampled blue 100 over 200, alpha kept";

    // Every operation applies its source-pixel step to the same samples, in all three families.
    ZBitmap src;
    Positions(src, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            Px(src, x, y).a = uint8_t(30 * x + 10 * y);
    ForEachOp([&](auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        const ZPixelOp<Op> op(Rgba(0, 0, 0, 200));
        ZBitmap a, b;
        Make(a, 12, 10, Rgba(100, 150, 200, 180));
        Make(b, 12, 10, Rgba(100, 150, 200, 180));
        a.SetClipRect({1, 1, 10, 8});
        a.StretchBlt<Op>({-2, -1, 13, 11}, src, 0.5f, 0, 6.5f, 7, op);
        // By hand: the axes of this call are x: step 0.4 clipped by 3, y: step 7 / 12 clipped by 2.
        const float kx = float((6.5 - 0.5) / 15), ky = float(7.0 / 12);
        const float sx0 = float(0.5 + 3 * double(kx)), sy0 = float(0 + 2 * double(ky));
        for (int y = 1; y <= 8; ++y)
            for (int x = 1; x <= 10; ++x) {
                const float sx = float(double(sx0) + (x - 1) * double(kx));
                const float sy = float(double(sy0) + (y - 1) * double(ky));
                op.Put(Px(b, x, y), src.SampleBilinear(sx, sy));
            }
        EXPECT_EQ(Differing(a, b), 0) << "StretchBlt " << int(Op);

        Make(a, 12, 10, Rgba(100, 150, 200, 180));
        Make(b, 12, 10, Rgba(100, 150, 200, 180));
        a.StretchBltH<Op>({0, 0, 11, 9}, src, 0, 2, 7, 4, op);
        a.StretchBltV<Op>({0, 0, 11, 9}, src, 5, 0, 6, 7, op);
        const float k = float(7.0 / 11), kv = float(7.0 / 9);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                op.Put(Px(b, x, y), src.SampleBilinear(float(x * double(k)), float(2 + y % 3)));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                op.Put(Px(b, x, y), src.SampleBilinear(float(5 + x % 2), float(y * double(kv))));
        EXPECT_EQ(Differing(a, b), 0) << "StretchBltH/V " << int(Op);
    });
}

TEST(Resample, Resize) {
    ZBitmap image;
    Positions(image, 7, 5);
    ZBitmap same(image);
    same.Resize(7, 5);
    EXPECT_EQ(Differing(same, image), 0);

    ZBitmap kept(image);
    kept.Resize(0, 0);
    ASSERT_EQ(kept.GetWidth(), 7);
    EXPECT_EQ(kept.GetDirectSys(), nullptr) << "a plain-memory copy";
    EXPECT_EQ(Differing(kept, image), 0);

    // Another size: StretchBlt<Copy> at alpha 255 of the whole image into a system bitmap.
    for (auto [w, h] : {std::pair{13, 9}, std::pair{3, 2}, std::pair{1, 1}}) {
        ZBitmap scaled(image);
        scaled.Resize(w, h);
        ASSERT_EQ(scaled.GetWidth(), w);
        ASSERT_EQ(scaled.GetHeight(), h);
        EXPECT_NE(scaled.GetDirectSys(), nullptr);
        ZBitmap want(w, h, true);
        want.StretchBlt<O::Copy>({0, 0, w - 1, h - 1}, image, 0, 0, 6, 4, kCopy);
        EXPECT_EQ(Differing(scaled, want), 0) << w << " x " << h;
        // A second resize of the resized image, back to the first size.
        scaled.Resize(7, 5);
        EXPECT_EQ(scaled.GetWidth(), 7);
    }
    // ResampleFrom into a bitmap of the same size copies the source.
    ZBitmap target(7, 5, false);
    target.ResampleFrom(image, 7, 5);
    EXPECT_EQ(Differing(target, image), 0);
    EXPECT_EQ(target.GetDirectSys(), nullptr);
}
