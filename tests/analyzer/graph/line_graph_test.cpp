// Line graphs inside a graph editor, driven by injected mouse events.
#include <gtest/gtest.h>

#include <cmath>

#include "analyzer/graphs/ZLineGraph.h"
#include "controls/ZZoomer.h"
#include "tests/editors/grapheditor/GraphTestKit.h"

namespace {

using Line = ZLineGraphVertical<ZGraphWithRangesBase<0, 1, 0, 1>>;

struct ChangeCounter : ZEventTarget {
    int32_t calls = 0;
    void OnChange(ZOnNotifyParams*) { ++calls; }
};

// The line holds only a pointer to value, so a test moves the line by writing value and sees a
// drag by reading it.
struct LineFixture : EditorFixture {
    double value = 0.5;
    Line line;
    LineFixture() {
        line.value = &value;
        editor.AddGraph(&line, false);
    }
    // Truncates the fractional line position and works it out anew at each call, so it follows
    // later changes of value or view.
    int32_t LineX() { return int32_t(line.LinePixel()); }
};

TEST(LineGraph, PressNearTheLineStartsADrag) {
    struct Case {
        int32_t offset;
        int32_t used;
    };
    // Three pixels to either side still grab the line, four do not. Each case builds its own
    // fixture, as a drag begun in one would carry over into the next.
    for (const Case& c : {Case{0, 1}, {3, 1}, {-3, 1}, {4, 0}, {-4, 0}}) {
        LineFixture f;
        const int32_t x = f.LineX() + c.offset;
        EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonDown, x, 50), c.used) << c.offset;
        EXPECT_EQ(f.line.TestFlag(Line::FlagDragging), c.used == 1);
        ZCursor* cursor = nullptr;
        EXPECT_EQ(f.editor.GetCursorAt(x, 50, cursor), c.used ? 12 : 0) << c.offset;
    }
}

TEST(LineGraph, DragKeepsTheEndsAndPostsEveryMove) {
    for (const bool zoomed : {false, true}) {
        LineFixture f;
        if (zoomed) {
            f.editor.GetZoomerX()->SetView(0, 1, 0.25, 0.25);
            f.editor.UpdateFromZoom();
            f.value = 0.3;
        }
        ChangeCounter counter;
        f.line.onChange.AddHandler(&counter, &ChangeCounter::OnChange);
        const ZRect a = f.editor.graphArea;
        ASSERT_EQ(f.Mouse(ZSystemEvent::LeftButtonDown, f.LineX(), 50), 1);
        // Far enough outside that the zoomed view passes the end too: the value stops at 0, the
        // end of the line's range, not at the edge of the visible part.
        EXPECT_EQ(f.Mouse(ZSystemEvent::MouseMove, a.left - 5000, 50), 1);
        EXPECT_EQ(f.value, 0) << zoomed;
        EXPECT_EQ(f.Mouse(ZSystemEvent::MouseMove, a.right + 5000, 50), 1);
        EXPECT_EQ(f.value, 1) << zoomed;
        f.Mouse(ZSystemEvent::MouseMove, a.right + 5000, 50); // no change, still posted
        const int32_t x = (a.left + a.right) / 2;
        f.Mouse(ZSystemEvent::MouseMove, x, 50);
        // The line goes to the pointer's own position. No offset from the press is kept, though
        // LineX may lie a fraction of a pixel beside the line.
        EXPECT_NEAR(f.value, f.editor.ToX(x), 1e-12);
        // Changes are posted, so the handler runs only here. The four calls are the moves to the
        // left, to the right, to the right again and to the middle; the press adds none.
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(counter.calls, 4);
        // The drag shows its value text.
        f.Paint();
        EXPECT_EQ(Utf8(f.editor.GetValueHint()), Utf8(f.editor.FormatX(f.value)));
        EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonUp, x, 50), 1);
        EXPECT_FALSE(f.line.TestFlag(Line::FlagDragging));
        f.Paint();
        EXPECT_TRUE(f.editor.GetValueHint().IsEmpty());
    }
}

// Takes every event it is offered.
class Catcher : public ZGraph {
public:
    int32_t events = 0;
    // The comma counts the event first and then answers 1, used, whatever the count is.
    int32_t OnMouse(ZGraphEditor&, ZSystemEvent&) override { return ++events, 1; }
};

TEST(LineGraph, ReleaseWithoutDragReachesTheNextGraph) {
    LineFixture f;
    Catcher next;
    f.editor.AddGraph(&next, false);
    // The pointer is right on the line, so it is the missing drag and not the distance that lets
    // the event pass. The line was added first and is asked first; its answer of 0 hands the event
    // on to the next graph.
    EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonUp, f.LineX(), 50), 1);
    EXPECT_EQ(next.events, 1);
    f.Mouse(ZSystemEvent::MouseMove, f.LineX(), 50);
    EXPECT_EQ(next.events, 2);
    EXPECT_EQ(f.value, 0.5);
}

TEST(LineGraph, WithoutValueNothingIsDrawnOrTaken) {
    EditorFixture plain;
    const ZBitmap empty = plain.Paint();
    LineFixture f;
    f.line.value = nullptr;
    f.line.SetFlag(Line::FlagWide);
    const ZBitmap picture = f.Paint();
    for (int32_t y = 0; y < picture.GetHeight(); ++y)
        for (int32_t x = 0; x < picture.GetWidth(); ++x)
            ASSERT_EQ(picture.GetRow(y)[x].GetValue(), empty.GetRow(y)[x].GetValue()) << x << "," << y;
    // About where the fixture's value of 0.5 would put the line, so a press here would be taken if
    // the line had a value.
    const int32_t mid = (f.editor.graphArea.left + f.editor.graphArea.right) / 2;
    // Asks the line directly, so the 0 is its own answer and not that of the editor. The event is
    // static because the lambda returns its address, which must outlive the call.
    EXPECT_EQ(f.line.OnMouse(
                  f.editor,
                  *[&] {
                      static ZSystemEvent e;
                      e.type = ZSystemEvent::LeftButtonDown;
                      e.x = mid;
                      return &e;
                  }()),
              0);
    ZCursor* cursor = nullptr;
    EXPECT_EQ(f.line.GetCursor(f.editor, mid, 50, 0), -1);
    (void)cursor;
}

TEST(LineGraph, NarrowAndWideLines) {
    for (const bool wide : {false, true}) {
        LineFixture f;
        f.value = 0.37;
        f.line.ownColor = ZColor(0, 0, 0, 255);
        f.line.SetFlag(Line::FlagWide, wide);
        f.line.value = nullptr;
        // With no value the line draws nothing, which leaves the picture underneath, painted with
        // the same flags, to compare against.
        const ZBitmap background = f.Paint();
        f.line.value = &f.value;
        const ZBitmap picture = f.Paint();
        // Rounds to the nearest column, where LineX truncates: 100.6 gives 101 here and 100 there.
        const int32_t px = int32_t(std::floor(f.line.LinePixel() + 0.5));
        const int32_t y = (f.editor.graphArea.top + f.editor.graphArea.bottom) / 2 + 3;
        // Black at alpha (255 x 120 + 120) / 256 = 120; the side lines at half that, 60.
        auto covered = [&](int32_t x) {
            // Recovers the alpha of black from the red channel: 255 darkened to 135 gives 255 x
            // 120 / 255 = 120. A background of 0 cannot get darker and would divide by zero, so it
            // counts as uncovered.
            const int32_t before = background.GetRow(y)[x].r, after = picture.GetRow(y)[x].r;
            return before == 0 ? 0.0 : 255.0 * (before - after) / before;
        };
        EXPECT_NEAR(covered(px), 120, 1.5) << wide;
        EXPECT_NEAR(covered(px - 1), wide ? 60 : 0, 2.5) << wide;
        EXPECT_NEAR(covered(px + 1), wide ? 60 : 0, 2.5) << wide;
        EXPECT_NEAR(covered(px + 2), 0, 0.5) << wide;
    }
}

TEST(LineGraph, LogFrequencyLine) {
    EditorFixture f;
    ZLineGraphVerticalLogFrequency line(std::log10(20.0));
    EXPECT_EQ(line.value, &line.position);
    // Values are log10 of the frequency and the axis spans three decades from 20 Hz, so 3 (1000
    // Hz) lands at (3 - 1.301) / 3 = 0.566. Values or positions beyond the range are limited to
    // its ends in both directions, as 0, 6 and -1 show.
    EXPECT_NEAR(line.ValueToX(3), (3 - std::log10(20.0)) / 3, 1e-15);
    EXPECT_EQ(line.ValueToX(0), 0);
    EXPECT_EQ(line.ValueToX(6), 1);
    EXPECT_NEAR(line.XToValue(1), std::log10(20000.0), 1e-12);
    EXPECT_NEAR(line.XToValue(-1), std::log10(20.0), 1e-12);
    f.editor.AddGraph(&line, false);
    const ZRect a = f.editor.graphArea;
    line.position = 3;
    const int32_t x = int32_t(line.LinePixel());
    EXPECT_EQ(x, int32_t(a.left + (a.right - a.left) * (3 - std::log10(20.0)) / 3));
    f.Mouse(ZSystemEvent::LeftButtonDown, x, 40);
    // The right edge is position 1, which gives 1.301 + 3 = 4.301, or 20000 Hz. The drag writes it
    // to the line's own position, as value points there from the start.
    f.Mouse(ZSystemEvent::MouseMove, a.right, 40);
    EXPECT_NEAR(line.position, std::log10(20000.0), 1e-12);
}

} // namespace
