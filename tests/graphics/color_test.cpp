// The colour value: byte order, hexadecimal text, HSV conversions, and the colour operation names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ZException.h"
#include "graphics/ZColor.h"
#include "graphics/ZColorOp.h"

namespace {
// Casts each element to char, so the result is faithful only while every character fits in one
// char; the names, hexadecimal digits and messages compared here are plain ASCII.
std::string Text(const ZString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        out += char(s[i]);
    return out;
}
::testing::AssertionResult SameBytes(ZColor a, ZColor b) {
    // Compares the whole colour, alpha included, and prints both packed values in hexadecimal when
    // they differ.
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << a.GetValue() << " != " << b.GetValue();
}
} // namespace

TEST(Color, BytesLieBlueGreenRedAlpha) {
    // All four channels differ, so any two swapped bytes would show. The packed value reads alpha,
    // red, green, blue from the top byte down, which in little-endian memory puts blue first.
    ZColor c(0x80FF1020u);
    uint8_t bytes[4];
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 0x20);
    EXPECT_EQ(bytes[1], 0x10);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0x80);
    EXPECT_EQ(c.GetValue(), 0x80FF1020u);
    // The constructor takes red, green, blue, alpha, which is neither the packed order nor the
    // memory order.
    EXPECT_EQ(ZColor(0xFF, 0x10, 0x20, 0x80), c);
}

TEST(Color, HexTextIsRedGreenBlueAlpha) {
    struct Case {
        uint32_t value;
        const char* text;
    };
    // The text moves alpha from the top byte to the end and keeps leading zeros: 0x0102030A has
    // alpha 01 and red, green, blue 02, 03, 0A, which gives 02030A01.
    for (const Case& c : {Case{0x80FF1020u, "FF102080"}, Case{0, "00000000"}, Case{0xFFFFFFFFu, "FFFFFFFF"},
                          Case{0x0102030Au, "02030A01"}})
        EXPECT_EQ(Text(ZColor(c.value).ToHexText()), c.text);
}

namespace {
struct Rgb {
    int r, g, b;
};
::testing::AssertionResult IsRgb(ZColor c, Rgb want) {
    // Alpha is left out on purpose: callers that care about it check it separately.
    if (c.r == want.r && c.g == want.g && c.b == want.b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b)
                                         << ") != (" << want.r << ", " << want.g << ", " << want.b << ")";
}
} // namespace

TEST(Color, GetHSVTruncatesTowardZeroAndTestsRedFirst) {
    struct Case {
        Rgb in;
        int h, s, v;
    };
    // For (200, 100, 50) the spread is 150: saturation 150 x 255 / 200 = 191.25 gives 191, and hue
    // (100 - 50) / 150 / 6 x 255 = 14.17 gives 14. Magenta settles the tie between red and blue:
    // the red branch gives -42.5, cut to -42, which is 214 as a byte, while the blue branch would
    // give 212.
    for (const Case& c :
         {Case{{255, 0, 0}, 0, 255, 255}, Case{{0, 255, 0}, 85, 255, 255}, Case{{0, 0, 255}, 170, 255, 255},
          Case{{255, 255, 0}, 42, 255, 255}, Case{{255, 0, 255}, 214, 255, 255},
          Case{{128, 128, 128}, 0, 0, 128}, Case{{0, 0, 0}, 0, 0, 0}, Case{{200, 100, 50}, 14, 191, 200}}) {
        uint8_t h, s, v;
        ZColor(uint8_t(c.in.r), uint8_t(c.in.g), uint8_t(c.in.b), 77).GetHSV(h, s, v);
        EXPECT_EQ(int(h), c.h) << c.in.r << "," << c.in.g << "," << c.in.b;
        EXPECT_EQ(int(s), c.s) << c.in.r << "," << c.in.g << "," << c.in.b;
        EXPECT_EQ(int(v), c.v) << c.in.r << "," << c.in.g << "," << c.in.b;
    }
}

TEST(Color, SetHSVByteArithmeticKeepsAlpha) {
    struct Case {
        int h, s, v;
        Rgb out;
    };
    // The values fit a hue circle of six sectors with 256 steps each. Hue 85 gives 85 x 6 = 510,
    // sector 1 with fraction 254, so red is 255 - 254 = 1 and not 0; hue 255 gives 1530, sector 5
    // with fraction 250, so blue is 5.
    for (const Case& c :
         {Case{0, 255, 255, {255, 0, 0}}, Case{85, 255, 255, {1, 255, 0}}, Case{170, 255, 255, {0, 3, 255}},
          Case{255, 255, 255, {255, 0, 5}}, Case{100, 255, 0, {0, 0, 0}}, Case{0, 128, 200, {200, 99, 99}},
          Case{123, 0, 77, {77, 77, 77}}}) {
        ZColor color(9, 9, 9, 0x42);
        color.SetHSV(uint8_t(c.h), uint8_t(c.s), uint8_t(c.v));
        EXPECT_TRUE(IsRgb(color, c.out)) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(color.a, 0x42);
    }
}

TEST(Color, SetHSVFRoundsHalfUpAndIgnoresHueOne) {
    struct Case {
        float h;
        Rgb out;
    };
    // Value 0.5 is 127.5 and rounds up to 128. Hue 0.2 is 1.2 sectors, so red falls to 0.5 x (1 -
    // 0.2) = 0.4, which is 102.
    for (const Case& c : {Case{0.f, {128, 0, 0}}, Case{0.2f, {102, 128, 0}}, Case{0.4f, {0, 128, 51}},
                          Case{0.6f, {0, 51, 128}}, Case{0.8f, {102, 0, 128}}}) {
        ZColor color(1, 2, 3, 200);
        color.SetHSVF(c.h, 1.f, 0.5f);
        EXPECT_TRUE(IsRgb(color, c.out)) << c.h;
        EXPECT_EQ(color.a, 200);
    }
    // Hue 1 would be sector 6 and -1/6 sector -1, both just outside 0 to 5; the huge values lie
    // far outside the integer range. Each leaves the colour and its alpha untouched.
    for (float hue : {1.f, -1.f / 6, 1e30f, -1e30f}) {
        ZColor kept(1, 2, 3, 4);
        kept.SetHSVF(hue, 1.f, 0.5f);
        EXPECT_TRUE(SameBytes(kept, ZColor(1, 2, 3, 4))) << hue;
    }
    ZColor grey(1, 2, 3, 4);
    grey.SetHSVF(0.3f, 0.f, 0.5f);
    EXPECT_TRUE(IsRgb(grey, {127, 127, 127})); // truncated, not rounded
}

TEST(Color, ParseHexReadsBothFormsAndNeverThrows) {
    struct Case {
        const char* text;
        uint32_t value;
    };
    // Eight characters are read as red, green, blue, alpha; other lengths give the low 24 bits
    // with alpha 255, so 123456789 keeps 456789. Reading stops at the first bad character, but the
    // length still picks the form: 102030zz gives 0x00102030, hence alpha 0x30.
    for (const Case& c :
         {Case{"FF000080", 0x80FF0000u}, Case{"00FF00", 0xFF00FF00u}, Case{"FFF", 0xFF000FFFu},
          Case{"zz", 0xFF000000u}, Case{"", 0xFF000000u}, Case{"123456789", 0xFF456789u},
          Case{"ff8000", 0xFFFF8000u}, Case{"102030zz", 0x30001020u}})
        EXPECT_EQ(ZColor::ParseHex(ZString(c.text)).GetValue(), c.value) << c.text;
}

TEST(Color, ColorRefIsRedGreenBlueWithoutAlpha) {
    // Red sits in the lowest byte, the reverse of the packed value, and alpha 0x44 is dropped.
    EXPECT_EQ(ZColor(0x11, 0x22, 0x33, 0x44).ToColorRef(), 0x332211u);
}

TEST(ColorOp, NamesParseInAnyCaseAndUnknownTextsThrow) {
    EXPECT_EQ(ZParseColorOp(ZString("")), ZColorOp::Alphablend);
    EXPECT_EQ(ZParseColorOp(ZString("none")), ZColorOp::None);
    EXPECT_EQ(ZParseColorOp(ZString("ALPHABLEND")), ZColorOp::Alphablend);
    // Each operation from 0 to 16 must survive the round trip through its name, so a new operation
    // needs an entry in both directions.
    for (int32_t v = 0; v <= 16; ++v) {
        const ZString name = ZColorOpName(v);
        EXPECT_EQ(int32_t(ZParseColorOp(name)), v) << Text(name);
        EXPECT_EQ(int32_t(ZParseColorOp(ZString::ToLower(name))), v) << Text(name);
    }
    EXPECT_EQ(Text(ZColorOpName(16)), "AddAndOverflow");
    EXPECT_EQ(Text(ZColorOpName(17)), "");
    // A trailing space is not trimmed and a number is not taken as an operation.
    for (const char* bad : {"Blend", "Alphablend ", "17"}) {
        try {
            ZParseColorOp(ZString(bad));
            // Reached only when the parse did not throw, so silent acceptance fails the test too.
            ADD_FAILURE() << bad;
        } catch (const ZException& e) {
            EXPECT_EQ(Text(e.GetMessage()),
                      std::string("Invalid ZColorOp identifier to parse (") + bad + ").");
            EXPECT_EQ(e.GetCode(), 0);
        }
    }
}
