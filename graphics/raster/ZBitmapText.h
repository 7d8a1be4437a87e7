#pragma once
// Text drawing onto a bitmap: one member per colour operation 1 to 16, each stamping the glyph
// masks of a laid-out text with the alpha-mask blit of the same operation.

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZTextLayout.h"

class ZFont;
class ZString;

struct ZBitmapText {
    // Lays the text out in the rectangle (edges included) with the layout flags and draws it.
    template <ZColorOp Op>
    static void DrawText(ZBitmap& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const ZString& text, ZFont* font, uint8_t flags, ZColor color);
    // Draws the lines of a layout started with ZTextLayout::Begin: the first line always, then
    // each following line that starts within the rectangle. Glyphs are not clipped to the
    // rectangle, only to the bitmap's clip rectangle.
    template <ZColorOp Op>
    static void DrawTextLines(ZBitmap& target, ZTextLayout layout, ZColor color);
    // The member of the operation; None and values above 16 draw nothing.
    static void DrawText(ZColorOp op, ZBitmap& target, int32_t left, int32_t top, int32_t right,
                         int32_t bottom, const ZString& text, ZFont* font, uint8_t flags, ZColor color);
};
