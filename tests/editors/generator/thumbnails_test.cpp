// The shape menu's sixteen thumbnails, each drawn into its own 54 x 25 bitmap, laid out four by
// four on a plain white picture and compared with the golden (VANDREL_UPDATE_GOLDEN=1 writes it).

#include <gtest/gtest.h>

#include <string>

#include "editors/generator/ZSignalGeneratorThumbnail.h"
#include "graphics/ZBitmap.h"
#include "tests/gui/support/GoldenPicture.h"

TEST(SignalGeneratorThumbnails, SixteenShapesOnAPlainPicture) {
    constexpr int32_t W = ZSignalGeneratorThumbnailWidth, H = ZSignalGeneratorThumbnailHeight, Gap = 4;
    ZBitmap picture;
    picture.SetSize(4 * (W + Gap) + Gap, 4 * (H + Gap) + Gap);
    picture.Fill(ZColor(255, 255, 255, 255));
    for (int32_t shape = 0; shape < 16; ++shape) {
        ZBitmap thumbnail;
        ZDrawSignalGeneratorThumbnail(thumbnail, shape, ZColor(30, 60, 120, 160));
        ASSERT_EQ(thumbnail.GetWidth(), W);
        ASSERT_EQ(thumbnail.GetHeight(), H);
        const int32_t left = Gap + (shape % 4) * (W + Gap), top = Gap + (shape / 4) * (H + Gap);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                const ZColor p = thumbnail.GetRow(y)[x];
                ZColor& q = picture.GetRow(top + y)[left + x];
                // Blended over white as a menu shows it.
                q = ZColor(uint8_t((p.r * p.a + 255 * (255 - p.a)) / 255),
                           uint8_t((p.g * p.a + 255 * (255 - p.a)) / 255),
                           uint8_t((p.b * p.a + 255 * (255 - p.a)) / 255), 255);
            }
    }
    ExpectGoldenPicture(
        picture, std::string(VANDREL_SOURCE_DIR) + "/tests/editors/generator/golden/shape_thumbnails.png",
        "shape_thumbnails.png");
}
