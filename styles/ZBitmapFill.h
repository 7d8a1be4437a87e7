#pragma once
// How a textured element's picture covers an area wider or taller than itself: stretched, or
// repeated horizontally, vertically or both.

#include <cstdint>

#include "core/ZString.h"
#include "values/names/ZEnumNameTable.h"

enum class ZBitmapFill : uint8_t {
    Stretch = 0,
    HPattern,
    VPattern,
    Pattern,
};
ZENUM_NAMES(ZBitmapFill, 4, 0);

// The fill named by the text in any letter case; an empty text is Stretch. Any other text throws
// "Invalid ZBitmapFill identifier to parse ({0})." filled with the text.
ZBitmapFill ZParseBitmapFill(const ZString& text);
