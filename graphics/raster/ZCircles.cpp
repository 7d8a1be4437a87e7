// Anti-aliased circles and rounded rectangles. The outlines step one octant column by column,
// an outer and an inner pixel per column whose coverages sum to 255, mirrored eight ways; the
// fills cover spans with 255 and give the span ends a coverage from their distance to the
// centre. Squares and products are 64-bit, real values single precision.

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/ZBitmap.h"
#include "graphics/raster/ZPixelOp.h"

namespace {

// The square root of a non-negative value, rounded to single precision.
inline float Root(double v) {
    return float(std::sqrt(v));
}

// The coverage of the pixel at offset (dx, dy) from a fill's centre: 255 within the radius,
// falling to 0 one pixel beyond.
inline uint32_t OwnCoverage(int64_t dx, int64_t dy, int32_t r) {
    const float d = Root(double(dx * dx + dy * dy));
    const float e = float(double(float(r)) - double(d));
    double t = double(e) + 1;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return uint32_t(255 * t);
}

// The ranges of columns x (from the arc's start) worth stepping: those whose points can fall
// inside the clip. Every point of column x has one coordinate at +-x from a centre: the
// horizontal one for the outer points, the vertical one for the side points. With the centres
// left/right (lx, rx) and top/bottom (ty, by), at most four ranges of the clip's size.
struct ZArcColumns {
    int64_t lo[4], hi[4];
    int32_t count = 0;

    void Add(int64_t a, int64_t b) {
        if (a <= b) {
            lo[count] = a;
            hi[count] = b;
            ++count;
        }
    }
    ZArcColumns(const ZRect& clip, int64_t lx, int64_t rx, int64_t ty, int64_t by) {
        Add(clip.left - rx, clip.right - rx); // rx + x inside
        Add(lx - clip.right, lx - clip.left); // lx - x inside
        Add(clip.top - by, clip.bottom - by);
        Add(ty - clip.bottom, ty - clip.top);
    }
    // The first column at or after x inside one of the ranges (or past when none).
    int64_t Next(int64_t x, int64_t past) const {
        int64_t best = past;
        for (int32_t i = 0; i < count; ++i)
            if (hi[i] >= x) best = std::min(best, std::max(lo[i], x));
        return best;
    }
};

// Steps the arc of radius r (r >= 1) and hands point(a, b, coverage) every offset from the
// centre of its quadrant, in drawing order: per column the eight outer points, then the eight
// inner ones; at the column where the octants meet only the points not yet plotted. Only the
// columns in the given ranges are stepped: each column's points depend on its x alone, so the
// cost follows the clip, not the radius.
template <class Point>
void WalkArc(int32_t r, const ZArcColumns& columns, Point&& point) {
    const int64_t rr = int64_t(r) * r;
    auto rowOf = [&](int64_t x) {
        const float y = Root(double(rr - x * x));
        return std::pair<int64_t, uint32_t>{
            int64_t(double(y) + 1),
            uint32_t(255 - 255 * double(float(double(int64_t(double(y) + 1)) - double(y))))};
    };
    // The column where the octants meet: the first x with Y <= x + 1 (Y - x falls with x).
    int64_t lo = 1, hi = r;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (rowOf(mid).first <= mid + 1)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int64_t meet = lo;
    auto outer4 = [&](int64_t x, int64_t v, uint32_t cov) {
        point(x, v, cov);
        point(x, -v, cov);
        point(-x, v, cov);
        point(-x, -v, cov);
    };
    auto side4 = [&](int64_t x, int64_t v, uint32_t cov) {
        point(v, x, cov);
        point(v, -x, cov);
        point(-v, x, cov);
        point(-v, -x, cov);
    };
    for (int64_t x = columns.Next(1, meet); x < meet; x = columns.Next(x + 1, meet)) {
        const auto [Y, c] = rowOf(x);
        outer4(x, Y, c);
        side4(x, Y, c);
        outer4(x, Y - 1, 255 - c);
        side4(x, Y - 1, 255 - c);
    }
    const auto [Y, c] = rowOf(meet);
    if (Y == meet + 1) {
        // The other four inner points would be the same diagonal pixels.
        outer4(meet, Y, c);
        side4(meet, Y, c);
        outer4(meet, Y - 1, 255 - c);
    } else {
        outer4(meet, Y, c); // Y == x: the side points are the same pixels
    }
}

// Plots with the clip test of every single point.
template <ZColorOp Op>
struct ZPlotter {
    ZBitmap& target;
    ZRect clip;
    ZPixelOp<Op> op;

    void operator()(int64_t x, int64_t y, uint32_t coverage) const {
        if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
        op.Cover(target.GetRow(int32_t(y))[x], coverage);
    }
    // A run of coverage 255 on row y, clamped once.
    void Run(int64_t x0, int64_t x1, int64_t y) const {
        if (y < clip.top || y > clip.bottom) return;
        if (x0 < clip.left) x0 = clip.left;
        if (x1 > clip.right) x1 = clip.right;
        ZColor* row = target.GetRow(int32_t(y));
        for (int64_t x = x0; x <= x1; ++x)
            op.Cover(row[x], 255);
    }
    void Column(int64_t x, int64_t y0, int64_t y1) const {
        if (x < clip.left || x > clip.right) return;
        if (y0 < clip.top) y0 = clip.top;
        if (y1 > clip.bottom) y1 = clip.bottom;
        for (int64_t y = y0; y <= y1; ++y)
            op.Cover(target.GetRow(int32_t(y))[x], 255);
    }
};

bool OutsideSquare(const ZRect& clip, int64_t cx, int64_t cy, int64_t r) {
    return cx - r > clip.right || cx + r < clip.left || cy - r > clip.bottom || cy + r < clip.top;
}

// The corner radius of a rounded rectangle: at least 0, at most half the smaller side.
int32_t LimitRadius(const ZRect& rect, int32_t r) {
    const int32_t hw = int32_t((int64_t(rect.right) - rect.left) / 2);
    const int32_t hh = int32_t((int64_t(rect.bottom) - rect.top) / 2);
    const int32_t limit = hw < hh ? hw : hh;
    if (r >= limit) r = limit;
    return r < 0 ? 0 : r;
}

} // namespace

template <ZColorOp Op>
void ZBitmap::Circle(ZPoint centre, int32_t radius, ZPixelOp<Op> op) {
    if (!CanDraw() || radius < 0) return;
    const int64_t cx = centre.x, cy = centre.y, r = radius;
    if (OutsideSquare(clip_, cx, cy, r)) return;
    const ZPlotter<Op> plot{*this, clip_, op};
    if (r == 0) {
        plot(cx, cy, 255);
        return;
    }
    plot(cx, cy + r, 255);
    plot(cx, cy - r, 255);
    plot(cx + r, cy, 255);
    plot(cx - r, cy, 255);
    WalkArc(radius, ZArcColumns(clip_, cx, cx, cy, cy),
            [&](int64_t a, int64_t b, uint32_t c) { plot(cx + a, cy + b, c); });
}

template <ZColorOp Op>
void ZBitmap::FillCircle(ZPoint centre, int32_t radius, ZPixelOp<Op> op) {
    if (!CanDraw() || radius <= 0) return;
    const int64_t cx = centre.x, cy = centre.y, r = radius;
    if (OutsideSquare(clip_, cx, cy, r)) return;
    const ZPlotter<Op> plot{*this, clip_, op};
    const int64_t dy0 = -r > clip_.top - cy ? -r : clip_.top - cy;
    const int64_t dy1 = r < clip_.bottom - cy ? r : clip_.bottom - cy;
    for (int64_t dy = dy0; dy <= dy1; ++dy) {
        const double h = double(dy < 0 ? -dy : dy) - 0.5;
        const float v = float(double(r) * double(r) - h * h);
        if (v < 0) continue;
        const int64_t W = int64_t(double(Root(v)) + 0.5);
        const int64_t x0 = -W > clip_.left - cx ? -W : clip_.left - cx;
        const int64_t x1 = W < clip_.right - cx ? W : clip_.right - cx;
        if (x0 > x1) continue;
        const int64_t y = cy + dy;
        if ((dy == dy0 && dy0 < 0) || dy == dy1) {
            for (int64_t dx = x0; dx <= x1; ++dx)
                plot(cx + dx, y, OwnCoverage(dx, dy, radius));
            continue;
        }
        plot(cx + x0, y, OwnCoverage(x0, dy, radius));
        if (x1 > x0) {
            plot.Run(cx + x0 + 1, cx + x1 - 1, y);
            plot(cx + x1, y, OwnCoverage(x1, dy, radius));
        }
    }
}

template <ZColorOp Op>
void ZBitmap::RoundRectangle(ZRect rect, int32_t radius, ZPixelOp<Op> op) {
    if (!CanDraw() || rect.right < rect.left || rect.bottom < rect.top) return;
    const int32_t r = LimitRadius(rect, radius);
    const ZPlotter<Op> plot{*this, clip_, op};
    const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    if (r == 0) {
        // The plain border, every pixel once.
        plot.Run(left, right, top);
        if (bottom != top) plot.Run(left, right, bottom);
        plot.Column(left, top + 1, bottom - 1);
        if (right != left) plot.Column(right, top + 1, bottom - 1);
        return;
    }
    const int64_t xL = left + r, xR = right - r, yT = top + r, yB = bottom - r;
    plot.Run(xL, xR - 1, top);
    plot.Run(xL, xR - 1, bottom);
    plot.Column(left, yT, yB - 1);
    plot.Column(right, yT, yB - 1);
    plot(xR, bottom, 255);
    plot(xR, top, 255);
    plot(right, yB, 255);
    plot(left, yB, 255);
    WalkArc(r, ZArcColumns(clip_, xL, xR, yT, yB),
            [&](int64_t a, int64_t b, uint32_t c) { plot((a > 0 ? xR : xL) + a, (b > 0 ? yB : yT) + b, c); });
}

template <ZColorOp Op>
void ZBitmap::FillRoundRectangle(ZRect rect, int32_t radius, ZPixelOp<Op> op) {
    if (!CanDraw() || rect.right < rect.left || rect.bottom < rect.top) return;
    const int32_t r = LimitRadius(rect, radius);
    const ZPlotter<Op> plot{*this, clip_, op};
    const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    // Rows outside the clip are skipped as a whole range.
    const int64_t clipTop = clip_.top, clipBottom = clip_.bottom;
    auto rows = [&](int64_t y0, int64_t y1, int64_t x0, int64_t x1) {
        for (int64_t y = y0 > clipTop ? y0 : clipTop; y <= y1 && y <= clipBottom; ++y)
            plot.Run(x0, x1, y);
    };
    if (r == 0) {
        rows(top, bottom, left, right);
        return;
    }
    const int64_t xL = left + r, xR = right - r, yT = top + r, yB = bottom - r;
    rows(top, yT - 1, xL, xR - 1);
    rows(yB, bottom, xL, xR - 1);
    rows(yT, yB - 1, left, right);
    const float cornerSlack = 0.99f;
    auto cornerRow = [&](int64_t dy, int64_t y) {
        if (y < clip_.top || y > clip_.bottom) return;
        const float a = float(double(dy < 0 ? -dy : dy) - 0.5);
        const float a2 = float(double(a) * double(a));
        const float v = float(double(r) * double(r) - double(a2));
        const int64_t W = v < 0 ? 0 : int64_t(double(Root(v)) + double(cornerSlack));
        // Only the columns inside the clip are visited: dx from lo (or to hi) limited to the
        // clip's columns about the corner's centre c.
        const int64_t clipLeft = clip_.left, clipRight = clip_.right;
        auto from = [&](int64_t c, int64_t lo) { return std::max(lo, clipLeft - c); };
        auto to = [&](int64_t c, int64_t hi) { return std::min(hi, clipRight - c); };
        if (dy == -r || dy == r) {
            for (int64_t dx = from(xL, -W), end = to(xL, -1); dx <= end; ++dx)
                plot(xL + dx, y, OwnCoverage(dx, dy, r));
            for (int64_t dx = from(xR, 0), end = to(xR, W); dx <= end; ++dx)
                plot(xR + dx, y, OwnCoverage(dx, dy, r));
            return;
        }
        plot(xL - W, y, OwnCoverage(-W, dy, r));
        if (-W + 1 <= -1) plot.Run(xL - W + 1, xL - 1, y);
        const int64_t first = -W + 1 > 0 ? -W + 1 : 0;
        if (first <= W - 1) plot.Run(xR + first, xR + W - 1, y);
        plot(xR + W, y, OwnCoverage(W, dy, r));
    };
    for (int64_t dy = -r > clipTop - yT ? -r : clipTop - yT; dy <= -1 && yT + dy <= clipBottom; ++dy)
        cornerRow(dy, yT + dy);
    for (int64_t dy = clipTop - yB > 0 ? clipTop - yB : 0; dy <= r && yB + dy <= clipBottom; ++dy)
        cornerRow(dy, yB + dy);
}

#define ZRASTER_INSTANTIATE_CIRCLES(Op)                                                                      \
    template void ZBitmap::Circle<ZColorOp::Op>(ZPoint, int32_t, ZPixelOp<ZColorOp::Op>);                    \
    template void ZBitmap::FillCircle<ZColorOp::Op>(ZPoint, int32_t, ZPixelOp<ZColorOp::Op>);                \
    template void ZBitmap::RoundRectangle<ZColorOp::Op>(ZRect, int32_t, ZPixelOp<ZColorOp::Op>);             \
    template void ZBitmap::FillRoundRectangle<ZColorOp::Op>(ZRect, int32_t, ZPixelOp<ZColorOp::Op>);
ZRASTER_FOR_EACH_OP(ZRASTER_INSTANTIATE_CIRCLES)
