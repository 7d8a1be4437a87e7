// The pixel access that the primitives share: the blit clipping rule, bilinear samples, row
// copies and solid fills.

#include <cstring>

#include "graphics/ZBitmap.h"

bool ZBitmap::ClipBlit(ZRect& dest, const ZBaseBitmap& source, ZPoint& srcPos) const {
    if (dest.right < dest.left || dest.bottom < dest.top) return true;
    const ZRect& c = clip_;
    if (dest.left < c.left) {
        srcPos.x += c.left - dest.left;
        dest.left = c.left;
    }
    if (dest.top < c.top) {
        srcPos.y += c.top - dest.top;
        dest.top = c.top;
    }
    if (srcPos.x < 0) {
        dest.left -= srcPos.x;
        srcPos.x = 0;
    }
    if (srcPos.y < 0) {
        dest.top -= srcPos.y;
        srcPos.y = 0;
    }
    if (dest.right > c.right) dest.right = c.right;
    if (dest.bottom > c.bottom) dest.bottom = c.bottom;
    // In 64 bits: a far-off source position must not wrap into a valid width.
    if (int64_t(dest.right) + srcPos.x - dest.left >= source.GetWidth())
        dest.right = int32_t(int64_t(source.GetWidth()) + dest.left - srcPos.x - 1);
    if (int64_t(dest.bottom) + srcPos.y - dest.top >= source.GetHeight())
        dest.bottom = int32_t(int64_t(source.GetHeight()) + dest.top - srcPos.y - 1);
    return dest.right < dest.left || dest.bottom < dest.top;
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
