/*
 * Does set arithmetic on pixel areas stored row by row, and turns shapes into such rows. The span
 * functions each append the pixels of a single row, in the form that Region::FromRows expects from
 * its fill function. Region::Combine uses that same route, merging two regions a row at a time.
 * FromRows ends with Trim, so an area without pixels has no rows at all, which IsEmpty, Kind and
 * Box rely on.
 */
#include "platform/win32/Region.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/WinGdi.h"

namespace win32 {

bool Region::Contains(int32_t x, int32_t y) const {
    const Spans* row = Row(y);
    if (!row) return false;
    for (const auto& [x0, x1] : *row)
        if (x >= x0 && x < x1) return true;
    return false;
}

RECT Region::Box() const {
    if (rows.empty()) return {0, 0, 0, 0};
    int32_t left = INT32_MAX, right = INT32_MIN;
    // Rows in the middle may be empty, as between two separate shapes, and are skipped. Spans are
    // sorted, so the first and last of a row give its extent.
    for (const Spans& row : rows)
        if (!row.empty()) {
            left = std::min(left, row.front().first);
            right = std::max(right, row.back().second);
        }
    return {left, top, right, Bottom()};
}

int Region::Kind() const {
    if (rows.empty()) return NULLREGION;
    const Spans& first = rows.front();
    // A rectangle is one span repeated unchanged on every row; a gap, a second span or a different
    // width makes the region complex.
    for (const Spans& row : rows)
        if (row.size() != 1 || row != first) return COMPLEXREGION;
    return SIMPLEREGION;
}

void Region::Offset(int32_t dx, int32_t dy) {
    top += dy;
    for (Spans& row : rows)
        for (auto& span : row) {
            span.first += dx;
            span.second += dx;
        }
}

void Region::Trim() {
    size_t first = 0;
    while (first < rows.size() && rows[first].empty())
        ++first;
    size_t last = rows.size();
    while (last > first && rows[last - 1].empty())
        --last;
    // Nothing but empty rows: top goes back to 0, so that all empty regions look the same.
    if (first == rows.size()) {
        rows.clear();
        top = 0;
        return;
    }
    // The tail goes first, because erasing the front would shift the position that last refers to.
    // With top 5 and rows empty, filled, empty, the result is one row and top 6.
    rows.erase(rows.begin() + long(last), rows.end());
    rows.erase(rows.begin(), rows.begin() + long(first));
    top += int32_t(first);
}

Region Region::FromRect(const RECT& r) {
    Region region;
    if (r.right <= r.left || r.bottom <= r.top) return region;
    region.top = r.top;
    region.rows.assign(size_t(r.bottom - r.top), Spans{{r.left, r.right}});
    return region;
}

// Each row starts empty, and fill must append its spans sorted and disjoint; nothing is sorted
// here.
Region Region::FromRows(int32_t top, int32_t bottom, const std::function<void(int32_t, Spans&)>& fill) {
    Region region;
    if (bottom <= top) return region;
    region.top = top;
    region.rows.resize(size_t(bottom - top));
    for (int32_t y = top; y < bottom; ++y)
        fill(y, region.rows[size_t(y - top)]);
    region.Trim();
    return region;
}

namespace {

// Cuts the row at every span edge of both operands. Between two neighbouring edges neither operand
// changes, so testing the left end decides the whole piece. For [0, 10) and [5, 15) the edges are
// 0, 5, 10, 15: RGN_XOR keeps [0, 5) and [10, 15). A null row counts as empty.
Region::Spans CombineRow(const Region::Spans* a, const Region::Spans* b, int mode) {
    static const Region::Spans none;
    if (!a) a = &none;
    if (!b) b = &none;
    std::vector<int32_t> edges;
    for (const auto& s : *a) {
        edges.push_back(s.first);
        edges.push_back(s.second);
    }
    for (const auto& s : *b) {
        edges.push_back(s.first);
        edges.push_back(s.second);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    auto in = [](const Region::Spans& spans, int32_t x) {
        for (const auto& s : spans)
            if (x >= s.first && x < s.second) return true;
        return false;
    };
    Region::Spans out;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int32_t x = edges[i];
        const bool ia = in(*a, x), ib = in(*b, x);
        bool on = false;
        switch (mode) {
        case RGN_AND:
            on = ia && ib;
            break;
        case RGN_OR:
            on = ia || ib;
            break;
        case RGN_XOR:
            on = ia != ib;
            break;
        case RGN_DIFF:
            on = ia && !ib;
            break;
        default:
            on = ia;
            break;
        }
        if (!on) continue;
        // A piece that touches the previous one extends it, so RGN_OR of the example gives the
        // single span [0, 15). Kind needs this, since it counts spans.
        if (!out.empty() && out.back().second == x)
            out.back().second = edges[i + 1];
        else
            out.emplace_back(x, edges[i + 1]);
    }
    return out;
}

} // namespace

Region Region::Combine(const Region& a, const Region& b, int mode) {
    if (a.IsEmpty() && b.IsEmpty()) return Region();
    // An empty operand is left out of the range, or its top of 0 would stretch the result. The
    // range covers both operands in every mode, and FromRows trims the rows that come out empty.
    int32_t top = a.IsEmpty() ? b.top : b.IsEmpty() ? a.top : std::min(a.top, b.top);
    int32_t bottom = a.IsEmpty() ? b.Bottom() : b.IsEmpty() ? a.Bottom() : std::max(a.Bottom(), b.Bottom());
    return FromRows(top, bottom, [&](int32_t y, Spans& row) { row = CombineRow(a.Row(y), b.Row(y), mode); });
}

void EllipseSpans(const RECT& box, int32_t y, Region::Spans& out) {
    // In doubles from the start: boxes may span nearly the whole int range.
    const double rx = (double(box.right) - box.left) / 2.0, ry = (double(box.bottom) - box.top) / 2.0;
    if (rx <= 0 || ry <= 0 || y < box.top || y >= box.bottom) return;
    const double cx = (double(box.left) + box.right) / 2.0, cy = (double(box.top) + box.bottom) / 2.0;
    // The row is sampled at its centre, as a fraction of the vertical radius from -1 to 1; half is
    // the ellipse's half width at that height.
    const double dy = (y + 0.5 - cy) / ry;
    const double q = 1.0 - dy * dy;
    if (q < 0) return;
    const double half = rx * std::sqrt(q);
    // Pixel x is inside when |x + 0.5 - cx| <= half.
    const int32_t x0 = std::max<int32_t>(box.left, int32_t(std::ceil(cx - half - 0.5)));
    // The + 1 turns the last pixel inside into an exclusive end. For a 4 by 4 box at row 0, half
    // is about 1.32, which gives the span [1, 3).
    const int32_t x1 = std::min<int32_t>(box.right, int32_t(std::floor(cx + half - 0.5)) + 1);
    if (x1 > x0) out.emplace_back(x0, x1);
}

void RoundRectSpans(const RECT& box, int32_t width, int32_t height, int32_t y, Region::Spans& out) {
    if (y < box.top || y >= box.bottom || box.right <= box.left) return;
    // A corner ellipse is at most as large as the box, and negative sizes count as 0. Below 2 in
    // either direction the corners are square.
    width = int32_t(std::min<int64_t>(std::max(width, 0), int64_t(box.right) - box.left));
    height = int32_t(std::min<int64_t>(std::max(height, 0), int64_t(box.bottom) - box.top));
    if (width < 2 || height < 2) {
        out.emplace_back(box.left, box.right);
        return;
    }
    // The top half of the ellipse serves the top rows and the rest the bottom rows. With height 4
    // in a box from 0 to 10, rows 0 and 1 use ellipse rows 0 and 1, rows 8 and 9 use 2 and 3, and
    // those between are full width.
    const int32_t halfH = height / 2;
    int32_t corner = -1; // row inside the corner ellipse, or -1 for the straight middle
    if (y < box.top + halfH)
        corner = y - box.top;
    else if (y >= box.bottom - (height - halfH))
        corner = y - (box.bottom - height);
    if (corner < 0) {
        out.emplace_back(box.left, box.right);
        return;
    }
    // The corner ellipse is placed at the left top; its row spans give the inset.
    Region::Spans spans;
    EllipseSpans({0, 0, width, height}, corner, spans);
    if (spans.empty()) return;
    const int32_t leftInset = spans.front().first;
    const int32_t rightInset = width - spans.front().second;
    out.emplace_back(box.left + leftInset, box.right - rightInset);
}

void PolygonSpans(const POINT* points, int count, int mode, int32_t y, Region::Spans& out) {
    if (!points || count < 3) return;
    // Vertices have whole coordinates, so a line through the row's centre never passes through
    // one, and horizontal edges can be left out.
    const double sy = y + 0.5;
    std::vector<std::pair<double, int>> crossings;
    for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        const POINT& b = points[(i + 1) % count];
        if (a.y == b.y) continue;
        const bool up = b.y < a.y;
        const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        if (sy < y0 || sy >= y1) continue;
        // Where the edge meets that line: from (0, 0) to (4, 4) at row 1 it is x = 1.5. The
        // direction is kept for the winding count.
        const double x = a.x + (sy - a.y) * double(b.x - a.x) / double(b.y - a.y);
        crossings.emplace_back(x, up ? -1 : 1);
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].second;
        // WINDING fills where the directions passed so far do not cancel out; the other mode fills
        // every second gap between sorted crossings.
        const bool inside = mode == WINDING ? winding != 0 : (i % 2) == 0;
        if (!inside) continue;
        // Pixels whose centres lie in [xa, xb).
        const int32_t x0 = int32_t(std::ceil(crossings[i].first - 0.5));
        // Rounding both ends alike lets shapes that share an edge meet without overlap. Crossings
        // at 1.2 and 4.6 give [1, 5), the pixels with centres 1.5 to 4.5.
        const int32_t x1 = int32_t(std::ceil(crossings[i + 1].first - 0.5));
        if (x1 <= x0) continue;
        // Neighbouring gaps can both be inside under WINDING; joining them keeps the row's spans
        // disjoint.
        if (!out.empty() && out.back().second >= x0)
            out.back().second = std::max(out.back().second, x1);
        else
            out.emplace_back(x0, x1);
    }
}

} // namespace win32
