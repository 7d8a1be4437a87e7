// Rectangle fills, one-pixel outlines and their straight edge runs, the edge runs that also set
// the alpha, and the contrast and brightness adjustment inside the clip rectangle.

#include <algorithm>
#include <utility>

#include "graphics/ZBitmap.h"
#include "graphics/raster/ZPixelOp.h"

namespace {

// A run on row y from x1 to x2 (either order) limited to the clip; false when nothing is left.
bool ClipRun(const ZRect& clip, int32_t& x1, int32_t y, int32_t& x2) {
    if (y < clip.top || y > clip.bottom) return false;
    if (x1 > x2) std::swap(x1, x2);
    if (x1 < clip.left) x1 = clip.left;
    if (x2 > clip.right) x2 = clip.right;
    return x1 <= x2;
}

// The same for a run in column x.
bool ClipColumn(const ZRect& clip, int32_t x, int32_t& y1, int32_t& y2) {
    if (x < clip.left || x > clip.right) return false;
    if (y1 > y2) std::swap(y1, y2);
    if (y1 < clip.top) y1 = clip.top;
    if (y2 > clip.bottom) y2 = clip.bottom;
    return y1 <= y2;
}

} // namespace

template <ZColorOp Op>
void ZBitmap::FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, ZPixelOp<Op> op) {
    if (!CanDraw()) return;
    if (left < clip_.left) left = clip_.left;
    if (top < clip_.top) top = clip_.top;
    if (right > clip_.right) right = clip_.right;
    if (bottom > clip_.bottom) bottom = clip_.bottom;
    if (right < left || bottom < top) return;
    const int32_t n = right - left + 1;
    const ZColor color = op.color;
    for (int32_t y = top; y <= bottom; ++y) {
        ZColor* out = GetRow(y) + left;
        if constexpr (Op == ZColorOp::Copy) {
            // Coverage 255 writes the colour's own alpha: the colour exactly.
            std::fill_n(out, n, color);
        } else {
            for (int32_t i = 0; i < n; ++i)
                op.Cover(out[i], 255);
        }
    }
}

template <ZColorOp Op>
void ZBitmap::HorzLine(int32_t x1, int32_t y, int32_t x2, ZPixelOp<Op> op) {
    if (!CanDraw() || !ClipRun(clip_, x1, y, x2)) return;
    ZColor* row = GetRow(y);
    for (int32_t x = x1; x <= x2; ++x)
        op.Cover(row[x], 255);
}

template <ZColorOp Op>
void ZBitmap::VertLine(int32_t x, int32_t y1, int32_t y2, ZPixelOp<Op> op) {
    if (!CanDraw() || !ClipColumn(clip_, x, y1, y2)) return;
    ZColor* p = GetPixels() + x;
    for (int32_t y = y1; y <= y2; ++y)
        op.Cover(p[int64_t(y) * width_], 255);
}

template <ZColorOp Op>
void ZBitmap::FrameRectangle(const ZRect& r, ZPixelOp<Op> op) {
    HorzLine<Op>(r.left, r.top, r.right, op);
    HorzLine<Op>(r.left, r.bottom, r.right, op);
    // The sides cover only the rows strictly between top and bottom, so nothing is drawn
    // outside the rectangle and a frame of one or two rows has none.
    if (int64_t(r.bottom) - r.top >= 2) {
        VertLine<Op>(r.left, r.top + 1, r.bottom - 1, op);
        VertLine<Op>(r.right, r.top + 1, r.bottom - 1, op);
    }
}

void ZBitmap::HorzLineModulateSetAlpha(int32_t x1, int32_t y, int32_t x2, ZPixelOp<ZColorOp::Modulate> op,
                                       uint8_t alpha) {
    if (!CanDraw() || !ClipRun(clip_, x1, y, x2)) return;
    const uint8_t a = uint8_t(((alpha + 1) * 255) >> 8);
    ZColor* row = GetRow(y);
    for (int32_t x = x1; x <= x2; ++x) {
        op.Cover(row[x], 255);
        row[x].a = a;
    }
}

void ZBitmap::VertLineModulateSetAlpha(int32_t x, int32_t y1, int32_t y2, ZPixelOp<ZColorOp::Modulate> op,
                                       uint8_t alpha) {
    if (!CanDraw() || !ClipColumn(clip_, x, y1, y2)) return;
    const uint8_t a = uint8_t(((alpha + 1) * 255) >> 8);
    ZColor* p = GetPixels() + x;
    for (int32_t y = y1; y <= y2; ++y) {
        ZColor& c = p[int64_t(y) * width_];
        op.Cover(c, 255);
        c.a = a;
    }
}

void ZBitmap::AdjustContrastBrightness(int32_t contrast, int32_t brightness) {
    if (!CanDraw()) return;
    // Per channel value, made once: 64-bit so that no contrast or brightness can wrap.
    uint8_t table[256];
    for (int32_t c = 0; c < 256; ++c) {
        int64_t v = int64_t(contrast) * (c - 127) / 255 + brightness + 127;
        table[c] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    for (int32_t y = clip_.top; y <= clip_.bottom; ++y) {
        ZColor* row = GetRow(y);
        for (int32_t x = clip_.left; x <= clip_.right; ++x) {
            row[x].b = table[row[x].b];
            row[x].g = table[row[x].g];
            row[x].r = table[row[x].r];
        }
    }
}

#define ZRASTER_INSTANTIATE_RECTANGLES(Op)                                                                   \
    template void ZBitmap::FillRectangle<ZColorOp::Op>(int32_t, int32_t, int32_t, int32_t,                   \
                                                       ZPixelOp<ZColorOp::Op>);                              \
    template void ZBitmap::FrameRectangle<ZColorOp::Op>(const ZRect&, ZPixelOp<ZColorOp::Op>);               \
    template void ZBitmap::HorzLine<ZColorOp::Op>(int32_t, int32_t, int32_t, ZPixelOp<ZColorOp::Op>);        \
    template void ZBitmap::VertLine<ZColorOp::Op>(int32_t, int32_t, int32_t, ZPixelOp<ZColorOp::Op>);
ZRASTER_FOR_EACH_OP(ZRASTER_INSTANTIATE_RECTANGLES)
