// The whole-image operations of ZBitmap: fills, alpha, inversion, colourising, saturation,
// softening and the alpha mask made from the alpha bytes.

#include <cstring>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/raster/ZPixelOp.h"

namespace {

// Calls f on every pixel of a 32-bit bitmap or every palette entry of an indexed one.
template <class F>
void ForEachColor(const ZBitmap& bitmap, F&& f) {
    if (ZColor* palette = bitmap.GetPalette()) {
        for (int32_t i = 0; i < 256; ++i)
            f(palette[i]);
        return;
    }
    ZColor* p = bitmap.GetPixels();
    if (!p) return;
    const int64_t count = int64_t(bitmap.GetWidth()) * bitmap.GetHeight();
    for (int64_t i = 0; i < count; ++i)
        f(p[i]);
}

} // namespace

void ZBitmap::Fill(ZColor c) {
    ForEachColor(*this, [c](ZColor& p) { p = c; });
}

void ZBitmap::SetAlpha(uint8_t alpha) {
    ForEachColor(*this, [alpha](ZColor& p) { p.a = alpha; });
}

void ZBitmap::InvertColors() {
    ForEachColor(*this, [](ZColor& p) {
        p.b = uint8_t(255 - p.b);
        p.g = uint8_t(255 - p.g);
        p.r = uint8_t(255 - p.r);
    });
}

void ZBitmap::Colorize(ZColor c) {
    uint8_t hc, sc, vc;
    c.GetHSV(hc, sc, vc);
    const int32_t a = c.a;
    ForEachColor(*this, [&](ZColor& p) {
        uint8_t h, s, v;
        p.GetHSV(h, s, v);
        ZColor t = c;
        t.SetHSV(hc, s, v);
        p.b = ZRaster::Blend(t.b, p.b, a);
        p.g = ZRaster::Blend(t.g, p.g, a);
        p.r = ZRaster::Blend(t.r, p.r, a);
    });
}

void ZBitmap::ColorizeWithSaturation(ZColor c) {
    uint8_t hc, sc, vc;
    c.GetHSV(hc, sc, vc);
    const int32_t a = c.a;
    ForEachColor(*this, [&](ZColor& p) {
        uint8_t v = p.b > p.g ? p.b : p.g;
        if (p.r > v) v = p.r;
        ZColor t = c;
        t.SetHSV(hc, sc, v);
        p.b = ZRaster::Blend(t.b, p.b, a);
        p.g = ZRaster::Blend(t.g, p.g, a);
        p.r = ZRaster::Blend(t.r, p.r, a);
    });
}

void ZBitmap::AdjustSaturation(int32_t offset, float factor) {
    ForEachColor(*this, [&](ZColor& p) {
        uint8_t h, s, v;
        p.GetHSV(h, s, v);
        // Limited before the conversion, so that no factor or offset can wrap.
        double scaled = double(s) * double(factor);
        scaled = scaled > 1e9 ? 1e9 : (scaled < -1e9 ? -1e9 : (scaled == scaled ? scaled : 0));
        int64_t ns = int64_t(scaled) + offset;
        ns = ns < 0 ? 0 : (ns > 255 ? 255 : ns);
        p.SetHSV(h, uint8_t(ns), v);
    });
}

void ZBitmap::Soften(float amount) {
    if (!CanDraw() || height_ < 3) return;
    const int32_t c = uint8_t(int32_t(amount * 255));
    const int32_t w = width_;
    uint32_t* px = reinterpret_cast<uint32_t*>(GetPixels());
    for (int32_t y = 1; y < height_ - 1; ++y) {
        uint32_t* row = px + int64_t(y) * w;
        for (int32_t x = 1; x < w - 1; ++x) {
            // Each byte of a neighbour quartered (low two bits dropped), so the sum cannot
            // carry between bytes; the neighbours above and to the left are softened already.
            const uint32_t s = ((row[x - w] >> 2) & 0x3F3F3F3Fu) + ((row[x + w] >> 2) & 0x3F3F3F3Fu) +
                               ((row[x - 1] >> 2) & 0x3F3F3F3Fu) + ((row[x + 1] >> 2) & 0x3F3F3F3Fu);
            const uint32_t p = row[x];
            uint32_t out = 0;
            for (int32_t shift = 0; shift < 32; shift += 8) {
                const uint32_t pb = (p >> shift) & 255, sb = (s >> shift) & 255;
                out |= ((pb * uint32_t(255 - c) + sb * uint32_t(c)) >> 8) << shift;
            }
            row[x] = out;
        }
    }
}

void ZBitmap::ToAlphaMask(ZAlphaMask& mask) const {
    mask.SetSize(width_, height_);
    if (!pixels_ || width_ <= 0 || height_ <= 0) return;
    const ZColor* palette = GetPalette();
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x) {
            const int64_t i = int64_t(y) * width_ + x;
            mask.SetValue(x, y, palette ? palette[GetIndices()[i]].a : GetPixels()[i].a);
        }
}
