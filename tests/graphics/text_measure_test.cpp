// Plain-text measures for layouts: height at a width, the widest word and the narrowest width
// for a height, with the fixed-pitch test font (6 pixels a character, 8 a line) and DejaVu.

#include <algorithm>

#include <gtest/gtest.h>

#include "graphics/ZFont.h"
#include "graphics/ZTextLayout.h"
#include "tests/graphics/font_test_support.h"

namespace {

constexpr int32_t a = fonttest::FixtureAdvance;
constexpr int32_t h = fonttest::FixtureLineHeight;

TEST(TextMeasure, FixedPitch) {
    ZFont font;
    fonttest::LoadFixture(font);
    ZTextSource source(ZString("aaa bb cccc"), &font);
    source.position = 5; // measures start from the first character whatever the position
    int32_t widest = -1;
    EXPECT_EQ(ZTextLayout::MeasureHeight(source, 100 * a, &widest, 0), h);
    EXPECT_EQ(widest, 11 * a);
    EXPECT_EQ(ZTextLayout::MeasureHeight(source, 7 * a, &widest, 0), 2 * h);
    EXPECT_EQ(widest, 6 * a); // "aaa bb" and "cccc"
    EXPECT_EQ(ZTextLayout::MeasureHeight(source, 7 * a, nullptr, ZTextLayout::FlagSingleLine), h);
    EXPECT_EQ(source.position, 5);

    EXPECT_EQ(ZTextLayout::MeasureMinimalWidth(source, 0), 4 * a);
    EXPECT_EQ(ZTextLayout::MeasureMinimalWidth(source, ZTextLayout::FlagSingleLine), 11 * a);

    // Two lines fit at the width of "aaa bb"; one line needs the whole text.
    EXPECT_EQ(ZTextLayout::MeasureNarrowestWidth(source, 2 * h, 0), 6 * a);
    EXPECT_EQ(ZTextLayout::MeasureNarrowestWidth(source, h, 0), 11 * a);
    EXPECT_EQ(ZTextLayout::MeasureNarrowestWidth(source, 3 * h, 0), 4 * a);
    EXPECT_EQ(ZTextLayout::MeasureNarrowestWidth(source, h, ZTextLayout::FlagSingleLine), 11 * a);

    ZTextSource empty(ZString(), &font);
    EXPECT_EQ(ZTextLayout::MeasureMinimalWidth(empty, 0), 0);
}

TEST(TextMeasure, SpacingCountsInWords) {
    ZFont font;
    fonttest::LoadFixture(font, 2);
    EXPECT_EQ(ZTextLayout::MeasureMinimalWidth(ZTextSource(ZString("ab\tabc"), &font), 0), 3 * (a + 2));
}

TEST(TextMeasure, DejaVuAgreesWithTheLayout) {
    ZFont font;
    fonttest::LoadDejaVu(font, 13);
    ZString text("The quick brown fox jumps over the lazy dog, twice.");
    ZTextSource source(text, &font);
    for (int32_t width : {60, 120, 400}) {
        ZTextSource copy(text, &font);
        ZTextLayout layout;
        layout.Begin(0, 0, width - 1, 2147483646, &copy, 0);
        int32_t widest = 0;
        EXPECT_EQ(ZTextLayout::MeasureHeight(source, width, &widest, 0), layout.totalHeight) << width;
        EXPECT_EQ(widest, layout.widestLine) << width;
    }
    // The narrowest width for two lines really gives two lines, one pixel less does not.
    int32_t narrowest = ZTextLayout::MeasureNarrowestWidth(source, 2 * font.GetLineHeight(), 0);
    EXPECT_LE(ZTextLayout::MeasureHeight(source, narrowest, nullptr, 0), 2 * font.GetLineHeight());
    EXPECT_GT(ZTextLayout::MeasureHeight(source, narrowest - 1, nullptr, 0), 2 * font.GetLineHeight());
    int32_t widestWord = 0;
    for (const char* word :
         {"The", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog,", "twice."})
        widestWord = std::max(widestWord, font.GetTextWidth(ZString(word)));
    EXPECT_EQ(ZTextLayout::MeasureMinimalWidth(source, 0), widestWord);
}

} // namespace
