// The blit clipping rule, bilinear samples, rectangle copies and solid fills.
#include <gtest/gtest.h>

#include <cmath>

#include "raster_test_support.h"

using namespace rastertest;

TEST(ClipBlit, MovesTheSourceWithTheCutEdges) {
    ZBitmap dst;
    Make(dst, 20, 10, Rgba(0, 0, 0, 255));
    ZBitmap src;
    Make(src, 8, 4, Rgba(0, 0, 0, 255));
    struct Case {
        ZRect clip, dest;
        ZPoint pos;
        bool nothing;
        ZRect wantDest;
        ZPoint wantPos;
    };
    for (const Case& c : {
             Case{{5, 0, 19, 9}, {2, 0, 9, 1}, {0, 0}, false, {5, 0, 9, 1}, {3, 0}},  // left of the clip
             Case{{0, 2, 19, 9}, {0, 0, 3, 3}, {0, 0}, false, {0, 2, 3, 3}, {0, 2}},  // above the clip
             Case{{0, 0, 19, 9}, {0, 0, 9, 0}, {-3, 0}, false, {3, 0, 9, 0}, {0, 0}}, // source x -3
             Case{{0, 0, 19, 9}, {0, 0, 19, 9}, {2, 1}, false, {0, 0, 5, 2}, {2, 1}}, // source size
             Case{{0, 0, 19, 9}, {0, 0, 19, 9}, {8, 0}, true, {0, 0, -1, 3}, {8, 0}}, // past the source
             Case{{0, 0, 19, 9}, {4, 0, 3, 0}, {0, 0}, true, {4, 0, 3, 0}, {0, 0}},   // reversed
             Case{{0, 0, 3, 3}, {6, 0, 9, 0}, {0, 0}, true, {6, 0, 3, 0}, {0, 0}},    // right of the clip
         }) {
        dst.SetClipRect(c.clip);
        ZRect d = c.dest;
        ZPoint p = c.pos;
        EXPECT_EQ(dst.ClipBlit(d, src, p), c.nothing);
        EXPECT_EQ(d, c.wantDest) << d.left << "," << d.top << "," << d.right << "," << d.bottom;
        EXPECT_EQ(p.x, c.wantPos.x);
        EXPECT_EQ(p.y, c.wantPos.y);
    }
}

TEST(SampleBilinear, WeightsSumTo255) {
    ZBitmap b;
    for (int w : {2, 5}) {
        Make(b, w, 3, Rgba(255, 255, 255, 255));
        for (float x : {0.f, 0.5f, float(w) - 1, float(w) + 3})
            EXPECT_EQ(b.SampleBilinear(x, 1.25f).GetValue(), 0xFDFDFDFDu) << w << " " << x;
    }
    // Far-off and non-number positions sample an edge pixel.
    EXPECT_EQ(b.SampleBilinear(std::nanf(""), 1e30f).GetValue(), 0xFDFDFDFDu);
    EXPECT_EQ(b.SampleBilinear(-1e30f, -4.f).GetValue(), 0xFDFDFDFDu);
    Make(b, 1, 3, Rgba(255, 255, 255, 255));
    EXPECT_EQ(b.SampleBilinear(0.7f, 1.5f).GetValue(), 0xFEFEFEFEu); // vertical blend only
    Px(b, 0, 2) = Rgba(0, 0, 0, 255);
    // Between rows 1 (255) and 2 (0) at wy = 127: (0 x 127 + 255 x 128) >> 8.
    EXPECT_EQ(int(b.SampleBilinear(0.f, 1.5f).r), 127);
    Make(b, 3, 1, Rgba(0, 0, 0, 0));
    Px(b, 1, 0) = Rgba(200, 100, 0, 255);
    // One row: the horizontal blend, then (L x wy + U x (255 - wy)) >> 8 with L the plain pixel.
    const ZColor s = b.SampleBilinear(0.5f, 0.f);
    EXPECT_EQ(int(s.r), (((200 * 127) >> 8) * 255) >> 8);
    EXPECT_EQ(int(s.a), (((255 * 127) >> 8) * 255) >> 8);
}

TEST(CopyRect, CopiesPixelsWithTheirAlphaInsideTheClip) {
    ZBitmap src, dst;
    Make(src, 3, 3, Rgba(1, 2, 3, 4));
    Px(src, 2, 2) = Rgba(9, 9, 9, 0);
    Make(dst, 5, 5, Rgba(0, 0, 0, 255));
    dst.SetClipRect({0, 0, 3, 3});
    dst.CopyRect({1, 1, 9, 9}, src, {0, 0});
    EXPECT_TRUE(Same(Px(dst, 1, 1), Rgba(1, 2, 3, 4)));
    EXPECT_TRUE(Same(Px(dst, 3, 3), Rgba(9, 9, 9, 0)));
    EXPECT_TRUE(Same(Px(dst, 4, 4), Rgba(0, 0, 0, 255)));
    EXPECT_TRUE(Same(Px(dst, 0, 0), Rgba(0, 0, 0, 255)));
}

TEST(FillSolid, ClampsToTheClip) {
    ZBitmap b;
    Make(b, 4, 4, Rgba(0, 0, 0, 255));
    b.SetClipRect({1, 1, 2, 2});
    b.FillSolid({-5, -5, 10, 10}, Rgba(7, 7, 7, 7));
    int changed = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            changed += Px(b, x, y) == Rgba(7, 7, 7, 7);
    EXPECT_EQ(changed, 4);
    b.FillSolid({3, 0, 2, 3}, Rgba(8, 8, 8, 8)); // reversed
    EXPECT_TRUE(Same(Px(b, 2, 2), Rgba(7, 7, 7, 7)));
}
