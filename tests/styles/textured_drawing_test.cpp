// Painting controls from textured elements, checked exactly: which state's picture and alpha a
// control gets, the fills, outlines and clips each control type asks of the drawer, and the
// geometry of trackers, dials, expanders and captions.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/ZCheckBox.h"
#include "controls/ZRotator.h"
#include "controls/ZTracker.h"
#include "core/ZArray.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "styles/ZTexturedStyle.h"
#include "tests/styles/StyleKit.h"

using namespace stylekit;

namespace {

// What reached the drawer, with the clip in force at the time.
struct Call {
    std::string what;
    ZRect rect;
    ZColor color;
    ZRect clip;
    const ZBitmap* bitmap = nullptr;
    uint8_t alpha = 0;
};

// A drawer over a plain bitmap (no system section: the software path) that records its calls
// and still draws them.
class RecordingDrawer : public ZDrawerToZBitmap {
public:
    RecordingDrawer() : ZDrawerToZBitmap(&target_), target_(200, 100) {
        for (int32_t y = 0; y < target_.GetHeight(); ++y)
            for (int32_t x = 0; x < target_.GetWidth(); ++x)
                target_.GetRow(y)[x] = ZColor(0, 0, 0, 0);
    }
    void FillRectangle(const ZRect& r, ZColor c, ZColorOp op) override {
        calls.push_back({"fill", r, c, GetClipRect()});
        ZDrawerToZBitmap::FillRectangle(r, c, op);
    }
    void Rectangle(const ZRect& r, ZColor c, ZColorOp op) override {
        calls.push_back({"frame", r, c, GetClipRect()});
        ZDrawerToZBitmap::Rectangle(r, c, op);
    }
    void FillRoundRectangle(const ZRect& r, int32_t radius, ZColor c, ZColorOp op) override {
        calls.push_back({"fillround", r, c, GetClipRect()});
    }
    void FillPolygon(const ZArray<ZPoint>& points, ZColor c, ZColorOp op) override {
        Call call{"polygon", {}, c, GetClipRect()};
        for (int32_t i = 0; i < points.GetCount(); ++i)
            polygon.push_back(points[i]);
        calls.push_back(call);
        ZDrawerToZBitmap::FillPolygon(points, c, op);
    }
    void StretchBlt(const ZRect& r, ZBitmap& b, const ZRect& s, uint8_t alpha, ZColorOp op) override {
        calls.push_back({"stretch", r, {}, GetClipRect(), &b, alpha});
    }
    void FillCircle(int32_t x, int32_t y, int32_t radius, ZColor c, ZColorOp) override {
        calls.push_back({"fillcircle", {x, y, radius, 0}, c, GetClipRect()});
    }
    void Circle(int32_t x, int32_t y, int32_t radius, ZColor c, ZColorOp) override {
        calls.push_back({"circle", {x, y, radius, 0}, c, GetClipRect()});
    }
    std::vector<const Call*> Fills() const {
        std::vector<const Call*> out;
        for (const Call& c : calls)
            if (c.what == "fill") out.push_back(&c);
        return out;
    }
    ZBitmap target_;
    std::vector<Call> calls;
    std::vector<ZPoint> polygon;
};

// A control in a fixed state.
template <class Base = ZControl>
class Stated : public Base {
public:
    uint8_t state = 1;
    uint8_t GetState() override { return state; }
};

std::string Rect(const ZRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A plain coloured state: no pictures, no gradient, no outline.
void Plain(ZTexturedElement& e, int32_t slot, ZColor color) {
    e.states[slot].defined = 1;
    e.states[slot].images.clear();
    e.states[slot].draw.color = color;
    e.states[slot].draw.gradient = 0;
    e.states[slot].draw.rectangleColor = ZColor(0, 0, 0, 0);
}

struct Style {
    Style() { LoadStyle(style, Textured()); }
    ZTexturedStyle style;
};

} // namespace

TEST(TexturedDrawing, StateImageAndAlphaChoice) {
    ZTexturedElement e;
    for (int32_t s = 0; s < ZTexturedStateCount; ++s)
        e.stateAlpha[s] = uint8_t(10 + s);
    struct Case {
        std::vector<int32_t> defined;
        uint8_t state;
        int32_t image;
        int32_t alphaSlot;
    };
    const Case cases[] = {
        // Only "normal": every state paints it, with its own alpha.
        {{}, 0, ZTexturedNormal, ZTexturedDisabled},
        {{}, 1 | 8 | 4, ZTexturedNormal, ZTexturedClickedHighlighted},
        {{}, 1 | 2, ZTexturedNormal, ZTexturedFocused},
        {{ZTexturedDisabled}, 0 | 8, ZTexturedDisabled, ZTexturedDisabled},
        // Focused and highlighted without "focusedhl": "focused"; with only "hl": "hl".
        {{ZTexturedFocused}, 1 | 2 | 4, ZTexturedFocused, ZTexturedFocusedHighlighted},
        {{ZTexturedHighlighted}, 1 | 2 | 4, ZTexturedHighlighted, ZTexturedFocusedHighlighted},
        {{ZTexturedFocusedHighlighted, ZTexturedFocused},
         1 | 2 | 4,
         ZTexturedFocusedHighlighted,
         ZTexturedFocusedHighlighted},
        // Clicked wins over focused; without a clicked state it falls through.
        {{ZTexturedClicked, ZTexturedFocused}, 1 | 2 | 8, ZTexturedClicked, ZTexturedClicked},
        {{ZTexturedClickedHighlighted, ZTexturedClicked},
         1 | 4 | 8,
         ZTexturedClickedHighlighted,
         ZTexturedClickedHighlighted},
        {{ZTexturedFocused}, 1 | 2 | 8, ZTexturedFocused, ZTexturedClicked},
        {{ZTexturedHighlighted}, 1 | 8 | 4, ZTexturedHighlighted, ZTexturedClickedHighlighted},
        {{ZTexturedHighlighted}, 1 | 4, ZTexturedHighlighted, ZTexturedHighlighted},
        {{ZTexturedHighlighted}, 1, ZTexturedNormal, ZTexturedNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        for (int32_t s = 1; s < ZTexturedStateCount; ++s)
            e.states[s].defined = 0;
        for (int32_t s : c.defined)
            e.states[s].defined = 1;
        EXPECT_EQ(ZTexturedStyle::ChooseStateImage(e, c.state), c.image);
        EXPECT_EQ(ZTexturedStyle::ChooseStateAlpha(e, c.state), 10 + c.alphaSlot);
    }
}

TEST(TexturedDrawing, ImageByMinimalSizeFillAlphaAndGradient) {
    ZTexturedState s;
    for (auto [w, h] : {std::pair{32, 16}, std::pair{0, 0}}) {
        auto image = std::make_unique<ZTexturedImage>();
        image->fill.minWidth = w;
        image->fill.minHeight = h;
        s.images.push_back(std::move(image));
    }
    EXPECT_EQ(ZTexturedStyle::ChooseImage(s, 20, 40), s.images[1].get());
    EXPECT_EQ(ZTexturedStyle::ChooseImage(s, 32, 16), s.images[0].get());
    s.images.pop_back();
    EXPECT_EQ(ZTexturedStyle::ChooseImage(s, 20, 40), nullptr);

    // The gradient's second colour: V + g up to 127, V - g above, V' on every channel at V = 0.
    struct Case {
        ZColor color;
        int32_t gradient;
        ZColor second;
    };
    const Case cases[] = {
        {ZColor(100, 50, 0, 77), 16, ZColor(116, 58, 0, 77)},
        {ZColor(200, 100, 0, 77), 0x110 | 16, ZColor(184, 92, 0, 77)}, // only the low 8 bits
        {ZColor(0, 0, 0, 9), 16, ZColor(16, 16, 16, 9)},
        {ZColor(127, 0, 0, 255), 200, ZColor(71, 0, 0, 255)}, // 327 kept in 8 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZTexturedStyle::GradientSecondColor(c.color, c.gradient).GetValue(), c.second.GetValue());

    // Fill alpha (99 + 1) x 128 / 256 = 50 inside the rectangle borders; a gradient fills
    // mirrored rows of the two colours; a state with nothing to fill paints nothing.
    Style st;
    ZTexturedElement e;
    Plain(e, ZTexturedNormal, ZColor(10, 20, 30, 99));
    e.states[ZTexturedNormal].draw.rectangleBorderX = 2;
    e.states[ZTexturedNormal].draw.rectangleBorderY = 1;
    e.states[ZTexturedNormal].draw.rectangleColor = ZColor(1, 2, 3, 255);
    e.stateAlpha[ZTexturedNormal] = 128;
    RecordingDrawer d;
    st.style.PaintElement(d, e, ZRect{0, 0, 9, 9}, 1, false);
    ASSERT_EQ(d.calls.size(), 2u);
    EXPECT_EQ(d.calls[0].what, "fill");
    EXPECT_EQ(Rect(d.calls[0].rect), "2,1,7,8");
    EXPECT_EQ(d.calls[0].color.GetValue(), ZColor(10, 20, 30, 50).GetValue());
    EXPECT_EQ(d.calls[1].what, "frame");
    EXPECT_EQ(d.calls[1].color.a, 128); // (255 + 1) x 128 / 256

    e.states[ZTexturedNormal].draw.gradient = 16;
    d.calls.clear();
    st.style.PaintElement(d, e, ZRect{0, 0, 9, 9}, 1, false);
    // The same rows as the mirrored gradient (direction 2) between the colour and its second one.
    RecordingDrawer expected;
    const ZColor first(10, 20, 30, 50);
    expected.FillRectangleGradientMirrored(ZRect{2, 1, 7, 8}, first, ZColor(15, 30, 46, 50), 2,
                                           ZColorOp::Alphablend);
    auto fills = d.Fills(), want = expected.Fills();
    ASSERT_EQ(fills.size(), want.size());
    ASSERT_GE(fills.size(), 2u);
    for (size_t i = 0; i < fills.size(); ++i) {
        EXPECT_EQ(Rect(fills[i]->rect), Rect(want[i]->rect));
        EXPECT_EQ(fills[i]->color.GetValue(), want[i]->color.GetValue());
    }

    e.states[ZTexturedNormal].draw.color = ZColor(0, 0, 0, 0);
    e.states[ZTexturedNormal].draw.rectangleColor = ZColor(0, 0, 0, 0);
    d.calls.clear();
    st.style.PaintElement(d, e, ZRect{0, 0, 9, 9}, 1, false);
    EXPECT_TRUE(d.calls.empty());
}

TEST(TexturedDrawing, WindowResizeGrip) {
    Style st;
    Plain(st.style.window.image, ZTexturedNormal, ZColor(0, 0, 0, 0));
    Stated<> window;
    window.controlType = ZControlTypeWindow;
    window.sizeX = 50;
    window.sizeY = 40;
    RecordingDrawer d;
    st.style.DrawControl(&window, d);
    for (const Call& c : d.calls)
        EXPECT_NE(c.what, "polygon"); // no resize flags, no grip

    window.resizableY = true;
    st.style.DrawControl(&window, d);
    ASSERT_EQ(d.polygon.size(), 3u);
    EXPECT_EQ(d.polygon[0].x, 43);
    EXPECT_EQ(d.polygon[0].y, 37);
    EXPECT_EQ(d.polygon[1].x, 47);
    EXPECT_EQ(d.polygon[1].y, 37);
    EXPECT_EQ(d.polygon[2].x, 47);
    EXPECT_EQ(d.polygon[2].y, 33);
    ZColor shape;
    st.style.GetControlColor(shape, ZStdColorShape, &window, 1);
    EXPECT_EQ(d.calls.back().color.a, (shape.a * 180 + 180) / 256);
    // The triangle lands on the plain target.
    EXPECT_NE(d.target_.GetRow(37)[47].r, 0);
    EXPECT_EQ(d.target_.GetRow(30)[47].r, 0);
}

TEST(TexturedDrawing, TrackerColumnsValueButtonAndPosition) {
    Style st;
    ZTexturedValueElement& t = st.style.tracker;
    Plain(t.image, ZTexturedNormal, ZColor(1, 1, 1, 255));
    Plain(t.selector, ZTexturedNormal, ZColor(2, 2, 2, 255));
    Plain(t.valueButton, ZTexturedNormal, ZColor(3, 3, 3, 255));
    t.valueButton.states[ZTexturedNormal].draw.width = 32;
    t.valueButton.states[ZTexturedNormal].draw.height = 10;
    t.borderSize = 2;
    t.selectorOverlay = 0;
    t.enableValueButton = 1;

    Stated<ZTracker> tracker;
    tracker.sizeX = 100;
    tracker.sizeY = 10;
    tracker.value = 0.5;
    RecordingDrawer d;
    st.style.DrawControl(&tracker, d);
    // L = 95: the track before column 2 and after 49, the selector on 2..49.
    std::vector<std::string> seen;
    for (const Call* c : d.Fills())
        seen.push_back(std::to_string(c->color.r) + "@" + std::to_string(c->clip.left) + ".." +
                       std::to_string(c->clip.right));
    EXPECT_EQ(seen, (std::vector<std::string>{"1@0..1", "1@50..99", "2@2..49"}));

    // Shown value button at 100 wide: the track ends before it.
    tracker.showsValueButton = true;
    ZRect button;
    st.style.GetTrackerButtonRect(button, &tracker);
    EXPECT_EQ(Rect(button), "68,0,99,9");
    ZRect content, client;
    st.style.GetClientRect(&tracker, content, client);
    EXPECT_EQ(Rect(client), "68,0,99,9");
    EXPECT_DOUBLE_EQ(st.style.TrackerPositionToValue(&tracker, 2 + 30), 30.0 / 63);

    // 40 < 1.3 x 32: no value button, the whole width is track.
    tracker.sizeX = 40;
    d.calls.clear();
    st.style.DrawControl(&tracker, d);
    for (const Call* c : d.Fills())
        EXPECT_NE(c->color.r, 3);
    st.style.GetTrackerButtonRect(button, &tracker);
    EXPECT_EQ(Rect(button), "0,0,-1,-1");
    EXPECT_DOUBLE_EQ(st.style.TrackerPositionToValue(&tracker, 20), 18.0 / 36);

    // No width left for the track: 0, never a division by zero or below.
    for (int32_t w : {4, 3, 0}) {
        tracker.sizeX = w;
        const double v = st.style.TrackerPositionToValue(&tracker, 7);
        EXPECT_EQ(v, 0) << w;
    }
}

TEST(TexturedDrawing, DialDirectionsAndSelector) {
    const double h = std::sqrt(0.5);
    struct Case {
        double value, x, y;
    };
    for (const Case& c : {Case{0, -h, h}, Case{0.5, 0, -1}, Case{1, h, h}}) {
        const ZPointF p = ZTexturedStyle::DialDirection(3.14159265358979323846 / 4, c.value);
        EXPECT_NEAR(p.x, c.x, 1e-12) << c.value;
        EXPECT_NEAR(p.y, c.y, 1e-12) << c.value;
    }
    ZTexturedDialElement e;
    e.baseAngle = 3.14159265358979323846 / 4;
    e.selectorRatio = 0.5;
    e.selector.states[ZTexturedNormal].draw.width = 6;
    e.selector.states[ZTexturedNormal].draw.height = 4;
    // Value 0.5 points up: (20 + 0 - 3, 20 + trunc(trunc(-15) x 0.5) - 2).
    ZPoint at = ZTexturedStyle::DialSelectorAt(e, 20, 20, 15, 15, 0.5);
    EXPECT_EQ(at.x, 17);
    EXPECT_EQ(at.y, 11);
    // Value 0: trunc(15 x -0.7071) = -10, x 0.5 = -5.
    at = ZTexturedStyle::DialSelectorAt(e, 20, 20, 15, 15, 0);
    EXPECT_EQ(at.x, 12);
    EXPECT_EQ(at.y, 23);

    ZTexturedElement image;
    image.states[ZTexturedNormal].draw.width = 40;
    image.states[ZTexturedNormal].draw.height = 20;
    ZPoint fitted = ZTexturedStyle::FitDialImage(image, 30, 30);
    EXPECT_EQ(fitted.x, 30);
    EXPECT_EQ(fitted.y, 15);
    fitted = ZTexturedStyle::FitDialImage(image, 0, 30);
    EXPECT_EQ(fitted.x, 40);
}

TEST(TexturedDrawing, ItemCheckBoxesAndSelections) {
    Style st;
    Stated<> list;
    list.controlType = ZControlTypeListbox;
    RecordingDrawer d;
    st.style.DrawItemCheckBox(&list, d, 3, ZRect{0, 0, 9, 9});
    st.style.DrawItemCheckBox(&list, d, 6, ZRect{0, 0, 9, 9});
    st.style.DrawItemCheckBox(&list, d, 0xF0, ZRect{0, 0, 9, 9});
    ASSERT_EQ(d.calls.size(), 3u);
    EXPECT_EQ(d.calls[0].bitmap, &st.style.checkIconOn);
    EXPECT_EQ(d.calls[1].bitmap, &st.style.checkIconGrayed);
    EXPECT_EQ(d.calls[2].bitmap, &st.style.checkIconOff);
    EXPECT_EQ(d.calls[0].alpha, st.style.checkIconAlpha);

    Plain(st.style.listSelectedItem, ZTexturedNormal, ZColor(1, 0, 0, 255));
    Plain(st.style.listSelectedItem, ZTexturedDisabled, ZColor(2, 0, 0, 255));
    Plain(st.style.listSelector, ZTexturedNormal, ZColor(3, 0, 0, 255));
    st.style.listSelectedItem.stateAlpha[ZTexturedDisabled] = 64;
    d.calls.clear();
    // A selected item that is not enabled: the disabled picture, its alpha, no selector.
    st.style.DrawItemSelection(&list, d, ZRect{0, 0, 9, 9}, 8, false);
    // The current selected item: the selected picture, then the selector over it.
    st.style.DrawItemSelection(&list, d, ZRect{0, 0, 9, 9}, 8 | 4, true);
    // Not selected, not current: nothing.
    st.style.DrawItemSelection(&list, d, ZRect{0, 0, 9, 9}, 4, false);
    auto fills = d.Fills();
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0]->color.r, 2);
    EXPECT_EQ(fills[0]->color.a, 64);
    EXPECT_EQ(fills[1]->color.r, 1);
    EXPECT_EQ(fills[2]->color.r, 3);
}

TEST(TexturedDrawing, ExpanderTabsMenuBarSplitterAndPressedButton) {
    Style st;
    Stated<> tree;
    tree.controlType = ZControlTypeTreecontrol;
    st.style.treeFillColor = ZColor(9, 9, 9, 200);
    st.style.treeLineColor = ZColor(8, 8, 8, 100);
    st.style.treeParentCrossOffset = 2;
    RecordingDrawer d;
    st.style.DrawTreeExpander(&tree, d, ZRect{10, 20, 20, 30}, false);
    // Centre (15, 25), radius 11 / 2 - 2 = 3; bars from x1 + o to x2 - o - 1.
    std::vector<std::string> seen;
    for (const Call& c : d.calls)
        seen.push_back(c.what + " " + Rect(c.rect));
    EXPECT_EQ(seen, (std::vector<std::string>{"fillcircle 15,25,3,0", "circle 15,25,3,0", "fill 12,25,17,25",
                                              "fill 15,22,15,27"}));
    d.calls.clear();
    st.style.DrawTreeExpander(&tree, d, ZRect{10, 20, 20, 30}, true);
    EXPECT_EQ(d.calls.size(), 3u); // expanded: no vertical bar

    Plain(st.style.tabSet.item, ZTexturedNormal, ZColor(1, 0, 0, 255));
    Plain(st.style.tabSet.selectedItem, ZTexturedNormal, ZColor(2, 0, 0, 255));
    Plain(st.style.menuBar.item, ZTexturedNormal, ZColor(3, 0, 0, 255));
    Plain(st.style.menuBar.item, ZTexturedDisabled, ZColor(4, 0, 0, 255));
    Plain(st.style.splitterV, ZTexturedNormal, ZColor(5, 0, 0, 255));
    Plain(st.style.splitterH, ZTexturedNormal, ZColor(6, 0, 0, 255));
    Plain(st.style.splitterH, ZTexturedClicked, ZColor(7, 0, 0, 255));
    d.calls.clear();
    st.style.DrawTabSetItem(&tree, d, 0, 0, 9, 9, false);
    st.style.DrawTabSetItem(&tree, d, 0, 0, 9, 9, true);
    st.style.DrawMenuBarItem(&tree, d, 0, 0, 9, 9, false, false);
    st.style.DrawSplitter(&tree, d, 0, 0, 9, 9, 2, false);
    st.style.DrawSplitter(&tree, d, 0, 0, 9, 9, 1, true);
    tree.state = 1 | 8; // a clicked state is cleared when the splitter is not pressed
    st.style.DrawSplitter(&tree, d, 0, 0, 9, 9, 1, false);
    std::string reds;
    for (const Call* c : d.Fills())
        reds += std::to_string(c->color.r);
    EXPECT_EQ(reds, "124576");

    Stated<> button;
    button.controlType = ZControlTypeButton;
    st.style.button.contentMoveX = 1;
    st.style.button.contentMoveY = 2;
    ZRect r{5, 5, 10, 10};
    st.style.AdjustContentRect(&button, r);
    EXPECT_EQ(Rect(r), "5,5,10,10");
    button.state = 1 | 8;
    st.style.AdjustContentRect(&button, r);
    EXPECT_EQ(Rect(r), "6,7,11,12");
}

// Tree lines are dotted: along the line the pixels alternate between the line colour and the
// same at half its alpha, by the parity of x + y, horizontally as well as vertically.
TEST(TexturedDrawing, TreeLinesAlternateFullAndHalfAlpha) {
    Style st;
    Stated<> tree;
    tree.controlType = ZControlTypeTreecontrol;
    st.style.treeLineColor = ZColor(200, 100, 50, 255);
    RecordingDrawer d;
    st.style.DrawTreeLines(&tree, d, 10, 50, 15, 50);
    st.style.DrawTreeLines(&tree, d, 20, 40, 20, 44);
    st.style.DrawTreeLines(&tree, d, 30, 30, 30, 30); // no length: nothing
    auto red = [&](int32_t x, int32_t y) { return int(d.target_.GetRow(y)[x].r); };
    for (const ZPoint p :
         {ZPoint{10, 50}, ZPoint{11, 50}, ZPoint{15, 50}, ZPoint{20, 40}, ZPoint{20, 41}, ZPoint{20, 44}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        // Blended over black: about 200 at the full alpha, about half at (255 + 1) / 2.
        if ((p.x + p.y) % 2 == 0) {
            EXPECT_NEAR(red(p.x, p.y), 200, 1);
        } else {
            EXPECT_NEAR(red(p.x, p.y), 100, 1);
        }
    }
    EXPECT_EQ(red(16, 50), 0);
    EXPECT_EQ(red(20, 45), 0);
    EXPECT_EQ(red(30, 30), 0);
}

TEST(TexturedDrawing, CaptionTextBox) {
    const ZRect full{0, 0, 199, 19};
    // Room for a centred 40-pixel text in the whole bar: centred in it.
    EXPECT_EQ(Rect(ZTexturedStyle::CenterCaptionBox(full, ZRect{0, 0, 150, 19}, 40, true)), "80,0,119,19");
    // The buttons leave too little room: centred in the free part.
    EXPECT_EQ(Rect(ZTexturedStyle::CenterCaptionBox(full, ZRect{0, 0, 110, 19}, 40, true)), "35,0,75,19");
    // Not narrower than the bar, or without centring: the free part.
    EXPECT_EQ(Rect(ZTexturedStyle::CenterCaptionBox(full, ZRect{0, 0, 110, 19}, 200, true)), "0,0,110,19");
    EXPECT_EQ(Rect(ZTexturedStyle::CenterCaptionBox(full, ZRect{0, 0, 150, 19}, 40, false)), "0,0,150,19");
}

TEST(TexturedDrawing, CheckBoxMarkAndOwnPicture) {
    Style st;
    Plain(st.style.checkBox.image, ZTexturedNormal, ZColor(1, 0, 0, 255));
    Plain(st.style.checkBox.on, ZTexturedNormal, ZColor(2, 0, 0, 255));
    Plain(st.style.checkBox.grayed, ZTexturedNormal, ZColor(3, 0, 0, 255));
    Plain(st.style.radioButton.image, ZTexturedNormal, ZColor(4, 0, 0, 255));
    Plain(st.style.radioButton.off, ZTexturedNormal, ZColor(5, 0, 0, 255));
    Stated<ZCheckBox> box;
    box.controlType = ZControlTypeCheckbox;
    box.sizeX = 60;
    box.sizeY = 16;
    std::string reds;
    for (auto [state, radio] : {std::pair{1, false}, std::pair{2, false}, std::pair{0, true}}) {
        box.checkState = state;
        box.radio = radio;
        RecordingDrawer d;
        st.style.DrawControl(&box, d);
        auto fills = d.Fills();
        ASSERT_EQ(fills.size(), 2u);
        reds += std::to_string(fills[0]->color.r) + std::to_string(fills[1]->color.r);
        // The mark fits {0, 0, c, H - 1} with c the check-box icon size.
        EXPECT_EQ(Rect(fills[1]->rect),
                  "0,0," + std::to_string(st.style.GetMetric(ZStyleMetricCheckboxiconsize)) + ",15");
    }
    EXPECT_EQ(reds, "121345");
}

namespace {

// A caption content 40 x 10 that records the record and rectangle it is drawn with.
struct CaptionDraw {
    const ZContentData* record = nullptr;
    int32_t font = 0, colorIndex = 0, alignment = 0;
    ZColor color;
    ZRect rect;
    int32_t count = 0;
};
CaptionDraw captionDraw;

class MeasuredCaption : public ZContentPainter {
public:
    ZContentPainter* Clone() const override { return new MeasuredCaption; }
    void Draw(const ZContentRef& content, ZDrawer&, const ZRect& rect) override {
        const ZContentData* d = content.Get();
        captionDraw = {d, d->font, d->colorIndex, d->alignment, d->ownColor, rect, captionDraw.count + 1};
    }
    ZPoint Measure(const ZContentRef&, ZDrawer&) override { return {40, 10}; }
    int32_t GetWidthForHeight(const ZContentRef&, ZDrawer&, int32_t) override { return 40; }
    int32_t GetHeightForWidth(const ZContentRef&, ZDrawer&, int32_t, int32_t*) override { return 10; }
};

} // namespace

TEST(TexturedDrawing, ACaptionContentIsDrawnAsAPrivateCopyInTheCaptionsFontAndColour) {
    Style st;
    Plain(st.style.window.image, ZTexturedNormal, ZColor(0, 0, 0, 0));
    ZTexturedCaption& v = st.style.window.captions[1];
    v.captionHeight = v.captionImageHeight = 20;
    v.topBorder = 0;
    v.contentLeftBorder = 4;
    v.contentRightBorder = 6;
    v.captionTextOffset = 0;
    v.font = 3;
    v.textColor = ZColor(10, 20, 30, 200);

    ZContentRef content;
    ZContentData& data = content.Detach();
    data.flags = ZContentData::Custom | ZContentData::OwnsPainter;
    data.painter = new MeasuredCaption;
    data.borderX = data.borderY = 0;
    data.flags |= ZContentData::OwnBorders;

    Stated<> window;
    window.controlType = ZControlTypeWindow;
    window.captionType = 2;
    window.sizeX = 200;
    window.sizeY = 60;
    window.SetCaptionContent(content);
    RecordingDrawer d;

    struct Case {
        int32_t centerText;
        const char* box; // where the 40 x 10 content lands in the caption strip {4, 0, 193, 19}
    };
    for (const Case& c : {Case{0, "4,5,43,14"}, Case{1, "79,5,118,14"}, Case{0, "4,5,43,14"}}) {
        v.centerText = c.centerText;
        captionDraw = {};
        st.style.DrawControl(&window, d);
        ASSERT_EQ(captionDraw.count, 1);
        EXPECT_EQ(Rect(captionDraw.rect), c.box) << c.centerText;
        // A copy of its own, never the control's shared record, which keeps its settings.
        EXPECT_NE(captionDraw.record, content.Get());
        EXPECT_EQ(captionDraw.font, 3);
        EXPECT_EQ(captionDraw.colorIndex, -1);
        EXPECT_EQ(captionDraw.alignment, 1);
        EXPECT_EQ(captionDraw.color.a, st.style.FadeByState(v.textColor, 1).a);
        EXPECT_EQ(captionDraw.color.r, 10);
        EXPECT_EQ(content.Get()->font, -1);
        EXPECT_EQ(content.Get()->colorIndex, 0);
        EXPECT_EQ(content.Get()->alignment, ZContentData::LeftTop);
        EXPECT_EQ(content.GetUseCount(), 2); // the test's handle and the control's
    }
}
