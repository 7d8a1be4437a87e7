#pragma once
// A free envelope of points with its x and y ranges.
//
// Unfinished: stand-in until the modulation engine's owner lands the envelope (evaluation,
// storage, editing); it holds the points and keeps them valid.

#include <cstdint>
#include <vector>

struct ZEnvelopePoint {
    enum Flag : uint32_t { FixedX = 1u << 0, FixedY = 1u << 1, Locked = 1u << 6 };
    double x = 0;
    double y = 0;
    double curvature = 0; // -1..1
    double smoothness1 = 0;
    double smoothness2 = 0;
    uint32_t flags = 0;
};

class ZEnvelope {
public:
    static constexpr double MinimumGap = 1e-10;

    std::vector<ZEnvelopePoint> points;
    double xMin = 0;
    double xMax = 1;
    double yMin = 0;
    double yMax = 1;

    int32_t GetPointCount() const { return int32_t(points.size()); }
    // Keeps every point in the ranges with x strictly increasing by at least MinimumGap.
    void ValidatePoints();
};
