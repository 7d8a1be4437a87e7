#pragma once
// The colour operation of a drawing call: how the drawn colour or source pixel combines with
// the pixel already there. Every raster primitive has one member per operation 1 to 16; None
// and any value above 16 draw nothing.

#include <cstdint>

#include "core/ZString.h"
#include "values/names/ZEnumNameTable.h"

enum class ZColorOp : int32_t {
    None = 0,
    Alphablend,
    Modulate,
    Copy,
    Overlay,
    Color,
    Invert,
    Add,
    Subtract,
    Lighten,
    Darken,
    Difference,
    IncContrast,
    DecContrast,
    LightenByContrast,
    DarkenByContrast,
    AddAndOverflow,
};
ZENUM_NAMES(ZColorOp, 17, 1);

// The operation named by the text in any letter case; an empty text is Alphablend. Any other
// text throws "Invalid ZColorOp identifier to parse ({0})." filled with the text.
ZColorOp ZParseColorOp(const ZString& text);
// The name of a value ("Alphablend"); empty outside 0..16.
ZString ZColorOpName(int32_t value);
