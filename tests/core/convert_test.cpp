// Integer-to-float conversions of the audio-file readers.

#include <gtest/gtest.h>

#include <cstdint>

#include "core/ZConvert.h"

// The factors are powers of two, so scaling adds no rounding and exact comparison is right. Only
// the conversion to float rounds: 2147483647 becomes 2147483648, and half of that is 1073741824.
TEST(ZConvert, IntegersToScaledFloats) {
    const int16_t s16[5] = {0, 1, -1, 32767, -32768};
    const int32_t s32[4] = {0, 16777217, -2147483647 - 1, 2147483647};
    float f16[5], f32[4];
    ZConvertInt16ToFloat(s16, f16, 5, 1.0f / 32768);
    ZConvertInt32ToFloat(s32, f32, 4, 0.5f);
    const float want16[5] = {0, 1.0f / 32768, -1.0f / 32768, 32767.0f / 32768, -1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f16[i], want16[i]);
    EXPECT_EQ(f32[0], 0);
    EXPECT_EQ(f32[1], 8388608.0f); // 16777217 rounds to 16777216 first, then the factor
    EXPECT_EQ(f32[2], -1073741824.0f);
    EXPECT_EQ(f32[3], 1073741824.0f);
}
