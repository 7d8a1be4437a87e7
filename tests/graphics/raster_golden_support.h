#pragma once
// The golden scenes of the raster primitives: a contact sheet with one cell per colour operation
// drawn over a gradient, and the comparison of a scene with its image in tests/graphics/data/
// (through the PNG coder, pixel by pixel); VANDREL_UPDATE_GOLDEN=1 writes the images instead.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "bitmap_test_support.h"
#include "raster_test_support.h"

namespace rastertest {

inline constexpr int kCell = 48;
inline constexpr int kGap = 2;

// The cell background: red across, green down, an opaque top, a half-transparent band and a
// transparent bottom strip (where Overlay and Copy show their alpha rules).
inline void Gradient(ZBitmap& b, int x0, int y0) {
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            Px(b, x0 + x, y0 + y) =
                Rgba(x * 255 / (kCell - 1), y * 255 / (kCell - 1), 128, y < 32 ? 255 : (y < 40 ? 128 : 0));
}

inline void CompareWithGolden(ZBitmap& scene, const std::string& name) {
    const std::string golden = std::string(VANDREL_SOURCE_DIR) + "/tests/graphics/data/" + name;
    if (const char* update = std::getenv("VANDREL_UPDATE_GOLDEN"); update && *update == '1') {
        scene.SavePNGFile(streamtest::Text(golden));
        GTEST_SKIP() << "golden image written to " << golden;
    }
    const std::string saved = (streamtest::TestFolder() / name).string();
    scene.SavePNGFile(streamtest::Text(saved));
    ZBitmap mine, expected;
    mine.LoadPNGFile(streamtest::Text(saved));
    expected.LoadPNGFile(streamtest::Text(golden));
    ASSERT_FALSE(mine.IsIndexed());
    ASSERT_EQ(mine.GetWidth(), scene.GetWidth());
    EXPECT_EQ(Differing(mine, scene), 0) << "the PNG coder changed " << name;
    ASSERT_EQ(expected.GetWidth(), scene.GetWidth());
    ASSERT_EQ(expected.GetHeight(), scene.GetHeight());
    EXPECT_EQ(Differing(expected, scene), 0) << "pixels differ from " << golden;
}

// A 4 x 4 sheet: cell i (operation i + 1) gets the gradient, then draw(cell, op) with the
// cell's clip set to it.
template <class Draw>
inline void Sheet(const std::string& name, Draw&& draw) {
    ZBitmap sheet;
    const int size = kGap + 4 * (kCell + kGap);
    Make(sheet, size, size, Rgba(40, 40, 48, 255));
    int cell = 0;
    ForEachOp([&](auto opc) {
        const int x0 = kGap + (cell % 4) * (kCell + kGap), y0 = kGap + (cell / 4) * (kCell + kGap);
        Gradient(sheet, x0, y0);
        sheet.SetClipRect({x0, y0, x0 + kCell - 1, y0 + kCell - 1});
        draw(sheet, x0, y0, opc);
        ++cell;
    });
    sheet.ResetClipRect();
    CompareWithGolden(sheet, name);
}

// A 32 x 32 source: a colour wheel whose alpha falls off from the centre.
inline void WheelSource(ZBitmap& s) {
    s.SetSize(32, 32, false);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            ZColor c = Rgba(0, 0, 0, 0);
            const double dx = x - 15.5, dy = y - 15.5, r = std::sqrt(dx * dx + dy * dy);
            c.SetHSV(uint8_t(int((std::atan2(dy, dx) + M_PI) / (2 * M_PI) * 255)), 255, 255);
            c.a = uint8_t(r >= 16 ? 0 : 255 - int(r * 15));
            Px(s, x, y) = c;
        }
}

// The clip-edge scenes: a 120 x 90 gradient clipped to {20, 15, 99, 74}, which the shapes cross.
inline constexpr ZRect kSceneClip{20, 15, 99, 74};
inline void BeginClipEdgeScene(ZBitmap& scene) {
    Make(scene, 120, 90, Rgba(0, 0, 0, 255));
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            Px(scene, x, y) = Rgba(60 + x, 60 + x / 2 + y, 90 + y, 255);
    scene.SetClipRect(kSceneClip);
}
// Draws the clip boundary just outside the clip rectangle and compares the scene.
inline void EndClipEdgeScene(ZBitmap& scene, const std::string& name) {
    const ZRect& clip = kSceneClip;
    scene.ResetClipRect();
    scene.FrameRectangle<ZColorOp::Copy>({clip.left - 1, clip.top - 1, clip.right + 1, clip.bottom + 1},
                                         Rgba(0, 0, 0, 255));
    CompareWithGolden(scene, name);
}

} // namespace rastertest
