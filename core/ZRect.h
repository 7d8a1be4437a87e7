#pragma once
// Integer rectangle with inclusive edges.

#include <cstdint>

struct ZPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// A point in real coordinates (the pens and lines of real-coordinate drawing).
struct ZPointF {
    double x = 0;
    double y = 0;
};

struct ZRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    // The overlap of a and b, not normalised: when they do not overlap, left > right or top > bottom
    // (and no point is contained).
    static ZRect Intersect(const ZRect& a, const ZRect& b);
    // left <= x <= right and top <= y <= bottom.
    bool Contains(const ZPoint& point) const {
        return left <= point.x && point.x <= right && top <= point.y && point.y <= bottom;
    }
    bool operator==(const ZRect&) const = default;
};
