// The pixel access that the primitives share: the blit clipping rule, bilinear samples, row
// copies and solid fills.

#include <cstdint>
#include <cstring>

#include "graphics/ZBitmap.h"

bool ZBitmap::ClipBlit(ZRect& dest, const ZBaseBitmap& source, ZPoint& srcPos) const {
    if (dest.right < dest.left || dest.bottom < dest.top) return true;
    const ZRect& c = clip_;
    // In 64 bits throughout: destinations and source positions near the int range must not
    // wrap into a valid rectangle.
    int64_t left = dest.left, top = dest.top, right = dest.right, bottom = dest.bottom;
    int64_t sx = srcPos.x, sy = srcPos.y;
    if (left < c.left) {
        sx += c.left - left;
        left = c.left;
    }
    if (top < c.top) {
        sy += c.top - top;
        top = c.top;
    }
    if (sx < 0) {
        left -= sx;
        sx = 0;
    }
    if (sy < 0) {
        top -= sy;
        sy = 0;
    }
    if (right > c.right) right = c.right;
    if (bottom > c.bottom) bottom = c.bottom;
    if (right + sx - left >= source.GetWidth()) right = source.GetWidth() + left - sx - 1;
    if (bottom + sy - top >= source.GetHeight()) bottom = source.GetHeight() + top - sy - 1;
    // A rectangle left over lies inside the clip and the source and fits in 32 bits; an empty
    // one is handed back kept to the int range.
    auto fit = [](int64_t v) { return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); };
    dest = ZRect{fit(left), fit(top), fit(right), fit(bottom)};
    srcPos = ZPoint{fit(sx), fit(sy)};
    return right < left || bottom < top;
}

ZColor ZBitmap::SampleBilinear(float x, float y) const {
    const ZColor* px = GetPixels();
    if (!px || width_ <= 0 || height_ <= 0) return ZColor();
    // Truncation toward zero that stays defined for any float (far-off or not a number).
    auto trunc = [](float v) -> int64_t {
        if (!(v == v)) return 0;
        return v >= 1e15f ? int64_t(1e15) : (v <= -1e15f ? -int64_t(1e15) : int64_t(v));
    };
    auto index = [&](float v, int32_t size) {
        const int64_t i = trunc(v);
        if (i < 0) return 0;
        if (size <= 1) return 0;
        return i >= size - 1 ? size - 2 : int32_t(i);
    };
    const int32_t ix = index(x, width_);
    const int32_t iy = index(y, height_);
    // The weights are the low 8 bits of the truncated fraction x 255.
    const uint32_t wx = uint8_t(trunc((x - float(ix)) * 255));
    const uint32_t wy = uint8_t(trunc((y - float(iy)) * 255));
    auto at = [&](int32_t cx, int32_t cy) { return px[int64_t(cy) * width_ + cx].GetValue(); };
    // Horizontal blend of row cy, byte by byte (the plain pixel on a one-pixel-wide bitmap).
    auto across = [&](int32_t cy) {
        const uint32_t p0 = at(ix, cy);
        if (width_ == 1) return p0;
        const uint32_t p1 = at(ix + 1, cy);
        uint32_t out = 0;
        for (int32_t s = 0; s < 32; s += 8)
            out |= ((((p1 >> s) & 255) * wx + ((p0 >> s) & 255) * (255 - wx)) >> 8) << s;
        return out;
    };
    const uint32_t upper = across(iy);
    const uint32_t lower = height_ > 1 ? across(iy + 1) : at(ix, iy);
    uint32_t out = 0;
    for (int32_t s = 0; s < 32; s += 8)
        out |= ((((lower >> s) & 255) * wy + ((upper >> s) & 255) * (255 - wy)) >> 8) << s;
    return ZColor(out);
}

void ZBitmap::CopyRect(ZRect dest, const ZBitmap& source, ZPoint srcPos) {
    if (!CanDraw() || !source.CanDraw()) return;
    if (ClipBlit(dest, source, srcPos)) return;
    const size_t bytes = size_t(dest.right - dest.left + 1) * 4;
    for (int32_t y = dest.top; y <= dest.bottom; ++y)
        std::memmove(GetRow(y) + dest.left, source.GetRow(srcPos.y + y - dest.top) + srcPos.x, bytes);
}

void ZBitmap::FillSolid(ZRect r, ZColor c) {
    if (!CanDraw()) return;
    if (r.left < clip_.left) r.left = clip_.left;
    if (r.top < clip_.top) r.top = clip_.top;
    if (r.right > clip_.right) r.right = clip_.right;
    if (r.bottom > clip_.bottom) r.bottom = clip_.bottom;
    if (r.right < r.left || r.bottom < r.top) return;
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        ZColor* row = GetRow(y);
        for (int32_t x = r.left; x <= r.right; ++x)
            row[x] = c;
    }
}
