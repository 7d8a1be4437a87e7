#pragma once
// A 32-bit colour: the bytes blue, green, red, alpha in memory, so the number 0xAARRGGBB.
//
// Unfinished: only the value and its hexadecimal text are here; the colour operations of the
// bitmaps subsystem (SetHSV and the rest) are left to that subsystem's owner.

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

    // Eight upper-case hexadecimal digits: red, green, blue, alpha ("FF102080" for 0x80FF1020).
    ZString ToHexText() const;
};

static_assert(sizeof(ZColor) == 4, "a colour is four bytes");
