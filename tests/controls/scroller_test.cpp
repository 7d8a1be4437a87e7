// Scrollers and viewers in a window: the wheel over the scrolled content, hidden bars, markup,
// and the viewer's sizes with and without choosing one for its text.

#include <string>

#include <gtest/gtest.h>

#include "controls/ZScroller.h"
#include "controls/ZStatic.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

// Checks how a scroller's bars, container and client area depend on each other, and how a viewer
// picks its size from its text. Make builds a scroller with a container much taller than its
// client; wheel events sent to the window then move the bar, and the next layout moves the
// container by the bar's position. The viewer test builds its own controls and measures them
// against the window's work area.
class ScrollerTest : public ControlWindowTest {
protected:
    // The content is a child of the scroller's container, not of the scroller, so it moves with
    // the container. Lay comes last because it works from the sizes set before it.
    ZScroller* Make(uint8_t bars) {
        auto* s = new ZScroller(window, ZString("scroller"), bars);
        Put(*s, 10, 10, 100, 60);
        content = new ZControl(s->GetContainer(), ZString("content"));
        Put(*content, 0, 0, 80, 20);
        // This makes the scroller overflow: the content itself is only 20 high and would fit in
        // the 60 rows.
        s->GetContainer()->minSizeY = 400;
        Lay();
        return s;
    }
    ZControl* content = nullptr;
};

TEST_F(ScrollerTest, TheWheelOverTheContentScrollsTheVerticalBarByItsStep) {
    ZScroller* s = Make(ZScroller::VerticalBar);
    ZScrollBar* bar = s->GetVerticalBar();
    ASSERT_TRUE(bar->enabled) << "400 rows in a smaller client";
    EXPECT_EQ(bar->GetStep(), 16);
    Mouse(ZSystemEvent::MouseWheel, 30, 20, -120); // over the content
    EXPECT_EQ(bar->GetPosition(), 16);
    Mouse(ZSystemEvent::MouseWheel, 30, 20, -240);
    // A delta of -240 is two steps of 16, so 16 + 32 = 48.
    EXPECT_EQ(bar->GetPosition(), 48);
    // The container is checked only after a layout pass, which places it from the bar's new
    // position.
    Lay();
    EXPECT_EQ(s->GetContainer()->posY, s->clientRect.top - 48) << "the container follows the bar";
}

TEST_F(ScrollerTest, WithBothBarsHiddenNothingScrolls) {
    // Mask 0 hides both bars but still creates them, so their positions can be read.
    ZScroller* s = Make(0);
    Mouse(ZSystemEvent::MouseWheel, 30, 20, -120);
    EXPECT_EQ(s->GetVerticalBar()->GetPosition(), 0);
    ZControl* c = s->GetContainer();
    EXPECT_EQ(c->posY, s->clientRect.top);
    // The client's right and bottom are inclusive, hence the + 1.
    EXPECT_EQ(c->sizeX, s->clientRect.right - s->clientRect.left + 1);
    EXPECT_EQ(c->sizeY, s->clientRect.bottom - s->clientRect.top + 1);
    // Without a visible bar on an axis, the content size there is the container's minimal one.
    c->minSizeX = 77;
    // Starting values that match neither result, so both outputs must really be written.
    int32_t w = 5, h = 6;
    s->GetContentSize(w, h);
    EXPECT_EQ(w, 77);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(s->GetFillFlags(), 3);
}

TEST_F(ScrollerTest, MarkupShowsAndHidesTheBars) {
    ZScroller* s = Make(ZScroller::VerticalBar);
    ZXmlItem item;
    item.SetAttribute(ZString("hscrollbar"), "1");
    s->LoadFromXml(item);
    EXPECT_TRUE(s->GetHorizontalBar()->visible);
    EXPECT_TRUE(s->GetVerticalBar()->visible) << "absent: as it was";
    // The item still carries hscrollbar, so the second load changes only the vertical bar.
    item.SetAttribute(ZString("vscrollbar"), "0");
    s->LoadFromXml(item);
    EXPECT_FALSE(s->GetVerticalBar()->visible);
}

TEST_F(ScrollerTest, ViewerSizes) {
    ZRect work;
    window->GetWindowWorkArea(work);
    const int32_t halfWidth = (work.right - work.left + 1) / 2, halfHeight = (work.bottom - work.top + 1) / 2;

    // With false as the last argument the viewer ignores its text: it takes the style's default
    // size, and its text gets a minimal width of 200.
    ZViewer plain(window, ZString("plain"), ZContentRef(ZString("Some help"), 8), false);
    EXPECT_EQ(plain.sizeX, style.defaultSize.x);
    EXPECT_EQ(plain.sizeY, style.defaultSize.y);
    EXPECT_EQ(plain.GetStatic()->minClientSizeX, 200);
    EXPECT_TRUE(plain.GetStatic()->plastic);
    EXPECT_EQ(plain.GetContainer()->GetOverlayControl(), plain.GetStatic());
    EXPECT_TRUE(plain.GetVerticalBar()->visible);
    EXPECT_FALSE(plain.GetHorizontalBar()->visible);

    ZViewer line(window, ZString("line"), ZContentRef(ZString("One line"), 8), true);
    EXPECT_EQ(line.minClientSizeX, halfWidth / 4) << "an eighth of the work area";
    EXPECT_EQ(line.GetStatic()->minClientSizeX, halfWidth / 4);

    // 20000 characters are too much for half the work area in either direction, so both sizes stop
    // at that limit.
    std::string words;
    for (int i = 0; i < 4000; ++i)
        words += "word ";
    auto* large =
        new ZViewer(window, ZString("large"), ZContentRef(ZString::Copy8Bit(words.c_str()), 8), true);
    EXPECT_EQ(large->minClientSizeX, halfWidth);
    EXPECT_EQ(large->minClientSizeY, halfHeight);
    // Laid out at that size, the text needs the vertical bar.
    Put(*large, 0, 0, halfWidth + 40, halfHeight + 20);
    // The window must be larger than the viewer, which is halfWidth + 40 by halfHeight + 20, for
    // it to be laid out in full.
    window->sizeX = halfWidth + 60;
    window->sizeY = halfHeight + 40;
    large->Actualise();
    Lay();
    EXPECT_TRUE(large->GetVerticalBar()->enabled);
}

} // namespace
