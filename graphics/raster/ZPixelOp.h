#pragma once
// The pixel operations: one small value type per colour operation that applies the operation to
// one pixel. Every raster primitive changes pixels only through one of them, bound once per
// call by its template argument, so no pixel loop branches on the operation.
//
// Arithmetic (8-bit fixed point, as stored images and the styles' look rely on):
// - strength a: coverage x (colour alpha + 1) >> 8 for the coverage entry, operation alpha x
//   (source alpha + 1) >> 8 for the source-pixel entry;
// - Blend(v) = (v x a + d x (255 - a)) >> 8 per channel: the old value is weighed by 255 - a,
//   so full strength gives one step below v (white 254) and strength 0 still lowers every
//   channel above 0 by one.

#include <cstdint>
#include <cstring>

#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"
#include "graphics/ZColorOp.h"

// Calls X(Op) for each drawing operation 1 to 16 (the members every primitive family has).
#define ZRASTER_FOR_EACH_OP(X)                                                                               \
    X(Alphablend)                                                                                            \
    X(Modulate)                                                                                              \
    X(Copy)                                                                                                  \
    X(Overlay)                                                                                               \
    X(Color)                                                                                                 \
    X(Invert)                                                                                                \
    X(Add)                                                                                                   \
    X(Subtract)                                                                                              \
    X(Lighten)                                                                                               \
    X(Darken)                                                                                                \
    X(Difference)                                                                                            \
    X(IncContrast)                                                                                           \
    X(DecContrast)                                                                                           \
    X(LightenByContrast)                                                                                     \
    X(DarkenByContrast)                                                                                      \
    X(AddAndOverflow)

namespace ZRaster {

inline uint8_t Blend(int32_t v, int32_t d, int32_t a) {
    return uint8_t((v * a + d * (255 - a)) >> 8);
}
inline int32_t Limit(int32_t v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
inline int32_t Max3(ZColor c) {
    const int32_t m = c.b > c.g ? c.b : c.g;
    return m > c.r ? m : c.r;
}

// Lighten and Darken: the brightness v of d becomes nv, the channel ratios kept.
inline void ScaleBrightness(ZColor& d, int32_t v, int32_t nv) {
    if (v == 0) {
        d.b = d.g = d.r = uint8_t(nv);
        return;
    }
    d.b = uint8_t(d.b * nv / v);
    d.g = uint8_t(d.g * nv / v);
    d.r = uint8_t(d.r * nv / v);
}

// Applies operation Op with the colour or source pixel s at strength a (0..255) to d.
template <ZColorOp Op>
inline void Apply(ZColor& d, ZColor s, int32_t a) {
    if constexpr (Op == ZColorOp::Alphablend) {
        // Blend in two 32-bit lanes (blue and red, then green): no lane can carry into the
        // next, as (v x a + d x (255 - a)) never exceeds 255 x 255.
        uint32_t dv, sv;
        std::memcpy(&dv, &d, 4);
        std::memcpy(&sv, &s, 4);
        const uint32_t ua = uint32_t(a), ud = 255 - ua;
        const uint32_t rb = (((sv & 0xFF00FFu) * ua + (dv & 0xFF00FFu) * ud) >> 8) & 0xFF00FFu;
        const uint32_t g = (((sv & 0xFF00u) * ua + (dv & 0xFF00u) * ud) >> 8) & 0xFF00u;
        dv = rb | g | (dv & 0xFF000000u);
        std::memcpy(&d, &dv, 4);
    } else if constexpr (Op == ZColorOp::Modulate) {
        d.b = Blend((s.b * (d.b + 1)) >> 8, d.b, a);
        d.g = Blend((s.g * (d.g + 1)) >> 8, d.g, a);
        d.r = Blend((s.r * (d.r + 1)) >> 8, d.r, a);
    } else if constexpr (Op == ZColorOp::Copy) {
        d = ZColor(s.r, s.g, s.b, uint8_t(a));
    } else if constexpr (Op == ZColorOp::Overlay) {
        if (d.a == 0) {
            d = ZColor(s.r, s.g, s.b, uint8_t(a));
        } else {
            d.b = Blend(s.b, d.b, a);
            d.g = Blend(s.g, d.g, a);
            d.r = Blend(s.r, d.r, a);
            const int32_t alpha = d.a + a;
            d.a = uint8_t(alpha > 255 ? 255 : alpha);
        }
    } else if constexpr (Op == ZColorOp::Color) {
        // Only the hue comes from s: the pixel keeps its saturation and value (grey stays grey).
        uint8_t hs, ss, vs, hd, sd, vd;
        s.GetHSV(hs, ss, vs);
        d.GetHSV(hd, sd, vd);
        ZColor c = d;
        c.SetHSV(hs, sd, vd);
        d.b = Blend(c.b, d.b, a);
        d.g = Blend(c.g, d.g, a);
        d.r = Blend(c.r, d.r, a);
    } else if constexpr (Op == ZColorOp::Invert) {
        d.b = Blend(255 - d.b, d.b, a);
        d.g = Blend(255 - d.g, d.g, a);
        d.r = Blend(255 - d.r, d.r, a);
    } else if constexpr (Op == ZColorOp::Add) {
        const int32_t b = d.b + (((s.b + 1) * a) >> 8), g = d.g + (((s.g + 1) * a) >> 8),
                      r = d.r + (((s.r + 1) * a) >> 8);
        d.b = uint8_t(b > 255 ? 255 : b);
        d.g = uint8_t(g > 255 ? 255 : g);
        d.r = uint8_t(r > 255 ? 255 : r);
    } else if constexpr (Op == ZColorOp::Subtract) {
        const int32_t b = d.b - (((s.b + 1) * a) >> 8), g = d.g - (((s.g + 1) * a) >> 8),
                      r = d.r - (((s.r + 1) * a) >> 8);
        d.b = uint8_t(b < 0 ? 0 : b);
        d.g = uint8_t(g < 0 ? 0 : g);
        d.r = uint8_t(r < 0 ? 0 : r);
    } else if constexpr (Op == ZColorOp::Lighten) {
        const int32_t v = Max3(d);
        const int32_t t = (a * (Max3(s) + 1)) >> 8;
        ScaleBrightness(d, v, v + t > 255 ? 255 : v + t);
    } else if constexpr (Op == ZColorOp::Darken) {
        const int32_t v = Max3(d);
        const int32_t t = (a * (256 - Max3(s))) >> 8;
        ScaleBrightness(d, v, v - t < 0 ? 0 : v - t);
    } else if constexpr (Op == ZColorOp::Difference) {
        d.b = Blend(s.b > d.b ? s.b - d.b : 0, d.b, a);
        d.g = Blend(s.g > d.g ? s.g - d.g : 0, d.g, a);
        d.r = Blend(s.r > d.r ? s.r - d.r : 0, d.r, a);
    } else if constexpr (Op == ZColorOp::IncContrast) {
        d.b = Blend(Limit(127 + (4335 - 16 * s.b) * (d.b - 127) / 255), d.b, a);
        d.g = Blend(Limit(127 + (4335 - 16 * s.g) * (d.g - 127) / 255), d.g, a);
        d.r = Blend(Limit(127 + (4335 - 16 * s.r) * (d.r - 127) / 255), d.r, a);
    } else if constexpr (Op == ZColorOp::DecContrast) {
        d.b = Blend(Limit(127 + s.b * (d.b - 127) / 255), d.b, a);
        d.g = Blend(Limit(127 + s.g * (d.g - 127) / 255), d.g, a);
        d.r = Blend(Limit(127 + s.r * (d.r - 127) / 255), d.r, a);
    } else if constexpr (Op == ZColorOp::LightenByContrast) {
        auto one = [a](int32_t dc, int32_t sc) -> uint8_t {
            const int32_t o = ((sc + 1) * a) >> 8;
            if (o == 255) return 255;
            const int32_t v = dc * 255 / (255 - o);
            return uint8_t(v > 255 ? 255 : v);
        };
        d.b = one(d.b, s.b);
        d.g = one(d.g, s.g);
        d.r = one(d.r, s.r);
    } else if constexpr (Op == ZColorOp::DarkenByContrast) {
        auto one = [a](int32_t dc, int32_t sc) -> uint8_t {
            const int32_t o = ((256 - sc) * a) >> 8;
            if (o == 255) return 0;
            return uint8_t(Limit((dc - o) * 255 / (255 - o)));
        };
        d.b = one(d.b, s.b);
        d.g = one(d.g, s.g);
        d.r = one(d.r, s.r);
    } else if constexpr (Op == ZColorOp::AddAndOverflow) {
        // Neither the strength nor any alpha plays a part.
        d.b = uint8_t(d.b + s.b);
        d.g = uint8_t(d.g + s.g);
        d.r = uint8_t(d.r + s.r);
    } else {
        static_assert(Op != ZColorOp::None, "None has no pixel operation");
    }
}

} // namespace ZRaster

// The pixel operation of one colour operation: the drawing colour for the coverage entry; for
// the source-pixel entry only its alpha (the call's opacity) is read.
template <ZColorOp Op>
struct ZPixelOp {
    static_assert(Op > ZColorOp::None && Op <= ZColorOp::AddAndOverflow, "drawing operations are 1 to 16");
    static constexpr ZColorOp Operation = Op;

    ZColor color;

    constexpr ZPixelOp(ZColor c = ZColor()) : color(c) {} // NOLINT: a colour is an operation's state

    // The coverage entry on a pixel the caller holds.
    void Cover(ZColor& pixel, uint32_t coverage) const {
        ZRaster::Apply<Op>(pixel, color, int32_t((coverage * (uint32_t(color.a) + 1)) >> 8));
    }
    // The source-pixel entry on a pixel the caller holds.
    void Put(ZColor& pixel, ZColor source) const {
        ZRaster::Apply<Op>(pixel, source, int32_t((uint32_t(color.a) * (uint32_t(source.a) + 1)) >> 8));
    }

    // (x, y) lies inside the 32-bit target; nothing is checked.
    void PutCoverage(ZBitmap& target, int32_t x, int32_t y, uint8_t coverage) const {
        Cover(target.GetPixels()[int64_t(y) * target.GetWidth() + x], coverage);
    }
    // The source bitmap and position are handed along by the blits; no operation reads them.
    void PutPixel(ZBitmap& target, int32_t x, int32_t y, ZColor source, const ZBitmap* sourceBitmap = nullptr,
                  float sourceX = 0, float sourceY = 0) const {
        (void)sourceBitmap;
        (void)sourceX;
        (void)sourceY;
        Put(target.GetPixels()[int64_t(y) * target.GetWidth() + x], source);
    }
};

// Two colours by the parity of x + y (first for even), each blended by its own alpha; the
// coverage is not used and the pixel's alpha stays.
struct ZCheckerPixelOp {
    ZColor first;
    ZColor second;

    void Cover(ZColor& pixel, int32_t x, int32_t y) const {
        const ZColor c = ((x + y) & 1) ? second : first;
        pixel.b = ZRaster::Blend(c.b, pixel.b, c.a);
        pixel.g = ZRaster::Blend(c.g, pixel.g, c.a);
        pixel.r = ZRaster::Blend(c.r, pixel.r, c.a);
    }
    void PutCoverage(ZBitmap& target, int32_t x, int32_t y, uint8_t coverage) const {
        (void)coverage;
        Cover(target.GetPixels()[int64_t(y) * target.GetWidth() + x], x, y);
    }
};
