// Golden scenes of text drawing with DejaVu Sans at 11 and 16 pixels: the sixteen colour
// operations over a gradient, the alignments, justification and the shadow. Each scene is
// compared pixel by pixel with its image in tests/graphics/data/; VANDREL_UPDATE_GOLDEN=1 writes
// the images instead. FreeType's rasteriser differs between releases, so other releases skip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/ZDrawerToZBitmap.h"
#include "tests/graphics/font_test_support.h"
#include "tests/graphics/raster_test_support.h"
#include "tests/io/StreamTestSupport.h"

using namespace rastertest;

namespace {

void CompareTextGolden(ZBitmap& scene, const std::string& name) {
    const std::string golden = std::string(VANDREL_SOURCE_DIR) + "/tests/graphics/data/" + name;
    if (const char* update = std::getenv("VANDREL_UPDATE_GOLDEN"); update && *update == '1') {
        scene.SavePNGFile(streamtest::Text(golden));
        GTEST_SKIP() << "golden image written to " << golden;
    }
    ZBitmap expected;
    expected.LoadPNGFile(streamtest::Text(golden));
    ASSERT_FALSE(expected.IsIndexed());
    ASSERT_EQ(expected.GetWidth(), scene.GetWidth());
    ASSERT_EQ(expected.GetHeight(), scene.GetHeight());
    EXPECT_EQ(Differing(expected, scene), 0) << "pixels differ from " << golden;
}

// Red across, green down, opaque above, half transparent, then transparent at the bottom.
void Gradient(ZBitmap& b, int x0, int y0, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Px(b, x0 + x, y0 + y) = Rgba(x * 255 / (w - 1), y * 255 / (h - 1), 128,
                                         y < h * 2 / 3 ? 255 : (y < h * 5 / 6 ? 128 : 0));
}

TEST(TextGolden, SixteenOperationsOverAGradient) {
    SKIP_UNLESS_GOLDEN_FREETYPE();
    ZFont small, large;
    fonttest::LoadDejaVu(small, 11);
    fonttest::LoadDejaVu(large, 16);
    constexpr int w = 72, h = 56, gap = 2;
    ZBitmap sheet;
    Make(sheet, gap + 4 * (w + gap), gap + 4 * (h + gap), Rgba(40, 40, 48, 255));
    ZDrawerToZBitmap drawer(&sheet);
    int cell = 0;
    ForEachOp([&](auto opc) {
        const int x0 = gap + (cell % 4) * (w + gap), y0 = gap + (cell / 4) * (h + gap);
        Gradient(sheet, x0, y0, w, h);
        sheet.SetClipRect({x0, y0, x0 + w - 1, y0 + h - 1});
        drawer.AlignedTextOut(&large, x0 + 2, y0 + 1, x0 + w - 3, y0 + h - 1, streamtest::Text("Agé 16"), 0,
                              Rgba(40, 220, 255, 230), opc());
        drawer.AlignedTextOut(&small, x0 + 2, y0 + 21, x0 + w - 3, y0 + h - 1, ZString("Wavy fox\nquick 11"),
                              0, Rgba(255, 255, 255, 255), opc());
        ++cell;
    });
    sheet.ResetClipRect();
    CompareTextGolden(sheet, "text_operations.png");
}

TEST(TextGolden, AlignmentsJustificationAndShadow) {
    SKIP_UNLESS_GOLDEN_FREETYPE();
    ZFont small, large;
    fonttest::LoadDejaVu(small, 11);
    fonttest::LoadDejaVu(large, 16);
    ZBitmap scene;
    Make(scene, 300, 250, Rgba(236, 236, 228, 255));
    ZDrawerToZBitmap drawer(&scene);
    const ZColor ink = Rgba(20, 30, 60, 255);
    const ZColor frame = Rgba(180, 60, 60, 255);
    // Nine placements in 96 x 40 boxes: left, centre, right across, top, centre, bottom down.
    const uint8_t horizontal[] = {0, ZTextLayout::FlagCenter, ZTextLayout::FlagRight};
    const uint8_t vertical[] = {0, ZTextLayout::FlagVCenter, ZTextLayout::FlagBottom};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int x0 = 4 + column * 98, y0 = 4 + row * 42;
            scene.FrameRectangle<ZColorOp::Copy>({x0 - 1, y0 - 1, x0 + 96, y0 + 40},
                                                 ZPixelOp<ZColorOp::Copy>(frame));
            drawer.AlignedTextOut(&small, x0, y0, x0 + 95, y0 + 39, ZString("Aligned"),
                                  uint8_t(horizontal[column] | vertical[row]), ink, ZColorOp::Alphablend);
        }
    // A justified paragraph: every line but the last and the one before the line feed spreads.
    const ZRect paragraph{4, 132, 150, 245};
    scene.FrameRectangle<ZColorOp::Copy>(
        {paragraph.left - 1, paragraph.top - 1, paragraph.right + 1, paragraph.bottom + 1},
        ZPixelOp<ZColorOp::Copy>(frame));
    drawer.AlignedTextOut(&small, paragraph.left, paragraph.top, paragraph.right, paragraph.bottom,
                          ZString("Justified text spreads the extra width of each wrapped line over its "
                                  "characters and spaces.\nA line feed ends a paragraph here, and the last "
                                  "line stays left."),
                          ZTextLayout::FlagJustify, ink, ZColorOp::Alphablend);
    // The shadow: 16 and 11 pixels with level 255, 16 with 128; 8 pixels (lines of 10) never.
    ZFont tiny;
    fonttest::LoadDejaVu(tiny, 8);
    scene.FillRectangle<ZColorOp::Copy>(156, 132, 296, 245,
                                        ZPixelOp<ZColorOp::Copy>(Rgba(190, 190, 196, 255)));
    ZDrawerToZBitmap shadowed(&scene);
    shadowed.SetTextShadowLevel(255);
    shadowed.AlignedTextOut(&large, 160, 136, 296, 160, ZString("Shadow 255"), 0, Rgba(250, 220, 90, 255),
                            ZColorOp::Alphablend);
    shadowed.SetTextShadowLevel(128);
    shadowed.AlignedTextOut(&large, 160, 166, 296, 190, ZString("Shadow 128"), 0, Rgba(250, 220, 90, 255),
                            ZColorOp::Alphablend);
    shadowed.SetTextShadowLevel(255);
    shadowed.AlignedTextOut(&small, 160, 196, 296, 240, ZString("11 pixels, level 255"), 0,
                            Rgba(250, 220, 90, 255), ZColorOp::Alphablend);
    shadowed.AlignedTextOut(&tiny, 160, 216, 296, 240, ZString("8 pixels: no shadow"), 0,
                            Rgba(250, 220, 90, 255), ZColorOp::Alphablend);
    CompareTextGolden(scene, "text_layout.png");
}

} // namespace
