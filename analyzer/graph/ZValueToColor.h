#pragma once
// A colour gradient of N colours that maps a level 0..1 to a colour: colour 0 for the lowest
// levels up to colour N - 1 for the highest. The analyzer colours its sonogram rows and the
// colour strips under its curves with the five-colour gradient; it stores itself as the
// attributes "Color0" .. "Color4".

#include <cmath>
#include <cstdint>

#include "graphics/ZColor.h"
#include "io/ZStoreArchive.h"

template <int N>
class ZValueToColor {
    static_assert(N >= 2, "a gradient has two colours at least");

public:
    class Editor;

    // The colour of a level: a = N v limited to 0 .. N - 1, b = its whole part (at most N - 2),
    // d = 255 parts of the fraction; each byte (B, G, R, A) is (c[b + 1] d + c[b] (255 - d)) / 256.
    // So every level from (N - 1) / N up gives the last colour with each byte scaled by 255 / 256.
    // A level that is no number counts as 0.
    ZColor GetColor(double v) const {
        double a = std::isnan(v) ? 0.0 : N * v;
        a = a < 0 ? 0 : a > N - 1 ? N - 1 : a;
        int32_t b = int32_t(a);
        if (b > N - 2) b = N - 2;
        const int32_t d = int32_t((a - b) * 255);
        const ZColor& lo = colors[b];
        const ZColor& hi = colors[b + 1];
        auto mix = [d](uint8_t h, uint8_t l) { return uint8_t((h * d + l * (255 - d)) / 256); };
        return ZColor(mix(hi.r, lo.r), mix(hi.g, lo.g), mix(hi.b, lo.b), mix(hi.a, lo.a));
    }

    // "Color0" .. "Color{N-1}": saving writes eight hex digits (red, green, blue, alpha); loading
    // reads a present attribute (six digits mean alpha 255) and keeps a colour whose attribute is
    // absent.
    void Store(const ZStoreArchive& archive) {
        ZXmlItem& item = *archive.item;
        for (int32_t i = 0; i < N; ++i) {
            const ZString name = ZString("Color") + ZString::FromInt64(i);
            if (archive.IsSaving())
                item.SetAttribute(name, colors[i].ToHexText());
            else if (item.HasAttribute(name))
                colors[i] = ZColor::ParseHex(item.GetAttribute(name, ZString()));
        }
    }

    bool operator==(const ZValueToColor& other) const {
        for (int32_t i = 0; i < N; ++i)
            if (!(colors[i] == other.colors[i])) return false;
        return true;
    }

    ZColor colors[N];
};
