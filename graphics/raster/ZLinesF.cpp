// Anti-aliased lines between real points: samples one pixel length apart, each spread over the
// four pixels around it with bilinear 8-bit weights.

#include <cmath>

#include "graphics/ZBitmap.h"
#include "graphics/raster/ZClipLine.h"
#include "graphics/raster/ZPixelOp.h"

namespace {

// The single-precision 1.2e-38 widened: the walk's end bound past the far end.
const double kWalkSlack = double(1.2e-38f);

} // namespace

bool ZBitmap::ClipLineF(ZPointF& p0, ZPointF& p1) const {
    const ZRectF r{double(clip_.left), double(clip_.top), double(clip_.right), double(clip_.bottom)};
    return ZClipLineF(r, p0, p1);
}

template <ZColorOp Op>
void ZBitmap::LineF(ZPointF p0, ZPointF p1, ZPixelOp<Op> op) {
    if (!CanDraw()) return;
    if (!ClipLineF(p0, p1)) return;
    const ZRect clip = clip_;
    ZColor* pixels = GetPixels();
    const int64_t pitch = width_;
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    double ux = 1, uy = 0;
    if (len != 0) {
        ux = dx / len;
        uy = dy / len;
    }
    auto put = [&](int32_t x, int32_t y, uint32_t weight) {
        if (weight == 0 || x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
        op.Cover(pixels[int64_t(y) * pitch + x], weight);
    };
    auto splat = [&](double x, double y) {
        // After clipping both are at least the clip's left and top, so truncation is the floor.
        const int32_t ix = int32_t(x), iy = int32_t(y);
        const uint32_t fx = uint32_t((x - ix) * 255), fy = uint32_t((y - iy) * 255);
        put(ix + 1, iy + 1, (fy * (fx + 1)) >> 8);
        put(ix + 1, iy, ((255 - fy) * (fx + 1)) >> 8);
        put(ix, iy + 1, (fy * (256 - fx)) >> 8);
        put(ix, iy, ((255 - fy) * (256 - fx)) >> 8);
    };
    if (std::fabs(ux) >= 0.001) {
        const double end = p1.x + kWalkSlack;
        for (double x = p0.x, y = p0.y; x <= end; x += ux, y += uy)
            splat(x, y);
        return;
    }
    // Within 0.001 radians of vertical: walked down from the end with the smaller y.
    double x = p0.x, y = p0.y, endY = p1.y + kWalkSlack;
    if (p1.y < p0.y) {
        x = p1.x;
        y = p1.y;
        ux = -ux;
        uy = -uy;
        endY = p0.y + kWalkSlack;
    }
    for (; y <= endY; x += ux, y += uy)
        splat(x, y);
}

template <ZColorOp Op>
void ZBitmap::LineToF(ZPointF point, ZPixelOp<Op> op) {
    if (std::fabs(penXF_ - point.x) < 1e-50 && std::fabs(penYF_ - point.y) < 1e-50) return;
    LineF<Op>(ZPointF{penXF_, penYF_}, point, op);
    SetPenF(point);
}

#define ZRASTER_INSTANTIATE_LINESF(Op)                                                                       \
    template void ZBitmap::LineF<ZColorOp::Op>(ZPointF, ZPointF, ZPixelOp<ZColorOp::Op>);                    \
    template void ZBitmap::LineToF<ZColorOp::Op>(ZPointF, ZPixelOp<ZColorOp::Op>);
ZRASTER_FOR_EACH_OP(ZRASTER_INSTANTIATE_LINESF)
