// The content sizes of the colour box, check box, tab set and selector, and the zoomer's view.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "controls/ZCheckBox.h"
#include "controls/ZColorBox.h"
#include "controls/ZKnob.h"
#include "controls/ZSelector.h"
#include "controls/ZTabSet.h"
#include "controls/ZZoomer.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZTextLayout.h"
#include "tests/controls/ControlsTestStyle.h"
#include "values/ZValue.h"

namespace {

// Metrics: tab edges 4, 4 and overlap 2, check-box icon 18; no content borders.
struct Sizes : ::testing::Test {
    Sizes() { style.metrics = {{12, 4}, {13, 4}, {14, 2}, {18, 18}}; }
    ZPoint Measure(ZControl& control, int32_t availableHeight = 0) {
        control.SetStyle(&style);
        int32_t w = 0, h = availableHeight;
        control.GetContentSize(w, h);
        return {w, h};
    }
    ControlsTestStyle style;
};

ZContentRef Text(int characters) {
    return ZContentRef(ZString::Copy8Bit(std::string(size_t(characters), 'a').c_str()), 24);
}

TEST_F(Sizes, ColourBoxAndCheckBox) {
    ZColorBox box;
    EXPECT_EQ(Measure(box).x, 1);
    EXPECT_EQ(Measure(box).y, 1);
    box.SetContent(ZContentRef(ZString(), 0));
    EXPECT_EQ(Measure(box).x, 1);
    box.SetContent(Text(2));
    EXPECT_EQ(Measure(box).x, 12);
    EXPECT_EQ(Measure(box).y, 8);

    ZCheckBox check;
    check.SetContent(Text(3));
    EXPECT_EQ(Measure(check).x, 18 + 18);
    EXPECT_EQ(Measure(check).y, 8);
    ZCheckBoxWithInfo info;
    info.SetContent(Text(3));
    EXPECT_EQ(Measure(info).x, 18 + 18);
    EXPECT_EQ(style.renderer.returned, style.renderer.lent);
}

// The label is measured in font 1 (2 more pixels between characters), the value's content in the
// control's own font; the larger of each side wins.
// A value that shows a given content.
class ShownValue : public ZValue {
public:
    explicit ShownValue(const ZContentRef& content) : content_(content) {}
    ZContentRef GetDisplayContent() const override { return content_; }

private:
    ZContentRef content_;
};

TEST_F(Sizes, KnobTakesTheLargerOfContentAndValueText) {
    ZBitmap tall;
    tall.SetSize(4, 30, false);
    struct Case {
        ZContentRef content;
        int value;
        int32_t width, height;
    } cases[] = {
        {Text(2), 4, ZTextLayout::Measure(&style.fonts[1], ZString("aaaa")).width, 8},
        {Text(10), 1, 60, 8},
        {ZContentRef(&tall, uint8_t(0)), 3, ZTextLayout::Measure(&style.fonts[1], ZString("aaa")).width, 30},
    };
    ASSERT_GT(cases[0].width, 4 * 6);
    for (const Case& c : cases) {
        ShownValue shown(c.content);
        ZKnob knob(nullptr, ZString("knob"), &shown, false);
        knob.SetLabel(Text(c.value));
        const int32_t before = knob.GetInvalidateCount();
        const ZPoint size = Measure(knob);
        EXPECT_EQ(size.x, c.width) << c.value;
        EXPECT_EQ(size.y, c.height) << c.value;
        EXPECT_GT(knob.GetInvalidateCount(), before) << "actualised";
        EXPECT_EQ(knob.fontIndex, 0) << "the control's font index is restored";
    }
    EXPECT_EQ(style.renderer.returned, style.renderer.lent);
}

TEST_F(Sizes, TabSetWidths) {
    ZTabSet tabs;
    EXPECT_EQ(Measure(tabs).x, 0);
    EXPECT_EQ(Measure(tabs, 30).y, 0);
    // Tabs of 30, 50 and 42 pixels: the middle one 8 characters and a border of 1 each side.
    for (int n : {5, 8, 7})
        tabs.tabs.push_back({Text(n)});
    tabs.tabs[1].content.Detach().SetBorder(1, 0); // 8 x 6 + 2 = 50
    struct Case {
        uint8_t options;
        int32_t width;
    } cases[] = {
        {ZTabSet::FitAllButtons | ZTabSet::EqualWidths, 3 * (50 + 8) - 2 * 2}, // 170
        {ZTabSet::FitAllButtons, 3 * 8 + 30 + 50 + 42 - 2 * 2},
        {0, 50 + 8},
    };
    for (const Case& c : cases) {
        tabs.options = c.options;
        ZPoint size = Measure(tabs);
        EXPECT_EQ(size.x, c.width) << int(c.options);
        EXPECT_EQ(size.y, 8);
    }
    EXPECT_EQ(cases[0].width, 170);
    // A wrapping tab lower than the height given takes its width at that height.
    ZTabSet wrapping;
    wrapping.tabs.push_back({ZContentRef(ZString("aaa bbb"), 8)});
    ZPoint size = Measure(wrapping, 16);
    EXPECT_EQ(size.x, 3 * 6 + 8);
    EXPECT_EQ(size.y, 16);
}

TEST_F(Sizes, SelectorAlongItsAxis) {
    ZBitmap item;
    item.SetSize(20, 10, false);
    ZSelector selector;
    for (int i = 0; i < 4; ++i)
        selector.items.push_back(ZContentRef(&item, uint8_t(0)));
    ZPoint size = Measure(selector);
    EXPECT_EQ(size.x, 88);
    EXPECT_EQ(size.y, 12);
    selector.options = ZSelector::Vertical;
    size = Measure(selector);
    EXPECT_EQ(size.x, 22);
    EXPECT_EQ(size.y, 48);
}

TEST(Zoomer, ViewOperations) {
    ZZoomer zoomer;
    zoomer.SetView(0.0, 100.0, 20.0, 40.0);
    zoomer.ZoomIn();
    EXPECT_DOUBLE_EQ(zoomer.GetStart(), 30.0);
    EXPECT_DOUBLE_EQ(zoomer.GetSize(), 20.0);
    zoomer.ZoomOut();
    EXPECT_DOUBLE_EQ(zoomer.GetStart(), 20.0);
    EXPECT_DOUBLE_EQ(zoomer.GetSize(), 40.0);
    zoomer.ZoomInAt(60.0);
    zoomer.ZoomOutAt(60.0);
    EXPECT_DOUBLE_EQ(zoomer.GetStart(), 20.0);
    EXPECT_DOUBLE_EQ(zoomer.GetSize(), 40.0);
    zoomer.SetZoom(0.2);
    EXPECT_DOUBLE_EQ(zoomer.GetStart(), 30.0);
    EXPECT_DOUBLE_EQ(zoomer.GetSize(), 20.0);
    // The whole scroll scale reaches the end of the range, the view kept inside it.
    zoomer.OnScroll(ZZoomer::ScrollScale);
    EXPECT_DOUBLE_EQ(zoomer.GetStart(), 80.0);
    EXPECT_EQ(zoomer.GetScrollPosition(), int32_t(std::lround(0.8 * ZZoomer::ScrollScale)));
    zoomer.OnScroll(0);
    EXPECT_DOUBLE_EQ(zoomer.GetStart(), 0.0);
    zoomer.ZoomDefault();
    EXPECT_DOUBLE_EQ(zoomer.GetStart(), 0.0);
    EXPECT_DOUBLE_EQ(zoomer.GetSize(), 100.0);
    zoomer.SetSize(25.0);
    zoomer.SetStart(90.0); // kept inside the range
    EXPECT_DOUBLE_EQ(zoomer.GetSize(), 25.0);
    EXPECT_DOUBLE_EQ(zoomer.GetStart(), 75.0);
}

} // namespace
