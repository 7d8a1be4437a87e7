#include <gtest/gtest.h>

#include <string>

#include "equalizer/engine/ZMaxWordWidth.h"

// Every character is 7 pixels wide plus 1 of spacing: a word of k letters measures 8 k.
TEST(Words, WidestWordOfTheText) {
    const ZFixedFont font(7, 1);
    struct Case {
        std::string text;
        int32_t want;
    };
    const Case cases[] = {
        {"ab  abcd", 32},         // the last word ends with the text
        {"abcd ab", 32},          // the widest word first
        {"", 0},                  // nothing to measure
        {"   \t\n", 0},           // only separators
        {"a\tbcd\nef\x01gh", 24}, // every control character ends a word too
        {"x!y", 24},              // 33 and up are letters
        {"\xe9t\xe9  a", 24},     // 8-bit letters above 127 count as letters
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZMaxWordWidth(c.text, font), c.want) << '"' << c.text << '"';
}

TEST(Words, SixteenBitTextsMeasureTheSame) {
    const ZFixedFont font(5, 2);
    EXPECT_EQ(ZMaxWordWidth(std::u16string(u"ab  abcd"), font), 28);
    EXPECT_EQ(ZMaxWordWidth(std::u16string(u"\u00e9\u4e2d\u6587 a"), font), 21);
    EXPECT_EQ(ZMaxWordWidth(std::u16string(u" "), font), 0);
}
