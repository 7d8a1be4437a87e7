// The colour value's byte order and its hexadecimal text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/ZColor.h"

namespace {
std::string Text(const ZString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        out += char(s[i]);
    return out;
}
} // namespace

TEST(Color, BytesLieBlueGreenRedAlpha) {
    ZColor c(0x80FF1020u);
    uint8_t bytes[4];
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 0x20);
    EXPECT_EQ(bytes[1], 0x10);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0x80);
    EXPECT_EQ(c.GetValue(), 0x80FF1020u);
    EXPECT_EQ(ZColor(0xFF, 0x10, 0x20, 0x80), c);
}

TEST(Color, HexTextIsRedGreenBlueAlpha) {
    struct Case {
        uint32_t value;
        const char* text;
    };
    for (const Case& c : {Case{0x80FF1020u, "FF102080"}, Case{0, "00000000"}, Case{0xFFFFFFFFu, "FFFFFFFF"},
                          Case{0x0102030Au, "02030A01"}})
        EXPECT_EQ(Text(ZColor(c.value).ToHexText()), c.text);
}
