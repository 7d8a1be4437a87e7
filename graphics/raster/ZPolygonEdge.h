#pragma once
// The side records of the polygon filler and the array that holds them by value, with the two
// sorts the scanline loop needs.

#include <cstdint>

#include "core/ZArray.h"

// One non-horizontal side: where it crosses the current row, its upper and lower ends and the
// way the polygon runs along it.
struct ZPolygonEdge {
    int32_t x = 0;  // the column on the current row
    int32_t y = 0;  // the current row
    int32_t x0 = 0; // the upper end (the smaller row)
    int32_t y0 = 0;
    int32_t x1 = 0; // the lower end
    int32_t y1 = 0;
    int32_t dir = 0; // -1 when the side runs upward in point order, +1 otherwise
};

class ZPolygonEdgeArray : public ZArray<ZPolygonEdge> {
public:
    // Sorts the records first..last (inclusive) ascending by y, then x: a quicksort with a
    // median-of-three pivot that finishes ranges of fewer than 8 records by selection. The
    // order it leaves among equal keys is part of the fill's result at coincident vertices.
    void Sort(int32_t first, int32_t last);
    // Sorts all records ascending by x with alternating bubble passes; equal x keep their order.
    void SortActive();
};
