#pragma once
// A 32-bit colour: the bytes blue, green, red, alpha in memory, so the number 0xAARRGGBB.
// Alpha 255 is opaque. HSV components are bytes too: hue 0 red, 85 green, 170 blue; the
// conversions are integer arithmetic with fixed truncation, exact to the last bit.

#include <cstdint>

#include "core/ZString.h"

struct ZColor {
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    uint8_t a = 0;

    constexpr ZColor() = default;
    constexpr explicit ZColor(uint32_t value)
        : b(uint8_t(value)), g(uint8_t(value >> 8)), r(uint8_t(value >> 16)), a(uint8_t(value >> 24)) {}
    constexpr ZColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : b(blue), g(green), r(red), a(alpha) {}

    // The number 0xAARRGGBB.
    constexpr uint32_t GetValue() const {
        return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
    }
    constexpr bool operator==(const ZColor& other) const { return GetValue() == other.GetValue(); }

    // The system's colour number red | green << 8 | blue << 16; alpha is dropped.
    constexpr uint32_t ToColorRef() const { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

    // Eight upper-case hexadecimal digits: red, green, blue, alpha ("FF102080" for 0x80FF1020).
    ZString ToHexText() const;
    // RRGGBBAA when the text is exactly eight characters long, else RRGGBB with alpha 255. The
    // number is read as far as it has hexadecimal digits; a text without any gives 0 (never an
    // error), and a longer one keeps its low six digits.
    static ZColor ParseHex(const ZString& text);

    // Hue, saturation and value of red, green and blue; alpha plays no part.
    void GetHSV(uint8_t& hue, uint8_t& saturation, uint8_t& value) const;
    // Sets red, green and blue from the components; alpha is kept.
    void SetHSV(uint8_t hue, uint8_t saturation, uint8_t value);
    // The same with components from 0 to 1. A hue of 1 or more (or of -1/6 or less) leaves the
    // colour as it is.
    void SetHSVF(float hue, float saturation, float value);
};

static_assert(sizeof(ZColor) == 4, "a colour is four bytes");
