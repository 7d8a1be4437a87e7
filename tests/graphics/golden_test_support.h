#pragma once
// Golden images of the drawing tests: a scene goes through the PNG coder and is compared pixel
// by pixel with its committed image; VANDREL_UPDATE_GOLDEN=1 writes the images instead. Plus the gradient the
// sheets draw their cells over.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/ZBitmap.h"
#include "tests/graphics/raster_test_support.h"
#include "tests/io/StreamTestSupport.h"

namespace goldentest {

// Compares the scene with the golden image at the path; the scene's own PNG must read back as
// it was, so a coder fault is not taken for a drawing one.
inline void CompareWithGoldenFile(ZBitmap& scene, const std::string& golden) {
    using rastertest::Differing;
    if (const char* update = std::getenv("VANDREL_UPDATE_GOLDEN"); update && *update == '1') {
        scene.SavePNGFile(streamtest::Text(golden));
        GTEST_SKIP() << "golden image written to " << golden;
    }
    const std::string saved = (streamtest::TestFolder() / std::filesystem::path(golden).filename()).string();
    scene.SavePNGFile(streamtest::Text(saved));
    ZBitmap mine, expected;
    mine.LoadPNGFile(streamtest::Text(saved));
    expected.LoadPNGFile(streamtest::Text(golden));
    ASSERT_FALSE(mine.IsIndexed());
    ASSERT_EQ(mine.GetWidth(), scene.GetWidth());
    ASSERT_EQ(mine.GetHeight(), scene.GetHeight());
    EXPECT_EQ(Differing(mine, scene), 0) << "the PNG coder changed " << golden;
    ASSERT_FALSE(expected.IsIndexed());
    ASSERT_EQ(expected.GetWidth(), scene.GetWidth());
    ASSERT_EQ(expected.GetHeight(), scene.GetHeight());
    EXPECT_EQ(Differing(expected, scene), 0) << "pixels differ from " << golden;
}

// The same with the image tests/graphics/data/<name>.
inline void CompareWithGolden(ZBitmap& scene, const std::string& name) {
    CompareWithGoldenFile(scene, std::string(VANDREL_SOURCE_DIR) + "/tests/graphics/data/" + name);
}

// A cell of w x h at (x0, y0): red across, green down, blue 128; opaque in the top two thirds,
// half transparent to five sixths, transparent below (where Overlay and Copy show their alpha
// rules).
inline void Gradient(ZBitmap& b, int x0, int y0, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rastertest::Px(b, x0 + x, y0 + y) = rastertest::Rgba(
                x * 255 / (w - 1), y * 255 / (h - 1), 128, y < h * 2 / 3 ? 255 : (y < h * 5 / 6 ? 128 : 0));
}

} // namespace goldentest
