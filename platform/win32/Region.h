#pragma once
// A region as a span list: for every row from top to bottom - 1 the sorted, disjoint intervals
// [x0, x1) it covers.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/win32/WinDef.h"

namespace win32 {

struct Region {
    using Spans = std::vector<std::pair<int32_t, int32_t>>;
    int32_t top = 0;
    std::vector<Spans> rows;

    int32_t Bottom() const { return top + int32_t(rows.size()); }
    bool IsEmpty() const { return rows.empty(); }
    bool Contains(int32_t x, int32_t y) const;
    RECT Box() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    void Offset(int32_t dx, int32_t dy);
    // Drops empty rows at both ends.
    void Trim();
    const Spans* Row(int32_t y) const { return y >= top && y < Bottom() ? &rows[size_t(y - top)] : nullptr; }

    static Region FromRect(const RECT& r);
    // The rows top..bottom - 1, each filled by the function.
    static Region FromRows(int32_t top, int32_t bottom, const std::function<void(int32_t, Spans&)>& fill);
    // mode: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF.
    static Region Combine(const Region& a, const Region& b, int mode);
};

// Spans of one row of an ellipse inside the box (right and bottom exclusive): the pixels whose
// centres lie inside it.
void EllipseSpans(const RECT& box, int32_t y, Region::Spans& out);
// Spans of one row of a polygon: pixels whose centres lie inside (ALTERNATE or WINDING).
void PolygonSpans(const POINT* points, int count, int mode, int32_t y, Region::Spans& out);
// Spans of one row of a rounded rectangle with corner ellipses of the given size.
void RoundRectSpans(const RECT& box, int32_t width, int32_t height, int32_t y, Region::Spans& out);

} // namespace win32
