/*
 * Blends a colour into a run of pixels one column wide or one row high. Both methods put the two
 * ends in order, cut the run to the inclusive clip rectangle and pass each pixel left to one
 * shared blend. A run wholly outside the clip draws nothing.
 */
#include <algorithm>

#include "graphics/ZBitmap.h"

namespace {

// The 127 makes the division round to nearest: 255 over 0 at strength 128 gives 32767 / 255 = 128.
// The alpha of c is not read.
inline void BlendSpanPixel(ZColor& p, ZColor c, uint32_t strength, uint8_t alpha) {
    const uint32_t keep = 255 - strength;
    p.r = uint8_t((p.r * keep + c.r * strength + 127) / 255);
    p.g = uint8_t((p.g * keep + c.g * strength + 127) / 255);
    p.b = uint8_t((p.b * keep + c.b * strength + 127) / 255);
    p.a = alpha;
}

} // namespace

void ZBitmap::DrawVerticalSpan(int32_t x, int32_t y1, int32_t y2, ZColor color, uint8_t strength) {
    if (!CanDraw()) return;
    const ZRect& clip = GetClipRect();
    if (x < clip.left || x > clip.right) return;
    const int32_t top = std::max(std::min(y1, y2), clip.top);
    const int32_t bottom = std::min(std::max(y1, y2), clip.bottom);
    // Comes out as strength itself for the whole byte range: 255 gives 65280 / 256 = 255.
    const uint8_t alpha = uint8_t((uint32_t(strength) * 255 + 255) / 256);
    for (int32_t y = top; y <= bottom; ++y)
        BlendSpanPixel(GetRow(y)[x], color, strength, alpha);
}

void ZBitmap::DrawHorizontalSpan(int32_t x1, int32_t y, int32_t x2, ZColor color, uint8_t strength) {
    if (!CanDraw()) return;
    const ZRect& clip = GetClipRect();
    if (y < clip.top || y > clip.bottom) return;
    const int32_t left = std::max(std::min(x1, x2), clip.left);
    const int32_t right = std::min(std::max(x1, x2), clip.right);
    const uint8_t alpha = uint8_t((uint32_t(strength) * 255 + 255) / 256);
    ZColor* row = GetRow(y);
    for (int32_t x = left; x <= right; ++x)
        BlendSpanPixel(row[x], color, strength, alpha);
}
