// Block transfers without scaling: bit blits, tiled pattern blits and alpha-mask blits, one
// member per colour operation.

#include <cstring>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/raster/ZPixelOp.h"

template <ZColorOp Op>
void ZBitmap::BitBlt(const ZRect& dest, const ZBitmap& source, int32_t srcX, int32_t srcY, ZPixelOp<Op> op) {
    if (!CanDraw() || !source.CanDraw()) return;
    ZRect d = dest;
    ZPoint s{srcX, srcY};
    if (ClipBlit(d, source, s)) return;
    const int32_t n = d.right - d.left + 1;
    if constexpr (Op == ZColorOp::Copy) {
        // At full opacity the alpha written is the source's own: the rows are copied as they
        // are (rows from top to bottom, as the pixel loop would go).
        if (op.color.a == 255) {
            for (int32_t y = d.top; y <= d.bottom; ++y)
                std::memmove(GetRow(y) + d.left, source.GetRow(s.y + y - d.top) + s.x, size_t(n) * 4);
            return;
        }
    }
    for (int32_t y = d.top; y <= d.bottom; ++y) {
        ZColor* out = GetRow(y) + d.left;
        const ZColor* in = source.GetRow(s.y + y - d.top) + s.x;
        for (int32_t i = 0; i < n; ++i)
            op.Put(out[i], in[i]);
    }
}

template <ZColorOp Op>
void ZBitmap::PatBlt(const ZRect& dest, const ZBitmap& source, const ZRect& srcRect, ZPixelOp<Op> op,
                     int32_t originX, int32_t originY) {
    if (!CanDraw() || !source.CanDraw()) return;
    // The tile is limited to the source bitmap first, so no caller's rectangle can make the
    // loops read outside it; an empty or reversed tile draws nothing.
    ZRect t = srcRect;
    if (t.left < 0) t.left = 0;
    if (t.top < 0) t.top = 0;
    if (t.right > source.width_ - 1) t.right = source.width_ - 1;
    if (t.bottom > source.height_ - 1) t.bottom = source.height_ - 1;
    if (t.right < t.left || t.bottom < t.top) return;
    ZRect d = dest;
    if (d.left < clip_.left) d.left = clip_.left;
    if (d.top < clip_.top) d.top = clip_.top;
    if (d.right > clip_.right) d.right = clip_.right;
    if (d.bottom > clip_.bottom) d.bottom = clip_.bottom;
    if (d.right < d.left || d.bottom < d.top) return;
    const int64_t w = int64_t(t.right) - t.left + 1;
    const int64_t h = int64_t(t.bottom) - t.top + 1;
    // The tile phase: a non-negative remainder whatever side of the corner the origin lies.
    auto phase = [](int64_t offset, int64_t size) {
        const int64_t m = offset % size;
        return int32_t(m < 0 ? m + size : m);
    };
    const int32_t u0 = t.left + phase(int64_t(d.left) - originX, w);
    int32_t v = t.top + phase(int64_t(d.top) - originY, h);
    for (int32_t y = d.top; y <= d.bottom; ++y) {
        if (v > t.bottom) v = t.top;
        ZColor* out = GetRow(y) + d.left;
        ZColor* end = GetRow(y) + d.right + 1;
        const ZColor* rowStart = source.GetRow(v);
        int32_t u = u0;
        while (out < end) {
            // One piece per tile column run: the pixels up to the tile's right edge.
            int64_t piece = int64_t(t.right) - u + 1;
            if (piece > end - out) piece = end - out;
            const ZColor* in = rowStart + u;
            if (Op == ZColorOp::Copy && op.color.a == 255) {
                // Full-opacity Copy writes each source pixel as it is.
                std::memmove(out, in, size_t(piece) * 4);
            } else {
                for (int64_t i = 0; i < piece; ++i)
                    op.Put(out[i], in[i]);
            }
            out += piece;
            u = t.left;
        }
        ++v;
    }
}

namespace {

// Calls f(i, value) for the values of mask row y from column x0 to x1 (i counting from 0),
// tile by tile: a uniform tile gives its value without reading a block.
template <class F>
inline void ForMaskRow(const ZAlphaMask& mask, int32_t y, int32_t x0, int32_t x1, F&& f) {
    int32_t i = 0;
    for (int32_t x = x0; x <= x1;) {
        const ZAlphaMaskTile& tile = mask.GetTile(x >> 4, y >> 4);
        const int32_t end = (x | 15) < x1 ? (x | 15) : x1;
        if (tile.block) {
            const uint8_t* row = tile.block + ((y & 15) << 4);
            for (; x <= end; ++x, ++i)
                f(i, row[x & 15]);
        } else {
            const uint8_t v = tile.value;
            for (; x <= end; ++x, ++i)
                f(i, v);
        }
    }
}

} // namespace

template <ZColorOp Op>
void ZBitmap::DrawAlphaMask(const ZRect& dest, const ZAlphaMask& mask, int32_t maskX, int32_t maskY,
                            ZPixelOp<Op> op, bool invert) {
    if (!CanDraw() || mask.GetWidth() <= 0 || mask.GetHeight() <= 0) return;
    ZRect d = dest;
    ZPoint m{maskX, maskY};
    if (ClipBlit(d, mask, m)) return;
    if (invert || !mask.HasSpanList()) {
        const uint8_t flip = invert ? 255 : 0;
        const int32_t mxEnd = m.x + (d.right - d.left);
        for (int32_t y = d.top; y <= d.bottom; ++y) {
            ZColor* out = GetRow(y) + d.left;
            ForMaskRow(mask, m.y + y - d.top, m.x, mxEnd,
                       [&](int32_t i, uint8_t v) { op.Cover(out[i], uint8_t(v ^ flip)); });
        }
        return;
    }
    const int32_t mxEnd = m.x + (d.right - d.left);
    const int32_t myEnd = m.y + (d.bottom - d.top);
    const int32_t dx = d.left - m.x;
    const int32_t dy = d.top - m.y;
    for (const ZAlphaMaskSpan& span : mask.GetSpans()) {
        if (span.y < m.y) continue;
        if (span.y > myEnd) break;
        const int32_t x0 = span.x0 > m.x ? span.x0 : m.x;
        const int32_t x1 = span.x1 < mxEnd ? span.x1 : mxEnd;
        if (x1 < x0) continue;
        ZColor* out = GetRow(span.y + dy) + dx + x0;
        ForMaskRow(mask, span.y, x0, x1, [&](int32_t i, uint8_t v) { op.Cover(out[i], v); });
    }
}

#define ZRASTER_INSTANTIATE_BLITS(Op)                                                                        \
    template void ZBitmap::BitBlt<ZColorOp::Op>(const ZRect&, const ZBitmap&, int32_t, int32_t,              \
                                                ZPixelOp<ZColorOp::Op>);                                     \
    template void ZBitmap::PatBlt<ZColorOp::Op>(const ZRect&, const ZBitmap&, const ZRect&,                  \
                                                ZPixelOp<ZColorOp::Op>, int32_t, int32_t);                   \
    template void ZBitmap::DrawAlphaMask<ZColorOp::Op>(const ZRect&, const ZAlphaMask&, int32_t, int32_t,    \
                                                       ZPixelOp<ZColorOp::Op>, bool);
ZRASTER_FOR_EACH_OP(ZRASTER_INSTANTIATE_BLITS)
