// Every built-in resource and every TGA and mask fixture on one sheet, saved as PNG and
// compared with the committed golden image (tests/graphics/data/contact_sheet.png).

#include <gtest/gtest.h>

#include "apps/plugin/ZBuiltinResources.h"
#include "bitmap_test_support.h"
#include "core/module/ZStyleResources.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "raster_golden_support.h"

using namespace bitmaptest;

namespace {

// The cell size, gap and column count fix where each picture lands, so changing one of them needs
// a new golden image.
constexpr int kCell = 36;
constexpr int kGap = 2;
constexpr int kColumns = 8;

// Draws src into the cell (centred, each pixel scale x scale), blended over what is there
// with the framework's 8-bit blend.
void Place(ZBitmap& sheet, int cell, const ZBitmap& src, int scale) {
    // Cell 9 is column 1, row 1 and starts at 2 + 38 = 40; a 32-pixel source is then centred at
    // 42. The source times its scale must fit in 36 pixels, since nothing clips it here.
    const int x0 = kGap + (cell % kColumns) * (kCell + kGap) + (kCell - src.GetWidth() * scale) / 2;
    const int y0 = kGap + (cell / kColumns) * (kCell + kGap) + (kCell - src.GetHeight() * scale) / 2;
    for (int y = 0; y < src.GetHeight() * scale; ++y)
        for (int x = 0; x < src.GetWidth() * scale; ++x) {
            // Integer division repeats each source pixel scale times in both directions.
            const ZColor c = PixelAt(src, x / scale, y / scale);
            ZColor& p = sheet.GetRow(y0 + y)[x0 + x];
            // The weights add up to 255 but the shift divides by 256, so opaque white comes out as
            // 254. The sheet's own alpha is not written and stays 255.
            p.r = uint8_t((c.r * c.a + p.r * (255 - c.a)) >> 8);
            p.g = uint8_t((c.g * c.a + p.g * (255 - c.a)) >> 8);
            p.b = uint8_t((c.b * c.a + p.b * (255 - c.a)) >> 8);
        }
}

ZBitmap MaskAsBitmap(const ZAlphaMask& mask) {
    ZBitmap b(mask.GetWidth(), mask.GetHeight());
    for (int y = 0; y < mask.GetHeight(); ++y)
        for (int x = 0; x < mask.GetWidth(); ++x) {
            // The mask value becomes an opaque grey, so that Place shows it as brightness instead
            // of blending it away.
            const uint8_t v = mask.GetValue(x, y);
            b.GetRow(y)[x] = ZColor(v, v, v, 255);
        }
    return b;
}

TEST(ContactSheet, MatchesTheGoldenImage) {
    ZBitmap sheet(kGap + kColumns * (kCell + kGap), kGap + 5 * (kCell + kGap), false);
    // Fills the sheet as one contiguous run of pixels, so transparent parts of a picture show this
    // colour.
    for (int i = 0; i < sheet.GetWidth() * sheet.GetHeight(); ++i)
        sheet.GetPixels()[i] = ZColor(96, 104, 112, 255);
    int cell = 0;

    ZMemoryStream block;
    // Attach wants a writable pointer, hence the cast; the block is constant data and must only be
    // read through this stream.
    block.Attach(const_cast<uint8_t*>(ZBuiltinResourceBlock), ZBuiltinResourceBlockSize);
    ZStyleResources resources;
    resources.LoadFromMemoryStream(block);
    for (int32_t i = 0; i < resources.GetResourceCount(); ++i) {
        ZBitmap b;
        b.LoadTGAResource(*resources.GetResourceAt(i), true);
        Place(sheet, cell++, b, 1);
    }
    // At scale 5 a fixture can be at most 7 pixels wide or high, as 7 x 5 = 35 still fits the
    // cell.
    for (const char* name : {"tga_rgb24.tga", "tga_rgba32_rle.tga", "tga_grey8.tga", "tga_mapped.tga"}) {
        BytesStream stream(Fixture(name));
        ZBitmap b;
        b.LoadTGA(stream, false);
        Place(sheet, cell++, b, 5);
    }
    {
        // The bytes stay in a named local because the loader gets a bare pointer into them.
        const Bytes file = Fixture("mask_diagonal.mask");
        ZAlphaMask mask;
        mask.LoadFromData(file.data(), int32_t(file.size()));
        Place(sheet, cell++, MaskAsBitmap(mask), 1);
    }
    // 28 resources, 4 TGA files and 1 mask. They need five rows of eight, the height given to the
    // sheet; another count shifts the later cells and calls for a new golden image.
    ASSERT_EQ(cell, 33);

    rastertest::CompareWithGolden(sheet, "contact_sheet.png");
}

} // namespace
