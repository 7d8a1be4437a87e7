// Textured elements: the records read from element items, the inheritance of their parameters,
// the fill and operation names, and the picture and colour adjustments made while loading.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ZException.h"
#include "io/ZXmlItem.h"
#include "styles/ZTexturedStyle.h"
#include "tests/styles/StyleKit.h"

namespace {

using namespace stylekit;

// Counts the pictures handed to the bitmap update.
class CountingStyle : public ZTexturedStyle {
public:
    // Counts calls on this object from whatever source, so a test has to set it back to 0 after
    // the style is loaded and before it reads the element it wants to measure.
    int32_t updates = 0;

protected:
    void UpdateBitmap(ZBitmap& bitmap) override {
        // The base call still does the real work, so the pixels checked are those a plain
        // ZTexturedStyle would give.
        ++updates;
        ZTexturedStyle::UpdateBitmap(bitmap);
    }
};

// A textured style with pictures "pic" (4 x 3), "pic2" (6 x 5), "grey" (2 x 1, 100 grey) and
// "two" (2 x 1: pixel 0 at 200, 100, 50, pixel 1 at 250, 250, 250), and the main colours given.
void LoadTestStyle(ZTexturedStyle& style, const std::string& mainColors) {
    // The resource names given below are the ids that image items use to find their pictures.
    Definition d = Textured(TexturedItems(), mainColors);
    d.resources.push_back({"pic", Tga(4, 3, 200, 100, 50, 255)});
    d.resources.push_back({"pic2", Tga(6, 5, 10, 20, 30, 255)});
    d.resources.push_back({"grey", Tga(2, 1, 100, 100, 100, 200)});
    // Tga fills a picture with one colour, so a picture with two different pixels starts as a
    // blank one and has its pixel bytes overwritten.
    std::string two = Tga(2, 1, 0, 0, 0, 0);
    // The pixel data begins at byte 18, after the fixed TGA header, and holds four bytes per pixel
    // in the order blue, green, red, alpha: 50, 100, 200, 255 is read back as ZColor(200, 100, 50,
    // 255). Exactly 8 bytes replace 8, so the length of the file stays the same.
    two.replace(
        18, 8,
        std::string{char(50), char(100), char(200), char(255), char(250), char(250), char(250), char(128)});
    d.resources.push_back({"two", two});
    LoadStyle(style, d);
}

// Each value is red, green, blue, alpha in hex. The digit in the name is the index that
// changecolortomain0 to changecolortomain3 refer to.
const std::string Mains = "maincolor0=\"00FF00FF\" maincolor1=\"FF0000FF\" maincolor2=\"00000000\" "
                          "maincolor3=\"0000FFFF\"";

// Parses one element item and loads it against the style, which supplies the pictures and main
// colours. Exceptions pass through to the caller, and the Errors test depends on that.
ZTexturedElement ReadElement(ZTexturedStyle& style, const std::string& xml) {
    ZXmlItem item;
    ParseItem(item, xml);
    ZTexturedElement element;
    ZTexturedStyle::LoadElement(element, item, style);
    return element;
}

// Does no range check: x and y have to lie inside the picture.
ZColor Pixel(const ZBitmap& bitmap, int32_t x, int32_t y) {
    return bitmap.GetRow(y)[x];
}

// One row of the table: the item text to load and the checks to run on the resulting element.
struct ElementCase {
    const char* name;
    std::string xml;
    // Returns void, as the ASSERT macros require. A failed ASSERT leaves only that row's function,
    // so the rows after it still run.
    std::function<void(const ZTexturedElement&)> check;
};

TEST(TexturedElements, ReadAndInherit) {
    ZTexturedStyle style;
    LoadTestStyle(style, Mains);
    // The rows share one loaded style but each gets a freshly read element, so they don't depend
    // on their order.
    const ElementCase cases[] = {
        {"a normal state with one picture", El("e", "", "<normal><image id=\"pic\"/></normal>"),
         [](const ZTexturedElement& e) {
             const ZTexturedState& normal = e.states[ZTexturedNormal];
             EXPECT_EQ(normal.defined, 1);
             // An ASSERT, because images[0] is dereferenced below and must exist.
             ASSERT_EQ(normal.images.size(), 1u);
             EXPECT_EQ(normal.draw.width, 4);
             EXPECT_EQ(normal.draw.height, 3);
             // Starting at 1 skips the normal state, which has index 0.
             for (int32_t s = 1; s < ZTexturedStateCount; ++s) {
                 EXPECT_EQ(e.states[s].defined, 0) << s;
                 EXPECT_TRUE(e.states[s].images.empty()) << s;
             }
             for (uint8_t alpha : e.stateAlpha)
                 EXPECT_EQ(alpha, 255);
             EXPECT_EQ(e.borderX + e.borderY + e.contentOffsetX + e.contentOffsetY, 0);
             // The start values.
             EXPECT_EQ(normal.draw.op, ZColorOp::Alphablend);
             EXPECT_EQ(normal.draw.alpha, 255);
             EXPECT_EQ(normal.draw.gradient, 16);
             EXPECT_EQ(normal.draw.color, ZColor(0, 0, 0, 0));
             EXPECT_EQ(normal.images[0]->fill.colorizeWithSaturation, 1);
             EXPECT_EQ(normal.images[0]->fill.hFill, ZBitmapFill::Stretch);
         }},
        {"a state without pictures has no first picture size",
         El("e", "", "<normal width=\"7\" height=\"3\"/>"),
         [](const ZTexturedElement& e) {
             // The width 7 and height 3 set on the state are not used here: this size comes from a
             // picture, and without one it is 0.
             EXPECT_EQ(e.GetFirstImageSize().x, 0);
             EXPECT_EQ(e.GetFirstImageSize().y, 0);
         }},
        {"an element operation reaches every state; a state's own stays its own",
         El("e", "op=\"Add\"", "<normal/><focused op=\"Copy\"/><hl/>"),
         [](const ZTexturedElement& e) {
             EXPECT_EQ(e.states[ZTexturedNormal].draw.op, ZColorOp::Add);
             EXPECT_EQ(e.states[ZTexturedFocused].draw.op, ZColorOp::Copy);
             EXPECT_EQ(e.states[ZTexturedHighlighted].draw.op, ZColorOp::Add);
         }},
        {"a state starts from the element's values, not the normal state's",
         El("e", "alpha=\"7\"",
            "<normal alpha=\"9\" hfill=\"Pattern\"><image id=\"pic\"/></normal>"
            "<clicked><image id=\"pic\"/></clicked>"),
         [](const ZTexturedElement& e) {
             EXPECT_EQ(e.states[ZTexturedNormal].draw.alpha, 9);
             // The element's 7 reaches the clicked state although the normal state, read from the
             // same element, has set 9 for itself.
             EXPECT_EQ(e.states[ZTexturedClicked].draw.alpha, 7);
             // A fill set on a state passes on to that state's images, here to an image item that
             // has no hfill of its own.
             EXPECT_EQ(e.states[ZTexturedNormal].images[0]->fill.hFill, ZBitmapFill::Pattern);
             EXPECT_EQ(e.states[ZTexturedClicked].images[0]->fill.hFill, ZBitmapFill::Stretch);
         }},
        {"a weight on the element reaches every image below unless one sets its own",
         El("e", "changecolortomain1=\"200\"",
            "<normal><image id=\"pic\"/><image id=\"pic\" changecolortomain1=\"0\"/></normal>"
            "<disabled><image id=\"pic\"/></disabled>"),
         [](const ZTexturedElement& e) {
             const auto& normal = e.states[ZTexturedNormal].images;
             // The weight passes through two levels, from the element to the state and from the
             // state to the image.
             EXPECT_EQ(normal[0]->fill.changeColorToMain[1], 200);
             EXPECT_EQ(e.states[ZTexturedDisabled].images[0]->fill.changeColorToMain[1], 200);
             EXPECT_NE(Pixel(normal[0]->bitmap, 0, 0), ZColor(200, 100, 50, 255)); // tinted
             EXPECT_EQ(Pixel(normal[1]->bitmap, 0, 0), ZColor(200, 100, 50, 255)); // its own 0
         }},
        {"corners widen the minimal size",
         El("e", "",
            "<normal><image id=\"pic\" hcorner=\"5\" vcorner=\"2\" minh=\"9\"/>"
            "<image id=\"pic\" hcorner=\"2000000000\"/></normal>"),
         [](const ZTexturedElement& e) {
             // Two corners of 5 and one pixel between them: 2 x 5 + 1 = 11. The vertical corners
             // need only 2 x 2 + 1 = 5, so the larger minh of 9 stands.
             EXPECT_EQ(e.states[ZTexturedNormal].images[0]->fill.minWidth, 11);
             EXPECT_EQ(e.states[ZTexturedNormal].images[0]->fill.minHeight, 9);
             // Corners past the screens' order are kept to it.
             EXPECT_EQ(e.states[ZTexturedNormal].images[1]->fill.minWidth, 2 * 16384 + 1);
         }},
        {"two pictures in order, the size the first one's",
         El("e", "", "<normal><image id=\"pic2\"/><image id=\"pic\"/></normal>"),
         [](const ZTexturedElement& e) {
             const ZTexturedState& normal = e.states[ZTexturedNormal];
             ASSERT_EQ(normal.images.size(), 2u);
             EXPECT_EQ(normal.images[1]->bitmap.GetWidth(), 4);
             EXPECT_EQ(normal.draw.width, 6);
             EXPECT_EQ(normal.draw.height, 5);
             EXPECT_EQ(e.GetFirstImageSize().x, 6);
             EXPECT_EQ(e.GetMinimalSize().x, 4); // the last picture's
         }},
        {"a picture id that names nothing", El("e", "", "<normal><image id=\"nothing\"/></normal>"),
         [](const ZTexturedElement& e) {
             // An unknown id is not an error: the image entry is still made, with a single
             // transparent pixel. A missing id attribute does throw, as the Errors test shows.
             const ZBitmap& b = e.states[ZTexturedNormal].images[0]->bitmap;
             EXPECT_EQ(b.GetWidth(), 1);
             EXPECT_EQ(b.GetHeight(), 1);
             EXPECT_EQ(Pixel(b, 0, 0).a, 0);
         }},
        {"state alphas without their states, the content frame and the low bytes",
         El("e", "Disabledalpha=\"35\" HLalpha=\"300\" borderx=\"3\" contentoffsety=\"-2\""),
         [](const ZTexturedElement& e) {
             // The alpha is an attribute of the element itself, so it is read even though the
             // disabled state is not defined.
             EXPECT_EQ(e.stateAlpha[ZTexturedDisabled], 35);
             // Only the low byte is kept: 300 - 256 = 44.
             EXPECT_EQ(e.stateAlpha[ZTexturedHighlighted], 44);
             EXPECT_EQ(e.states[ZTexturedDisabled].defined, 0);
             EXPECT_EQ(e.borderX, 3);
             EXPECT_EQ(e.contentOffsetY, -2);
         }},
        {"names in any letter case; empty keys keep the inherited value",
         El("e", "hfill=\"vpattern\" op=\"darken\" color=\"11223344\"",
            "<normal hfill=\"\" op=\"\" color=\"\"><image id=\"pic\" vfill=\"PATTERN\"/></normal>"),
         [](const ZTexturedElement& e) {
             const ZTexturedState& normal = e.states[ZTexturedNormal];
             EXPECT_EQ(normal.draw.op, ZColorOp::Darken);
             EXPECT_EQ(normal.draw.color, ZColor(0x11, 0x22, 0x33, 0x44));
             // The element's vpattern survives the state's empty hfill and reaches the image,
             // while vfill, set on the image, is resolved separately.
             EXPECT_EQ(normal.images[0]->fill.hFill, ZBitmapFill::VPattern);
             EXPECT_EQ(normal.images[0]->fill.vFill, ZBitmapFill::Pattern);
         }},
        {"minimal size by corners",
         El("e", "",
            "<normal minimalsizebycorners=\"1\"><image id=\"pic\" minw=\"20\"/>"
            "<image id=\"pic\" minh=\"30\"/></normal>"),
         [](const ZTexturedElement& e) {
             // With this flag both pictures count: the width 20 comes from the first and the
             // height 30 from the second. Without it, the case with two pictures above got the
             // last one's size.
             EXPECT_EQ(e.GetMinimalSize().x, 20);
             EXPECT_EQ(e.GetMinimalSize().y, 30);
         }},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(ReadElement(style, c.xml));
    }
}

// Each message names the missing item or the rejected text, so a change of wording in the loader
// shows up here. The rows that call El with two arguments rely on its default content holding a
// normal state; the first row passes empty content to leave that state out.
TEST(TexturedElements, Errors) {
    ZTexturedStyle style;
    LoadTestStyle(style, Mains);
    const struct {
        std::string xml;
        const char* message;
    } cases[] = {
        {El("e", "", ""), "Could not find required subitem (normal)."},
        {El("e", "", "<normal><image/></normal>"), "Could not find required attribute (id)."},
        {El("e", "hfill=\"Tile\""), "Invalid ZBitmapFill identifier to parse (Tile)."},
        {El("e", "", "<normal/><focused fill=\"x\"/>"), "Invalid ZBitmapFill identifier to parse (x)."},
        {El("e", "", "<normal op=\"Blend\"/>"), "Invalid ZColorOp identifier to parse (Blend)."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Message([&] { ReadElement(style, c.xml); }), c.message) << c.xml;
    // Parsing an empty string gives Stretch, whereas an empty hfill on an item keeps the inherited
    // fill. Keeping it is therefore up to the code that reads the item, not to this function.
    EXPECT_EQ(ZParseBitmapFill(ZString("pattern")), ZBitmapFill::Pattern);
    EXPECT_EQ(ZParseBitmapFill(ZString("")), ZBitmapFill::Stretch);
    EXPECT_EQ(ZParseBitmapFill(ZString("stretch")), ZBitmapFill::Stretch);
}

TEST(TexturedElements, CopiesDuplicatePictures) {
    ZTexturedStyle style;
    LoadTestStyle(style, Mains);
    // Declared outside the block so that it outlives the element it is copied from.
    ZTexturedElement copy;
    {
        ZTexturedElement e = ReadElement(style, El("e", "", "<normal><image id=\"pic\"/></normal>"));
        copy = e;
        // The image pointers must differ: each element holds its own picture object.
        EXPECT_NE(copy.states[0].images[0].get(), e.states[0].images[0].get());
    }
    // The source element is gone by now, so this read succeeds only if the copy has its own
    // pixels. (3, 2) is the last pixel of the 4 x 3 picture.
    EXPECT_EQ(Pixel(copy.states[0].images[0]->bitmap, 3, 2), ZColor(200, 100, 50, 255));
}

// One row of the adjustment table: the attributes to apply, both resulting pixels and the number
// of bitmap updates expected.
struct AdjustCase {
    const char* name;
    std::string image; // attributes of the image item on picture "two"
    ZColor pixel0, pixel1;
    int32_t updates;
};

// Contrast 2 worked through for pixel 0: 200 gives 127 + 2 x 73 = 273, limited to 255; 100 gives
// 73; 50 gives -27, limited to 0. For a tint of weight 255, 200 becomes (200 x 255) >> 8 = 199.
// The pixels' own alpha stays as it was in each row.
TEST(TexturedElements, PictureAdjustmentsPerPixel) {
    // Main colour 0 green, 1 red, 3 blue; alpha 255 each.
    const AdjustCase cases[] = {
        {"untouched", "changecontrast=\"1\" changebrightness=\"0\"", ZColor(200, 100, 50, 255),
         ZColor(250, 250, 250, 128), 0},
        {"brightness 0.5 adds 127, limited", "changebrightness=\"0.5\"", ZColor(255, 227, 177, 255),
         ZColor(255, 255, 255, 128), 1},
        // K = 510: 127 + 2 (c - 127), D = 0.
        {"contrast 2", "changecontrast=\"2\"", ZColor(255, 73, 0, 255), ZColor(255, 255, 255, 128), 1},
        // The step runs: the pixel goes through hue, saturation and value and back unchanged in
        // saturation (the 0-255 scales round green by one).
        {"saturation 0.7 runs and keeps the saturation", "changesaturation=\"0.7\"", ZColor(200, 99, 50, 255),
         ZColor(250, 250, 250, 128), 0},
        {"saturation factor 0 greys, no update", "multiplysaturation=\"0\"", ZColor(200, 200, 200, 255),
         ZColor(250, 250, 250, 128), 0},
        // Weight 255 of an opaque colour: tint alpha (255 x 256) >> 8 = 255; the pixel becomes the
        // tint (green's hue and saturation at the pixel's largest byte), blended (x 255) >> 8.
        {"weight 255 gives the tint", "changecolortomain0=\"255\"", ZColor(0, 199, 0, 255),
         ZColor(0, 249, 0, 128), 1},
        {"weight 255 without the saturation keeps the pixel's",
         "changecolortomain1=\"255\" colorizewithsaturation=\"0\"", ZColor(199, 49, 49, 255),
         ZColor(249, 249, 249, 128), 1},
        {"weight 0 does nothing", "changecolortomain3=\"0\"", ZColor(200, 100, 50, 255),
         ZColor(250, 250, 250, 128), 0},
        // Green first, then blue on green's result: blue's hue (as the 0-255 hue scale gives it) at
        // green's value; in the other order the pixel would end green.
        {"weights 0 and 3 in order", "changecolortomain0=\"255\" changecolortomain3=\"255\"",
         ZColor(0, 1, 198, 255), ZColor(0, 1, 248, 128), 1},
    };
    for (const AdjustCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new style per row keeps the counter and the loaded pictures from carrying over.
        CountingStyle style;
        LoadTestStyle(style, Mains);
        // Drops any updates made while the style was loading, so that only those caused by the
        // element below are counted.
        style.updates = 0;
        ZTexturedElement e =
            ReadElement(style, El("e", "", "<normal><image id=\"two\" " + c.image + "/></normal>"));
        const ZBitmap& b = e.states[ZTexturedNormal].images[0]->bitmap;
        EXPECT_EQ(Pixel(b, 0, 0), c.pixel0);
        EXPECT_EQ(Pixel(b, 1, 0), c.pixel1);
        // Brightness, contrast and tint lead to an update, the saturation steps do not. The count
        // is per picture, not per weight: the row with two weights still expects 1.
        EXPECT_EQ(style.updates, c.updates);
    }
}

// Weights on a state tint its colours too, even where it has no picture. The tint alpha is (weight
// x (alpha + 1)) >> 8, so 255 with alpha 127 gives (255 x 128) >> 8 = 127.
TEST(TexturedElements, StateColoursFollowTheMainColours) {
    ZTexturedStyle style;
    // Main colour 2 is red at alpha 127: a weight of 255 gives a tint alpha of 127.
    LoadTestStyle(style, "maincolor0=\"00FF00FF\" maincolor2=\"FF00007F\"");
    // Both colours are set on the element and inherited by the four states, which differ only in
    // their weights.
    ZTexturedElement e = ReadElement(style, El("e", "color=\"808080FF\" rectanglecolor=\"20406080\"",
                                               "<normal changecolortomain0=\"255\"/><focused "
                                               "changecolortomain0=\"255\" colorizewithsaturation=\"0\"/>"
                                               "<hl changecolortomain2=\"255\"/><clicked/>"));
    // With saturation: green at the colour's largest byte; the alpha stays.
    EXPECT_EQ(e.states[ZTexturedNormal].draw.color, ZColor(0, 127, 0, 255));
    // The largest byte of 20406080 is 0x60 = 96, and (96 x 255) >> 8 = 95. The rectangle colour is
    // tinted by the same weight as the main one and keeps its alpha of 0x80.
    EXPECT_EQ(e.states[ZTexturedNormal].draw.rectangleColor, ZColor(0, 95, 0, 0x80));
    // Without: grey keeps saturation 0, so only the value stays.
    EXPECT_EQ(e.states[ZTexturedFocused].draw.color, ZColor(127, 127, 127, 255));
    // Half way toward red at the colour's value 128: (128 x 127 + 128 x 128) >> 8, (0 x 127 + 128 x 128)
    // >> 8.
    EXPECT_EQ(e.states[ZTexturedHighlighted].draw.color, ZColor(127, 64, 64, 255));
    // No weight, so the inherited colour stays exactly as given; the tints of the other states
    // have not touched it.
    EXPECT_EQ(e.states[ZTexturedClicked].draw.color, ZColor(128, 128, 128, 255));
}

} // namespace
