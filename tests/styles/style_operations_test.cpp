// The style's run-time answers: colours by state and inversion, the inversion chain, scaling,
// and the frame and caption geometry of windows and controls.

#include <gtest/gtest.h>

#include <memory>

#include "gui/ZControl.h"
#include "gui/control/ZStyleControlFlags.h"
#include "styles/ZTexturedStyle.h"
#include "tests/styles/StyleKit.h"

using namespace stylekit;

namespace {

// The tests load a textured style from a definition, then ask it about bare ZControl objects whose
// type, flags, caption and size are set by hand. The colour cases vary only the text and shape
// colours and the alpha factors in this element. Its other colours are fixed, so green is 90 (5A)
// in every case. The geometry tests share GeometryStyle, which writes known frames and captions
// into the loaded style, so each expected rectangle can be worked out from a few small numbers.
std::string ColorsWith(const std::string& text, const std::string& shape, const std::string& alphas) {
    return "<colors text=\"" + text + "\" shape=\"" + shape +
           "\" highlight=\"FFFF00\" light=\"FFFFFF\" dark=\"202020\" red=\"FF0000\" green=\"005A00\" "
           "blue=\"0000FF\" " +
           alphas + "/>";
}

struct ColorCase {
    const char* name;
    std::string text;  // the "text" colour
    std::string shape; // the "shape" colour (RRGGBBAA)
    std::string alphas;
    int32_t index;
    bool withControl;
    // Bit 1 is the enabled state: a state without it counts as disabled. 2 is focused, 4
    // highlighted and 8 clicked, so a state of 2 alone takes both the disabled and the focused
    // factor.
    uint8_t state;
    uint32_t flags; // the control's style flags
    ZColor expected;
};

} // namespace

// A shape alpha of C8 is 200, so the factors give 200 x 0.5 x 0.5 = 50 and 200 x 3 = 600, held to
// 255. The accents shift with the text's brightness: green 90 over white text rises by a third of
// its distance to 255 (165 / 3 = 55) to 145, and over black text falls by a third to 60. Inversion
// counts black text as light, which is why red stays 255 rather than dropping to 170.
TEST(StyleOperations, ControlColours) {
    const std::string half = "disabledalpha=\"0.5\" focusedalpha=\"0.5\" highlightedalpha=\"3\"";
    const ColorCase cases[] = {
        {"plain colour without a control", "000000", "808080C8", half, 1, false, 0, 0,
         ZColor(128, 128, 128, 200)},
        {"disabled and focused: 0.5 x 0.5 x 200", "000000", "808080C8", half, 1, true, 2, 0,
         ZColor(128, 128, 128, 50)},
        {"highlighted factor above 1 clamps to 255", "000000", "808080C8", half, 1, true, 1 | 4, 0,
         ZColor(128, 128, 128, 255)},
        {"negative factor gives 0", "000000", "808080C8", "clickedalpha=\"-1\"", 1, true, 1 | 8, 0,
         ZColor(128, 128, 128, 0)},
        {"inverted shape of value 40 becomes 215", "000000", "282828", "", 1, true, 1, ZStyleFlagInverted,
         ZColor(215, 215, 215, 255)},
        {"temporary inversion undoes the inversion", "000000", "282828", "", 1, true, 1,
         ZStyleFlagInverted | ZStyleFlagTemporaryInvert, ZColor(40, 40, 40, 255)},
        {"temporary inversion alone inverts", "000000", "282828", "", 1, true, 1, ZStyleFlagTemporaryInvert,
         ZColor(215, 215, 215, 255)},
        {"inverted red 255 with text 0 stays 255", "000000", "808080", "", 5, true, 1, ZStyleFlagInverted,
         ZColor(255, 0, 0, 255)},
        {"green 90 with text 255 becomes 145", "FFFFFF", "808080", "", 6, true, 1, 0, ZColor(0, 145, 0, 255)},
        {"green 90 with text 0: two thirds", "000000", "808080", "", 6, true, 1, 0, ZColor(0, 60, 0, 255)},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Definition d = Textured();
        d.colors = ColorsWith(c.text, c.shape, c.alphas);
        ZTexturedStyle style;
        LoadStyle(style, d);
        ZControl control;
        // The flags are set directly and the control is never placed, so the result depends on
        // these bits and not on any content rendering.
        ZSetStyleFlags(&control, c.flags, true);
        ZColor color;
        // With no control the state plays no part: the first case passes 0, which would mean
        // disabled, yet its alpha stays 200 instead of 100.
        style.GetControlColor(color, c.index, c.withControl ? &control : nullptr, c.state);
        EXPECT_EQ(color.GetValue(), c.expected.GetValue());
    }
}

TEST(StyleOperations, InversionChainAndShadowAlpha) {
    Definition d = Textured();
    // Appended, so that the children Textured() supplies stay in the definition.
    d.children += "<contentrendering><window invert=\"0\"/><panel invert=\"1\" textshadowalpha=\"40\"/>"
                  "</contentrendering>";
    ZTexturedStyle style;
    LoadStyle(style, d);

    ZControl window;
    window.controlType = ZControlTypeWindow;
    auto* panel = new ZControl(&window, "panel");
    panel->controlType = ZControlTypePanel;
    auto* inPanel = new ZControl(panel, "button");
    inPanel->controlType = ZControlTypeButton;
    auto* inWindow = new ZControl(&window, "button");
    inWindow->controlType = ZControlTypeButton;
    ZControl alone;
    alone.controlType = ZControlTypeButton;

    // The buttons have no invert setting of their own here, so each takes the answer of the
    // nearest parent that has one: the panel's 1 for inPanel, the window's 0 for inWindow.
    for (ZControl* c : {&window, panel, inPanel, inWindow, &alone})
        style.OnControlPlaced(c);
    EXPECT_FALSE(ZHasStyleFlag(&window, ZStyleFlagInverted));
    EXPECT_TRUE(ZHasStyleFlag(panel, ZStyleFlagInverted));
    EXPECT_TRUE(ZHasStyleFlag(inPanel, ZStyleFlagInverted));
    EXPECT_FALSE(ZHasStyleFlag(inWindow, ZStyleFlagInverted));
    EXPECT_FALSE(ZHasStyleFlag(&alone, ZStyleFlagInverted)); // the chain ends without an answer

    // Placing again after the panel's rendering changed clears the flag, keeping other bits.
    ZSetStyleFlags(inPanel, ZStyleFlagMetricFrame, true);
    inPanel->controlType = ZControlTypeButton;
    // The panel itself is not placed again and still carries its inverted flag. The button must
    // lose its own all the same, which shows that the chain goes by the parents' control types and
    // not by their flags.
    panel->controlType = ZControlTypeControl;
    style.OnControlPlaced(inPanel);
    EXPECT_EQ(ZGetStyleFlags(inPanel), uint32_t(ZStyleFlagMetricFrame));

    EXPECT_EQ(style.GetTextShadowAlpha(&window), 100); // the default
    EXPECT_EQ(style.GetTextShadowAlpha(panel), 100);   // now a "control"
    // The shadow alpha is looked up by the current type on each call, so changing the type back is
    // enough, without placing the panel again.
    panel->controlType = ZControlTypePanel;
    EXPECT_EQ(style.GetTextShadowAlpha(panel), 40);
}

TEST(StyleOperations, ScalingTruncatesTowardZero) {
    ZTexturedStyle style;
    LoadStyle(style, Textured(TexturedItems(), "ResizeX=\"1.5\" ResizeY=\"2\""));
    EXPECT_EQ(style.ScaleX(15), 22);
    // -3 x 1.5 is -4.5: rounding down would give -5, cutting the fraction gives -4.
    EXPECT_EQ(style.ScaleX(-3), -4);
    EXPECT_EQ(style.ScaleY(7), 14);
    ZStyle& base = style;
    EXPECT_EQ(base.ScaleX(15), 22); // through the interface the controls use
    ZControl button;
    ZCursor* last = style.GetCursor(ZStdCursorCount - 1, nullptr, 0);
    EXPECT_NE(last, nullptr);
    EXPECT_EQ(style.GetCursor(ZStdCursorCount - 1, &button, 8), last); // control and state play no part
}

// --- Geometry ---

namespace {

// A textured style whose window has borders 6 x 6 and a normal caption 22 high with a top border
// of 4, whose panel's caption is 19 high over borders 6, and whose metric frame is 3 x 3.
struct GeometryStyle {
    // Frames and captions are written after the load, over whatever it left there. A content frame
    // holds the horizontal and vertical border, then an x and y offset, which only the rotator
    // uses here.
    GeometryStyle() {
        Definition d = Textured(TexturedItems(), "windowbordersizex=\"3\" windowbordersizey=\"3\"");
        d.sizes = "<defaultcontrolsizes buttonx=\"40\" buttony=\"5\"/><minimalcontrolsizes buttonx=\"12\" "
                  "buttony=\"12\"/>";
        LoadStyle(style, d);
        style.contentFrames[ZControlTypeWindow] = {6, 6, 0, 0};
        style.contentFrames[ZControlTypePanel] = {6, 6, 0, 0};
        style.contentFrames[ZControlTypeButton] = {7, 7, 0, 0};
        style.contentFrames[ZControlTypeRotator] = {5, 5, 2, 3};
        // Entry 1 serves controls whose captionType is 2; a captionType of 0 means no caption.
        style.window.captions[1].captionHeight = 22;
        style.window.captions[1].topBorder = 4;
        style.panel.captions[1].captionHeight = 19;
        style.panel.captions[1].topBorder = 4;
        style.edit.captions[1].captionHeight = 15;
    }
    ZTexturedStyle style;
};

ZRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) {
    return ZRect{l, t, r, b};
}

// Compares edge by edge, so a failure names the side that is off.
void ExpectRect(const ZRect& r, const ZRect& e) {
    EXPECT_EQ(r.left, e.left);
    EXPECT_EQ(r.top, e.top);
    EXPECT_EQ(r.right, e.right);
    EXPECT_EQ(r.bottom, e.bottom);
}

} // namespace

TEST(StyleGeometry, WindowRectanglesCaptionAndFrame) {
    GeometryStyle g;
    ZControl window;
    window.controlType = ZControlTypeWindow;
    window.captionType = 2;
    window.sizeX = 300;
    window.sizeY = 200;
    ZRect content, client;

    g.style.GetClientRect(&window, content, client);
    // Right and bottom are the last pixels inside: 300 - 6 - 1 = 293 and 200 - 6 - 1 = 193. The
    // top is the caption's 22 plus its top border of 4.
    ExpectRect(content, Rect(6, 26, 293, 193));
    ExpectRect(client, Rect(6, 26, 293, 193));

    // The caption bar's top border goes with the element's frame.
    ZSetStyleFlags(&window, ZStyleFlagMetricFrame, true);
    g.style.GetClientRect(&window, content, client);
    // The 3 x 3 metric frame replaces the 6 x 6 one, and the top border of 4 drops out: the top is
    // 22 and the right edge 300 - 3 - 1 = 296.
    ExpectRect(content, Rect(3, 22, 296, 196));
    ExpectRect(client, Rect(3, 22, 296, 196));
    ZSetStyleFlags(&window, ZStyleFlagMetricFrame, false);

    // Collapsed with 0 x 28: the zero width keeps the normal width, the client area is empty.
    window.collapsed = true;
    window.collapsedSizeY = 28;
    g.style.GetClientRect(&window, content, client);
    // The bottom is 28 - 6 - 1 = 21, above the top of 26. An empty area is thus a rectangle with
    // crossed edges, not one set to zero.
    ExpectRect(client, Rect(6, 26, 293, 21));
    window.collapsed = false;

    // The caption bar is 26 high with its top border, whatever the metric frame says.
    ZSetStyleFlags(&window, ZStyleFlagMetricFrame, true);
    // Only y decides: x = 1000 lies far outside the 300 wide window and still counts as on the
    // caption.
    EXPECT_TRUE(g.style.IsOnCaption(&window, 1000, 25));
    EXPECT_FALSE(g.style.IsOnCaption(&window, 0, 26));
    ZSetStyleFlags(&window, ZStyleFlagMetricFrame, false);
    window.captionType = 0; // without a caption: the top border
    EXPECT_TRUE(g.style.IsOnCaption(&window, 0, 5));
    EXPECT_FALSE(g.style.IsOnCaption(&window, 0, 6));

    int32_t w, h;
    window.captionType = 2;
    g.style.GetFramedSize(&window, 100, 50, w, h, 0);
    EXPECT_EQ(w, 112);
    EXPECT_EQ(h, 50 + 26 + 6);
    window.captionType = 0;
    g.style.GetFramedSize(&window, 100, 50, w, h, 1);
    EXPECT_EQ(h, 62);
    // With captionType 0 only the two borders count, so the two calls are each other's inverse:
    // 100 + 6 + 6 = 112 and back.
    EXPECT_EQ(g.style.ClientToSize(&window, 0, 100), 112);
    EXPECT_EQ(g.style.SizeToClient(&window, 1, 112), 100);
}

TEST(StyleGeometry, CollapsedMinimalAndDefaultSizes) {
    GeometryStyle g;
    // Both sizes are written, also the width the collapsed control keeps (0).
    auto collapsed = [&g](ZControl* c) {
        // Starts from values no answer can have, so an output left unwritten shows up as -99.
        ZPoint size{-99, -99};
        g.style.GetCollapsedSize(c, size.x, size.y);
        return size;
    };
    ZControl panel;
    panel.controlType = ZControlTypePanel;
    panel.captionType = 2;
    ZPoint size = collapsed(&panel); // the caption's height, its top border left out
    EXPECT_EQ(size.x, 0);
    // 25 is the caption's 19 plus one border of 6. Without a caption the two borders remain, 6 + 6
    // = 12.
    EXPECT_EQ(size.y, 25);
    panel.captionType = 0;
    EXPECT_EQ(collapsed(&panel).y, 12);

    // A captioned switcher takes the edit's caption for its collapsed size, not for its client.
    ZControl switcher;
    switcher.controlType = ZControlTypeSwitcher;
    switcher.captionType = 2;
    switcher.sizeX = 50;
    switcher.sizeY = 40;
    EXPECT_EQ(g.style.GetCaptionBarHeight(ZControlTypeSwitcher, 2, false), 0);
    EXPECT_EQ(collapsed(&switcher).y, 15);
    ZRect content, client;
    g.style.GetClientRect(&switcher, content, client);
    EXPECT_EQ(client.top, 0);

    ZControl button;
    button.controlType = ZControlTypeButton;
    int32_t w, h;
    g.style.GetMinimalSize(&button, w, h);
    // The minimal size is given without the frame: 12 - 7 - 7 = -2, and it is not raised to 0.
    EXPECT_EQ(w, -2);
    EXPECT_EQ(h, -2);
    size = g.style.GetDefaultSize(&button);
    EXPECT_EQ(size.x, 40);
    // The default height of 5 is raised to the configured minimum of 12, frame included, not
    // compared with the -2 above.
    EXPECT_EQ(size.y, 12); // never below the minimal size
    // The count lies one past the last control type; both size functions must answer 0 x 0 for it.
    button.controlType = ZControlTypeCount;
    g.style.GetMinimalSize(&button, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    size = g.style.GetDefaultSize(&button);
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 0);
}

TEST(StyleGeometry, RotatorIsWholeAreaShiftedByItsOffset) {
    GeometryStyle g;
    ZControl rotator;
    rotator.controlType = ZControlTypeRotator;
    rotator.sizeX = 40;
    rotator.sizeY = 30;
    ZRect content, client;
    g.style.GetClientRect(&rotator, content, client);
    // The borders of 5 are ignored: the full area 0..39 by 0..29 moves by the offset (2, 3).
    ExpectRect(content, Rect(2, 3, 41, 32));
    ExpectRect(client, Rect(2, 3, 41, 32));

    ZControl inside;
    inside.visibleRect = Rect(2, 2, 10, 10);
    // The right edge belongs to the visible area: x = 10 is inside and 11 is not.
    EXPECT_TRUE(g.style.IsInsideVisibleArea(&inside, 10, 2));
    EXPECT_FALSE(g.style.IsInsideVisibleArea(&inside, 11, 5));
}
