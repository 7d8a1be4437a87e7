#pragma once
// One rendered character of a font: how far it moves the pen and its coverage mask.

#include <cstdint>

#include "graphics/ZAlphaMask.h"

class ZGlyph {
public:
    ZGlyph() = default;
    ~ZGlyph() { delete mask; }
    ZGlyph(const ZGlyph&) = delete;
    ZGlyph& operator=(const ZGlyph&) = delete;

    // Pen movement after the character, in pixels.
    int32_t advanceX = 0;
    int32_t advanceY = 0;
    // Offset of the mask's first column from the pen, and of its first row from the line's top.
    int32_t left = 0;
    int32_t top = 0;
    // The coverage with its span list (owned), or null for a glyph without pixels.
    ZAlphaMask* mask = nullptr;
};
