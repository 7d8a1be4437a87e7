// The colour swatches, the colour button's face, the colour field's bitmaps, marker and memory
// of hue and saturation, and the colour's clipboard form.

#include <cstring>

#include <gtest/gtest.h>

#include "controls/ZColorBox.h"
#include "controls/ZColorButton.h"
#include "editors/color/ZColorClipboard.h"
#include "editors/color/ZColorEditorField.h"
#include "io/ZClipboard.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

// Checks colour controls without a running message loop: paint calls go into a recording drawer or
// a bitmap, and the fills or pixels are read back. The field tests set a colour and a mode, then
// compare the square, the bar and the stored hue, saturation and value with colours worked out
// through the same HSV conversion. The clipboard tests need no window: they feed text to the
// parser, then send a colour through the real clipboard calls. A refused colour text must leave
// the caller's colour as it was.
class ColorControlsTest : public ControlWindowTest {};

// Hue, saturation and value each run over 0 to 255 here, hue included. Expected pixels come from
// the colour's own conversion, so its rounding can't cause a mismatch.
ZColor Hsv(uint8_t h, uint8_t s, uint8_t v) {
    ZColor c(0, 0, 0, 255);
    c.SetHSV(h, s, v);
    return c;
}

// An own colour with alpha 0 counts as unset, whatever its other channels hold. Opacity and
// content alpha multiply: 127 * 200 / 255 is about 99.6, which gives the 0x64 (100) expected in
// the second case.
TEST_F(ColorControlsTest, ColourBoxFillsWithItsOwnColourOrItsIndexAtOpacityAndContentAlpha) {
    style.metrics[10] = 200; // content alpha
    struct Case {
        const char* what;
        uint32_t own;
        uint8_t opacity;
        int32_t inset;
        uint32_t fill;
        ZRect rect;
    } cases[] = {
        {"own alpha 0: the index's colour", 0x00FF0000, 255, 0, 0xC8204080, {0, 0, 19, 9}},
        {"own colour at opacity 127 and content alpha 200", 0xFFFF0000, 127, 2, 0x64FF0000, {2, 2, 17, 7}},
    };
    for (const Case& c : cases) {
        ZColorBox box(window, ZString("c"));
        Put(box, 0, 0, 20, 10);
        // Rectangles include their right and bottom edges, so 20 by 10 pixels end at 19, 9. An
        // inset of 2 moves each edge inwards and gives 2, 2, 17, 7.
        box.contentRect = {0, 0, 19, 9};
        box.ownColor = ZColor(c.own);
        box.opacity = c.opacity;
        box.inset = c.inset;
        FillRecorder drawer(&box, &style);
        box.PaintContent(drawer);
        ASSERT_EQ(drawer.fills.size(), 1u) << c.what;
        EXPECT_EQ(Argb(drawer.fills[0].color), c.fill) << c.what;
        EXPECT_EQ(drawer.fills[0].rect, c.rect) << c.what;
        EXPECT_EQ(drawer.fills[0].op, ZColorOp::Alphablend) << c.what;
    }
}

TEST_F(ColorControlsTest, ColourButtonShowsAHalfTransparentColourOpaqueInsideItsFrame) {
    ZColorButton button(window, ZString("b"), ZBoundValue<ZColor>(ZColor(0x80, 0x10, 0x20, 0x80)));
    Put(button, 0, 0, 40, 20);
    button.contentRect = {0, 0, 39, 19};
    FillRecorder drawer(&button, &style);
    button.PaintContent(drawer);
    ASSERT_EQ(drawer.fills.size(), 1u);
    EXPECT_EQ(Argb(drawer.fills[0].color), 0xFF801020u) << "the frame's alpha, the colour's own dropped";
    // The fill stays 5 pixels inside each edge of 0, 0, 39, 19, leaving room for the frame.
    EXPECT_EQ(drawer.fills[0].rect, (ZRect{5, 5, 34, 14}));
    // The point 3, 3 lies on the frame, outside the fill, so the link cursor is not limited to the
    // coloured part.
    ZCursor* cursor = nullptr;
    EXPECT_EQ(button.GetCursorAt(3, 3, cursor), 4) << "link";
    int32_t w = 0, h = 0;
    button.GetContentSize(w, h);
    EXPECT_EQ(w, button.StyleScaleX(32));
    EXPECT_EQ(h, button.StyleScaleY(16));
}

TEST_F(ColorControlsTest, FieldBitmapsFollowTheModeExactly) {
    ZColorEditorField field(window, ZString("field"));
    int32_t w = 0, h = 0;
    field.GetContentSize(w, h);
    EXPECT_EQ(w, 312);
    EXPECT_EQ(h, 256);
    field.SetColor(ZColor(200, 40, 90, 255));
    uint8_t hue, sat, val;
    ZColor(200, 40, 90, 255).GetHSV(hue, sat, val);
    // The colour is set once, before the loop, so each SetMode must render both bitmaps again from
    // the stored components.
    for (int32_t mode = 0; mode < 3; ++mode) {
        field.SetMode(mode);
        for (int32_t y : {0, 1, 77, 128, 254, 255})
            for (int32_t x : {0, 3, 100, 200, 255}) {
                // Rows run downwards but the vertical component grows upwards: in mode 0, x 100
                // and y 77 stand for saturation 100 and value 178.
                const uint8_t X = uint8_t(x), Up = uint8_t(255 - y);
                const ZColor want = mode == 0   ? Hsv(hue, X, Up)
                                    : mode == 1 ? Hsv(X, sat, Up)
                                                : Hsv(X, Up, val);
                ASSERT_EQ(Argb(field.square.GetRow(y)[x]), Argb(want)) << mode << " " << x << "," << y;
            }
        // The bar is flipped the same way, with component 0 in row 255. Columns 0 and 23 are its
        // outer edges, so a row has to be one colour across.
        for (int32_t i : {0, 1, 100, 255}) {
            const uint8_t I = uint8_t(i);
            const ZColor want = mode == 0   ? Hsv(I, 255, 255)
                                : mode == 1 ? Hsv(hue, I, val)
                                            : Hsv(hue, sat, I);
            for (int32_t x : {0, 23})
                ASSERT_EQ(Argb(field.bar.GetRow(255 - i)[x]), Argb(want)) << mode << " " << i;
        }
    }
    // The loop left mode 2 in force, which is what must survive.
    field.SetMode(7);
    EXPECT_EQ(field.GetMode(), 2) << "a mode outside 0..2 is ignored";
}

// Black has no hue or saturation of its own and a grey has no hue, so the field keeps the earlier
// ones. Without that, dragging the value down to 0 and up again would lose the colour. The order
// matters: the grey comes after black and must still find the first colour's hue.
TEST_F(ColorControlsTest, BlackKeepsHueAndSaturationAGreyKeepsTheHue) {
    ZColorEditorField field(window, ZString("field"));
    field.SetColor(ZColor(0, 200, 100, 255));
    const uint8_t hue = field.hue, sat = field.saturation;
    field.SetColor(ZColor(0, 0, 0, 255));
    EXPECT_EQ(field.value, 0);
    EXPECT_EQ(field.hue, hue);
    EXPECT_EQ(field.saturation, sat);
    field.SetColor(ZColor(90, 90, 90, 255));
    EXPECT_EQ(field.value, 90);
    EXPECT_EQ(field.saturation, 0);
    EXPECT_EQ(field.hue, hue);
    EXPECT_EQ(Argb(field.GetColor()), 0xFF5A5A5Au);
}

TEST_F(ColorControlsTest, TheMarkerIsBlackOnLightAndWhiteOnDark) {
    // The weights sum to 65535, so a grey of 128 falls just short and 129 is light.
    EXPECT_FALSE(ZColorEditorField::IsLight(ZColor(128, 128, 128, 255)));
    EXPECT_TRUE(ZColorEditorField::IsLight(ZColor(129, 129, 129, 255)));
    EXPECT_FALSE(ZColorEditorField::IsLight(ZColor(0, 0, 255, 255))) << "blue weighs little";
    struct Case {
        ZColor color;
        uint32_t marker;
    } cases[] = {{ZColor(250, 250, 250, 255), 0xFF000000}, {ZColor(20, 10, 30, 255), 0xFFFFFFFF}};
    for (const Case& c : cases) {
        ZColorEditorField field(window, ZString("field"));
        Put(field, 0, 0, 312, 256);
        field.contentRect = {0, 0, 311, 255};
        field.SetColor(c.color);
        ZBitmap target;
        target.SetSize(312, 256);
        ZDrawerUsingStyle drawer(&field, &style, &target);
        // The opaque black ground makes the later pixel checks possible: a tick blended over it
        // gives channel * alpha / 255, and an untouched pixel stays 0xFF000000.
        drawer.FillRectangle(ZRect{0, 0, 311, 255}, ZColor(0, 0, 0, 255), ZColorOp::Copy);
        field.PaintContent(drawer);
        const ZColor tick = drawer.GetColor(1);
        // Mode 0: the marker is a circle of radius 4 around (saturation, 255 - value).
        const int32_t x = field.saturation, y = 255 - field.value;
        // Near the left edge the circle is cut off, so its right side is probed instead. The light
        // grey has saturation 0, so x - 4 would be -4 and column 4 is read.
        const int32_t left = x - 4 >= 0 ? x - 4 : x + 4;
        // The marker is black or white, so one channel is enough to tell them apart.
        EXPECT_NEAR(target.GetRow(y)[left].g, c.marker & 0xFF, 1) << "marker of " << Argb(c.color);
        EXPECT_EQ(Argb(target.GetRow(y)[x]), Argb(field.square.GetRow(y)[x]))
            << "the centre shows the square";
        // The bar is copied beside the square, and its ticks are in colour 1.
        EXPECT_EQ(Argb(target.GetRow(10)[ZColorEditorField::BarLeft + 5]), Argb(field.bar.GetRow(10)[5]));
        const int32_t tickRow = 255 - field.hue;
        // These are the first and last columns of two ticks, each 8 pixels wide, on either side of
        // the 24 pixel bar. The row above must still be black.
        for (int32_t x : {ZColorEditorField::BarLeft - 8, ZColorEditorField::BarLeft - 1,
                          ZColorEditorField::BarLeft + 24, ZColorEditorField::BarLeft + 31}) {
            EXPECT_NEAR(target.GetRow(tickRow)[x].b, tick.b * tick.a / 255, 2) << x;
            EXPECT_EQ(Argb(target.GetRow(tickRow - 1)[x]), 0xFF000000u) << x;
        }
    }
}

// Text order is red, green, blue, then optional alpha, while the expected numbers have alpha
// first: ff800040 becomes 0x40FF8000. Six digits mean opaque. Blanks around the digits are
// accepted, but a sign is not, although "-F8000" also has six characters.
TEST(ColorClipboard, OnlySixOrEightHexDigitsInAColourItemAreAColour) {
    struct Case {
        const char* data;
        bool ok;
        uint32_t color;
    } cases[] = {
        {"<ZColor>FF8000</ZColor>", true, 0xFFFF8000},
        {"<ZColor>ff800040</ZColor>", true, 0x40FF8000},
        {"<ZColor> 102030 </ZColor>", true, 0xFF102030},
        {"<ZColor>FF80</ZColor>", false, 0},
        {"<ZColor>FF80001</ZColor>", false, 0},
        {"<ZColor>GG8000</ZColor>", false, 0},
        {"<ZColor>-F8000</ZColor>", false, 0},
        {"<Other>FF8000</Other>", false, 0},
        {"FF8000", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        ZColor color(1, 2, 3, 4);
        const bool ok = ZColorClipboard::ParseData(reinterpret_cast<const uint8_t*>(c.data),
                                                   int32_t(std::strlen(c.data)), color);
        EXPECT_EQ(ok, c.ok) << c.data;
        EXPECT_EQ(Argb(color), c.ok ? c.color : 0x04010203u) << c.data << ": a refusal leaves the colour";
    }
    // Only the first 64 bytes are read: a valid item behind a long blank run is not seen.
    std::string longer = "<ZColor>" + std::string(60, ' ') + "FF8000</ZColor>";
    ZColor color(1, 2, 3, 4);
    // The opening tag takes 8 bytes and the blanks 60, so the digits start at byte 68, past the
    // limit.
    EXPECT_FALSE(ZColorClipboard::ParseData(reinterpret_cast<const uint8_t*>(longer.data()),
                                            int32_t(longer.size()), color));
    EXPECT_EQ(Argb(color), 0x04010203u);
    EXPECT_EQ(StmlUtf8(ZColorClipboard::ToText(ZColor(0x80FF1020))), "<ZColor>FF102080</ZColor>");
}

TEST(ColorClipboard, CopyThenPasteRoundTripsThroughTheRegisteredFormat) {
    EXPECT_EQ(ZColorClipboard::GetFormat(), ZClipboard::RegisterFormat(ZString("OrvanelColor")));
    ASSERT_TRUE(ZColorClipboard::Copy(ZColor(0x40A0B0C0)));
    ZColor pasted;
    ASSERT_TRUE(ZColorClipboard::Paste(pasted));
    EXPECT_EQ(Argb(pasted), 0x40A0B0C0u);
    // Plain text on the clipboard is not a colour: the colour stays.
    ZBuffer text = ZString("hello").ToUTF8();
    // The text is stored under the colour format itself, so the paste finds data and must refuse
    // it for its content.
    ZClipboard::SetData(ZColorClipboard::GetFormat(), text);
    EXPECT_FALSE(ZColorClipboard::Paste(pasted));
    EXPECT_EQ(Argb(pasted), 0x40A0B0C0u);
}

} // namespace
