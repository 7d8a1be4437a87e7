/*
 * Scales integer samples to floats one by one; a count of zero or less writes nothing.
 */
#include "core/ZConvert.h"

void ZConvertInt16ToFloat(const int16_t* src, float* dst, int n, float factor) {
    for (int i = 0; i < n; ++i)
        dst[i] = float(src[i]) * factor;
}

void ZConvertInt32ToFloat(const int32_t* src, float* dst, int n, float factor) {
    for (int i = 0; i < n; ++i)
        dst[i] = float(src[i]) * factor;
}
