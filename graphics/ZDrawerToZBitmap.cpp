#include "graphics/ZDrawerToZBitmap.h"

#include "core/ZException.h"
#include "graphics/ZFont.h"
#include "graphics/raster/ZBitmapText.h"

ZDrawer::~ZDrawer() = default;

ZDrawerToZBitmap::~ZDrawerToZBitmap() = default;

int32_t ZDrawerToZBitmap::AlignedTextOut(ZFont* font, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom, const ZString& text, uint8_t flags, ZColor color,
                                         ZColorOp op) {
    return ZGuarded("ZDrawerToZBitmap::AlignedTextOut", int32_t(0), [&] {
        if (!target_ || !font) return int32_t(0);
        const ZColor shadow(uint8_t(255 - color.r), uint8_t(255 - color.g), uint8_t(255 - color.b),
                            uint8_t(((uint32_t(color.a) + 1) * textShadowLevel_) >> 8));
        if (font->GetLineHeight() > 10 && shadow.a > 0)
            ZBitmapText::DrawText(op, *target_, left + 1, top + 1, right + 1, bottom + 1, text, font, flags,
                                  shadow);
        if (color.a > 0)
            ZBitmapText::DrawText(op, *target_, left, top, right, bottom, text, font, flags, color);
        return int32_t(1);
    });
}
