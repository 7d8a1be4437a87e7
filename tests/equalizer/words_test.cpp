#include <gtest/gtest.h>

#include <string>

#include "equalizer/engine/ZMaxWordWidth.h"
#include "tests/graphics/font_test_support.h"

// The test font's letters are 6 pixels wide, plus 1 of spacing: a word of k letters measures 7 k.
TEST(Words, WidestWordOfTheText) {
    ZFont font;
    fonttest::LoadFixture(font, 1);
    struct Case {
        std::string text;
        int32_t want;
    };
    const Case cases[] = {
        {"ab  abcd", 28}, // the last word ends with the text
        {"abcd ab", 28},  // the widest word first
        {"", 0},          // nothing to measure
        {"   \t\n", 0},   // only separators
        {"a\tbcd\nab\x01"
         "cd",
         21},        // every control character ends a word too
        {"M!M", 21}, // 33 and up are letters
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZMaxWordWidth(c.text, font), c.want) << '"' << c.text << '"';
}

TEST(Words, EightBitLettersAboveAsciiCountAsLetters) {
    // DejaVu's own advances: the word is its letters' advances, whatever the bytes' sign.
    ZFont font;
    fonttest::LoadDejaVu(font, 16);
    const int32_t e = font.GetGlyph(0xE9)->advanceX;
    const int32_t t = font.GetGlyph('t')->advanceX;
    EXPECT_EQ(ZMaxWordWidth(std::string("\xe9t\xe9  a"), font), 2 * e + t);
    EXPECT_EQ(ZMaxWordWidth(std::u16string(u"\u00e9t\u00e9  a"), font), 2 * e + t);
}

TEST(Words, SixteenBitTextsMeasureTheSame) {
    ZFont font;
    fonttest::LoadFixture(font, 2);
    EXPECT_EQ(ZMaxWordWidth(std::u16string(u"ab  abcd"), font), 32);
    EXPECT_EQ(ZMaxWordWidth(std::u16string(u" "), font), 0);
}
