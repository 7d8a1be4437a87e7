/*
 * Draws text into a bitmap glyph by glyph. The switch turns the runtime ZColorOp into a template
 * instance, which lays the text out and hands the layout to the line loop. The reading position
 * lives in the ZTextSource, which the layout only points to, so drawing and NextLine advance
 * through the text together even though the layout is passed by value.
 */
#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZFont.h"
#include "graphics/raster/ZBitmapText.h"
#include "graphics/raster/ZPixelOp.h"

template <ZColorOp Op>
void ZBitmapText::DrawTextLines(ZBitmap& target, ZTextLayout layout, ZColor color) {
    ZTextSource& source = *layout.source;
    ZFont& font = *source.font;
    const ZString& text = source.text;
    const int32_t length = text.GetLength();
    const ZPixelOp<Op> op(color);
    while (layout.currentLine < layout.lineCount) {
        int32_t x = layout.x;
        int32_t y = layout.y;
        int32_t remainder = layout.justifyRemainder;
        int32_t gaps = layout.gapCount;
        // Skipped control characters still use up visibleCount, because continue runs both
        // increments.
        for (int32_t i = 0; i < layout.visibleCount && source.position < length; ++i, ++source.position) {
            const char16_t c = text.GetChar(source.position);
            if (c < 32 && c != 9) continue;
            const ZGlyph* g = font.GetGlyph(c);
            const int32_t gx = x + g->left;
            // Puts the glyph on the line's common baseline: with a line ascent of 12 and a font
            // ascent of 10 it moves down by 2.
            const int32_t gy = y + g->top + layout.lineAscent - font.GetAscent();
            int32_t move = g->advanceX + font.GetCharSpacing();
            if ((c == 32 || c == 9) && gaps > 0) {
                // Dividing what is left by the gaps left spreads the remainder without loss: 5
                // pixels over 3 gaps give 1, 2 and 2.
                const int32_t share = remainder / gaps;
                move += share;
                remainder -= share;
                --gaps;
            }
            x += layout.justifyStep + move;
            y += g->advanceY;
            if (g->mask) {
                const ZAlphaMask& mask = *g->mask;
                // The rectangle is inclusive, hence the -1 on both far edges.
                target.DrawAlphaMask<Op>(ZRect{gx, gy, gx + mask.GetWidth() - 1, gy + mask.GetHeight() - 1},
                                         mask, 0, 0, op, false);
            }
        }
        if (!layout.NextLine()) break;
    }
}

template <ZColorOp Op>
void ZBitmapText::DrawText(ZBitmap& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const ZString& text, ZFont* font, uint8_t flags, ZColor color) {
    ZTextSource source(text, font);
    ZTextLayout layout;
    layout.Begin(left, top, right, bottom, &source, flags);
    DrawTextLines<Op>(target, layout, color);
}

void ZBitmapText::DrawText(ZColorOp op, ZBitmap& target, int32_t left, int32_t top, int32_t right,
                           int32_t bottom, const ZString& text, ZFont* font, uint8_t flags, ZColor color) {
    switch (op) {
#define ZTEXT_CASE(Op)                                                                                       \
    case ZColorOp::Op:                                                                                       \
        DrawText<ZColorOp::Op>(target, left, top, right, bottom, text, font, flags, color);                  \
        break;
        ZRASTER_FOR_EACH_OP(ZTEXT_CASE)
#undef ZTEXT_CASE
    default:
        break;
    }
}

#define ZTEXT_INSTANTIATE(Op)                                                                                \
    template void ZBitmapText::DrawText<ZColorOp::Op>(ZBitmap&, int32_t, int32_t, int32_t, int32_t,          \
                                                      const ZString&, ZFont*, uint8_t, ZColor);              \
    template void ZBitmapText::DrawTextLines<ZColorOp::Op>(ZBitmap&, ZTextLayout, ZColor);
// The template bodies exist only here, so other sources can link only against the instances made
// by this list.
ZRASTER_FOR_EACH_OP(ZTEXT_INSTANTIATE)
