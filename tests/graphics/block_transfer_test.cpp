// Bit blits, pattern blits and alpha-mask blits: clipping, tiling, spans and the members'
// own operations.
#include <gtest/gtest.h>

#include "raster_test_support.h"

using namespace rastertest;
using O = ZColorOp;

namespace {

// A source whose pixel (x, y) is (x, y, 7, 255 - x).
void MakeSource(ZBitmap& s, int w, int h) {
    // The last argument asks for plain memory, not a system bitmap.
    s.SetSize(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Px(s, x, y) = Rgba(x, y, 7, 255 - x);
}

// Source pixels made by MakeSource have blue 7, so none of them can be mistaken for this
// background.
const ZColor kGrey = Rgba(100, 100, 100, 255);

} // namespace

TEST(BitBlt, ClipsAgainstClipRectangleAndSource) {
    ZBitmap src;
    MakeSource(src, 4, 4);
    struct Case {
        ZRect dest;
        int sx, sy;
        ZRect clip;
        ZRect drawn; // the target pixels that change
        // Source column that must land on drawn.left. With the destination starting at -2, target
        // column 0 takes source column 2.
        int firstSourceX;
    };
    // In the fourth case the destination starts at 2 and the clip at 4, so two source columns are
    // skipped; the remaining columns 2 and 3 land on 4 and 5. In the second, source x -3 belongs
    // to target column 0, so source column 0 first appears at column 3 and the four columns end at
    // 6.
    for (const Case& c : {
             Case{{0, 0, 9, 9}, 0, 0, {0, 0, 19, 19}, {0, 0, 3, 3}, 0},   // 10 x 10 from 4 x 4
             Case{{0, 0, 9, 0}, -3, 0, {0, 0, 19, 19}, {3, 0, 6, 0}, 0},  // source x -3
             Case{{-2, 0, 9, 0}, 0, 0, {0, 0, 19, 19}, {0, 0, 1, 0}, 2},  // left of the bitmap
             Case{{2, 1, 9, 1}, 0, 0, {4, 0, 19, 19}, {4, 1, 5, 1}, 2},   // left of the clip
             Case{{5, 5, 4, 9}, 0, 0, {0, 0, 19, 19}, {0, 0, -1, -1}, 0}, // reversed
             Case{{0, 0, 9, 9}, 4, 0, {0, 0, 19, 19}, {0, 0, -1, -1}, 0}, // beyond the source
         }) {
        ZBitmap dst;
        Make(dst, 20, 20, kGrey);
        dst.SetClipRect(c.clip);
        // For Copy only the alpha of this colour matters here: 255 leaves the source's alpha
        // unscaled, so the pixels can be compared directly.
        dst.BitBlt<O::Copy>(c.dest, src, c.sx, c.sy, Rgba(0, 0, 0, 255));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // An expected rectangle of (0, 0)-(-1, -1) makes this false everywhere, so the
                // whole target must stay grey.
                const bool inside =
                    x >= c.drawn.left && x <= c.drawn.right && y >= c.drawn.top && y <= c.drawn.bottom;
                if (!inside) {
                    ASSERT_TRUE(Same(Px(dst, x, y), kGrey)) << x << "," << y;
                } else {
                    const int sx = c.firstSourceX + x - c.drawn.left;
                    ASSERT_TRUE(Same(Px(dst, x, y), Px(src, sx, y - c.drawn.top + (c.sy > 0 ? c.sy : 0))))
                        << x << "," << y;
                }
            }
    }
}

TEST(BitBlt, CopyReproducesTheSourceAndScalesItsAlpha) {
    ZBitmap src, dst;
    MakeSource(src, 5, 3);
    Make(dst, 5, 3, kGrey);
    dst.BitBlt<O::Copy>({0, 0, 4, 2}, src, 0, 0, Rgba(0, 0, 0, 255));
    EXPECT_EQ(Differing(dst, src), 0);
    Make(src, 1, 1, Rgba(9, 8, 7, 255));
    // The source alpha 255 is scaled by 128 and ends at 128, while the colour bytes arrive
    // unchanged.
    dst.BitBlt<O::Copy>({0, 0, 0, 0}, src, 0, 0, Rgba(0, 0, 0, 128));
    EXPECT_TRUE(Same(Px(dst, 0, 0), Rgba(9, 8, 7, 128)));
    // Alphablend keeps the destination alpha; AddAndOverflow ignores both alphas.
    Make(dst, 2, 1, Rgba(0, 0, 200, 33));
    Make(src, 2, 1, Rgba(255, 255, 100, 0));
    // Only pixel 0 becomes opaque; pixel 1 keeps alpha 0 to show that AddAndOverflow adds it
    // regardless.
    Px(src, 0, 0).a = 255;
    dst.BitBlt<O::Alphablend>({0, 0, 0, 0}, src, 0, 0, Rgba(0, 0, 0, 255));
    dst.BitBlt<O::AddAndOverflow>({1, 0, 1, 0}, src, 1, 0, Rgba(0, 0, 0, 0));
    // Alphablend at full coverage lands one below the source: 255 becomes 254 and 100 becomes 99.
    EXPECT_TRUE(Same(Px(dst, 0, 0), Rgba(254, 254, 99, 33)));
    // Blue is 200 + 100 = 300, which wraps to 300 - 256 = 44. Each channel wraps by itself, so red
    // and green stay at 255.
    EXPECT_TRUE(Same(Px(dst, 1, 0), Rgba(255, 255, 44, 33)));
}

TEST(RasterFamilies, IndexedBitmapsDrawNothing) {
    ZColor palette[256] = {};
    ZBitmap indexed, plain;
    indexed.SetSizeIndexed(4, 4, palette);
    Make(plain, 4, 4, kGrey);
    // Distinct indices, so that a stray write into the index bytes shows up below.
    for (int i = 0; i < 16; ++i)
        indexed.GetIndices()[i] = uint8_t(i);
    ZAlphaMask mask;
    MakeMask(mask, 4, 4, 255);
    const ZColor ink = Rgba(1, 2, 3, 255);
    // The first three calls have the indexed bitmap as source, the others as target. Either way
    // the call must return without drawing, because palette indices cannot be handled as 32-bit
    // pixels.
    plain.BitBlt<O::Copy>({0, 0, 3, 3}, indexed, 0, 0, Rgba(0, 0, 0, 255));
    plain.PatBlt<O::Copy>({0, 0, 3, 3}, indexed, {0, 0, 3, 3}, Rgba(0, 0, 0, 255), 0, 0);
    plain.CopyRect({0, 0, 3, 3}, indexed, {0, 0});
    indexed.BitBlt<O::Copy>({0, 0, 3, 3}, plain, 0, 0, Rgba(0, 0, 0, 255));
    indexed.PatBlt<O::Copy>({0, 0, 3, 3}, plain, {0, 0, 3, 3}, Rgba(0, 0, 0, 255), 0, 0);
    indexed.DrawAlphaMask<O::Copy>({0, 0, 3, 3}, mask, 0, 0, ink);
    indexed.FillRectangle<O::Copy>(0, 0, 3, 3, ink);
    indexed.FrameRectangle<O::Copy>({0, 0, 3, 3}, ink);
    indexed.Line<O::Copy>(0, 0, 3, 3, ink);
    indexed.CheckerLine(0, 0, 3, 3, ink, ink);
    indexed.LineWithAlpha(0, 0, 3, 3, ink, 9);
    indexed.FillSolid({0, 0, 3, 3}, ink);
    indexed.CopyRect({0, 0, 3, 3}, plain, {0, 0});
    EXPECT_TRUE(Same(Px(plain, 0, 0), kGrey));
    // Palette and indices are both checked, since a write meant for 32-bit pixels could land in
    // either.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(indexed.GetPalette()[i].GetValue(), 0u);
        EXPECT_EQ(indexed.GetIndices()[i], i);
    }
}

TEST(PatBlt, TilesFromTheOriginWithTheClippedPhase) {
    ZBitmap src;
    MakeSource(src, 6, 4);
    struct Case {
        ZRect dest;
        ZRect tile;
        int ox, oy;
        int clipLeft;
        int firstColumn, firstRow; // the source pixel at the clipped corner
    };
    // The phase is the distance from the origin, taken modulo the tile size and never negative.
    // Second case: (0 - 5) mod 3 = 1 and (0 - 1) mod 3 = 2, where the C++ % operator would give -2
    // and -1. Third case: 7 mod 4 = 3 puts the first column at 2 + 3 = 5, and 1 mod 3 = 1 puts the
    // first row at 1 + 1 = 2.
    for (const Case& c : {Case{{10, 0, 19, 3}, {1, 0, 3, 1}, 10, 0, 14, 2, 0}, // (14 - 10) mod 3 = 1
                          Case{{0, 0, 19, 3}, {0, 0, 2, 2}, 5, 1, 0, 1, 2},    // origin right of the corner
                          Case{{0, 0, 19, 3}, {2, 1, 5, 3}, -7, -1, 0, 5, 2}}) {
        ZBitmap dst;
        Make(dst, 20, 4, kGrey);
        dst.SetClipRect({c.clipLeft, 0, 19, 3});
        dst.PatBlt<O::Copy>(c.dest, src, c.tile, Rgba(0, 0, 0, 255), c.ox, c.oy);
        const int w = c.tile.right - c.tile.left + 1, h = c.tile.bottom - c.tile.top + 1;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 20; ++x) {
                if (x < c.clipLeft || x < c.dest.left) {
                    ASSERT_TRUE(Same(Px(dst, x, y), kGrey)) << x;
                    continue;
                }
                // Walks on from the expected corner and wraps inside the tile. First case, tile
                // columns 1..3: x = 14, 15, 16 read source columns 2, 3, 1.
                const int u = c.tile.left + (c.firstColumn - c.tile.left + x - c.clipLeft) % w;
                const int v = c.tile.top + (c.firstRow - c.tile.top + y) % h;
                ASSERT_TRUE(Same(Px(dst, x, y), Px(src, u, v))) << x << "," << y;
            }
    }
}

TEST(PatBlt, ASourceRectangleOutsideTheSourceIsLimitedToIt) {
    ZBitmap src, dst;
    MakeSource(src, 4, 4);
    struct Case {
        ZRect tile;
        bool draws;
        int firstColumn;
    };
    // The tile is cut to the source before its width is taken, so -5..1 repeats every 2 columns,
    // not every 7. A tile with nothing left draws nothing.
    for (const Case& c : {Case{{1, 0, 0, 3}, false, 0},    // right = left - 1
                          Case{{2, 0, 1, 3}, false, 0},    // reversed
                          Case{{4, 0, 9, 3}, false, 0},    // wholly right of the source
                          Case{{-5, 0, 1, 0}, true, 0},    // left part cut off: tile 0..1
                          Case{{2, 0, 99, 0}, true, 2}}) { // right part cut off: tile 2..3
        // Made afresh for each case, so pixels from an earlier case cannot satisfy a later one.
        Make(dst, 8, 1, kGrey);
        dst.PatBlt<O::Copy>({0, 0, 7, 0}, src, c.tile, Rgba(0, 0, 0, 255), 0, 0);
        if (!c.draws) {
            EXPECT_TRUE(Same(Px(dst, 0, 0), kGrey));
            continue;
        }
        const int first = c.firstColumn;
        // Both drawing cases keep two columns, hence the period of 2.
        for (int x = 0; x < 8; ++x)
            EXPECT_TRUE(Same(Px(dst, x, 0), Px(src, first + x % 2, 0))) << x;
    }
}

TEST(DrawAlphaMask, CoverageFromTheMaskWithAndWithoutSpans) {
    ZAlphaMask mask;
    MakeMask(mask, 4, 3, 0);
    ZBitmap dst;
    // Without spans every pixel takes the operation, coverage 0 included.
    Make(dst, 6, 5, kGrey);
    dst.DrawAlphaMask<O::Alphablend>({1, 1, 4, 3}, mask, 0, 0, Rgba(255, 0, 0, 255));
    // Alphablend at coverage 0 still lowers 100 to 99, which is what makes a visited pixel
    // recognisable.
    EXPECT_TRUE(Same(Px(dst, 1, 1), Rgba(99, 99, 99, 255)));
    EXPECT_TRUE(Same(Px(dst, 4, 3), Rgba(99, 99, 99, 255)));
    EXPECT_TRUE(Same(Px(dst, 0, 0), kGrey));
    EXPECT_TRUE(Same(Px(dst, 5, 4), kGrey));
    // With spans only the span pixels are visited.
    mask.SetValue(2, 1, 255);
    // A span is row, first column, last column, both ends included; this one covers the single
    // mask pixel (2, 1).
    mask.GetSpans() = {{1, 2, 2}};
    Make(dst, 6, 5, kGrey);
    dst.DrawAlphaMask<O::Alphablend>({1, 1, 4, 3}, mask, 0, 0, Rgba(255, 0, 0, 255));
    // Mask pixel (2, 1) lands at (1 + 2, 1 + 1) = (3, 2).
    EXPECT_TRUE(Same(Px(dst, 3, 2), Rgba(254, 0, 0, 255)));
    ZBitmap ref;
    Make(ref, 6, 5, kGrey);
    Px(ref, 3, 2) = Rgba(254, 0, 0, 255);
    // The other pixels must still be exactly 100; a visit with coverage 0 would have left 99.
    EXPECT_EQ(Differing(dst, ref), 0);
}

TEST(DrawAlphaMask, InvertUsesTheComplementOverTheWholeRectangle) {
    ZAlphaMask mask;
    MakeMask(mask, 2, 1, 255);
    mask.SetValue(1, 0, 0);
    // Covers column 0 only, so column 1 would keep its black if the inverted draw followed it.
    mask.GetSpans() = {{0, 0, 0}}; // ignored when inverted
    ZBitmap dst;
    Make(dst, 2, 1, Rgba(0, 0, 0, 255));
    dst.DrawAlphaMask<O::Copy>({0, 0, 1, 0}, mask, 0, 0, Rgba(10, 20, 30, 255), true);
    // Mask 255 inverts to coverage 0. Copy stores the ink's colour even then, with the coverage as
    // alpha.
    EXPECT_TRUE(Same(Px(dst, 0, 0), Rgba(10, 20, 30, 0)));
    EXPECT_TRUE(Same(Px(dst, 1, 0), Rgba(10, 20, 30, 255)));
}

TEST(DrawAlphaMask, SpansAreClippedToTheSourceWindow) {
    // A 20 x 20 mask of value 200; spans on rows 0..19, each covering columns 0..19.
    ZAlphaMask mask;
    MakeMask(mask, 20, 20, 200);
    for (int y = 0; y < 20; ++y)
        mask.GetSpans().push_back({y, 0, 19});
    ZBitmap dst;
    Make(dst, 10, 10, Rgba(0, 0, 0, 255));
    // Mask origin (5, 6), destination (2, 3)-(8, 8) clipped to (0, 0)-(5, 5).
    dst.SetClipRect({0, 0, 5, 5});
    // The clip leaves target columns 2..5 and rows 3..5, which read mask columns 5..8 and rows
    // 6..8. Spans on other rows have to be skipped, and those on rows 6..8 cut from 0..19 to 5..8.
    dst.DrawAlphaMask<O::Copy>({2, 3, 8, 8}, mask, 5, 6, Rgba(1, 1, 1, 255));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool in = x >= 2 && x <= 5 && y >= 3 && y <= 5;
            // Mask value 200 under an ink of alpha 255 gives alpha 200; untouched pixels keep
            // their 255.
            EXPECT_EQ(int(Px(dst, x, y).a), in ? 200 : 255) << x << "," << y;
        }
    // Spans wholly above the window draw nothing.
    ZAlphaMask above;
    MakeMask(above, 4, 8, 255);
    // The window starts at mask row 2, so the spans on rows 0 and 1 both end before it. Their
    // presence still rules out the draw without spans, which would fill the rectangle.
    above.GetSpans() = {{0, 0, 3}, {1, 0, 3}};
    Make(dst, 10, 10, kGrey);
    dst.DrawAlphaMask<O::Copy>({0, 0, 3, 3}, above, 0, 2, Rgba(1, 1, 1, 255));
    EXPECT_TRUE(Same(Px(dst, 0, 0), kGrey));
}

TEST(DrawAlphaMask, AddAndOverflowAddsWhateverTheMaskValue) {
    ZAlphaMask mask;
    // All coverage is 0, so any change to the target shows that the mask value plays no part in
    // this operation.
    MakeMask(mask, 3, 2, 0);
    const ZColor add = Rgba(0, 0, 100, 0);
    ZBitmap dst;
    // No spans: the whole clipped rectangle.
    Make(dst, 3, 2, Rgba(0, 0, 200, 9));
    dst.SetClipRect({0, 0, 1, 1});
    dst.DrawAlphaMask<O::AddAndOverflow>({0, 0, 2, 1}, mask, 0, 0, add);
    EXPECT_TRUE(Same(Px(dst, 1, 1), Rgba(0, 0, 44, 9)));
    // Column 2 lies right of the clip, which ends at 1, so it keeps 200.
    EXPECT_TRUE(Same(Px(dst, 2, 1), Rgba(0, 0, 200, 9)));
    // Spans: only their pixels; inverted: the whole rectangle again.
    mask.GetSpans() = {{0, 1, 2}};
    Make(dst, 3, 2, Rgba(0, 0, 200, 9));
    dst.DrawAlphaMask<O::AddAndOverflow>({0, 0, 2, 1}, mask, 0, 0, add);
    EXPECT_TRUE(Same(Px(dst, 0, 0), Rgba(0, 0, 200, 9)));
    EXPECT_TRUE(Same(Px(dst, 1, 0), Rgba(0, 0, 44, 9)));
    // Column 2 was clipped away in the first part; it is reached now because the remade bitmap has
    // its full clip rectangle again.
    EXPECT_TRUE(Same(Px(dst, 2, 0), Rgba(0, 0, 44, 9)));
    EXPECT_TRUE(Same(Px(dst, 1, 1), Rgba(0, 0, 200, 9)));
    // Drawn over the previous result without remaking the target. Pixel (0, 1) was outside the
    // span, so this is its first addition and it ends at 300 - 256 = 44.
    dst.DrawAlphaMask<O::AddAndOverflow>({0, 0, 2, 1}, mask, 0, 0, add, true);
    EXPECT_TRUE(Same(Px(dst, 0, 1), Rgba(0, 0, 44, 9)));
}
