// Stretched block transfers: every destination pixel samples the source bilinearly at its mapped
// position. A stretched axis maps the inclusive destination span end to end onto the source
// span; a repeated axis shows a band of whole source rows (or columns) anchored at the
// unclipped destination edge. Positions, steps and their inverses are single precision, each
// computed in double from the single values it depends on.

#include <cmath>
#include <cstring>

#include "graphics/ZBitmap.h"
#include "graphics/raster/ZPixelOp.h"

namespace {

// Truncation toward zero of a product that may be far off, kept within 32-bit reach.
int64_t TruncBounded(double v) {
    if (!(v == v)) return 0;
    if (v > 4e9) return int64_t(4e9);
    if (v < -4e9) return -int64_t(4e9);
    return int64_t(v);
}

// One stretched axis after clipping: destination d0..d1, position of destination d0 + i is
// s0 + i x step, never beyond the last source pixel.
struct ZStretchAxis {
    int32_t d0 = 0;
    int32_t d1 = -1;
    float s0 = 0;
    float step = 0;
    float last = 0;

    float At(int32_t i) const {
        const float s = float(double(s0) + double(i) * double(step));
        return s > last ? last : s;
    }
};

// False when nothing along the axis is drawn.
bool SetUpStretched(ZStretchAxis& a, int32_t d0, int32_t d1, float s0, float s1, int32_t clipLo,
                    int32_t clipHi, int32_t size) {
    if (d0 > d1 || s1 < s0 || !std::isfinite(s0) || !std::isfinite(s1)) return false;
    const float step = d1 == d0 ? 0.0f : float((double(s1) - double(s0)) / (double(d1) - double(d0)));
    if (!std::isfinite(step)) return false;
    const float inverse = step == 0 ? 0.0f : float(1.0 / double(step));
    int64_t lo = d0, hi = d1;
    if (lo < clipLo) {
        s0 = float(double(s0) + double(int64_t(clipLo) - lo) * double(step));
        lo = clipLo;
    }
    if (s0 < 0) {
        // The fraction left over is dropped: the picture may shift by less than a pixel.
        lo = lo - TruncBounded(double(s0) * double(inverse));
        s0 = 0;
    }
    if (hi > clipHi) {
        s1 = float(double(s1) - double(hi - clipHi) * double(step));
        hi = clipHi;
    }
    // A single position past the source has nothing to sample.
    if (step == 0 && s0 >= float(size)) return false;
    if (s1 >= float(size)) {
        // The last drawn column samples no further than the last source column; rounding never
        // lets it pass the destination's own end.
        const int64_t end = lo + TruncBounded((double(size) - 1 - double(s0)) * double(inverse));
        if (end < hi) hi = end;
    }
    if (hi < lo) return false;
    a.d0 = int32_t(lo);
    a.d1 = int32_t(hi);
    a.s0 = s0;
    a.step = step;
    a.last = float(size - 1);
    return true;
}

// One repeated axis after clipping: destination d0..d1 shows source band s0 + (d - anchor) mod n.
struct ZRepeatAxis {
    int32_t d0 = 0;
    int32_t d1 = -1;
    int32_t s0 = 0;
    int32_t n = 1;
    int32_t anchor = 0;

    int32_t At(int32_t d) const {
        int64_t r = (int64_t(d) - anchor) % n;
        if (r < 0) r += n;
        return s0 + int32_t(r);
    }
};

bool SetUpRepeated(ZRepeatAxis& a, int32_t d0, int32_t d1, int32_t s0, int32_t s1, int32_t clipLo,
                   int32_t clipHi, int32_t size) {
    if (d0 > d1 || s0 > s1) return false;
    a.anchor = d0;
    if (d0 < clipLo) d0 = clipLo;
    if (d1 > clipHi) d1 = clipHi;
    if (s0 < 0) s0 = 0;
    if (s1 > size - 1) s1 = size - 1;
    // An empty band (wholly outside the source) draws nothing: no row index divides by it.
    if (d1 < d0 || s1 < s0) return false;
    a.d0 = d0;
    a.d1 = d1;
    a.s0 = s0;
    a.n = s1 - s0 + 1;
    return true;
}

// The bilinear sample of ZBitmap::SampleBilinear, inline for positions the axes keep within
// 0..size - 1: the cell's corner index (size - 2 at the far edge) and the 8-bit weight, the low
// 8 bits of trunc(fraction x 255) in single precision.
struct ZSampleAxis {
    int32_t index;
    uint32_t weight;
};

inline ZSampleAxis SampleAxis(float v, int32_t size) {
    if (size <= 1) return {0, uint32_t(uint8_t(int64_t((v - 0.0f) * 255)))};
    int64_t i = int64_t(v);
    if (i < 0) i = 0;
    const int32_t index = i >= size - 1 ? size - 2 : int32_t(i);
    return {index, uint32_t(uint8_t(int64_t((v - float(index)) * 255)))};
}

inline uint32_t Load(const ZColor* p) {
    uint32_t v;
    std::memcpy(&v, static_cast<const void*>(p), 4);
    return v;
}

// Per byte (p1 x w + p0 x (255 - w)) >> 8, two bytes per 32-bit lane pair: no lane exceeds
// 255 x 255, so none carries into the next.
inline uint32_t Mix(uint32_t p0, uint32_t p1, uint32_t w) {
    const uint32_t iw = 255 - w;
    const uint32_t rb = (((p1 & 0xFF00FFu) * w + (p0 & 0xFF00FFu) * iw) >> 8) & 0xFF00FFu;
    const uint32_t ga = ((((p1 >> 8) & 0xFF00FFu) * w + ((p0 >> 8) & 0xFF00FFu) * iw) >> 8) & 0xFF00FFu;
    return rb | (ga << 8);
}

// The columns go in chunks whose horizontal sample cells are worked out once on the stack and
// reused on every row; each destination pixel is still written once, with the same sample.
template <ZColorOp Op, class SourceX, class SourceY>
void StretchLoop(ZBitmap& dest, const ZBitmap& source, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                 SourceX&& sourceX, SourceY&& sourceY, ZPixelOp<Op> op) {
    constexpr int32_t kChunk = 256;
    const int32_t width = source.GetWidth(), height = source.GetHeight();
    int32_t index[kChunk];
    uint32_t weight[kChunk];
    for (int32_t cx = x0; cx <= x1; cx += kChunk) {
        const int32_t n = x1 - cx + 1 < kChunk ? x1 - cx + 1 : kChunk;
        for (int32_t i = 0; i < n; ++i) {
            const ZSampleAxis sx = SampleAxis(sourceX(cx + i), width);
            index[i] = sx.index;
            weight[i] = sx.weight;
        }
        for (int32_t y = y0; y <= y1; ++y) {
            const ZSampleAxis sy = SampleAxis(sourceY(y), height);
            const ZColor* upper = source.GetRow(sy.index);
            // One row high: the lower row has no weight (the sampler reads the upper one again).
            const ZColor* lower = height > 1 ? upper + width : upper;
            ZColor* row = dest.GetRow(y) + cx;
            if (width == 1) {
                // One pixel wide: the plain pixels, blended vertically only.
                const ZColor sample(Mix(Load(upper), Load(lower), sy.weight));
                for (int32_t i = 0; i < n; ++i)
                    op.Put(row[i], sample);
            } else if (height == 1) {
                for (int32_t i = 0; i < n; ++i) {
                    const uint32_t top = Mix(Load(upper + index[i]), Load(upper + index[i] + 1), weight[i]);
                    op.Put(row[i], ZColor(Mix(top, Load(upper + index[i]), sy.weight)));
                }
            } else {
                for (int32_t i = 0; i < n; ++i) {
                    const uint32_t top = Mix(Load(upper + index[i]), Load(upper + index[i] + 1), weight[i]);
                    const uint32_t bottom =
                        Mix(Load(lower + index[i]), Load(lower + index[i] + 1), weight[i]);
                    op.Put(row[i], ZColor(Mix(top, bottom, sy.weight)));
                }
            }
        }
    }
}

} // namespace

template <ZColorOp Op>
void ZBitmap::StretchBlt(ZRect dest, const ZBitmap& source, float sx0, float sy0, float sx1, float sy1,
                         ZPixelOp<Op> op) {
    if (!CanDraw() || !source.CanDraw()) return;
    ZStretchAxis ax, ay;
    if (!SetUpStretched(ax, dest.left, dest.right, sx0, sx1, clip_.left, clip_.right, source.GetWidth()))
        return;
    if (!SetUpStretched(ay, dest.top, dest.bottom, sy0, sy1, clip_.top, clip_.bottom, source.GetHeight()))
        return;
    StretchLoop<Op>(
        *this, source, ax.d0, ax.d1, ay.d0, ay.d1, [&ax](int32_t x) { return ax.At(x - ax.d0); },
        [&ay](int32_t y) { return ay.At(y - ay.d0); }, op);
}

template <ZColorOp Op>
void ZBitmap::StretchBltH(ZRect dest, const ZBitmap& source, float sx0, int32_t sy0, float sx1, int32_t sy1,
                          ZPixelOp<Op> op) {
    if (!CanDraw() || !source.CanDraw()) return;
    ZStretchAxis ax;
    ZRepeatAxis ay;
    if (!SetUpStretched(ax, dest.left, dest.right, sx0, sx1, clip_.left, clip_.right, source.GetWidth()))
        return;
    if (!SetUpRepeated(ay, dest.top, dest.bottom, sy0, sy1, clip_.top, clip_.bottom, source.GetHeight()))
        return;
    StretchLoop<Op>(
        *this, source, ax.d0, ax.d1, ay.d0, ay.d1, [&ax](int32_t x) { return ax.At(x - ax.d0); },
        [&ay](int32_t y) { return float(ay.At(y)); }, op);
}

template <ZColorOp Op>
void ZBitmap::StretchBltV(ZRect dest, const ZBitmap& source, int32_t sx0, float sy0, int32_t sx1, float sy1,
                          ZPixelOp<Op> op) {
    if (!CanDraw() || !source.CanDraw()) return;
    ZRepeatAxis ax;
    ZStretchAxis ay;
    if (!SetUpRepeated(ax, dest.left, dest.right, sx0, sx1, clip_.left, clip_.right, source.GetWidth()))
        return;
    if (!SetUpStretched(ay, dest.top, dest.bottom, sy0, sy1, clip_.top, clip_.bottom, source.GetHeight()))
        return;
    StretchLoop<Op>(
        *this, source, ax.d0, ax.d1, ay.d0, ay.d1, [&ax](int32_t x) { return float(ax.At(x)); },
        [&ay](int32_t y) { return ay.At(y - ay.d0); }, op);
}

#define ZRASTER_INSTANTIATE_STRETCH(Op)                                                                      \
    template void ZBitmap::StretchBlt<ZColorOp::Op>(ZRect, const ZBitmap&, float, float, float, float,       \
                                                    ZPixelOp<ZColorOp::Op>);                                 \
    template void ZBitmap::StretchBltH<ZColorOp::Op>(ZRect, const ZBitmap&, float, int32_t, float, int32_t,  \
                                                     ZPixelOp<ZColorOp::Op>);                                \
    template void ZBitmap::StretchBltV<ZColorOp::Op>(ZRect, const ZBitmap&, int32_t, float, int32_t, float,  \
                                                     ZPixelOp<ZColorOp::Op>);
ZRASTER_FOR_EACH_OP(ZRASTER_INSTANTIATE_STRETCH)
