// Rectangle fills, frames, edge runs, the runs that set alpha, and contrast and brightness.
#include <gtest/gtest.h>

#include "raster_test_support.h"

using namespace rastertest;
using O = ZColorOp;

namespace {
const ZColor kGrey = Rgba(100, 100, 100, 255);

// How many times Add of (1, 1, 1) reached each pixel.
int Hits(ZBitmap& b, int x, int y) {
    // Red alone is enough because Add raises all three channels equally. The count holds only on a
    // bitmap that starts out black.
    return Px(b, x, y).r;
}
} // namespace

TEST(FrameRectangle, CopySetsExactlyTheBorder) {
    ZBitmap b;
    Make(b, 8, 7, kGrey);
    // Alpha 77 differs from the background's 255, so the comparison also proves that Copy writes
    // alpha.
    const ZColor c = Rgba(1, 2, 3, 77);
    b.FrameRectangle<O::Copy>({2, 2, 5, 4}, c);
    int set = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool border = (x >= 2 && x <= 5 && (y == 2 || y == 4)) || ((x == 2 || x == 5) && y == 3);
            EXPECT_TRUE(Same(Px(b, x, y), border ? c : kGrey)) << x << "," << y;
            set += Px(b, x, y) == c;
        }
    // Four pixels each on rows 2 and 4, plus the two sides on row 3.
    EXPECT_EQ(set, 10);
}

TEST(FrameRectangle, NarrowAndShortFramesStayInsideTheRectangle) {
    struct Case {
        ZRect r;
        // The seven literals join into one string of 42 digits, indexed by y * 6 + x. In the first
        // case pixel (3, 2) is digit 15, a '2'.
        const char* rows; // hits per pixel of columns 0..5, rows 0..6, row by row
    };
    for (const Case& c : {
             // One pixel wide: both side runs on its middle rows.
             Case{{3, 1, 3, 5},
                  "000000"
                  "000100"
                  "000200"
                  "000200"
                  "000200"
                  "000100"
                  "000000"},
             // Two rows: the horizontal runs only, every pixel once.
             Case{{1, 2, 4, 3},
                  "000000"
                  "000000"
                  "011110"
                  "011110"
                  "000000"
                  "000000"
                  "000000"},
             // One row: top and bottom runs on that row, nothing above or below.
             Case{{1, 3, 4, 3},
                  "000000"
                  "000000"
                  "000000"
                  "022220"
                  "000000"
                  "000000"
                  "000000"},
             // Reversed columns draw the same outline.
             Case{{4, 1, 1, 4},
                  "000000"
                  "011110"
                  "010010"
                  "010010"
                  "011110"
                  "000000"
                  "000000"},
         }) {
        ZBitmap b;
        Make(b, 6, 7, Rgba(0, 0, 0, 255));
        // Add makes a pixel drawn twice show as 2, where Copy would hide the overlap.
        b.FrameRectangle<O::Add>(c.r, Rgba(1, 1, 1, 255));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(Hits(b, x, y), c.rows[y * 6 + x] - '0')
                    << c.r.left << "," << c.r.top << " at " << x << "," << y;
    }
}

TEST(FrameRectangle, PartlyClippedEdgesKeepTheirVisibleParts) {
    ZBitmap b;
    Make(b, 10, 10, Rgba(0, 0, 0, 255));
    b.SetClipRect({2, 2, 6, 6});
    b.FrameRectangle<O::Add>({0, 4, 8, 9}, Rgba(1, 1, 1, 255)); // bottom row and side columns outside
    // The sum runs over the whole bitmap, so a pixel drawn outside the clip would raise it above
    // 5.
    int hits = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            hits += Hits(b, x, y);
    EXPECT_EQ(hits, 5); // the top run x 2..6 on row 4
    EXPECT_EQ(Hits(b, 2, 4), 1);
    // A frame wholly outside must vanish. Clamping its coordinates to the clip instead would mark
    // the corner (6, 6).
    b.FrameRectangle<O::Add>({20, 20, 30, 30}, Rgba(1, 1, 1, 255));
    EXPECT_EQ(Hits(b, 6, 6), 0);
}

TEST(EdgeRuns, EitherOrderAndClipped) {
    ZBitmap a, b;
    Make(a, 12, 3, kGrey);
    Make(b, 12, 3, kGrey);
    a.HorzLine<O::Invert>(10, 1, 3, Rgba(0, 0, 0, 255));
    b.HorzLine<O::Invert>(3, 1, 10, Rgba(0, 0, 0, 255));
    EXPECT_EQ(Differing(a, b), 0);
    EXPECT_TRUE(Same(Px(a, 3, 1), Rgba(154, 154, 154, 255)));
    EXPECT_TRUE(Same(Px(a, 2, 1), kGrey));
    // The run is reversed and passes both ends of the bitmap, yet must still cover all three rows.
    a.VertLine<O::Copy>(5, 9, -4, Rgba(1, 1, 1, 1));
    for (int y = 0; y < 3; ++y)
        EXPECT_TRUE(Same(Px(a, 5, y), Rgba(1, 1, 1, 1)));
    a.SetClipRect({0, 0, 11, 0});
    a.VertLine<O::Copy>(6, 0, 2, Rgba(2, 2, 2, 2));
    a.HorzLine<O::Copy>(0, 1, 11, Rgba(2, 2, 2, 2));
    EXPECT_TRUE(Same(Px(a, 6, 0), Rgba(2, 2, 2, 2)));
    // Row 1 was inverted here earlier, so the check is that the new colour is absent, not that the
    // pixel is grey.
    EXPECT_FALSE(Px(a, 6, 1) == Rgba(2, 2, 2, 2));
    EXPECT_FALSE(Px(a, 0, 1) == Rgba(2, 2, 2, 2));
}

TEST(EdgeRuns, ModulateRunsSetTheGivenAlpha) {
    ZBitmap b;
    Make(b, 4, 4, Rgba(200, 100, 0, 255));
    // The last argument replaces the pixel's alpha, whatever the colour's own alpha is. Modulating
    // by 255 lowers a non-zero channel by one here: 100 becomes 99 and 200 becomes 199.
    b.HorzLineModulateSetAlpha(3, 0, 0, Rgba(128, 255, 255, 255), 0);
    b.VertLineModulateSetAlpha(2, 1, 3, Rgba(255, 255, 255, 255), 240);
    for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(Same(Px(b, x, 0), Rgba(99, 99, 0, 0))) << x;
    for (int y = 1; y < 4; ++y)
        EXPECT_TRUE(Same(Px(b, 2, y), Rgba(199, 99, 0, 240))) << y;
    EXPECT_TRUE(Same(Px(b, 1, 1), Rgba(200, 100, 0, 255)));
}

TEST(FillRectangle, ClipsAndAppliesItsOperation) {
    ZBitmap b;
    Make(b, 6, 6, kGrey);
    b.SetClipRect({1, 1, 4, 4});
    b.FillRectangle<O::Copy>(5, 0, 9, 9, Rgba(1, 2, 3, 128)); // outside the clip
    // Unlike FrameRectangle, which draws reversed columns as the same outline, a fill with right <
    // left draws nothing.
    b.FillRectangle<O::Copy>(3, 1, 2, 4, Rgba(1, 2, 3, 128)); // right < left
    ZBitmap untouched;
    Make(untouched, 6, 6, kGrey);
    EXPECT_EQ(Differing(b, untouched), 0);
    b.FillRectangle<O::Copy>(-3, -3, 2, 2, Rgba(1, 2, 3, 128));
    EXPECT_TRUE(Same(Px(b, 1, 1), Rgba(1, 2, 3, 128)));
    EXPECT_TRUE(Same(Px(b, 2, 2), Rgba(1, 2, 3, 128)));
    EXPECT_TRUE(Same(Px(b, 0, 0), kGrey));
    EXPECT_TRUE(Same(Px(b, 3, 3), kGrey));
    // Make also resets the clip, which would otherwise still shut out row 0 and column 0.
    Make(b, 2, 2, Rgba(0, 0, 100, 33));
    // Blue wraps instead of saturating: 100 + 200 = 300, and 300 - 256 = 44. The pixel keeps its
    // own alpha of 33.
    b.FillRectangle<O::AddAndOverflow>(0, 0, 1, 1, Rgba(0, 0, 200, 0));
    EXPECT_TRUE(Same(Px(b, 1, 1), Rgba(0, 0, 44, 33)));
    b.FillRectangle<O::Alphablend>(0, 0, 1, 1, Rgba(255, 255, 255, 255));
    EXPECT_TRUE(Same(Px(b, 0, 1), Rgba(254, 254, 254, 33)));
}

TEST(AdjustContrastBrightness, ChannelsInsideTheClip) {
    struct Case {
        // The wanted values fit 127 + (channel - 127) * k / 255 + b, held to 0..255. For k 510 and
        // channel 100 that is 127 - 54 = 73, and for k 0 and b -20 every channel gives 107.
        int k, b, channel, want;
    };
    for (const Case& c :
         {Case{255, 0, 100, 100}, Case{255, 0, 0, 0}, Case{0, 0, 250, 127}, Case{255, 200, 100, 255},
          Case{510, 0, 100, 73}, Case{510, 0, 0, 0}, Case{255, -50, 30, 0}, Case{0, -20, 3, 107}}) {
        ZBitmap b;
        Make(b, 3, 1, Rgba(c.channel, c.channel, c.channel, 66));
        // Pixel 0 stays outside the clip and serves as the untouched control.
        b.SetClipRect({1, 0, 2, 0});
        b.AdjustContrastBrightness(c.k, c.b);
        EXPECT_TRUE(Same(Px(b, 1, 0), Rgba(c.want, c.want, c.want, 66)))
            << c.k << " " << c.b << " " << c.channel;
        EXPECT_TRUE(Same(Px(b, 0, 0), Rgba(c.channel, c.channel, c.channel, 66)));
    }
    ZColor palette[256];
    for (ZColor& p : palette)
        p = Rgba(100, 100, 100, 255);
    ZBitmap indexed;
    indexed.SetSizeIndexed(2, 2, palette);
    // With k 0 and b 0 a direct pixel of 100 would become 127, so an unchanged palette entry shows
    // that the call leaves the palette alone.
    indexed.AdjustContrastBrightness(0, 0);
    EXPECT_TRUE(Same(indexed.GetPalette()[0], Rgba(100, 100, 100, 255)));
}
