#include "graphics/raster/ZClipLine.h"

#include <utility>

namespace {

template <class V>
int32_t OutCode(V L, V T, V R, V B, V x, V y) {
    int32_t code = 0;
    if (L > x) code |= 1;
    if (R < x) code |= 2;
    if (T > y) code |= 4;
    if (B < y) code |= 8;
    return code;
}

// Cuts the segment, x0 <= x1, at the left and right edges, then at the top and bottom ones;
// products are formed before the division (which truncates toward zero for integers). With
// x0 <= x1 a left cut can only move the first point and a right cut only the second; their x
// differ then. False when the segment lies wholly outside.
template <class V>
bool CutSegment(V L, V T, V R, V B, V& x0, V& y0, V& x1, V& y1) {
    int32_t c0 = OutCode(L, T, R, B, x0, y0), c1 = OutCode(L, T, R, B, x1, y1);
    if (c0 & c1) return false;
    int32_t c = c0 | c1;
    if (c & 1) {
        y0 = y0 + (L - x0) * (y1 - y0) / (x1 - x0);
        x0 = L;
    }
    if (c & 2) {
        y1 = y1 - (y1 - y0) * (x1 - R) / (x1 - x0);
        x1 = R;
    }
    c0 = OutCode(L, T, R, B, x0, y0);
    c1 = OutCode(L, T, R, B, x1, y1);
    if (c0 & c1) return false;
    c = c0 | c1;
    if (c & 4) {
        if (T > y0) {
            x0 = x0 + (x1 - x0) * (T - y0) / (y1 - y0);
            y0 = T;
        } else {
            x1 = x1 + (T - y1) * (x1 - x0) / (y1 - y0);
            y1 = T;
        }
    }
    if (c & 8) {
        if (B < y0) {
            x0 = x0 - (x1 - x0) * (y0 - B) / (y1 - y0);
            y0 = B;
        } else {
            x1 = x1 - (y1 - B) * (x1 - x0) / (y1 - y0);
            y1 = B;
        }
    }
    return true;
}

} // namespace

bool ZClipLine(const ZRect& rect, ZPoint& p0, ZPoint& p1) {
    if (rect.right < rect.left || rect.bottom < rect.top) return false;
    if (p1.x < p0.x) std::swap(p0, p1);
    // 64-bit: no coordinate can overflow the products.
    int64_t x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
    if (!CutSegment<int64_t>(rect.left, rect.top, rect.right, rect.bottom, x0, y0, x1, y1)) return false;
    p0 = ZPoint{int32_t(x0), int32_t(y0)};
    p1 = ZPoint{int32_t(x1), int32_t(y1)};
    return true;
}

bool ZClipLineF(const ZRectF& rect, ZPointF& p0, ZPointF& p1) {
    if (rect.left + 1e-50 >= rect.right || rect.top + 1e-50 >= rect.bottom) return false;
    if (p1.x < p0.x) std::swap(p0, p1);
    return CutSegment<double>(rect.left, rect.top, rect.right, rect.bottom, p0.x, p0.y, p1.x, p1.y);
}
