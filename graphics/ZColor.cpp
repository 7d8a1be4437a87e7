/*
 * Converts colours to and from hexadecimal text and between red, green, blue and hue, saturation,
 * value. The byte conversions split the hue circle into six sectors and use truncating integer
 * steps, so their order of operations decides the exact result. The float variant follows the same
 * sectors but rounds its components at the end.
 */
#include "graphics/ZColor.h"

#include <cmath>

#include "core/ZFormat.h"

ZString ZColor::ToHexText() const {
    return ZFormat("{0x;02}{1x;02}{2x;02}{3x;02}")
        .Arg(int64_t(r))
        .Arg(int64_t(g))
        .Arg(int64_t(b))
        .Arg(int64_t(a))
        .ToString();
}

// Only the length chooses the layout: "FF102080" gives red 255, green 16, blue 32, alpha 128,
// while "FF1020" gives the same colour with alpha 255.
ZColor ZColor::ParseHex(const ZString& text) {
    const uint64_t n = uint64_t(ZString::ToInt64(text, 16));
    if (text.GetLength() == 8) return ZColor(uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n));
    return ZColor(uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 255);
}

void ZColor::GetHSV(uint8_t& hue, uint8_t& saturation, uint8_t& value) const {
    const int32_t R = r, G = g, B = b;
    const int32_t max = R > G ? (R > B ? R : B) : (G > B ? G : B);
    const int32_t min = R < G ? (R < B ? R : B) : (G < B ? G : B);
    const int32_t d = max - min;
    value = uint8_t(max);
    // Grey and black leave here, which also keeps the divisions by max and d below away from zero.
    if (d == 0) {
        hue = 0;
        saturation = 0;
        return;
    }
    saturation = uint8_t(d * 255 / max);
    // Signed division truncates toward zero; the byte takes the result modulo 256.
    int32_t h;
    // On a tie red is tested first, then green. Red 255, green 0, blue 128 gives -32640 / 1530 =
    // -21, which the byte stores as hue 235.
    if (R == max)
        h = (G - B) * 255 / (6 * d);
    else if (G == max)
        h = 85 + (B - R) * 255 / (6 * d);
    else
        h = 170 + (R - G) * 255 / (6 * d);
    hue = uint8_t(h);
}

void ZColor::SetHSV(uint8_t hue, uint8_t saturation, uint8_t value) {
    const uint32_t v = value;
    if (saturation == 0) {
        r = g = b = value;
        return;
    }
    const uint32_t s = saturation;
    const uint32_t x = uint32_t(hue) * 6;
    // A hue of 255 gives 1530 >> 8 = 5, so the sector stays within 0 to 5. Hue 85 gives sector 1
    // with f 254; at full saturation and value that makes red 1, green 255, blue 0.
    const uint32_t sector = x >> 8;
    const uint32_t f = x & 255;
    const uint8_t p = uint8_t((255 - s) * (v + 1) >> 8);
    if (sector & 1) {
        const uint8_t q = uint8_t((255 - ((s + 1) * f >> 8)) * (v + 1) >> 8);
        if (sector == 1) {
            r = q, g = value, b = p;
        } else if (sector == 3) {
            r = p, g = q, b = value;
        } else {
            r = value, g = p, b = q;
        }
    } else {
        const uint8_t t = uint8_t((255 - ((s + 1) * (255 - f) >> 8)) * (v + 1) >> 8);
        if (sector == 0) {
            r = value, g = t, b = p;
        } else if (sector == 2) {
            r = p, g = value, b = t;
        } else {
            r = t, g = p, b = value;
        }
    }
}

namespace {
// floor(x) + 1 when the fraction is at least one half, else floor(x).
uint8_t RoundHalfUp(float x) {
    const float f = std::floor(x);
    return uint8_t(int32_t(x - f >= 0.5f ? f + 1 : f));
}
} // namespace

void ZColor::SetHSVF(float hue, float saturation, float value) {
    // Grey ignores the hue, even one out of range, and truncates where the coloured path rounds:
    // value 0.5 gives 127.
    if (saturation == 0) {
        r = g = b = uint8_t(int32_t(value * 255));
        return;
    }
    // The negated test below also turns away a hue that is not a number, before it is converted to
    // an integer.
    const float h6 = hue * 6;
    // Only -1 < h6 < 6 truncates to a sector 0..5; any other hue leaves the colour.
    if (!(h6 > -1 && h6 < 6)) return;
    const int32_t i = int32_t(h6);
    const float f = h6 - float(i);
    const float p = value * (1 - saturation);
    const float q = value * (1 - saturation * f);
    const float t = value * (1 - saturation * (1 - f));
    float rr, gg, bb;
    switch (i) {
    case 0:
        rr = value, gg = t, bb = p;
        break;
    case 1:
        rr = q, gg = value, bb = p;
        break;
    case 2:
        rr = p, gg = value, bb = t;
        break;
    case 3:
        rr = p, gg = q, bb = value;
        break;
    case 4:
        rr = t, gg = p, bb = value;
        break;
    case 5:
        rr = value, gg = p, bb = q;
        break;
    default:
        return;
    }
    r = RoundHalfUp(255 * rr);
    g = RoundHalfUp(255 * gg);
    b = RoundHalfUp(255 * bb);
}
