// The scroll bar as the textured style drives it: where the thumb stands, what a press, a drag
// and a release do, and which pointer each part of the bar shows.

#include <gtest/gtest.h>

#include "controls/ZScrollBar.h"
#include "styles/ZTexturedStyle.h"
#include "tests/styles/StyleKit.h"

using namespace stylekit;

namespace {

// A horizontal bar 120 long whose style has arrows of 12 and a thumb of at least 10.
struct Bar {
    Bar() {
        LoadStyle(style, Textured());
        style.hScrollBar.arrowSize = 12;
        style.hScrollBar.minimalLocatorLength = 10;
        bar.sizeX = 120;
        bar.sizeY = 16;
    }
    int32_t Thumb(int32_t position, int32_t page) {
        bar.SetRange(0, 99, position, page, false);
        EXPECT_EQ(style.ScrollBarHitTest(&bar, 0, 0), 4);
        return bar.thumbStart * 1000 + bar.thumbEnd;
    }
    int32_t Mouse(int32_t type, int32_t x) {
        ZSystemEvent event;
        event.type = type;
        event.x = x + bar.GetWindowRect().left;
        event.y = 5;
        return style.ScrollBarMouseEvent(&bar, event);
    }
    ZTexturedStyle style;
    ZScrollBar bar{nullptr, "bar", 1, 0, 99, 0, 10, 5};
};

} // namespace

TEST(ScrollBarStyle, ThumbFillsTheTrackOrKeepsItsMinimumInside) {
    Bar b;
    EXPECT_EQ(b.Thumb(0, 100), 12108); // the page covers the range: the whole track 12..108
    EXPECT_EQ(b.Thumb(0, 1), 12021);   // grown to the minimum, moved inside at the start
    EXPECT_EQ(b.Thumb(99, 1), 99108);  // and at the end
    EXPECT_EQ(b.Thumb(50, 10), 60070);
}

TEST(ScrollBarStyle, ArrowsStepTrackPagesThumbDrags) {
    Bar b;
    b.bar.SetRange(0, 99, 50, 10, false);
    using E = ZSystemEvent;
    EXPECT_EQ(b.Mouse(E::LeftButtonDown, 3), 1);
    EXPECT_EQ(b.bar.GetPosition(), 45);
    b.Mouse(E::LeftButtonDown, 115);
    EXPECT_EQ(b.bar.GetPosition(), 50);
    b.Mouse(E::LeftButtonDown, 30); // before the thumb (60..70)
    EXPECT_EQ(b.bar.GetPosition(), 40);
    b.Mouse(E::LeftButtonDown, 100);
    EXPECT_EQ(b.bar.GetPosition(), 50);
    EXPECT_EQ(b.Mouse(E::MouseMove, 100), 0); // moving over the track does nothing

    // Held 5 pixels into the thumb; at 77 the position is 90 x (77 - 5 - 12) / 96.
    EXPECT_EQ(b.Mouse(E::LeftButtonDown, 65), 1);
    EXPECT_TRUE(b.bar.draggingThumb);
    EXPECT_EQ(b.bar.dragOffset, 5);
    EXPECT_EQ(b.style.ScrollBarHitTest(&b.bar, 3, 5), 9); // "move" anywhere while dragging
    b.Mouse(E::MouseMove, 77);
    EXPECT_EQ(b.bar.GetPosition(), 56);
    b.Mouse(E::MouseMove, 500); // clamped to the bar, then to the last position
    EXPECT_EQ(b.bar.GetPosition(), 90);
    b.Mouse(E::LeftButtonUp, 500);
    EXPECT_FALSE(b.bar.draggingThumb);
    EXPECT_EQ(b.bar.dragOffset, -1);

    // Pointers: the arrows "link", the track "arrow", the thumb "move".
    b.bar.SetPosition(50, false);
    EXPECT_EQ(b.style.ScrollBarHitTest(&b.bar, 3, 5), 4);
    EXPECT_EQ(b.style.ScrollBarHitTest(&b.bar, 30, 5), 0);
    EXPECT_EQ(b.style.ScrollBarHitTest(&b.bar, 65, 5), 9);
}

TEST(ScrollBarStyle, NoDragWithoutTrackBesideTheArrows) {
    Bar b;
    for (int32_t length : {24, 20}) {
        b.bar.sizeX = length;
        b.bar.SetRange(0, 99, 50, 10, false);
        b.style.ScrollBarHitTest(&b.bar, 0, 0); // places the thumb
        // At 24 the thumb is the one pixel between the arrows; at 20 the arrows overlap and a
        // press there steps like an arrow. Neither starts a drag, and no move changes the position.
        const int32_t on = b.bar.thumbStart;
        b.Mouse(ZSystemEvent::LeftButtonDown, on);
        EXPECT_FALSE(b.bar.draggingThumb) << length;
        const int32_t position = b.bar.GetPosition();
        EXPECT_EQ(b.Mouse(ZSystemEvent::MouseMove, on + 3), 0);
        EXPECT_EQ(b.bar.GetPosition(), position);
    }
}

TEST(ScrollBarStyle, PageLargerThanTheRangeKeepsTheMinimum) {
    // Made with a page past the range, as a list shorter than its view is: nothing to scroll.
    ZScrollBar bar{nullptr, "bar", 1, 0, 9, 0, 20, 1};
    EXPECT_EQ(bar.GetPosition(), 0);
    bar.SetPosition(5, false);
    EXPECT_EQ(bar.GetPosition(), 0);
    bar.PageForward(false);
    EXPECT_EQ(bar.GetPosition(), 0);
}
