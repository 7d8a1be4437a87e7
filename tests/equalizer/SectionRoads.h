#pragma once
// What the section-road tests share: the road selection (the one-channel scalar road, the vector
// road held to SSE2, the widest vector road the processor has), noise and a bitwise comparison.

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/ZCPUFeatures.h"

namespace sectionroads {

enum Road { Scalar, SSE2Lanes, Widest };

// Selects a road for the lifetime of the object.
struct RoadGuard {
    explicit RoadGuard(Road road) {
        ZCPUFeatures::ForcePlainPaths(road == Scalar);
        ZCPUFeatures::HoldToSSE2(road == SSE2Lanes);
    }
    ~RoadGuard() {
        ZCPUFeatures::ForcePlainPaths(false);
        ZCPUFeatures::HoldToSSE2(false);
    }
};

inline std::vector<float> Noise(int n, uint32_t seed) {
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = (float(seed >> 8) / float(1 << 24) - 0.5f) * 0.8f;
    }
    return v;
}

using Channels = std::vector<std::vector<float>>;

// The first index where two runs differ, or -1.
inline long FirstDifference(const Channels& a, const Channels& b) {
    for (size_t c = 0; c < a.size(); ++c)
        for (size_t i = 0; i < a[c].size(); ++i)
            if (std::memcmp(&a[c][i], &b[c][i], sizeof(float)) != 0) return long(c * 100000 + i);
    return -1;
}

} // namespace sectionroads
