// Measuring and drawing contents through a drawer that records the text and image rectangles.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/ZBitmap.h"
#include "graphics/ZTextLayout.h"
#include "gui/ZContentRef.h"
#include "gui/control/ZRenderer.h"
#include "tests/gui/stml/StmlDump.h"
#include "tests/gui/stml/StmlTestDrawer.h"
#include "tests/gui/support/TestStyle.h"

namespace {

// Metrics 2 and 3 (spacing across and stacked) and 4 and 5 (borders) are the test's to set.
class ContentDrawer : public StmlTestDrawer {
public:
    ContentDrawer(ZBitmap* target, bool fixedPitch) : StmlTestDrawer(target, fixedPitch) {}
    int32_t GetMetric(int32_t index) override {
        // Indices 2 to 5 map to metrics[0] to metrics[3], so a border across (index 4) is set
        // through metrics[2] and a border down (index 5) through metrics[3]. Other indices keep
        // the base drawer's values.
        if (index >= 2 && index <= 5) return metrics[index - 2];
        return StmlTestDrawer::GetMetric(index);
    }
    int32_t AlignedTextOut(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const ZString& text, uint8_t flags, ZColor color, ZColorOp op) override {
        // The clip is read while the call runs, because drawing may narrow it and put it back
        // afterwards. A test that asked the drawer later would see only the restored clip.
        texts.push_back({{left, top, right, bottom}, color, StmlUtf8(text), GetClipRect()});
        return 1;
    }
    void DrawBitmapFramed(const ZRect& dest, ZBitmap& bitmap, const ZRect&, uint32_t, uint8_t alpha,
                          ZColorOp) override {
        // The first pixel is copied instead of keeping the bitmap's address, so a test can tell
        // whether the image arrived in its own colours or tinted. The bitmap must hold at least
        // one pixel.
        images.push_back({dest, bitmap.GetRow(0)[0], alpha});
    }
    struct Text {
        ZRect rect;
        ZColor color;
        std::string text;
        ZRect clip;
    };
    struct Image {
        ZRect rect;
        ZColor firstPixel;
        uint8_t alpha;
    };
    // The defaults are spacing 4 across and 6 stacked, with no borders. A test that needs borders
    // sets the last two entries itself.
    int32_t metrics[4] = {4, 6, 0, 0};
    std::vector<Text> texts;
    std::vector<Image> images;
};

bool Same(const ZRect& a, const ZRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Writes the edges in the order left, top, right, bottom, so a failed comparison shows all four
// coordinates in one message.
std::string R(const ZRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Both drawers draw on the same target, which is declared first and so exists before they are
// built. Only the one named drawer gets borders; fixed keeps zero borders until a test sets them.
struct Content : ::testing::Test {
    Content() : drawer(&target, false), fixed(&target, true) {
        target.SetSize(200, 100, false);
        target.ResetClipRect();
        drawer.metrics[2] = 3; // borders 3 across and 2 down
        drawer.metrics[3] = 2;
    }
    ZBitmap target;
    ContentDrawer drawer;
    ContentDrawer fixed;
};

TEST_F(Content, MeasuresOfTextAndImage) {
    ZFont* font = drawer.GetFont(-1);
    ZString text("Output level");
    ZTextLayout::Size plain = ZTextLayout::Measure(font, text);

    ZContentRef empty(ZString(), 0);
    ZPoint size = empty.Get()->Measure(empty, drawer);
    EXPECT_EQ(size.x, 0); // no border across a zero width
    // An empty text still takes one line. The 4 added is the border of 2 above and 2 below.
    EXPECT_EQ(size.y, font->GetLineHeight() + 4);

    ZContentRef alone(text, 24);
    size = alone.Get()->Measure(alone, drawer);
    // The border of 3 counts once on each side, hence 6 across, and likewise 4 down in the next
    // line.
    EXPECT_EQ(size.x, plain.width + 6);
    EXPECT_EQ(size.y, plain.height + 4);

    // An 8 x 8 icon beside (spacing 4) and above (spacing 6) the text.
    ZContentRef beside(text, ZContentIcon{3}, ZContentData::ImageLeft);
    size = beside.Get()->Measure(beside, drawer);
    // Beside each other the widths and the spacing add up while the height is that of the taller
    // part. Stacked, further down, the two directions change roles and the spacing is 6.
    EXPECT_EQ(size.x, 8 + 4 + plain.width + 6);
    EXPECT_EQ(size.y, std::max(8, plain.height) + 4);
    ZContentRef above(text, ZContentIcon{3}, ZContentData::ImageAbove);
    size = above.Get()->Measure(above, drawer);
    EXPECT_EQ(size.x, std::max(8, plain.width) + 6);
    EXPECT_EQ(size.y, 8 + 6 + plain.height + 4);
    ZContentRef wideImage(ZString("i"), ZContentIcon{3}, ZContentData::ImageBelow);
    EXPECT_EQ(wideImage.Get()->Measure(wideImage, drawer).x, 8 + 6); // as wide as the wider

    // The wrapped measures agree with the text's own layout.
    ZContentRef wrapping(ZString("The quick brown fox jumps over the lazy dog"), 8);
    ZTextSource source(wrapping.GetText(), font);
    int32_t widest = 0;
    // The text's own layout gets the width left inside the borders, 80 - 6 = 74, and the same text
    // flags 8 as the content. Comparing at 80 would let lines break at other places.
    int32_t height = ZTextLayout::MeasureHeight(source, 80 - 6, &widest, 8);
    int32_t out = 0;
    // The content takes and returns outer sizes: it takes 6 off the width before wrapping, then
    // adds 4 to the height and 6 to the widest line.
    EXPECT_EQ(wrapping.Get()->GetHeightForWidth(wrapping, drawer, 80, &out), height + 4);
    EXPECT_EQ(out, widest + 6);
    EXPECT_EQ(wrapping.Get()->MinimalWidth(wrapping, drawer),
              ZTextLayout::MeasureMinimalWidth(source, 8) + 6);
    // The height passed in has room for exactly two lines once the border of 4 is taken off. The
    // answer is the narrowest width at which the text fits in them, plus 6.
    EXPECT_EQ(wrapping.Get()->GetWidthForHeight(wrapping, drawer, 2 * font->GetLineHeight() + 4),
              ZTextLayout::MeasureNarrowestWidth(source, 2 * font->GetLineHeight(), 8) + 6);
    // Without a width to wrap to, this text stays on one line although its flags allow wrapping.
    EXPECT_EQ(wrapping.Get()->MeasureHeight(wrapping, drawer), font->GetLineHeight() + 4);
}

void NoDrawing(const ZContentRef&, ZDrawer&, const ZRect&) {}

TEST_F(Content, CustomDrawingMeasuresEmpty) {
    ZContentRef custom;
    ZContentData& data = custom.Detach();
    data.flags = ZContentData::Custom;
    data.customDraw = NoDrawing;
    ZPoint size = data.Measure(custom, drawer);
    EXPECT_EQ(size.x, 0);
    // Nothing is known about the size of custom drawing, so only the borders of 2 above and 2
    // below remain. Across, a zero width gets no border.
    EXPECT_EQ(size.y, 4);
    // The heights include 0, which is less than the borders alone need, and the width must stay 0
    // there too.
    for (int32_t h : {0, 10, 1000})
        EXPECT_EQ(data.GetWidthForHeight(custom, drawer, h), 0);
    EXPECT_EQ(data.MinimalWidth(custom, drawer), 0);
}

TEST_F(Content, STMLMeasures) {
    ZContentRef content;
    content.Detach().SetSTML(ZString("aaa bb cccc"));
    ZPoint size = content.Get()->Measure(content, fixed);
    EXPECT_EQ(size.y, 8);
    // The fixed pitch drawer gives each character 6 pixels: the 11 characters, spaces included,
    // make 66. No border is added since fixed has none here.
    EXPECT_EQ(size.x, 11 * 6);
}

TEST_F(Content, TextAndImageRectangles) {
    // The right and bottom edges are inclusive, so this is 100 by 50 pixels. With the image at the
    // right, its 8 pixels are 102 to 109, the spacing of 4 is 98 to 101 and the text ends at 97.
    ZRect rect{10, 20, 109, 69};
    // The row is the image position: right, left, below, above. Each row holds the text rectangle,
    // then the image rectangle. In the last row the text starts at 20 + 8 + 6 = 34.
    const char* expected[4][2] = {{"10,20,97,69", "102,20,109,69"},
                                  {"22,20,109,69", "10,20,17,69"},
                                  {"10,20,109,55", "10,62,109,69"},
                                  {"10,34,109,69", "10,20,109,27"}};
    for (int32_t position = 0; position < 4; ++position) {
        // The records are emptied for each position so that entry 0 belongs to the draw just made.
        fixed.texts.clear();
        fixed.images.clear();
        ZContentRef content(ZString("ab"), ZContentIcon{3}, position);
        content.Get()->Draw(content, fixed, rect);
        ASSERT_EQ(fixed.texts.size(), 1u);
        ASSERT_EQ(fixed.images.size(), 1u);
        EXPECT_EQ(R(fixed.texts[0].rect), expected[position][0]) << position;
        EXPECT_EQ(R(fixed.images[0].rect), expected[position][1]) << position;
    }
    // The style's spacing 4 wins over an own space of 2.
    fixed.texts.clear();
    ZContentRef content(ZString("ab"), ZContentIcon{3}, ZContentData::ImageLeft);
    content.Detach().space = 2;
    content.Get()->Draw(content, fixed, rect);
    // The text starts at 22. Had the own space of 2 been used, it would start at 20.
    EXPECT_EQ(fixed.texts[0].rect.left, 10 + 8 + 4);
}

// A text whose font index the style has no font for (the style answers null) takes no room in
// any measure, beside an image or alone, and a centred one is drawn without a font.
TEST_F(Content, ATextWithoutAFontTakesNoRoom) {
    // This local drawer hides the fixture's one of the same name. It starts with the default
    // metrics, so the borders have to be set again below.
    class NoFonts : public ContentDrawer {
    public:
        using ContentDrawer::ContentDrawer;
        ZFont* GetFont(int32_t) override { return nullptr; }
    } drawer(&target, true);
    drawer.metrics[2] = 3;
    drawer.metrics[3] = 2;
    struct Case {
        ZContentRef content;
        ZPoint natural;
        // For the text alone, the natural width is 0 without a border, while the other width
        // measures still add 6. With an image they give 8 + 6 = 14 across and 8 + 4 = 12 down,
        // with no spacing for the missing text.
        int32_t widthAt20, heightAt40, widestAt40, minimal, height;
    } cases[] = {
        {ZContentRef(ZString("aaa bb"), 8), {0, 4}, 6, 4, 6, 6, 4},
        {ZContentRef(ZString("aaa bb"), ZContentIcon{3}, ZContentData::ImageLeft),
         {14, 12},
         14,
         12,
         14,
         14,
         12},
        {ZContentRef(ZString("aaa bb"), ZContentIcon{3}, ZContentData::ImageAbove),
         {14, 12},
         14,
         12,
         14,
         14,
         12},
    };
    for (Case& c : cases) {
        const ZContentData& data = *c.content.Get();
        SCOPED_TRACE(int(data.imagePosition));
        const ZPoint natural = data.Measure(c.content, drawer);
        EXPECT_EQ(natural.x, c.natural.x);
        EXPECT_EQ(natural.y, c.natural.y);
        EXPECT_EQ(data.GetWidthForHeight(c.content, drawer, 20), c.widthAt20);
        // Starts at a value no measure returns, so a call that leaves it unwritten fails the check
        // after it.
        int32_t widest = -1;
        EXPECT_EQ(data.GetHeightForWidth(c.content, drawer, 40, &widest), c.heightAt40);
        EXPECT_EQ(widest, c.widestAt40);
        EXPECT_EQ(data.MinimalWidth(c.content, drawer), c.minimal);
        EXPECT_EQ(data.MeasureHeight(c.content, drawer), c.height);
        c.content.Detach().alignment = 0; // "center,center" measures before drawing
        c.content.Get()->Draw(c.content, drawer, {0, 0, 99, 49});
    }
    // Of the three cases two have an image, and each is drawn once. The missing font must not keep
    // the image from being drawn.
    EXPECT_EQ(drawer.images.size(), 2u);
}

int providerCalls = 0;
// Counts how often the text is asked for. The two characters measure 12 by 8 in the fixed pitch
// drawer, which the centred rectangle below relies on.
ZString CountingProvider(const ZContentRef&) {
    ++providerCalls;
    return ZString("ab");
}

TEST_F(Content, AlignmentAndClip) {
    ZContentRef content(ZString(), 0);
    content.Detach().textProvider = CountingProvider;
    ZRect clipBefore = fixed.GetClipRect();
    providerCalls = 0;
    content.Get()->Draw(content, fixed, {0, 0, 99, 49});
    EXPECT_EQ(providerCalls, 1); // "left,top": drawn without measuring
    EXPECT_EQ(R(fixed.texts.back().rect), "0,0,99,49");
    EXPECT_EQ(fixed.texts.back().text, "ab");

    content.Detach().alignment = 0; // "center,center"
    content.Get()->Draw(content, fixed, {0, 0, 99, 49});
    // The count was 1 before this draw, so a value above 2 means at least two more calls: centring
    // asks for the text to measure it and again to draw it.
    EXPECT_GT(providerCalls, 2);
    // The text of 12 by 8 sits in 100 by 50: (100 - 12) / 2 = 44 and (50 - 8) / 2 = 21, with
    // inclusive ends at 55 and 28.
    EXPECT_EQ(R(fixed.texts.back().rect), "44,21,55,28");
    EXPECT_TRUE(Same(fixed.texts.back().clip, fixed.texts.back().rect));
    // The narrowed clip lasts only for the draw; if it stayed, whatever is drawn next would be cut
    // off.
    EXPECT_TRUE(Same(fixed.GetClipRect(), clipBefore));

    // Borders shrink the rectangle and the clip.
    fixed.metrics[2] = 3;
    fixed.metrics[3] = 2;
    // Back to "left,top", where the text gets the whole inner rectangle: 0 + 3, 0 + 2, 99 - 3 and
    // 49 - 2.
    content.Detach().alignment = 5;
    content.Get()->Draw(content, fixed, {0, 0, 99, 49});
    EXPECT_EQ(R(fixed.texts.back().rect), "3,2,96,47");
    EXPECT_EQ(R(fixed.texts.back().clip), "3,2,96,47");
    EXPECT_TRUE(Same(fixed.GetClipRect(), clipBefore));

    // Setting a text drops the provider.
    content.SetText(ZString("set"));
    content.Get()->Draw(content, fixed, {0, 0, 99, 49});
    EXPECT_EQ(fixed.texts.back().text, "set");
}

TEST_F(Content, ColoursAndAlphas) {
    ZContentRef content(ZString("x"), 0);
    // The reference stays usable for the whole test because content remains the record's only
    // handle. With a second handle, writing through it would change both contents.
    ZContentData& data = content.Detach();
    content.Get()->Draw(content, fixed, {0, 0, 49, 49});
    EXPECT_EQ(fixed.texts.back().color.GetValue(), fixed.GetColor(0).GetValue());
    data.colorIndex = 5;
    content.Get()->Draw(content, fixed, {0, 0, 49, 49});
    EXPECT_EQ(fixed.texts.back().color.GetValue(), fixed.GetColor(5).GetValue());
    data.colorIndex = -1;
    data.ownColor = ZColor(0xC0123456u);
    data.textAlpha = 128;
    content.Get()->Draw(content, fixed, {0, 0, 49, 49});
    // The own colour's alpha 0xC0 is scaled by the text alpha: 128 * 193 = 24704, shifted right by
    // 8 gives 96, so the result is 0x60123456.
    EXPECT_EQ(fixed.texts.back().color.GetValue(), 0x00123456u | (uint32_t((128 * (0xC0 + 1)) >> 8) << 24));

    // A kind 1 image shows its shape in the tint colour.
    ZBitmap shape;
    shape.SetSize(2, 2, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            shape.GetRow(y)[x] = ZColor(0xFF0000FFu);
    // The second argument is the tint colour index. The shape's own pixels are 0xFF0000FF, so
    // finding colour 5 in the first pixel shows that a tinted bitmap was drawn.
    ZContentRef tinted(&shape, 5, 0);
    tinted.Get()->Draw(tinted, fixed, {0, 0, 49, 49});
    ASSERT_EQ(fixed.images.size(), 1u);
    EXPECT_EQ(fixed.images[0].firstPixel.GetValue(), fixed.GetColor(5).GetValue());
    EXPECT_EQ(fixed.images[0].alpha, 255);
    ZContentRef plain(&shape, uint8_t(0));
    plain.Detach().imageAlpha = 100;
    plain.Get()->Draw(plain, fixed, {0, 0, 49, 49});
    // Entry 1, because the tinted image is still recorded as entry 0. An image without a tint
    // keeps its pixels, and its alpha of 100 reaches the drawer unchanged.
    EXPECT_EQ(fixed.images[1].firstPixel.GetValue(), 0xFF0000FFu);
    EXPECT_EQ(fixed.images[1].alpha, 100);
}

// Through a control's style drawer: colour index 0 takes the style's colour for the control's
// state, -1 the own colour whatever the state, and the image alpha follows the style's content
// alpha of an enabled or a disabled control.
TEST(ContentThroughStyle, ColourAndImageAlphaFollowTheControlState) {
    // Packs the colour index and the state into the colour it returns, so the recorded value tells
    // what the style was asked for: index 0 with state 1 gives 0xFF000001.
    class StateStyle : public TestStyle {
    public:
        void GetControlColor(ZColor& color, int32_t index, ZControl*, uint8_t state) override {
            color = ZColor(0xFF000000u | uint32_t(index) << 8 | state);
        }
        // Metric 10 is the content alpha of an enabled control and 11 that of a disabled one. The
        // rest are 0, which leaves no borders or spacing.
        int32_t GetMetric(int32_t index) override { return index == 10 ? 200 : index == 11 ? 100 : 0; }
    } style;
    // Overrides just the two output calls, so the colours and alphas recorded have gone through
    // the real style drawer.
    class Recorder : public ZDrawerUsingStyle {
    public:
        using ZDrawerUsingStyle::ZDrawerUsingStyle;
        int32_t AlignedTextOut(ZFont*, int32_t, int32_t, int32_t, int32_t, const ZString&, uint8_t,
                               ZColor color, ZColorOp) override {
            colors.push_back(color.GetValue());
            return 1;
        }
        void DrawBitmapFramed(const ZRect&, ZBitmap&, const ZRect&, uint32_t, uint8_t alpha,
                              ZColorOp) override {
            alphas.push_back(alpha);
        }
        std::vector<uint32_t> colors;
        std::vector<int32_t> alphas;
    };
    ZBitmap target(60, 20);
    ZControl control;
    Recorder drawer(&control, &style, &target);
    ZBitmap image(4, 4);
    ZContentRef text(ZString("x"), 0), own(ZString("x"), 0), picture(&image, uint8_t(0));
    own.Detach().colorIndex = -1;
    own.Detach().ownColor = ZColor(0xFF123456u);
    // One drawer serves both passes, so the control's state has to be looked up at each draw. The
    // enabled pass comes first and fills colours 0 and 1 and alpha 0.
    for (bool enabled : {true, false}) {
        control.enabled = enabled;
        for (const ZContentRef* c : {&text, &own, &picture})
            c->Get()->Draw(*c, drawer, {0, 0, 59, 19});
    }
    ASSERT_EQ(drawer.colors.size(), 4u);
    EXPECT_EQ(drawer.colors[0], 0xFF000001u) << "index 0, enabled";
    EXPECT_EQ(drawer.colors[1], 0xFF123456u);
    EXPECT_EQ(drawer.colors[2], 0xFF000000u) << "index 0, disabled";
    EXPECT_EQ(drawer.colors[3], 0xFF123456u);
    ASSERT_EQ(drawer.alphas.size(), 2u);
    // An image alpha of 255 leaves the style's value as it is: 255 * 201 = 51255, shifted right by
    // 8 gives 200, and in the same way 100 for the disabled control.
    EXPECT_EQ(drawer.alphas[0], (255 * (200 + 1)) >> 8);
    EXPECT_EQ(drawer.alphas[1], (255 * (100 + 1)) >> 8);
}

} // namespace
