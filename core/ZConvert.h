#pragma once
// Integer samples to floats, scaled: dst[i] = float(src[i]), then multiplied in place by factor.
// The audio-file readers convert whole channels with these.

#include <cstdint>

void ZConvertInt16ToFloat(const int16_t* src, float* dst, int n, float factor);
void ZConvertInt32ToFloat(const int32_t* src, float* dst, int n, float factor);
