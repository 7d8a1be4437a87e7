// Anti-aliased one-pixel lines between integer points: the coverage across the minor axis is
// the Bresenham error term in 1/256 pixel. One stepping serves the per-operation members, the
// two-colour line and the line with a separate alpha.

#include "graphics/ZBitmap.h"
#include "graphics/raster/ZClipLine.h"
#include "graphics/raster/ZPixelOp.h"

namespace {

// Walks the clipped line and hands plot(pixel, x, y, coverage) every pixel inside the clip
// rectangle: the main pixel with 255 - |t|, its neighbour across the minor axis with |t|, the
// end pixel with 255.
template <class Plot>
void StepLine(ZBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot&& plot) {
    const ZRect& clip = target.GetClipRect();
    ZPoint p0{x0, y0}, p1{x1, y1};
    if (!ZClipLine(clip, p0, p1)) return;
    ZColor* pixels = target.GetPixels();
    const int64_t width = target.GetWidth();
    auto put = [&](int32_t x, int32_t y, uint32_t coverage) {
        if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
        plot(pixels[int64_t(y) * width + x], x, y, coverage);
    };
    const int32_t dx = p1.x - p0.x, dy = p1.y - p0.y;
    const int32_t sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    const int32_t sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    const int64_t ax = dx < 0 ? -int64_t(dx) : dx, ay = dy < 0 ? -int64_t(dy) : dy;
    const bool xMajor = ax > ay;
    const int64_t M = xMajor ? ax : ay, m = xMajor ? ay : ax;
    int32_t major = xMajor ? p0.x : p0.y, minor = xMajor ? p0.y : p0.x;
    const int32_t majorEnd = xMajor ? p1.x : p1.y;
    const int32_t majorStep = xMajor ? sx : sy;
    // No neighbour lands on an exact line, so a zero minor step only needs a direction.
    const int32_t minorStep = (xMajor ? sy : sx) == 0 ? 1 : (xMajor ? sy : sx);
    int64_t err = -M, S = 0;
    while (major != majorEnd) {
        const int64_t t = S / (2 * M);
        const uint32_t at = uint32_t(t < 0 ? -t : t);
        const int32_t side = t > 0 ? minorStep : -minorStep;
        if (xMajor) {
            put(major, minor, 255 - at);
            if (at) put(major, minor + side, at);
        } else {
            put(minor, major, 255 - at);
            if (at) put(minor + side, major, at);
        }
        err += 2 * m;
        S += 512 * m;
        if (err >= 0) {
            err -= 2 * M;
            S -= 512 * M;
            minor += minorStep;
        }
        major += majorStep;
    }
    put(p1.x, p1.y, 255);
}

} // namespace

template <ZColorOp Op>
void ZBitmap::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ZPixelOp<Op> op) {
    if (!CanDraw()) return;
    StepLine(*this, x0, y0, x1, y1,
             [op](ZColor& p, int32_t, int32_t, uint32_t coverage) { op.Cover(p, coverage); });
}

template <ZColorOp Op>
void ZBitmap::LineTo(ZPoint point, ZPixelOp<Op> op) {
    if (point.x == penX_ && point.y == penY_) return;
    Line<Op>(penX_, penY_, point.x, point.y, op);
    SetPen(point);
}

template <ZColorOp Op>
void ZBitmap::PolyLine(const ZPoint* points, int32_t count, ZPixelOp<Op> op) {
    if (!points || count <= 0) return;
    SetPen(points[0]);
    for (int32_t i = 1; i < count; ++i)
        LineTo<Op>(points[i], op);
}

void ZBitmap::CheckerLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ZColor even, ZColor odd) {
    if (!CanDraw()) return;
    const ZCheckerPixelOp op{even, odd};
    StepLine(*this, x0, y0, x1, y1, [op](ZColor& p, int32_t x, int32_t y, uint32_t) { op.Cover(p, x, y); });
}

void ZBitmap::LineWithAlpha(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ZColor c, uint8_t alpha) {
    if (!CanDraw()) return;
    const uint32_t a1 = uint32_t(alpha) + 1;
    StepLine(*this, x0, y0, x1, y1, [c, a1](ZColor& p, int32_t, int32_t, uint32_t coverage) {
        p = ZColor(c.r, c.g, c.b, uint8_t((coverage * a1) >> 8));
    });
}

void ZBitmap::LineToWithAlpha(ZPoint point, ZColor c, uint8_t alpha) {
    if (point.x == penX_ && point.y == penY_) return;
    LineWithAlpha(penX_, penY_, point.x, point.y, c, alpha);
    SetPen(point);
}

#define ZRASTER_INSTANTIATE_LINES(Op)                                                                        \
    template void ZBitmap::Line<ZColorOp::Op>(int32_t, int32_t, int32_t, int32_t, ZPixelOp<ZColorOp::Op>);   \
    template void ZBitmap::LineTo<ZColorOp::Op>(ZPoint, ZPixelOp<ZColorOp::Op>);                             \
    template void ZBitmap::PolyLine<ZColorOp::Op>(const ZPoint*, int32_t, ZPixelOp<ZColorOp::Op>);
ZRASTER_FOR_EACH_OP(ZRASTER_INSTANTIATE_LINES)
