// Text layout and measuring with the bitmap test font: every character 6 pixels wide (a), lines
// 8 pixels high.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/ZTextLayout.h"
#include "tests/graphics/font_test_support.h"

namespace {

constexpr int32_t a = fonttest::FixtureAdvance;
constexpr int32_t h = fonttest::FixtureLineHeight;

struct Line {
    int32_t x, y, consumed, visible, width;
};

class TextLayout : public ::testing::Test {
protected:
    void SetUp() override { fonttest::LoadFixture(font_); }

    // Every line the layout places, in order.
    std::vector<Line> Lay(const std::string& text, int32_t width, uint8_t flags = 0, int32_t height = 1000,
                          ZTextLayout* out = nullptr) {
        source_ = ZTextSource(ZString::Copy8Bit(text.c_str()), &font_);
        ZTextLayout layout;
        layout.Begin(10, 20, 10 + width - 1, 20 + height - 1, &source_, flags);
        if (out) *out = layout;
        std::vector<Line> lines;
        while (layout.currentLine < layout.lineCount) {
            lines.push_back(
                {layout.x, layout.y, layout.consumedCount, layout.visibleCount, layout.lineWidth});
            if (!layout.NextLine()) break;
        }
        return lines;
    }

    ZFont font_;
    ZTextSource source_;
};

void ExpectLines(const std::vector<Line>& got, const std::vector<Line>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].consumed, want[i].consumed);
        EXPECT_EQ(got[i].visible, want[i].visible);
        EXPECT_EQ(got[i].width, want[i].width);
    }
}

TEST_F(TextLayout, WrapsAtSpacesInsideWordsAndAtLineFeeds) {
    struct Case {
        const char* what;
        std::string text;
        int32_t width;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"breaks after the space", "a b", 2 * a, {{10, 20, 2, 1, a}, {10, 28, 1, 1, a}}},
        {"a long word breaks inside", "abcd", 2 * a + 3, {{10, 20, 2, 2, 2 * a}, {10, 28, 2, 2, 2 * a}}},
        {"narrower than a character", "ab", a - 1, {}},
        {"line feed ends the first line", "ab\ncd", 100, {{10, 20, 3, 2, 2 * a}, {10, 28, 2, 2, 2 * a}}},
        {"two line feeds: an empty line",
         "a\n\nb",
         100,
         {{10, 20, 2, 1, a}, {10, 28, 1, 0, 0}, {10, 36, 1, 1, a}}},
        {"control characters take no room",
         "a\x01"
         "b",
         100,
         {{10, 20, 3, 3, 2 * a}}},
        {"trailing spaces at the end stay", "ab  ", 100, {{10, 20, 4, 4, 4 * a}}},
        {"a trailing line feed adds no line", "ab\n", 100, {{10, 20, 3, 2, 2 * a}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectLines(Lay(c.text, c.width), c.lines);
    }
    ZTextLayout layout;
    Lay("a\n\nb", 100, 0, 1000, &layout);
    EXPECT_EQ(layout.totalHeight, 3 * h);
    EXPECT_EQ(layout.lineCount, 3);
}

TEST_F(TextLayout, SingleLineEndsAtTheFirstLineFeed) {
    ZTextLayout layout;
    ExpectLines(Lay("ab\ncd", 5, ZTextLayout::FlagSingleLine, 1000, &layout), {{10, 20, 2, 2, 2 * a}});
    EXPECT_EQ(layout.lineCount, 1);
    EXPECT_EQ(layout.totalHeight, h);
    // The trailing space is not drawn but its width stays.
    ExpectLines(Lay("ab ", 100, ZTextLayout::FlagSingleLine), {{10, 20, 2, 2, 3 * a}});
    // Centred or right-aligned, a line wider than the area starts left of it (rounding down).
    ExpectLines(Lay("abcd", 16, ZTextLayout::FlagSingleLine | ZTextLayout::FlagCenter),
                {{10 - 4, 20, 4, 4, 4 * a}});
    ExpectLines(Lay("abcd", 16, ZTextLayout::FlagSingleLine | ZTextLayout::FlagRight),
                {{10 - 8, 20, 4, 4, 4 * a}});
}

TEST_F(TextLayout, HorizontalAndVerticalAlignment) {
    ExpectLines(Lay("ab", 15, ZTextLayout::FlagCenter), {{12, 20, 2, 2, 12}});
    ExpectLines(Lay("ab", 15, ZTextLayout::FlagRight), {{13, 20, 2, 2, 12}});
    ExpectLines(Lay("ab", 15, ZTextLayout::FlagBottom, 20), {{10, 32, 2, 2, 12}});
    ExpectLines(Lay("ab", 15, ZTextLayout::FlagVCenter | ZTextLayout::FlagBottom, 20), {{10, 26, 2, 2, 12}});
    // A block two pixels taller than the rectangle starts at its top, centred or at the bottom.
    for (uint8_t flags : {ZTextLayout::FlagVCenter, ZTextLayout::FlagBottom})
        EXPECT_EQ(Lay("ab\ncd", 15, flags, 2 * h - 2)[0].y, 20);
}

TEST_F(TextLayout, JustifiedLinesSpreadTheirExtraWidth) {
    ZTextLayout layout;
    // "ab c dd " breaks at its third space: seven characters share 5 pixels (step 0, remainder 5
    // over the two inner spaces).
    Lay("ab c dd e", 47, ZTextLayout::FlagJustify, 1000, &layout);
    EXPECT_EQ(layout.consumedCount, 8);
    EXPECT_EQ(layout.lineWidth, 7 * a);
    EXPECT_EQ(layout.gapCount, 2);
    EXPECT_EQ(layout.justifyStep, 0);
    EXPECT_EQ(layout.justifyRemainder, 5);
    ASSERT_TRUE(layout.NextLine());
    EXPECT_TRUE(layout.hardEnd); // the last line
    EXPECT_EQ(layout.justifyStep, 0);
    EXPECT_EQ(layout.justifyRemainder, 0);
    EXPECT_EQ(layout.x, 10);

    // One word: 5 extra pixels, step 5 / (5 - 1) = 1 and remainder 1, which no gap takes.
    Lay("abcdefg", 5 * a + 5, ZTextLayout::FlagJustify, 1000, &layout);
    EXPECT_EQ(layout.consumedCount, 5);
    EXPECT_EQ(layout.justifyStep, 1);
    EXPECT_EQ(layout.justifyRemainder, 1);
    EXPECT_EQ(layout.gapCount, 0);

    // The line before a line feed is left-aligned.
    Lay("ab c\nd", 100, ZTextLayout::FlagJustify, 1000, &layout);
    EXPECT_TRUE(layout.hardEnd);
    EXPECT_EQ(layout.justifyStep, 0);
    EXPECT_EQ(layout.justifyRemainder, 0);
}

TEST_F(TextLayout, NextLineStopsBelowTheRectangle) {
    // Rows 20..29: the second line starts at 28 and is placed, the third (36) is not.
    const std::vector<Line> lines = Lay("a\nb\nc", 100, 0, 10);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].y, 28);
}

TEST_F(TextLayout, MeasureGivesTheWidestLineAndTheTotalHeight) {
    EXPECT_EQ(ZTextLayout::Measure(&font_, ZString("")).width, 0);
    EXPECT_EQ(ZTextLayout::Measure(&font_, ZString("")).height, 0);
    const ZTextLayout::Size size = ZTextLayout::Measure(&font_, ZString("ab\nabc d"));
    EXPECT_EQ(size.width, 5 * a);
    EXPECT_EQ(size.height, 2 * h);
}

TEST_F(TextLayout, PlainTextMeasures) {
    font_.SetCharSpacing(1);
    const int32_t w = a + 1;
    const int32_t feed = font_.GetGlyph(10)->advanceX + 1;
    EXPECT_EQ(font_.GetTextWidth(ZString("ab\nc")), 3 * w + feed); // the line feed at its advance

    struct Fit {
        const char* text;
        int32_t maximum;
        int32_t count, width;
    };
    const Fit wrap[] = {
        {"ab cd", 3 * w + 2, 3, 2 * w}, // overflow: after the last space, the width before it
        {"ab\ncd", 100, 3, 2 * w},      // a stop at a line feed includes it
        {"abcd", 2 * w + 3, 2, 2 * w},  // a long word: what fits
        {"ab c", 100, 4, 4 * w},        // everything fits
    };
    for (const Fit& f : wrap) {
        SCOPED_TRACE(f.text);
        int32_t width = -1;
        EXPECT_EQ(font_.GetTextWrapFit(ZString(f.text), f.maximum, &width), f.count);
        EXPECT_EQ(width, f.width);
    }
    const Fit line[] = {
        {"ab cd", 3 * w + 2, 3, 3 * w}, // breaks anywhere
        {"ab\ncd", 100, 2, 2 * w},      // the line feed is not counted
        {"a\x01"
         "b",
         100, 3, 2 * w}, // invisible characters count without width
    };
    for (const Fit& f : line) {
        SCOPED_TRACE(f.text);
        int32_t width = -1;
        EXPECT_EQ(font_.GetTextLineWidths(ZString(f.text), f.maximum, &width), f.count);
        EXPECT_EQ(width, f.width);
    }
    EXPECT_EQ(font_.GetTextLineWidths(ZString("abc"), 100, nullptr), 3);
}

} // namespace
