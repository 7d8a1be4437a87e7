#pragma once
// A colour on the clipboard: the format "OrvanelColor", registered by name, holding the UTF-8 XML
// item <ZColor>RRGGBBAA</ZColor>.
//
// What comes back from the clipboard is outside data: at most MaxBytes of it are read, and only
// an item "ZColor" whose text is exactly 6 or 8 hexadecimal digits is taken as a colour.

#include <cstdint>

#include "core/ZString.h"
#include "graphics/ZColor.h"

class ZColorClipboard {
public:
    static constexpr int32_t MaxBytes = 64;

    // The format's number (the same for every call).
    static int32_t GetFormat();
    // "<ZColor>RRGGBBAA</ZColor>".
    static ZString ToText(ZColor color);
    // True for exactly 6 or 8 hexadecimal digits.
    static bool IsHexColor(const ZString& text);
    // The colour of a hexadecimal text: 6 digits opaque, 8 with their alpha; false (colour left
    // alone) for any other text.
    static bool ParseHexColor(const ZString& text, ZColor& color);
    // The colour of the first MaxBytes of clipboard data; false for anything that is no colour
    // item.
    static bool ParseData(const uint8_t* data, int32_t count, ZColor& color);

    // Puts the colour on the clipboard; a failure of the clipboard is dropped (false).
    static bool Copy(ZColor color);
    // The clipboard's colour into color; false (colour left alone) when there is none or it is
    // not a colour.
    static bool Paste(ZColor& color);
};
