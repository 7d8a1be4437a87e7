// Span lists of alpha masks and the tile rule of glyph masks.

#include <gtest/gtest.h>

#include <vector>

#include "graphics/ZAlphaMask.h"
#include "tests/graphics/font_test_support.h"

namespace {

TEST(SpanList, OneSpanPerRunInRowOrder) {
    // 20 x 3 (two tiles across): several runs per row, one crossing the tile edge, one at each
    // end of a row, an empty row in the middle.
    ZAlphaMask mask;
    mask.SetSize(20, 3);
    const char* rows[] = {"#..##...........#..#", "....................", ".##############..###"};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 20; ++x)
            if (rows[y][x] == '#') mask.SetValue(x, y, uint8_t(1 + x));
    EXPECT_FALSE(mask.HasSpanList());
    mask.BuildSpanList();
    ASSERT_TRUE(mask.HasSpanList());
    const std::vector<ZAlphaMaskSpan> want = {{0, 0, 0},   {0, 3, 4},  {0, 16, 16},
                                              {0, 19, 19}, {2, 1, 14}, {2, 17, 19}};
    const std::vector<ZAlphaMaskSpan>& got = mask.GetSpans();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].y, want[i].y) << i;
        EXPECT_EQ(got[i].x0, want[i].x0) << i;
        EXPECT_EQ(got[i].x1, want[i].x1) << i;
    }
    // A second build replaces the list; an all-zero mask has a list without spans.
    mask.BuildSpanList();
    EXPECT_EQ(mask.GetSpans().size(), want.size());
    ZAlphaMask blank;
    blank.SetSize(5, 5);
    blank.BuildSpanList();
    EXPECT_TRUE(blank.HasSpanList());
    EXPECT_TRUE(blank.GetSpans().empty());
}

// A glyph mask gets a block only in tiles where some value differs from 0.
TEST(SpanList, GlyphTilesGetBlocksOnlyWhereCovered) {
    ZFont font;
    fonttest::LoadDejaVu(font, 40);
    const ZGlyph* g = font.GetGlyph('L');
    ASSERT_NE(g->mask, nullptr);
    const ZAlphaMask& m = *g->mask;
    ASSERT_GT(m.GetTilesAcross() * m.GetTilesDown(), 1);
    for (int32_t row = 0; row < m.GetTilesDown(); ++row)
        for (int32_t column = 0; column < m.GetTilesAcross(); ++column) {
            bool covered = false;
            for (int32_t y = row * 16; y < std::min(m.GetHeight(), row * 16 + 16); ++y)
                for (int32_t x = column * 16; x < std::min(m.GetWidth(), column * 16 + 16); ++x)
                    covered |= m.GetValue(x, y) != 0;
            EXPECT_EQ(m.GetTile(column, row).block != nullptr, covered) << column << "," << row;
        }
}

} // namespace
