#pragma once
// Mid and side of a stereo pair: M = (L + R) / 2, S = (L - R) / 2, and back L = M + S,
// R = M - S. Sample by sample, so the outputs may be the inputs.

#include <cstdint>

inline void ZStereoToMidSide(float* mid, float* side, const float* left, const float* right, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const float l = left[i];
        const float r = right[i];
        mid[i] = (l + r) * 0.5f;
        side[i] = (l - r) * 0.5f;
    }
}

inline void ZMidSideToStereo(float* left, float* right, const float* mid, const float* side, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const float m = mid[i];
        const float s = side[i];
        left[i] = m + s;
        right[i] = m - s;
    }
}
