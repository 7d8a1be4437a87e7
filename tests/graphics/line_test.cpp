// Anti-aliased integer lines, their pen variants, the two-colour line, the line with its own
// alpha, and integer line clipping.
#include <gtest/gtest.h>

#include <string>

#include "graphics/raster/ZClipLine.h"
#include "raster_test_support.h"

using namespace rastertest;
using O = ZColorOp;

namespace {

// Draws short integer lines into small bitmaps and compares single pixels with values worked out
// by hand. On a Blank bitmap, Copy at alpha 255 turns the alpha byte into a record of coverage,
// which ExpectCoverage compares with a list of plots. Where overlapping or blending matters, the
// tests start from a filled bitmap and read the colour channels instead. The last test needs no
// bitmap: it checks the endpoints that integer clipping writes back.
const ZColor kInk = Rgba(10, 20, 30, 255);

// A transparent black bitmap: Copy at alpha 255 then leaves each coverage in the alpha byte.
void Blank(ZBitmap& b, int w, int h) {
    Make(b, w, h, Rgba(0, 0, 0, 0));
}

struct Plot {
    int x, y, coverage;
};

// Every pixel is either listed with its alpha or untouched (alpha 0).
void ExpectCoverage(ZBitmap& b, std::initializer_list<Plot> plots, const std::string& what) {
    // Each plot must name a different pixel with a nonzero coverage. A duplicate or a zero raises
    // listed but not touched, and the count check then fails although the drawing is right.
    int listed = 0;
    for (const Plot& p : plots) {
        EXPECT_EQ(int(Px(b, p.x, p.y).a), p.coverage) << what << " at " << p.x << "," << p.y;
        ++listed;
    }
    int touched = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            touched += Px(b, x, y).a != 0;
    // A stray pixel shows up only here, as a count that is too high. With an empty list this is
    // the whole check: nothing was drawn.
    EXPECT_EQ(touched, listed) << what;
}

} // namespace

TEST(Line, CoverageFromTheErrorTerm) {
    struct Case {
        int x0, y0, x1, y1;
        std::initializer_list<Plot> plots;
    };
    // Main pixel and neighbour share 255 in each inner column. At x = 1 the true y is 0.25, so row
    // 0 gets 191 and row 1 gets 64; at x = 2 it is a tie, split 127 and 128. Copies of an
    // initializer_list share one array, which lives as long as this variable, so two cases can use
    // it.
    const std::initializer_list<Plot> shallow = {{0, 0, 255}, {1, 0, 191}, {1, 1, 64}, {2, 1, 127},
                                                 {2, 0, 128}, {3, 1, 191}, {3, 0, 64}, {4, 1, 255}};
    for (const Case& c : {
             // The steep case 0,0-1,4 is this one with x and y swapped, and 0,1-4,0 is it mirrored
             // top to bottom, so the same coverages must come back in each.
             Case{0, 0, 4, 1, shallow},
             Case{4, 1, 0, 0, shallow}, // right to left draws the same
             Case{2, 5, 6, 5, {{2, 5, 255}, {3, 5, 255}, {4, 5, 255}, {5, 5, 255}, {6, 5, 255}}},
             Case{3, 4, 3, 1, {{3, 1, 255}, {3, 2, 255}, {3, 3, 255}, {3, 4, 255}}},
             Case{0,
                  0,
                  1,
                  4,
                  {{0, 0, 255},
                   {0, 1, 191},
                   {1, 1, 64},
                   {1, 2, 127},
                   {0, 2, 128},
                   {1, 3, 191},
                   {0, 3, 64},
                   {1, 4, 255}}},
             Case{0, 3, 3, 0, {{0, 3, 255}, {1, 2, 255}, {2, 1, 255}, {3, 0, 255}}}, // diagonal: exact
             Case{0,
                  1,
                  4,
                  0,
                  {{0, 1, 255},
                   {1, 1, 191},
                   {1, 0, 64},
                   {2, 0, 127},
                   {2, 1, 128},
                   {3, 0, 191},
                   {3, 1, 64},
                   {4, 0, 255}}},
             Case{5, 5, 5, 5, {{5, 5, 255}}},
         }) {
        // A new bitmap for each case, since pixels left from the previous line would be counted as
        // touched.
        ZBitmap b;
        Blank(b, 8, 8);
        b.Line<O::Copy>(c.x0, c.y0, c.x1, c.y1, kInk);
        ExpectCoverage(b, c.plots,
                       std::to_string(c.x0) + "," + std::to_string(c.y0) + "-" + std::to_string(c.x1) + "," +
                           std::to_string(c.y1));
    }
}

TEST(Line, ClippedLinesTouchNothingOutsideTheClip) {
    ZBitmap b;
    Blank(b, 12, 12);
    // Right and bottom belong to the clip: row 8 and column 8 may be drawn, row 9 and column 9 may
    // not.
    b.SetClipRect({2, 2, 8, 8});
    // Unclipped, this line reaches y = 13 x 10 / 16 = 8.125 at x = 8, close to the clip's bottom
    // right corner. The row at y = 8 is drawn after it, and Copy replaces what is there, so the
    // whole row can be expected at 255.
    b.Line<O::Copy>(-5, 0, 11, 10, kInk);
    b.Line<O::Copy>(0, 8, 11, 8, kInk);  // along the bottom edge
    b.Line<O::Copy>(9, 0, 11, 11, kInk); // wholly right of the clip
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (x < 2 || x > 8 || y < 2 || y > 8) EXPECT_EQ(int(Px(b, x, y).a), 0) << x << "," << y;
    for (int x = 2; x <= 8; ++x)
        EXPECT_EQ(int(Px(b, x, 8).a), 255) << x;
    ZBitmap empty;
    Blank(empty, 4, 4);
    // Right 2 lies below left 3, so the clip holds no pixel although the line crosses the bitmap.
    empty.SetClipRect({3, 0, 2, 3});
    empty.Line<O::Copy>(0, 0, 3, 3, kInk);
    EXPECT_EQ(int(Px(empty, 0, 0).a), 0);
}

TEST(Line, PenVariants) {
    ZBitmap b;
    Blank(b, 6, 6);
    b.SetPen({2, 2});
    // LineTo the pen's own position draws nothing, unlike Line with equal endpoints, which sets
    // one pixel.
    b.LineTo<O::Copy>({2, 2}, kInk);
    ExpectCoverage(b, {}, "LineTo the pen");
    b.LineTo<O::Copy>({4, 2}, kInk);
    ExpectCoverage(b, {{2, 2, 255}, {3, 2, 255}, {4, 2, 255}}, "LineTo");
    EXPECT_EQ(b.GetPen().x, 4);

    // Clears the row just drawn; the empty list below would otherwise find three touched pixels.
    Blank(b, 6, 6);
    const ZPoint one[] = {{1, 5}};
    // One point gives no segment to draw, but it still becomes the pen.
    b.PolyLine<O::Copy>(one, 1, kInk);
    ExpectCoverage(b, {}, "one-point PolyLine");
    EXPECT_EQ(b.GetPen().x, 1);
    EXPECT_EQ(b.GetPen().y, 5);
    b.PolyLine<O::Copy>(one, 0, kInk);
    b.SetPen({3, 3});
    b.PolyLine<O::Copy>(nullptr, 0, kInk);
    EXPECT_EQ(b.GetPen().x, 3); // an empty list leaves the pen

    // A shared vertex takes the operation twice; an equal point is skipped.
    Make(b, 6, 6, Rgba(0, 0, 0, 255));
    // The pixel (3, 0) ends the first segment and starts the last, so Add raises it twice, to 2.
    // Were the repeated point drawn as a line of its own, it would read 3.
    const ZPoint path[] = {{0, 0}, {3, 0}, {3, 0}, {3, 3}};
    b.PolyLine<O::Add>(path, 4, Rgba(1, 1, 1, 255));
    EXPECT_EQ(int(Px(b, 3, 0).r), 2);
    EXPECT_EQ(int(Px(b, 2, 0).r), 1);
    EXPECT_EQ(int(Px(b, 3, 3).r), 1);
    EXPECT_EQ(b.GetPen().y, 3);

    // The pen moves even when nothing is visible.
    b.SetClipRect({0, 0, 1, 1});
    // The segment runs from (3, 3) to (5, 5), wholly outside the clip of 0..1.
    b.LineToWithAlpha({5, 5}, kInk, 9);
    EXPECT_EQ(b.GetPen().x, 5);
}

TEST(Line, AddAndOverflowAddsTheWholeColourToMainAndNeighbours) {
    ZBitmap b;
    Make(b, 6, 3, Rgba(0, 0, 200, 7));
    b.Line<O::AddAndOverflow>(0, 0, 4, 1, Rgba(0, 0, 100, 0));
    int added = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(int(Px(b, x, y).a), 7);
            // 200 + 100 = 300 wraps to 44. A neighbour scaled by its coverage of 64 would get far
            // less than 100 and not be counted.
            added += Px(b, x, y).b == 44;
        }
    // One pixel at each end and two in each of the three columns between: 2 + 6 = 8.
    EXPECT_EQ(added, 8);
}

TEST(Line, CheckerAlternatesByParityWithEachColoursAlpha) {
    ZBitmap b;
    Make(b, 6, 3, Rgba(0, 0, 0, 9));
    b.CheckerLine(0, 2, 5, 2, Rgba(255, 0, 0, 255), Rgba(0, 0, 255, 128));
    // Row 2 is even, so the parity of x + y is that of x. Over black, alpha 255 gives 255 x 255 >>
    // 8 = 254 and alpha 128 gives 255 x 128 >> 8 = 127.
    for (int x = 0; x < 6; ++x)
        EXPECT_TRUE(Same(Px(b, x, 2), x % 2 == 0 ? Rgba(254, 0, 0, 9) : Rgba(0, 0, 127, 9))) << x;
    EXPECT_TRUE(Same(Px(b, 0, 1), Rgba(0, 0, 0, 9)));
}

TEST(Line, WithAlphaScalesTheCoverageByItsOwnAlpha) {
    ZBitmap b;
    // Alpha 0 lets ExpectCoverage count touched pixels, while the colour of 1 would show if the
    // line blended with the old pixel instead of replacing it.
    Make(b, 6, 3, Rgba(1, 1, 1, 0));
    b.LineWithAlpha(0, 0, 4, 1, Rgba(10, 20, 30, 0), 127);
    // coverage x 128 >> 8; the end pixel gets the alpha itself.
    ExpectCoverage(
        b, {{0, 0, 127}, {1, 0, 95}, {1, 1, 32}, {2, 1, 63}, {2, 0, 64}, {3, 1, 95}, {3, 0, 32}, {4, 1, 127}},
        "LineWithAlpha");
    EXPECT_TRUE(Same(Px(b, 2, 0), Rgba(10, 20, 30, 64)));
}

TEST(ClipLine, CutsAtTheEdgesInIntegers) {
    struct Case {
        ZRect r;
        ZPoint p0, p1;
        bool visible;
        ZPoint q0, q1;
    };
    // Expected points are whole numbers, so the rounding is part of the contract. In the last row
    // the exact y at x = 1999999 is 749.99975 and 750 is wanted: counted back from the far end,
    // 1000 - 250.00025 with the fraction cut off the offset gives 750, while truncating from the
    // near end would give 749.
    for (const Case& c : {
             Case{{0, 0, 9, 9}, {-5, 0}, {5, 10}, true, {0, 5}, {4, 9}},
             Case{{0, 0, 9, 9}, {5, 10}, {-5, 0}, true, {0, 5}, {4, 9}}, // ordered by x first
             Case{{0, 0, 9, 9}, {2, 3}, {7, 1}, true, {2, 3}, {7, 1}},   // inside: unchanged
             Case{{0, 0, 9, 9}, {-5, 0}, {-1, 9}, false, {}, {}},        // wholly left
             Case{{0, 0, 9, 9}, {-5, 3}, {3, -5}, false, {}, {}},        // past the corner
             Case{{5, 0, 4, 9}, {0, 0}, {9, 9}, false, {}, {}},          // empty rectangle
             Case{{3, 0, 3, 9}, {0, 0}, {6, 6}, true, {3, 3}, {3, 3}},   // one pixel wide
             Case{{0, 0, 9, 9}, {4, -3}, {4, 20}, true, {4, 0}, {4, 9}}, // vertical
             // Products beyond 32 bits: (100000 x 300000) / 300000.
             Case{{0, 0, 99999, 99999}, {-100000, -100000}, {200000, 200000}, true, {0, 0}, {99999, 99999}},
             Case{{0, 0, 1999999, 999}, {-1000000, 0}, {3000000, 1000}, true, {0, 250}, {1999999, 750}},
         }) {
        // Work on copies, because ZClipLine writes the cut endpoints back through its arguments.
        ZPoint p0 = c.p0, p1 = c.p1;
        EXPECT_EQ(ZClipLine(c.r, p0, p1), c.visible) << c.p0.x << "," << c.p0.y;
        // For an invisible line only the return value counts; the empty points in those rows are
        // placeholders.
        if (!c.visible) continue;
        EXPECT_EQ(p0.x, c.q0.x);
        EXPECT_EQ(p0.y, c.q0.y);
        EXPECT_EQ(p1.x, c.q1.x);
        EXPECT_EQ(p1.y, c.q1.y);
    }
}
