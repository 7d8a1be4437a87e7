/*
 * Draws one generator shape as a small picture: each column fills the area between the middle row
 * and the curve, then the outline goes over it.
 */
#include "editors/generator/ZSignalGeneratorThumbnail.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "shell/ZSignalGenerator.h"

void ZDrawSignalGeneratorThumbnail(ZBitmap& bitmap, int32_t shape, ZColor c) {
    constexpr int32_t W = ZSignalGeneratorThumbnailWidth, H = ZSignalGeneratorThumbnailHeight;
    bitmap.SetSize(W, H);
    ZColor clear = c;
    clear.a = 0;
    bitmap.Fill(clear);
    const ZColor area(uint8_t(255 - c.r), uint8_t(255 - c.g), uint8_t(255 - c.b), c.a);
    ZColor outline = c;
    outline.a = 255;
    ZDrawerToZBitmap drawer(&bitmap);
    const float* table = ZSignalGenerator::GetShapeTable(shape);
    std::vector<ZPointF> points;
    points.reserve(W);
    for (int32_t x = 0; x < W; ++x) {
        // Spreads the columns over the whole table: column 27 reads entry TableSize / 2. The
        // product is taken in 64 bits.
        const double s = table[int64_t(x) * ZSignalGenerator::TableSize / W];
        points.push_back(ZPointF{double(x), 12 - 12 * s});
        // Row 12 is the middle: s = 0.5 gives row 6, s = -1 row 24, the last.
        const int32_t end = 12 - int32_t(std::trunc(12 * s));
        drawer.FillRectangle(ZRect{x, std::min(12, end), x, std::max(12, end)}, area, ZColorOp::Overlay);
    }
    drawer.MoveToF(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        drawer.LineToF(points[i], outline, ZColorOp::Overlay);
}
