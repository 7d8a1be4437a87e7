// The sixteen pixel operations through both entries, and the two-colour operation.
#include <gtest/gtest.h>

#include <vector>

#include "raster_test_support.h"

using namespace rastertest;

namespace {

// Checks pixel operations one pixel at a time against a table of results worked out by hand. Each
// row names an operation, the entry it goes through, the old pixel, the colour and a strength;
// Apply runs it on a copy of the old pixel, and the first test compares the outcome. The two
// entries differ in where the strength comes from: Cover receives it as coverage, Put takes it
// from the alpha of the operation's own colour. The other tests go through a bitmap, to check that
// the right pixel is addressed and that the two-colour operation picks its colour by position.
enum Entry { Coverage, SourcePixel };

// The rows of kCases fill these fields by position. dest and want share a type with color, so
// swapping them still compiles and merely tests something else.
struct Case {
    ZColorOp op;
    Entry entry;
    ZColor dest;
    ZColor color; // the drawing colour (coverage entry) or the source pixel
    int strength; // the coverage, or the operation alpha of the source-pixel entry
    ZColor want;
    const char* what;
};

ZColor Apply(const Case& c) {
    ZColor p = c.dest;
    // The operation is a template argument, but a table row holds it as a run-time value.
    // ForEachOp calls the lambda once for each operation with the value carried in the argument's
    // type, and the calls that do not match return at once. An operation that ForEachOp did not
    // visit would leave the pixel as it was.
    ForEachOp([&](auto op) {
        // Without this test the operations would all be applied to p, one after another.
        if (op.value != c.op) return;
        if (c.entry == Coverage)
            ZPixelOp<op.value>(c.color).Cover(p, uint32_t(c.strength));
        else
            ZPixelOp<op.value>(Rgba(0, 0, 0, c.strength)).Put(p, c.color);
    });
    return p;
}

using O = ZColorOp;
const ZColor kWhite = Rgba(255, 255, 255, 255);
const ZColor kD = Rgba(100, 50, 1, 200); // a pixel with every channel but one small
// What a blend of strength 0 leaves of kD: each channel becomes d x 255 >> 8, so 100 gives 99, 50
// gives 49 and 1 gives 0. The alpha of 200 is kept.
const ZColor kLowered = Rgba(99, 49, 0, 200);
// Its channels are well above those of kLowered, so a trace of this colour at coverage 0 could
// show in the result.
const ZColor kC = Rgba(200, 100, 30, 255);

// The wanted values include the truncation of each step. Modulate of 100 by 128: 128 x 101 >> 8 =
// 50, then the blend at 255 gives 50 x 255 >> 8 = 49. Add of 99 at 128: 100 x 128 >> 8 = 50, so 1
// becomes 51. Lighten raises the brightest channel from 100 to 199 and the others in proportion:
// 50 x 199 / 100 = 99. Darken by 205 lowers it by 255 - 205 = 50, which halves all three channels:
// 100, 50, 25 become 50, 25, 12. Changing the rounding of an operation therefore changes its rows.
const std::vector<Case> kCases = {
    // Alphablend: the old value weighs 255 - a.
    {O::Alphablend, Coverage, Rgba(10, 20, 30, 77), kWhite, 255, Rgba(254, 254, 254, 77), "white gives 254"},
    {O::Alphablend, Coverage, Rgba(0, 0, 0, 9), kWhite, 128, Rgba(127, 127, 127, 9), "half coverage"},
    {O::Alphablend, Coverage, Rgba(0, 0, 0, 9), Rgba(255, 255, 255, 127), 255, Rgba(126, 126, 126, 9),
     "colour alpha is the strength"},
    {O::Alphablend, SourcePixel, Rgba(0, 0, 0, 9), kWhite, 255, Rgba(254, 254, 254, 9), "opaque source"},
    {O::Alphablend, SourcePixel, Rgba(0, 0, 0, 9), Rgba(255, 255, 255, 0), 255, Rgba(0, 0, 0, 9),
     "transparent source"},
    // Coverage 0 still writes: every channel above 0 drops one step.
    {O::Alphablend, Coverage, kD, kC, 0, kLowered, "coverage 0"},
    {O::Modulate, Coverage, kD, kC, 0, kLowered, "coverage 0"},
    {O::Invert, Coverage, kD, kC, 0, kLowered, "coverage 0"},
    {O::Difference, Coverage, kD, kC, 0, kLowered, "coverage 0"},
    {O::IncContrast, Coverage, kD, kC, 0, kLowered, "coverage 0"},
    {O::DecContrast, Coverage, kD, kC, 0, kLowered, "coverage 0"},
    {O::Color, Coverage, kD, kC, 0, kLowered, "coverage 0"},
    {O::Overlay, Coverage, kD, kC, 0, kLowered, "coverage 0 on alpha 200"},
    {O::Modulate, SourcePixel, kD, kC, 0, kLowered, "operation alpha 0"},
    // Modulate: m = s x (d + 1) >> 8.
    {O::Modulate, Coverage, Rgba(100, 200, 0, 5), Rgba(128, 255, 0, 255), 255, Rgba(49, 199, 0, 5), "full"},
    {O::Modulate, Coverage, Rgba(100, 200, 0, 5), Rgba(255, 255, 255, 255), 128, Rgba(99, 199, 0, 5), "half"},
    // Copy writes the whole pixel with alpha a.
    {O::Copy, Coverage, kD, kC, 0, Rgba(200, 100, 30, 0), "coverage 0"},
    {O::Copy, Coverage, kD, kC, 128, Rgba(200, 100, 30, 128), "coverage 128"},
    {O::Copy, Coverage, kD, Rgba(1, 2, 3, 128), 255, Rgba(1, 2, 3, 128), "coverage 255"},
    {O::Copy, SourcePixel, kD, Rgba(1, 2, 3, 77), 255, Rgba(1, 2, 3, 77), "exact at 255"},
    {O::Copy, SourcePixel, kD, Rgba(1, 2, 3, 255), 128, Rgba(1, 2, 3, 128), "opaque source at 128"},
    // Overlay replaces a transparent pixel whole, else blends and raises the alpha.
    {O::Overlay, Coverage, Rgba(5, 6, 7, 0), kC, 0, Rgba(200, 100, 30, 0), "alpha 0, coverage 0"},
    {O::Overlay, Coverage, Rgba(5, 6, 7, 0), kC, 128, Rgba(200, 100, 30, 128), "alpha 0, coverage 128"},
    {O::Overlay, Coverage, Rgba(0, 0, 0, 200), kWhite, 100, Rgba(99, 99, 99, 255), "alpha 200 + 100"},
    {O::Overlay, SourcePixel, Rgba(0, 0, 0, 20), kWhite, 100, Rgba(99, 99, 99, 120), "alpha 20 + 100"},
    // Color takes only the hue.
    {O::Color, Coverage, Rgba(128, 128, 128, 3), Rgba(255, 0, 0, 255), 255, Rgba(127, 127, 127, 3),
     "grey stays grey"},
    {O::Color, Coverage, Rgba(200, 0, 0, 3), Rgba(0, 255, 0, 255), 255, Rgba(0, 199, 0, 3), "red to green"},
    {O::Color, SourcePixel, Rgba(200, 0, 0, 3), Rgba(0, 0, 10, 255), 255, Rgba(0, 1, 199, 3),
     "hue of source"},
    // Invert.
    {O::Invert, Coverage, Rgba(0, 100, 255, 8), kC, 255, Rgba(254, 154, 0, 8), "full"},
    {O::Invert, Coverage, Rgba(0, 100, 255, 8), kC, 128, Rgba(127, 127, 126, 8), "half"},
    // Add and Subtract scale s + 1.
    {O::Add, Coverage, Rgba(1, 100, 254, 8), kWhite, 255, Rgba(255, 255, 255, 8), "255 at full strength"},
    {O::Add, Coverage, Rgba(1, 100, 254, 8), Rgba(0, 0, 0, 255), 255, Rgba(1, 100, 254, 8), "0 adds nothing"},
    {O::Add, Coverage, Rgba(1, 100, 200, 8), Rgba(99, 99, 99, 255), 128, Rgba(51, 150, 250, 8), "half"},
    {O::Subtract, Coverage, Rgba(10, 20, 30, 8), Rgba(0, 0, 0, 255), 255, Rgba(10, 20, 30, 8),
     "0 takes nothing"},
    {O::Subtract, Coverage, Rgba(10, 200, 30, 8), Rgba(20, 100, 0, 255), 255, Rgba(0, 100, 30, 8),
     "limited at 0"},
    {O::Subtract, SourcePixel, Rgba(10, 200, 30, 8), Rgba(20, 100, 0, 255), 128, Rgba(0, 150, 30, 8), "half"},
    // Lighten and Darken scale the brightness, ratios kept.
    {O::Lighten, Coverage, Rgba(0, 0, 0, 8), Rgba(100, 50, 20, 255), 255, Rgba(100, 100, 100, 8), "black"},
    {O::Lighten, Coverage, Rgba(255, 0, 0, 8), Rgba(100, 50, 20, 255), 255, Rgba(255, 0, 0, 8), "pure red"},
    {O::Lighten, Coverage, Rgba(100, 50, 25, 8), Rgba(99, 0, 0, 255), 255, Rgba(199, 99, 49, 8), "ratios"},
    {O::Darken, Coverage, Rgba(100, 50, 25, 8), kWhite, 255, Rgba(100, 50, 25, 8), "white changes nothing"},
    {O::Darken, Coverage, Rgba(100, 50, 25, 8), Rgba(0, 0, 205, 255), 255, Rgba(50, 25, 12, 8), "ratios"},
    {O::Darken, Coverage, Rgba(100, 50, 25, 8), Rgba(0, 0, 0, 255), 0, Rgba(100, 50, 25, 8), "strength 0"},
    // Difference: max(s - d, 0), blended.
    {O::Difference, Coverage, Rgba(150, 50, 100, 8), Rgba(100, 100, 100, 255), 255, Rgba(0, 49, 0, 8),
     "(0,49,0)"},
    // IncContrast and DecContrast.
    {O::IncContrast, Coverage, Rgba(200, 50, 1, 8), kWhite, 255, Rgba(199, 49, 0, 8),
     "s 255 keeps, minus one"},
    {O::IncContrast, Coverage, Rgba(128, 126, 200, 8), Rgba(0, 0, 0, 255), 255, Rgba(143, 109, 254, 8),
     "s 0 multiplies by 17"},
    {O::DecContrast, Coverage, Rgba(0, 128, 255, 8), Rgba(0, 0, 0, 255), 255, Rgba(126, 126, 126, 8),
     "s 0 flat"},
    {O::DecContrast, Coverage, Rgba(0, 255, 27, 8), Rgba(128, 128, 128, 255), 255, Rgba(63, 190, 76, 8),
     "half"},
    // The ByContrast pair.
    {O::LightenByContrast, Coverage, Rgba(0, 0, 0, 8), kWhite, 255, Rgba(255, 255, 255, 8), "o 255"},
    {O::LightenByContrast, Coverage, Rgba(100, 200, 0, 8), Rgba(127, 127, 127, 255), 255,
     Rgba(199, 255, 0, 8), "o 128"},
    {O::DarkenByContrast, Coverage, kWhite, Rgba(0, 0, 0, 255), 255, Rgba(0, 0, 0, 255), "o 255"},
    {O::DarkenByContrast, Coverage, Rgba(255, 100, 10, 8), Rgba(128, 128, 128, 255), 255, Rgba(255, 0, 0, 8),
     "o 128"},
    // AddAndOverflow ignores coverage and alphas.
    {O::AddAndOverflow, Coverage, Rgba(0, 0, 200, 8), Rgba(0, 0, 100, 0), 0, Rgba(0, 0, 44, 8), "coverage 0"},
    {O::AddAndOverflow, Coverage, Rgba(0, 0, 200, 8), Rgba(0, 0, 100, 255), 255, Rgba(0, 0, 44, 8), "255"},
    {O::AddAndOverflow, SourcePixel, Rgba(0, 0, 200, 8), Rgba(0, 0, 100, 0), 0, Rgba(0, 0, 44, 8),
     "alphas 0"},
};

} // namespace

TEST(PixelOp, EachOperationByTable) {
    // EXPECT and not ASSERT, so one wrong row does not hide the rows after it. The message names
    // operation, entry and strength, because the text in what repeats between rows.
    for (const Case& c : kCases)
        EXPECT_TRUE(Same(Apply(c), c.want))
            << ZColorOpName(int32_t(c.op)).ToAscii(true).GetData() << " "
            << (c.entry == Coverage ? "coverage" : "pixel") << " " << c.strength << ": " << c.what;
}

TEST(PixelOp, BitmapEntriesAddressTheirPixel) {
    ZBitmap b;
    // Wider than high, so exchanged coordinates do not go unnoticed: (2, 1) would become (1, 2),
    // which is outside this bitmap.
    Make(b, 3, 2, Rgba(0, 0, 0, 255));
    ZPixelOp<ZColorOp::Copy>(Rgba(1, 2, 3, 255)).PutCoverage(b, 2, 1, 255);
    // The strength is the 255 in the operation's colour; the black beside it must not reach the
    // pixel, which takes the colour of the source.
    ZPixelOp<ZColorOp::Copy>(Rgba(0, 0, 0, 255)).PutPixel(b, 1, 0, Rgba(4, 5, 6, 7), &b, 1.f, 0.f);
    EXPECT_TRUE(Same(Px(b, 2, 1), Rgba(1, 2, 3, 255)));
    EXPECT_TRUE(Same(Px(b, 1, 0), Rgba(4, 5, 6, 7))); // 255 x (7 + 1) >> 8
    // A pixel that neither call names keeps its old value.
    EXPECT_TRUE(Same(Px(b, 0, 0), Rgba(0, 0, 0, 255)));
}

TEST(PixelOp, CheckerTakesItsColourByParityAndBlendsByItsOwnAlpha) {
    ZBitmap b;
    Make(b, 2, 2, Rgba(0, 0, 0, 50));
    // The two alphas differ, so using one strength for both colours would be caught: over black,
    // 255 x 255 >> 8 = 254 for the first and 255 x 128 >> 8 = 127 for the second.
    const ZCheckerPixelOp op{Rgba(255, 0, 0, 255), Rgba(0, 0, 255, 128)};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            op.PutCoverage(b, x, y, 0);
    // Coverage 0 was passed, yet the pixel is painted at full strength: this operation takes its
    // strength from the colour alone. The alpha of 50 stays.
    EXPECT_TRUE(Same(Px(b, 0, 0), Rgba(254, 0, 0, 50)));
    // An odd x + y takes the second colour, an even one the first. Two rows are needed to tell
    // this from a choice by column only, which would give (0, 1) the first colour.
    EXPECT_TRUE(Same(Px(b, 1, 0), Rgba(0, 0, 127, 50)));
    EXPECT_TRUE(Same(Px(b, 0, 1), Rgba(0, 0, 127, 50)));
    EXPECT_TRUE(Same(Px(b, 1, 1), Rgba(254, 0, 0, 50)));
}
