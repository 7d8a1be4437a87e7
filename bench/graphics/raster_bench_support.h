#pragma once
// What the raster benchmarks share: the drawing colour and the painted target.

#include <cstdint>

#include "graphics/ZBitmap.h"

namespace rasterbench {

inline const ZColor kInk(200, 120, 40, 180);

// A plain-memory target of the size with varying opaque pixels.
inline void Paint(ZBitmap& b, int w, int h) {
    b.SetSize(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.GetRow(y)[x] = ZColor(uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255);
}

} // namespace rasterbench
