// The whole-image operations on 32-bit and indexed bitmaps: fills, alpha, inversion,
// colourising, saturation, softening and the alpha mask of the alpha bytes.
#include <gtest/gtest.h>

#include <functional>

#include "raster_test_support.h"

using namespace rastertest;

namespace {

struct ColorCase {
    const char* what;
    std::function<void(ZBitmap&)> run;
    ZColor before, after;
};

// Runs each case on a one-pixel 32-bit bitmap and on palette entry 7 of an indexed one (whose
// index bytes must stay as they were).
void RunOnBoth(const std::vector<ColorCase>& cases) {
    for (const ColorCase& c : cases) {
        ZBitmap plain;
        Make(plain, 1, 1, c.before);
        c.run(plain);
        EXPECT_TRUE(Same(Px(plain, 0, 0), c.after)) << c.what;

        ZColor palette[256];
        // Every palette entry gets the starting colour, so the result does not depend on which
        // entries the pixels use.
        for (ZColor& p : palette)
            p = c.before;
        ZBitmap indexed;
        indexed.SetSizeIndexed(2, 1, palette);
        indexed.GetIndices()[0] = 7;
        indexed.GetIndices()[1] = 9;
        c.run(indexed);
        EXPECT_TRUE(Same(indexed.GetPalette()[7], c.after)) << c.what << " (palette)";
        EXPECT_EQ(indexed.GetIndices()[0], 7);
        EXPECT_EQ(indexed.GetIndices()[1], 9);
    }
}

} // namespace

TEST(BitmapAdjust, ColourOperationsOnPixelsAndPalettes) {
    // Inverting gives 255 - 100 = 155 and keeps the alpha. The saturation rows keep the largest
    // channel: with factor 0.5 the distance from 200 to 100 is halved, giving 150, while the
    // offsets 300 and -300 stop at full saturation, with the other channels at 0, and at grey,
    // with all at 200. Colorize with alpha 0 is not an exact identity, as 255, 128 and 1 each lose
    // one.
    RunOnBoth({
        {"Fill", [](ZBitmap& b) { b.Fill(Rgba(1, 2, 3, 4)); }, Rgba(9, 9, 9, 9), Rgba(1, 2, 3, 4)},
        {"SetAlpha", [](ZBitmap& b) { b.SetAlpha(17); }, Rgba(9, 8, 7, 255), Rgba(9, 8, 7, 17)},
        {"InvertColors", [](ZBitmap& b) { b.InvertColors(); }, Rgba(0, 100, 255, 33), Rgba(255, 155, 0, 33)},
        {"Colorize, alpha 0", [](ZBitmap& b) { b.Colorize(Rgba(255, 0, 0, 0)); }, Rgba(255, 128, 1, 40),
         Rgba(254, 127, 0, 40)},
        {"Colorize, hue only", [](ZBitmap& b) { b.Colorize(Rgba(255, 0, 0, 255)); }, Rgba(0, 0, 200, 40),
         Rgba(199, 0, 0, 40)},
        {"Colorize keeps grey", [](ZBitmap& b) { b.Colorize(Rgba(255, 0, 0, 255)); }, Rgba(100, 100, 100, 40),
         Rgba(99, 99, 99, 40)},
        {"ColorizeWithSaturation", [](ZBitmap& b) { b.ColorizeWithSaturation(Rgba(255, 0, 0, 255)); },
         Rgba(100, 100, 100, 40), Rgba(99, 0, 0, 40)},
        {"ColorizeWithSaturation, half", [](ZBitmap& b) { b.ColorizeWithSaturation(Rgba(0, 0, 255, 128)); },
         Rgba(200, 0, 0, 40), Rgba(99, 1, 100, 40)},
        {"AdjustSaturation factor", [](ZBitmap& b) { b.AdjustSaturation(0, 0.5f); }, Rgba(200, 100, 100, 40),
         Rgba(200, 150, 150, 40)},
        {"AdjustSaturation offset, limited", [](ZBitmap& b) { b.AdjustSaturation(300, 1.f); },
         Rgba(200, 100, 100, 40), Rgba(200, 0, 0, 40)},
        {"AdjustSaturation to grey", [](ZBitmap& b) { b.AdjustSaturation(-300, 1.f); },
         Rgba(200, 100, 100, 40), Rgba(200, 200, 200, 40)},
    });
}

TEST(BitmapAdjust, SoftenInnerPixelsInPlace) {
    const int v[4][5] = {
        {0, 40, 80, 120, 160}, {200, 100, 20, 60, 255}, {8, 16, 32, 64, 128}, {255, 255, 0, 0, 4}};
    ZBitmap b;
    b.SetSize(5, 4, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            Px(b, x, y) = Rgba(v[y][x], v[y][x], v[y][x], 255);
    // Each neighbour is divided by 4 before the sum, which is why four alphas of 255 give 4 x 63 =
    // 252. For the first inner pixel, 10 + 50 + 5 + 4 = 69 and (100 x 128 + 69 x 127) >> 8 = 84.
    // The pixel to its right then uses that 84, not the old 100, so the order of the walk is part
    // of the result.
    b.Soften(0.5f); // c = 127
    // Worked out by hand from the top left, each inner pixel seeing its softened neighbours
    // above and to the left; alpha: (255 x 128 + 252 x 127) >> 8 = 252.
    const int want[4][5] = {
        {0, 40, 80, 120, 160}, {200, 84, 41, 89, 255}, {8, 54, 35, 62, 128}, {255, 255, 0, 0, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inner = x >= 1 && x <= 3 && y >= 1 && y <= 2;
            EXPECT_TRUE(Same(Px(b, x, y), Rgba(want[y][x], want[y][x], want[y][x], inner ? 252 : 255)))
                << x << "," << y;
        }
    ZBitmap two;
    Make(two, 5, 2, Rgba(9, 9, 9, 9));
    Px(two, 2, 0) = Rgba(200, 0, 0, 0);
    // Two rows have no inner pixels, so even full strength leaves the pixel below the red one as
    // it was.
    two.Soften(1.f);
    EXPECT_TRUE(Same(Px(two, 2, 1), Rgba(9, 9, 9, 9)));
}

TEST(BitmapAdjust, ToAlphaMaskKeepsUniformTilesWithoutBlocks) {
    ZBitmap b;
    ZAlphaMask mask;
    Make(b, 20, 17, Rgba(1, 2, 3, 0));
    b.ToAlphaMask(mask);
    ASSERT_EQ(mask.GetTilesAcross() * mask.GetTilesDown(), 4);
    // A missing block stands for alpha 0 throughout the tile; the fully opaque tiles below must
    // have one.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mask.GetTiles()[i].block, nullptr);
    b.SetAlpha(255);
    b.ToAlphaMask(mask);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(mask.GetTiles()[i].block, nullptr);
    // This is the bitmap's last pixel, so the tiles cut off by the right and lower edges are
    // covered too.
    EXPECT_EQ(mask.GetValue(19, 16), 255);
    Px(b, 3, 2).a = 77;
    // The same mask is filled again each time, so every call has to replace the earlier contents.
    b.ToAlphaMask(mask);
    EXPECT_EQ(mask.GetValue(3, 2), 77);
    EXPECT_EQ(mask.GetValue(4, 2), 255);

    // Indexed: the alpha of each pixel's palette entry.
    ZColor palette[256] = {};
    palette[1] = Rgba(0, 0, 0, 200);
    ZBitmap indexed;
    indexed.SetSizeIndexed(3, 2, palette);
    // Only index 4 gets palette entry 1; with a width of 3 that is x = 1, y = 1. The other pixels
    // use entry 0, whose alpha is 0.
    for (int i = 0; i < 6; ++i)
        indexed.GetIndices()[i] = uint8_t(i == 4);
    indexed.ToAlphaMask(mask);
    // The mask was 20 pixels wide before, so the call must also take over the new size.
    EXPECT_EQ(mask.GetWidth(), 3);
    EXPECT_EQ(mask.GetValue(1, 1), 200);
    EXPECT_EQ(mask.GetValue(0, 1), 0);
}
