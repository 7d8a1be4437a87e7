#pragma once
// The drawing interface through which controls, styles and graphs paint.
//
// Unfinished: only the text drawing and the text shadow level are here; the drawer's owner adds
// the inner drawer with its offset and size overrides, the style lookups, the blits, the lines
// and the shapes.

#include <cstdint>

#include "core/ZObject.h"
#include "graphics/ZColor.h"
#include "graphics/ZColorOp.h"

class ZFont;
class ZString;

class ZDrawer : public ZObject {
public:
    ZDrawer() = default;
    ~ZDrawer() override;

    // Draws the text laid out in the rectangle (edges included) with the layout flags of
    // ZTextLayout; 1 when it ran, 0 when drawing failed (nothing is reported to the caller).
    virtual int32_t AlignedTextOut(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const ZString& text, uint8_t flags, ZColor color, ZColorOp op) = 0;

    // 0: no shadow; otherwise text in fonts taller than 10 pixels gets a one-pixel shadow in
    // the inverted colour, its alpha scaled by the level.
    uint8_t GetTextShadowLevel() const { return textShadowLevel_; }
    void SetTextShadowLevel(uint8_t level) { textShadowLevel_ = level; }

protected:
    uint8_t textShadowLevel_ = 0;
};
