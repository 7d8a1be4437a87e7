#pragma once
// Shared pieces of the raster tests: small bitmaps, pixel access and a loop over the sixteen
// drawing operations.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/raster/ZPixelOp.h"

namespace rastertest {

inline ZColor Rgba(int r, int g, int b, int a) {
    return ZColor(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// A plain-memory bitmap with every pixel c and the whole bitmap as clip.
inline void Make(ZBitmap& b, int w, int h, ZColor c) {
    b.SetSize(w, h, false);
    b.ResetClipRect();
    b.Fill(c);
}

inline ZColor& Px(ZBitmap& b, int x, int y) {
    return b.GetRow(y)[x];
}

inline ::testing::AssertionResult Same(ZColor got, ZColor want) {
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(r " << int(got.r) << ", g " << int(got.g) << ", b " << int(got.b) << ", a " << int(got.a)
           << ") != (r " << int(want.r) << ", g " << int(want.g) << ", b " << int(want.b) << ", a "
           << int(want.a) << ")";
}

// The number of pixels that differ between two bitmaps of one size.
inline int Differing(const ZBitmap& a, const ZBitmap& b) {
    int n = 0;
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
        n += !(a.GetPixels()[i] == b.GetPixels()[i]);
    return n;
}

// Calls f(std::integral_constant<ZColorOp, Op>) for every operation 1 to 16.
template <class F, int32_t... I>
void ForEachOpImpl(F&& f, std::integer_sequence<int32_t, I...>) {
    (f(std::integral_constant<ZColorOp, ZColorOp(I + 1)>()), ...);
}
template <class F>
void ForEachOp(F&& f) {
    ForEachOpImpl(f, std::make_integer_sequence<int32_t, 16>());
}

// A mask of the size with every value v.
inline void MakeMask(ZAlphaMask& m, int w, int h, uint8_t v) {
    m.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.SetValue(x, y, v);
}

} // namespace rastertest
