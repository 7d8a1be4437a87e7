/*
 * Clips in two passes, x then y, with a bit code per end that rejects segments early and selects
 * the cuts.
 */
#include "graphics/raster/ZClipLine.h"

#include <utility>

namespace {

int32_t OutCode(const ZRect& r, int64_t x, int64_t y) {
    int32_t code = 0;
    if (r.left > x) code |= 1;
    if (r.right < x) code |= 2;
    if (r.top > y) code |= 4;
    if (r.bottom < y) code |= 8;
    return code;
}

} // namespace

bool ZClipLine(const ZRect& rect, ZPoint& p0, ZPoint& p1) {
    if (rect.right < rect.left || rect.bottom < rect.top) return false;
    // The swap reaches the caller even when the result is false.
    if (p1.x < p0.x) std::swap(p0, p1);
    int64_t x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
    const int64_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    int32_t c0 = OutCode(rect, x0, y0), c1 = OutCode(rect, x1, y1);
    if (c0 & c1) return false;
    int32_t c = c0 | c1;
    // With x0 <= x1, a left cut can only move p0 and a right cut only p1; their x differ then.
    if (c & 1) {
        y0 = y0 + (L - x0) * (y1 - y0) / (x1 - x0);
        x0 = L;
    }
    if (c & 2) {
        y1 = y1 - (y1 - y0) * (x1 - R) / (x1 - x0);
        x1 = R;
    }
    // The x cuts moved y, so both ends may now share a side: with rectangle 0..10, (-8,4) to
    // (4,-8) is cut to (0,-4) and rejected here.
    c0 = OutCode(rect, x0, y0);
    c1 = OutCode(rect, x1, y1);
    if (c0 & c1) return false;
    c = c0 | c1;
    // Just one end can be above, since a shared bit has returned already, so y1 - y0 is not zero.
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
    // Cut values stay between the original ends, so they fit 32 bits.
    p0 = ZPoint{int32_t(x0), int32_t(y0)};
    p1 = ZPoint{int32_t(x1), int32_t(y1)};
    return true;
}
