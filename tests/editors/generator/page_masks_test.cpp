// The page strip's two pictures load as 11 x 50 alpha masks whose words run from top to bottom.

#include <gtest/gtest.h>

#include "editors/generator/ZSignalGeneratorPageMasks.h"
#include "graphics/ZAlphaMask.h"

TEST(SignalGeneratorPageMasks, BothLoadAsUprightStripsOfTheirWord) {
    struct Case {
        const uint8_t* data;
        int32_t firstRow, lastRow; // the word's extent from top to bottom
    };
    // "Shape" is 24 columns long, "Harmonics" 43, each centred in the 50 rows.
    const Case cases[] = {{ZSignalGeneratorShapePageMask, 13, 36},
                          {ZSignalGeneratorHarmonicsPageMask, 3, 45}};
    for (const Case& c : cases) {
        ZAlphaMask mask;
        mask.LoadFromData(c.data, 1064);
        ASSERT_EQ(mask.GetWidth(), 11);
        ASSERT_EQ(mask.GetHeight(), 50);
        int32_t first = -1, last = -1;
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 11; ++x) {
                const uint8_t v = mask.GetValue(x, y);
                ASSERT_TRUE(v == 0 || v == 255) << x << "," << y;
                if (v && first < 0) first = y;
                if (v) last = y;
            }
        EXPECT_EQ(first, c.firstRow);
        EXPECT_EQ(last, c.lastRow);
        // The outer columns stay clear: the glyphs are nine pixels across, centred.
        for (int32_t y = 0; y < 50; ++y) {
            EXPECT_EQ(mask.GetValue(0, y), 0) << y;
            EXPECT_EQ(mask.GetValue(10, y), 0) << y;
        }
    }
}
