// Text drawing through the drawer: glyph masks at the places the layout gives, shadows, the
// operations, and masks turned into coloured bitmaps.

#include <gtest/gtest.h>

#include <string>

#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/raster/ZBitmapText.h"
#include "tests/graphics/font_test_support.h"
#include "tests/graphics/raster_test_support.h"

using namespace rastertest;

namespace {

constexpr int32_t a = fonttest::FixtureAdvance;
const ZColor kClear = Rgba(0, 0, 0, 0);

// The bitmap a Copy of the text at full alpha must give: each glyph's own mask as alpha at pen
// x + left, line top + top, the pens given by the test.
void Expected(ZBitmap& b, ZFont& font, const std::u16string& text, const std::vector<int32_t>& pens,
              int32_t top, ZColor c) {
    for (size_t i = 0; i < text.size(); ++i) {
        const ZGlyph* g = font.GetGlyph(text[i]);
        if (!g->mask) continue;
        for (int32_t y = 0; y < g->mask->GetHeight(); ++y)
            for (int32_t x = 0; x < g->mask->GetWidth(); ++x) {
                const int32_t px = pens[i] + g->left + x, py = top + g->top + y;
                if (px < 0 || py < 0 || px >= b.GetWidth() || py >= b.GetHeight()) continue;
                const uint8_t m = g->mask->GetValue(x, y);
                if (m) Px(b, px, py) = Rgba(c.r, c.g, c.b, (m * (c.a + 1)) >> 8);
            }
    }
}

class TextDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        fonttest::LoadFixture(fixture_);
        Make(target_, 80, 40, kClear);
        Make(want_, 80, 40, kClear);
    }
    ZFont fixture_;
    ZBitmap target_, want_;
    ZDrawerToZBitmap drawer_{&target_};
};

TEST_F(TextDrawing, CopyPutsEachGlyphMaskWhereTheLayoutSays) {
    const ZColor c = Rgba(200, 100, 50, 255);
    // Left-aligned at (3, 4): pens every 6 pixels; the tab is the font's glyph 9 and moves by its
    // advance; the control character takes no room.
    EXPECT_EQ(drawer_.AlignedTextOut(&fixture_, 3, 4, 79, 39,
                                     ZString("Mab\tc\x01"
                                             "d"),
                                     0, c, ZColorOp::Copy),
              1);
    Expected(want_, fixture_, u"Mab\tcd", {3, 9, 15, 21, 27, 33}, 4, c);
    EXPECT_EQ(Differing(target_, want_), 0);
}

TEST_F(TextDrawing, JustifiedSpacesTakeTheRemainderInTurn) {
    const ZColor c = Rgba(255, 255, 255, 255);
    // "ab c dd " in 47 pixels: remainder 5 over two spaces gives 2, then 3.
    drawer_.AlignedTextOut(&fixture_, 0, 0, 46, 39, ZString("ab c dd e"), ZTextLayout::FlagJustify, c,
                           ZColorOp::Copy);
    Expected(want_, fixture_, u"ab c dd", {0, 6, 12, 20, 26, 35, 41}, 0, c);
    Expected(want_, fixture_, u"e", {0}, 8, c);
    EXPECT_EQ(Differing(target_, want_), 0);
}

TEST_F(TextDrawing, TallTextDrawsWholeLinesUntilOneStartsBelow) {
    const ZColor c = Rgba(255, 255, 255, 255);
    // Rows 2..11: the second line (top 10) is drawn whole, past the bottom; the third is not.
    drawer_.AlignedTextOut(&fixture_, 0, 2, 79, 11, ZString("b\nd\nM"), 0, c, ZColorOp::Copy);
    Expected(want_, fixture_, u"b", {0}, 2, c);
    Expected(want_, fixture_, u"d", {0}, 10, c);
    EXPECT_EQ(Differing(target_, want_), 0);
}

TEST_F(TextDrawing, NothingForAlphaZeroOrNoOperation) {
    const ZColor c = Rgba(200, 100, 50, 255);
    drawer_.SetTextShadowLevel(255);
    ZFont big;
    fonttest::LoadDejaVu(big, 16);
    for (ZFont* font : {&fixture_, &big}) {
        drawer_.AlignedTextOut(font, 0, 0, 79, 39, ZString("Mab"), 0, Rgba(200, 100, 50, 0), ZColorOp::Copy);
        drawer_.AlignedTextOut(font, 0, 0, 79, 39, ZString("Mab"), 0, c, ZColorOp::None);
        drawer_.AlignedTextOut(font, 0, 0, 79, 39, ZString("Mab"), 0, c, ZColorOp(17));
    }
    EXPECT_EQ(Differing(target_, want_), 0);
    EXPECT_EQ(drawer_.AlignedTextOut(nullptr, 0, 0, 79, 39, ZString("Mab"), 0, c, ZColorOp::Copy), 0);
}

// The shadow is the same text in the inverted colour one pixel right and down, drawn first.
TEST(TextShadow, OnlyForLinesTallerThanTenPixels) {
    // The largest size whose lines are at most 10 pixels high and the smallest above.
    int32_t ten = 0, eleven = 0;
    for (int32_t px = 6; px < 16 && !eleven; ++px) {
        ZFont f;
        fonttest::LoadDejaVu(f, px);
        (f.GetLineHeight() <= 10 ? ten : eleven) = px;
    }
    ASSERT_TRUE(ten && eleven);
    const ZColor c = Rgba(200, 100, 50, 255);
    const ZColor inverted = Rgba(55, 155, 205, 255);
    struct Row {
        int32_t pixels;
        uint8_t level;
        bool shadow;
    };
    for (const Row& r :
         {Row{ten, 255, false}, Row{eleven, 255, true}, Row{16, 0, false}, Row{16, 128, true}}) {
        SCOPED_TRACE(r.pixels);
        ZFont font;
        fonttest::LoadDejaVu(font, r.pixels);
        ZBitmap got, want;
        Make(got, 80, 30, kClear);
        Make(want, 80, 30, kClear);
        ZDrawerToZBitmap drawer(&got), plain(&want);
        drawer.SetTextShadowLevel(r.level);
        drawer.AlignedTextOut(&font, 2, 2, 70, 25, ZString("Shadow"), 0, c, ZColorOp::Copy);
        ZColor shadow = inverted;
        shadow.a = uint8_t((256 * r.level) >> 8);
        if (r.shadow) plain.AlignedTextOut(&font, 3, 3, 71, 26, ZString("Shadow"), 0, shadow, ZColorOp::Copy);
        plain.AlignedTextOut(&font, 2, 2, 70, 25, ZString("Shadow"), 0, c, ZColorOp::Copy);
        EXPECT_EQ(Differing(got, want), 0);
    }
}

// DejaVu's own masks at the pens its advances give, exactly.
TEST(TextMasks, DejaVuGlyphsLandAtTheirAdvances) {
    for (int32_t px : {11, 16}) {
        SCOPED_TRACE(px);
        ZFont font;
        fonttest::LoadDejaVu(font, px);
        ZBitmap got, want;
        Make(got, 120, 30, kClear);
        Make(want, 120, 30, kClear);
        const ZColor c = Rgba(10, 20, 30, 255);
        ZDrawerToZBitmap drawer(&got);
        drawer.AlignedTextOut(&font, 4, 3, 119, 29, ZString("Ag, fly!"), 0, c, ZColorOp::Copy);
        std::vector<int32_t> pens;
        int32_t x = 4;
        for (char16_t ch : std::u16string(u"Ag, fly!")) {
            pens.push_back(x);
            x += font.GetGlyph(ch)->advanceX;
        }
        Expected(want, font, u"Ag, fly!", pens, 3, c);
        EXPECT_EQ(Differing(got, want), 0);
    }
}

TEST_F(TextDrawing, AddAndOverflowChangesExactlyTheSpanPixels) {
    Make(target_, 80, 40, Rgba(250, 10, 128, 255));
    Make(want_, 80, 40, Rgba(250, 10, 128, 255));
    const ZColor add = Rgba(10, 20, 30, 0); // alpha is not used: the colour is still drawn
    drawer_.AlignedTextOut(&fixture_, 5, 5, 79, 39, ZString("Mad"), 0, Rgba(10, 20, 30, 1),
                           ZColorOp::AddAndOverflow);
    const std::u16string text = u"Mad";
    for (size_t i = 0; i < text.size(); ++i) {
        const ZGlyph* g = fixture_.GetGlyph(text[i]);
        for (const ZAlphaMaskSpan& s : g->mask->GetSpans())
            for (int32_t x = s.x0; x <= s.x1; ++x) {
                ZColor& p = Px(want_, 5 + int32_t(i) * a + g->left + x, 5 + g->top + s.y);
                p = Rgba(uint8_t(p.r + add.r), uint8_t(p.g + add.g), uint8_t(p.b + add.b), p.a);
            }
    }
    EXPECT_EQ(Differing(target_, want_), 0);
}

TEST(ColoredMask, ColourWithTheMaskAsAlpha) {
    ZAlphaMask mask;
    mask.SetSize(20, 3);
    for (int32_t x = 0; x < 20; ++x)
        mask.SetValue(x, 1, uint8_t(x * 13));
    mask.SetValue(19, 2, 255);
    ZBitmap b;
    Make(b, 20, 3, kClear); // a plain bitmap of the size becomes a system bitmap
    mask.ToColoredBitmap(b, Rgba(10, 20, 30, 127));
    ASSERT_EQ(b.GetWidth(), 20);
    ASSERT_EQ(b.GetHeight(), 3);
    EXPECT_NE(b.GetDirectSys(), nullptr);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_TRUE(Same(Px(b, x, y), Rgba(10, 20, 30, (mask.GetValue(x, y) * 128) >> 8)))
                << x << "," << y;
}

} // namespace
