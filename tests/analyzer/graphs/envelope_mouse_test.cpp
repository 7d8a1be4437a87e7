// Mouse, wheel and key editing of an envelope graph through injected events: the operation a
// press chooses, moving, curvature, segments, smoothing, selection, double clicks, the point menu
// list, strokes with the buttons, and the pointer shapes.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/analyzer/graphs/EnvelopeGraphKit.h"
#include "tests/analyzer/graphs/HandOverLock.h"

namespace {

using Point = ZEnvelope::Point;
using Graph = ZEnvelopeGraph;
// Bits of the state byte, combined with OR: the low ones are the buttons held during the event,
// the high ones the keys.
constexpr uint8_t Left = 1, Middle = 2, Right = 4, Ctrl = 1 << 4, Alt = 1 << 5, Shift = 1 << 6;

// P0 (0, 0) and P2 (1, 1) x fixed, P1 (0.5, 0.5) free: P0 at pixel (5, 205), P1 (205, 105), P2
// (405, 5); the handle of the first segment at (105, 155), of the second at (305, 55).
struct MouseFixture : EnvelopeFixture {
    MouseFixture() {
        Add(0.0, 0.0, 0, Point::FixedX | Point::DefaultFlags);
        Add(0.5, 0.5);
        Add(1.0, 1.0, 0, Point::FixedX | Point::DefaultFlags);
    }
    // The reference points into the vector, so it must not be kept across a call that adds or
    // removes points.
    Point& P(int32_t i) { return envelope.points[size_t(i)]; }
    bool Operating() const { return graph.TestFlag(Graph::FlagOperation); }
    // Converts the handle of the segment that starts at point i from envelope units to whole
    // pixels, so that a press there hits it. The expectation fails for a segment without a handle.
    ZPoint Handle(int32_t i) {
        double x, y;
        EXPECT_TRUE(graph.GetCurvatureHandle(i, x, y));
        return ZPoint{Col(x), Row(y)};
    }
};

TEST(EnvelopeMouse, TheFirstHitChoosesTheOperation) {
    // An active value of -1 means that activePoint is not checked, as for the rectangle, which
    // belongs to no point. The last field is the number of selected points after the press.
    struct Case {
        const char* what;
        int32_t x, y;
        uint8_t state;
        bool selectTwo;
        uint8_t p1Flags;
        uint32_t operation;
        int32_t active;
        int32_t selectedAfter;
    };
    const uint8_t d = Point::DefaultFlags;
    // The straight curve has y equal to x here: pixel (55, 180) is 0.125 on both axes and lies on
    // it, while at column 305 the curve is at row 55, far above the empty place at row 180. The
    // controllers are pressed 7 pixels to either side of P1.
    const Case cases[] = {
        {"a point", 205, 105, 0, false, d, Graph::MovePoint, 1, 0},
        {"a selected point of two", 205, 105, 0, true, d, Graph::MoveSelection, 1, 2},
        {"a curvature handle", 105, 155, 0, false, d, Graph::DragCurvature, 0, 0},
        {"right of a point's controller", 212, 105, 0, false, d, Graph::DragSmoothingRight, 1, 0},
        {"left of it", 198, 105, 0, false, d, Graph::DragSmoothingLeft, 1, 0},
        {"the curve", 55, 180, 0, false, d, Graph::DragSegment, 0, 0},
        {"empty space clears the selection", 305, 180, 0, true, d, Graph::SelectRectangle, -1, 0},
        {"empty space with Shift keeps it", 305, 180, Shift, true, d, Graph::SelectRectangle, -1, 2},
        {"a locked point", 205, 105, 0, false, Point::Locked, Graph::SelectRectangle, -1, 0},
        {"a point fixed on both axes", 205, 105, 0, false, Point::FixedX | Point::FixedY,
         Graph::SelectRectangle, -1, 0},
    };
    for (const Case& c : cases) {
        MouseFixture f;
        // The flags are replaced first and Selected is added afterwards; the other way round the
        // assignment would wipe the selection.
        f.P(1).flags = c.p1Flags;
        if (c.selectTwo) f.P(1).flags |= Point::Selected, f.P(2).flags |= Point::Selected;
        ASSERT_EQ(f.Mouse(ZSystemEvent::LeftButtonDown, c.x, c.y, Left | c.state), 1) << c.what;
        EXPECT_TRUE(f.Operating()) << c.what;
        EXPECT_EQ(f.graph.operation, c.operation) << c.what;
        if (c.active >= 0) EXPECT_EQ(f.graph.activePoint, c.active) << c.what;
        EXPECT_EQ(f.envelope.CountSelected(), c.selectedAfter) << c.what;
    }
    MouseFixture f;
    EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonDown, 500, 100, Left), 0) << "outside the editor";
}

// Each block presses on P1 at (205, 105) and drags from there. One pixel is 1/400 of the range
// across and 1/200 up or down.
TEST(EnvelopeMouse, MovingPoints) {
    {
        MouseFixture f;
        f.Mouse(ZSystemEvent::LeftButtonDown, 205, 105, Left);
        f.Mouse(ZSystemEvent::MouseMove, 305, 55, Left);
        // 100 pixels to the right add 100 / 400 = 0.25, and 50 pixels up add 50 / 200 = 0.25.
        EXPECT_DOUBLE_EQ(f.P(1).x, 0.75);
        EXPECT_DOUBLE_EQ(f.P(1).y, 0.75);
        EXPECT_GE(f.Posted(), 1);
        f.Mouse(ZSystemEvent::LeftButtonUp, 305, 55);
        EXPECT_FALSE(f.Operating());
    }
    {
        // Shift: 0.0001 of the range per pixel, and never out of the range.
        MouseFixture f;
        f.Mouse(ZSystemEvent::LeftButtonDown, 205, 105, Left | Shift);
        f.Mouse(ZSystemEvent::MouseMove, 305, 55, Left | Shift);
        // 100 pixels x 0.0001 = 0.01 across and 50 x 0.0001 = 0.005 up.
        EXPECT_NEAR(f.P(1).x, 0.51, 1e-12);
        EXPECT_NEAR(f.P(1).y, 0.505, 1e-12);
        // The mouse is now 29950 pixels below the press, which would lower y by 2.995, so y stops
        // at 0. The column has not changed and x must keep its 0.51.
        f.Mouse(ZSystemEvent::MouseMove, 305, 55 + 30000, Left | Shift);
        EXPECT_NEAR(f.P(1).y, 0.0, 1e-12);
        EXPECT_NEAR(f.P(1).x, 0.51, 1e-12);
    }
    {
        // The selection moves together; a locked member and the fixed coordinates stay.
        MouseFixture f;
        // The fixture's own points are dropped, so P(1) to P(3) below mean the points of this
        // list.
        f.envelope.points.clear();
        f.Add(0.0, 0.0, 0, Point::FixedX);
        f.Add(0.5, 0.5, 0, Point::Selected);
        f.Add(0.6, 0.5, 0, Point::Selected | Point::Locked);
        f.Add(1.0, 0.5, 0, Point::Selected | Point::FixedX);
        f.Mouse(ZSystemEvent::LeftButtonDown, 205, 105, Left);
        ASSERT_EQ(f.graph.operation, Graph::MoveSelection);
        f.Mouse(ZSystemEvent::MouseMove, 185, 145, Left); // x - 0.05, y - 0.2
        // The pressed point moves by the full distance. P(2) is selected but locked and keeps both
        // coordinates; P(3) has only x fixed, so it keeps x and still goes down by 0.2.
        EXPECT_NEAR(f.P(1).x, 0.45, 1e-12);
        EXPECT_NEAR(f.P(1).y, 0.3, 1e-12);
        EXPECT_DOUBLE_EQ(f.P(2).x, 0.6);
        EXPECT_DOUBLE_EQ(f.P(2).y, 0.5);
        EXPECT_DOUBLE_EQ(f.P(3).x, 1.0);
        EXPECT_NEAR(f.P(3).y, 0.3, 1e-12);
    }
}

TEST(EnvelopeMouse, CurvatureBySignAndByType) {
    struct Case {
        const char* what;
        double y0;
        int32_t type;
        int32_t dx, dy; // pixels moved from the handle
        double cx, c;
    };
    // Without free movement 10 pixels change c by 10 / 200 = 0.05, and the sign depends on whether
    // the segment rises or falls. For type 3 the distance counts in halves of the segment, which
    // is 200 x 100 pixels: 25 / 100 = 0.25 for cx, and 25 / 50 = 0.5 downwards gives c = -0.5. In
    // the last row 1000 pixels would give 5, cut to 1.
    const Case cases[] = {
        {"rising: moving up lowers c", 0.0, 0, 0, -10, 0.0, -0.05},
        {"falling: moving up raises c", 1.0, 0, 0, -10, 0.0, 0.05},
        {"free type: the handle goes to the mouse", 0.0, 3, 25, 25, 0.25, -0.5},
        {"limited to -1..1", 0.0, 0, 0, 1000, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        MouseFixture f;
        // With y0 = 1 the first segment falls from 1 to 0.5. Height and type must be set before
        // the handle is looked up, because its place is worked out from them.
        f.P(0).y = c.y0;
        f.P(0).type = c.type;
        const ZPoint h = f.Handle(0);
        ASSERT_EQ(f.Mouse(ZSystemEvent::LeftButtonDown, h.x, h.y, Left), 1);
        ASSERT_EQ(f.graph.operation, Graph::DragCurvature) << c.what;
        // The press was on the handle itself, so dx and dy are the whole distance dragged.
        f.Mouse(ZSystemEvent::MouseMove, h.x + c.dx, h.y + c.dy, Left);
        EXPECT_NEAR(f.P(0).cx, c.cx, 1e-9) << c.what;
        EXPECT_NEAR(f.P(0).curvature, c.c, 1e-9) << c.what;
    }
}

TEST(EnvelopeMouse, SegmentAndSmoothingDrags) {
    MouseFixture f;
    f.Mouse(ZSystemEvent::LeftButtonDown, 55, 180, Left);
    ASSERT_EQ(f.graph.operation, Graph::DragSegment);
    f.Mouse(ZSystemEvent::MouseMove, 55, 160, Left); // 0.1 above the curve
    // 20 pixels up are 20 / 200 = 0.1, added to both ends of the segment. P0 is fixed in x only,
    // so its y may move.
    EXPECT_NEAR(f.P(0).y, 0.1, 1e-9);
    EXPECT_NEAR(f.P(1).y, 0.6, 1e-9);
    f.Mouse(ZSystemEvent::LeftButtonUp, 55, 160);
    // Right controller of P1: its range reaches the midpoint to P2 at x 0.75 (pixel 305).
    f.P(1).flags = 0;
    // The segment drag has raised P1 to y 0.6, so the row is computed from the point: it is now
    // 85, no longer 105.
    f.Mouse(ZSystemEvent::LeftButtonDown, 212, f.Row(f.P(1).y), Left);
    ASSERT_EQ(f.graph.operation, Graph::DragSmoothingRight);
    double lo, hi;
    f.envelope.GetSmoothingRange(1, lo, hi);
    // Halfway from the point to the end of its range must give half smoothness. With hi at 0.75
    // the target is x 0.625, column 255. The row is 0, far from the point, so only the column
    // counts.
    f.Mouse(ZSystemEvent::MouseMove, f.Col(0.5 + (hi - 0.5) / 2), 0, Left);
    EXPECT_NEAR(f.P(1).smoothness2, 0.5, 0.01);
    EXPECT_EQ(f.P(1).smoothness1, 0.0) << "without lock sides only one side";
    // Far beyond the range the value stops at exactly 1.
    f.Mouse(ZSystemEvent::MouseMove, 2000, 0, Left);
    EXPECT_EQ(f.P(1).smoothness2, 1.0);
}

TEST(EnvelopeMouse, TheRectangleSelectsAndShiftAdds) {
    MouseFixture f;
    // The press must hit empty space to start a rectangle: at column 150 the curve is near row
    // 132, well above row 200. Of the three points just P1 at (205, 105) lies between the corners.
    f.Mouse(ZSystemEvent::LeftButtonDown, 150, 200, Left);
    f.Mouse(ZSystemEvent::MouseMove, 250, 50, Left);
    f.Mouse(ZSystemEvent::LeftButtonUp, 250, 50);
    EXPECT_EQ(f.envelope.CountSelected(), 1);
    EXPECT_TRUE(f.P(1).flags & Point::Selected);
    // Dragged to the left and down around P0 at (5, 205). Shift is held at the press, so P1 stays
    // selected and the count becomes 2.
    f.Mouse(ZSystemEvent::LeftButtonDown, 20, 150, Left | Shift);
    f.Mouse(ZSystemEvent::MouseMove, 0, 210, Left | Shift);
    f.Mouse(ZSystemEvent::LeftButtonUp, 0, 210, Shift);
    EXPECT_EQ(f.envelope.CountSelected(), 2);
    // No move comes between press and release, so the rectangle has no size and selects nothing;
    // the press has already cleared the old selection.
    f.Mouse(ZSystemEvent::LeftButtonDown, 20, 150, Left);
    f.Mouse(ZSystemEvent::LeftButtonUp, 20, 150);
    EXPECT_EQ(f.envelope.CountSelected(), 0) << "an empty click without Shift";
}

// RecordMenu is a free function without an object of its own, so it leaves what it received in
// these variables. They outlive a single event, and a test has to zero menuRuns before it counts.
std::vector<int32_t> menuPoints;
bool menuInsert = false;
int32_t menuRuns = 0;
// Takes the place of the point menu: it keeps the arguments of the last call and counts the calls,
// and no menu is opened.
void RecordMenu(ZGraphEditor&, ZEnvelopeGraph&, int32_t, int32_t, const std::vector<int32_t>& points,
                bool insert) {
    menuPoints = points;
    menuInsert = insert;
    ++menuRuns;
}

TEST(EnvelopeMouse, TheRightReleaseOpensTheMenuForItsPoints) {
    // The points are the indices the menu must receive, in this order, and insert is the flag that
    // must come with them.
    struct Case {
        const char* what;
        int32_t x, y;
        bool selectTwo, drawing;
        std::vector<int32_t> points;
        bool insert;
    };
    // A point alone gives itself, or the whole selection if it belongs to one. A handle gives the
    // start of its segment, the curve both ends. Empty space gives the selection, or all points
    // when none is selected. In drawing mode the place does not matter: over P1 the menu still
    // gets all three.
    const Case cases[] = {
        {"a point", 205, 105, false, false, {1}, false},
        {"a selected point of two", 205, 105, true, false, {1, 2}, false},
        {"a handle", 105, 155, false, false, {0}, true},
        {"a smoothing controller", 212, 105, false, false, {1}, true},
        {"the curve", 55, 180, false, false, {0, 1}, true},
        {"empty space: all", 305, 180, false, false, {0, 1, 2}, true},
        {"empty space: the selection", 305, 180, true, false, {1, 2}, true},
        {"drawing mode", 205, 105, false, true, {0, 1, 2}, true},
    };
    // The runner is static and so shared by all graphs, which is why it is set once here and taken
    // away again at the end.
    ZEnvelopeGraph::pointMenuRunner = RecordMenu;
    for (const Case& c : cases) {
        MouseFixture f;
        if (c.selectTwo) f.P(1).flags |= Point::Selected, f.P(2).flags |= Point::Selected;
        f.envelope.DrawingMode = c.drawing;
        menuRuns = 0;
        EXPECT_EQ(f.Mouse(ZSystemEvent::RightButtonUp, c.x, c.y), 1) << c.what;
        // This has to stop the test on failure: without a call menuPoints would still hold the
        // list of the previous case.
        ASSERT_EQ(menuRuns, 1) << c.what;
        EXPECT_EQ(menuPoints, c.points) << c.what;
        EXPECT_EQ(menuInsert, c.insert) << c.what;
    }
    MouseFixture f;
    menuRuns = 0;
    // The same place opened the menu in the first case, so the key alone makes the difference.
    f.Mouse(ZSystemEvent::RightButtonUp, 205, 105, Ctrl);
    f.Mouse(ZSystemEvent::RightButtonUp, 205, 105, Shift);
    EXPECT_EQ(menuRuns, 0) << "not with Ctrl or Shift";
    // Otherwise the recorder would stay in place for tests that run later in the same process.
    ZEnvelopeGraph::pointMenuRunner = nullptr;
}

TEST(EnvelopeMouse, DoubleClicks) {
    {
        MouseFixture f;
        EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonDoubleClick, 205, 105, Left), 1);
        EXPECT_EQ(f.Count(), 2) << "the point under the mouse goes";
    }
    {
        MouseFixture f;
        f.P(0).curvature = 0.3;
        // Looked up after the curvature is set, because a curvature of 0.3 moves the handle away
        // from the middle of the segment.
        const ZPoint h = f.Handle(0);
        // Posted counts what has come since its previous call, so this call drops earlier
        // notifications and the later check sees just the double click.
        f.Posted();
        EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonDoubleClick, h.x, h.y, Left), 1);
        EXPECT_EQ(f.P(0).curvature, 0.0);
        EXPECT_EQ(f.Count(), 3);
        EXPECT_EQ(f.Posted(), 1);
        // Smoothing is set on both sides, yet the double click beside the point, on its right
        // controller, must reset both.
        f.P(1).smoothness1 = f.P(1).smoothness2 = 0.5;
        EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonDoubleClick, 212, 105, Left), 1);
        EXPECT_EQ(f.P(1).smoothness1, 0.0);
        EXPECT_EQ(f.P(1).smoothness2, 0.0);
    }
    {
        // Elsewhere: a new point that the next moves drag.
        MouseFixture f;
        // Selected in advance to show that inserting a point clears the selection.
        f.P(1).flags |= Point::Selected;
        EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonDoubleClick, 305, 180, Left), 1);
        ASSERT_EQ(f.Count(), 4);
        EXPECT_EQ(f.envelope.CountSelected(), 0);
        EXPECT_TRUE(f.Operating());
        EXPECT_EQ(f.graph.operation, Graph::MovePoint);
        // Column 305 is x 0.75, between P1 and the last point, so the new point gets index 2 and
        // the old end moves to 3.
        EXPECT_EQ(f.graph.activePoint, 2);
        // No new press is sent: the double click itself has begun the drag. Row 105 is y 0.5.
        f.Mouse(ZSystemEvent::MouseMove, 305, 105, Left);
        EXPECT_DOUBLE_EQ(f.P(2).y, 0.5);
        // At the minimum count a point is not removed by a double click.
        f.graph.minimumPoints = 4;
        // Ends the drag begun by the double click before the next one is sent.
        f.Mouse(ZSystemEvent::LeftButtonUp, 305, 105);
        f.Mouse(ZSystemEvent::LeftButtonDoubleClick, 205, 105, Left);
        EXPECT_EQ(f.Count(), 4) << "the point's smoothing is reset instead";
    }
}

TEST(EnvelopeMouse, WheelOverASmoothingController) {
    struct Case {
        int32_t delta;
        double start, expected;
    };
    // A delta of 120 is one step of 0.05, and 60 still counts as a whole step. -360 is three steps
    // down, 0.1 - 0.15, held at 0; 2400 is twenty steps up, 0.5 + 1.0, held at 1.
    for (const Case& c : {Case{120, 0.0, 0.05}, {60, 0.0, 0.05}, {-360, 0.1, 0.0}, {2400, 0.5, 1.0}}) {
        MouseFixture f;
        f.P(1).smoothness1 = c.start;
        EXPECT_EQ(f.Mouse(ZSystemEvent::MouseWheel, 212, 105, 0, c.delta), 1);
        EXPECT_NEAR(f.P(1).smoothness1, c.expected, 1e-12) << c.delta;
        EXPECT_NEAR(f.P(1).smoothness2, c.expected, 1e-12) << "lock sides";
        EXPECT_EQ(f.Posted(), 1);
    }
    MouseFixture f;
    f.P(1).flags |= Point::Selected;
    f.P(0).flags |= Point::Selected;
    // P0 loses its symmetric flag, yet one turn of the wheel must raise both of its sides. The
    // cast brings the complement, computed as an int, back to the width of the flags.
    f.P(0).flags &= uint8_t(~Point::SymmetricSmoothing);
    f.Mouse(ZSystemEvent::MouseWheel, 212, 105, 0, 120);
    EXPECT_NEAR(f.P(0).smoothness1, 0.05, 1e-12) << "the whole selection";
    EXPECT_NEAR(f.P(0).smoothness2, 0.05, 1e-12);
    // P2 is not selected and keeps its value, though the wheel changes both selected points.
    EXPECT_EQ(f.P(2).smoothness1, 0.0);
    f.envelope.DrawingMode = 1;
    EXPECT_EQ(f.graph.OnMouse(
                  f.editor,
                  *[] {
                      // Static, because the lambda returns its address and the event must still
                      // exist when OnMouse reads it.
                      static ZSystemEvent e;
                      e.type = ZSystemEvent::MouseWheel;
                      e.x = 212;
                      e.y = 105;
                      e.wheelDelta = 120;
                      return &e;
                  }()),
              0)
        << "not in drawing mode";
}

TEST(EnvelopeMouse, DeleteAndSelectAllKeys) {
    MouseFixture f;
    // Keys reach the graph through OnMouse as well, as KeyUp events, and the result is 1 when the
    // graph has used the key.
    auto key = [&](int32_t code, uint8_t state) {
        ZSystemEvent e;
        e.type = ZSystemEvent::KeyUp;
        e.key = code;
        e.state = state;
        return f.graph.OnMouse(f.editor, e);
    };
    EXPECT_EQ(key(0x41, Ctrl), 1);
    // The fixed ends count as selected too, so the next key press tests that deleting skips them.
    EXPECT_EQ(f.envelope.CountSelected(), 3);
    f.Posted();
    EXPECT_EQ(key(0x2E, 0), 1);
    EXPECT_EQ(f.Count(), 2) << "the fixed ends stay";
    EXPECT_EQ(f.Posted(), 1);
    EXPECT_EQ(key(0x41, 0), 0) << "A alone is not used";
}

// The Delete key follows the one deletion rule: locked and fixed points stay, and it stops at the
// graph's minimum point count.
TEST(EnvelopeMouse, DeleteKeepsLockedPointsAndTheMinimumCount) {
    struct Case {
        uint8_t middleFlags;
        int32_t minimum;
        int32_t left;
    };
    // The envelope has four points, two of them fixed ends. In the first row both inner points go
    // and 2 are left. A locked or fixed P1 survives, which leaves 3. With a minimum of 3 only one
    // point may go, though both could be deleted.
    const Case cases[] = {
        {Point::DefaultFlags, 0, 2},
        {Point::Locked, 0, 3},
        {Point::FixedY, 0, 3},
        {Point::DefaultFlags, 3, 3},
    };
    for (const Case& c : cases) {
        MouseFixture f;
        f.Add(0.75, 0.5);
        // Assigned before SelectAll, since the assignment would also remove the Selected bit.
        f.P(1).flags = c.middleFlags;
        f.graph.minimumPoints = c.minimum;
        f.envelope.SelectAll();
        ZSystemEvent e;
        e.type = ZSystemEvent::KeyUp;
        e.key = 0x2E;
        EXPECT_EQ(f.graph.OnMouse(f.editor, e), 1);
        EXPECT_EQ(f.Count(), c.left) << int(c.middleFlags) << " " << c.minimum;
    }
}

// Erasing with Ctrl and the right button held while moving right takes the points from one column
// after the previous position up to three columns after the mouse, and no further.
TEST(EnvelopeMouse, ErasingRightwardsStopsThreeColumnsAfterTheMouse) {
    EnvelopeFixture f;
    f.Add(0.0, 0.0, 0, Point::FixedX | Point::DefaultFlags);
    // One point for each of the 111 columns from 150 to 260. The extra 0.25 puts x a quarter of a
    // pixel past the column, so Col rounds back to the same number and no point sits on a rounding
    // limit.
    for (int32_t column = 150; column <= 260; ++column)
        f.Add((column - 5 + 0.25) / 400.0, 0.5);
    f.Add(1.0, 1.0, 0, Point::FixedX | Point::DefaultFlags);
    f.Mouse(ZSystemEvent::RightButtonDown, 170, 100, Right | Ctrl);
    f.Mouse(ZSystemEvent::MouseMove, 200, 100, Right | Ctrl);
    f.Mouse(ZSystemEvent::RightButtonUp, 200, 100, Ctrl);
    std::vector<int32_t> left;
    // The two ends are left out by their FixedX flag, so the list holds just the points of the row
    // above.
    for (const Point& p : f.envelope.points)
        if (!(p.flags & Point::FixedX)) left.push_back(f.Col(p.x));
    std::vector<int32_t> expected;
    // The press takes column 170 and the move 171 to 203, three past the mouse at 200. That is 34
    // points, and 77 stay.
    for (int32_t column = 150; column <= 260; ++column)
        if (column < 170 || column > 203) expected.push_back(column);
    EXPECT_EQ(left, expected);
}

// A stroke in drawing mode, through the events: one point per stroke step; where the steps lie on
// a straight line, every point within half a pixel of the line between its neighbours goes.
TEST(EnvelopeMouse, ADrawingModeStrokeLeavesOnePointPerStep) {
    for (const bool straight : {false, true}) {
        SCOPED_TRACE(straight ? "straight" : "zigzag");
        EnvelopeFixture f;
        f.Add(0.0, 0.0, 0, Point::FixedX | Point::DefaultFlags);
        f.Add(1.0, 1.0, 0, Point::FixedX | Point::DefaultFlags);
        f.envelope.DrawingMode = 1;
        // Changes are then held back during the stroke, which is what the two Posted checks rely
        // on.
        f.graph.ClearFlag(ZEnvelopeGraph::FlagNotifyAtOnce);
        // The zigzag alternates between rows 130 and 80, so each inner step lies 50 pixels off the
        // line between its neighbours and none is dropped. The straight stroke stays on row 100.
        auto row = [&](int32_t step) { return straight ? 100 : (step % 2 ? 80 : 130); };
        f.Mouse(ZSystemEvent::LeftButtonDown, 100, row(0), Left);
        for (int32_t step = 1; step <= 10; ++step)
            f.Mouse(ZSystemEvent::MouseMove, 100 + 10 * step, row(step), Left);
        EXPECT_EQ(f.Posted(), 0) << "nothing is told before the release";
        EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonUp, 200, row(10)), 1);
        EXPECT_EQ(f.Posted(), 1) << "once, at the release";
        std::vector<int32_t> columns;
        for (const Point& p : f.envelope.points)
            if (!(p.flags & Point::FixedX)) columns.push_back(f.Col(p.x));
        if (straight) {
            // The nine steps from 110 to 190 lie on the line between the ends, so only the first
            // and last are left.
            EXPECT_EQ(columns, (std::vector<int32_t>{100, 200}));
        } else {
            // The press and ten moves give 11 points. The size must be right before the loop below
            // uses it for its indices.
            ASSERT_EQ(columns.size(), 11u);
            for (int32_t step = 0; step <= 10; ++step)
                EXPECT_NEAR(columns[size_t(step)], 100 + 10 * step, 1) << step;
        }
    }
}

TEST(EnvelopeMouse, ButtonStrokes) {
    MouseFixture f;
    f.graph.ClearFlag(Graph::FlagNotifyAtOnce);
    // Ctrl + left: drawing from the press on.
    f.Mouse(ZSystemEvent::LeftButtonDown, 250, 50, Left | Ctrl);
    // Drawing is not an operation in the sense of FlagOperation, but the press has already added a
    // point.
    EXPECT_FALSE(f.Operating());
    EXPECT_EQ(f.Count(), 4);
    f.Mouse(ZSystemEvent::MouseMove, 300, 50, Left | Ctrl);
    EXPECT_EQ(f.Count(), 5);
    // The release comes without Ctrl in its state and must still end the stroke.
    EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonUp, 300, 50), 1);
    EXPECT_EQ(f.Posted(), 1) << "pending changes go out at the release";
    // Ctrl + right erases what the drag passes.
    f.Mouse(ZSystemEvent::RightButtonDown, 240, 50, Right | Ctrl);
    f.Mouse(ZSystemEvent::MouseMove, 310, 50, Right | Ctrl);
    // The drag from column 240 to 310 passes the two drawn points at 250 and 300; P1 at 205 and
    // the end at 405 are outside, so 5 points become 3.
    EXPECT_EQ(f.Count(), 3);
    EXPECT_EQ(f.Mouse(ZSystemEvent::RightButtonUp, 310, 50, Ctrl), 1);
    EXPECT_EQ(f.Posted(), 1);
    // The middle button draws.
    f.Mouse(ZSystemEvent::MiddleButtonDown, 300, 150, Middle);
    EXPECT_EQ(f.Count(), 4);
    EXPECT_EQ(f.Mouse(ZSystemEvent::MiddleButtonUp, 300, 150), 1);
    // The first release has sent the pending change, so a second one finds nothing to do and is
    // not used.
    EXPECT_EQ(f.Mouse(ZSystemEvent::MiddleButtonUp, 300, 150), 0) << "nothing pending";
    // In drawing mode a plain left press draws.
    f.envelope.DrawingMode = 1;
    f.Mouse(ZSystemEvent::LeftButtonDown, 350, 150, Left);
    EXPECT_EQ(f.Count(), 5);
}

TEST(EnvelopeMouse, PointerShapes) {
    struct Case {
        const char* what;
        int32_t x, y;
        uint8_t state;
        int32_t cursor;
    };
    const Case cases[] = {
        {"empty", 305, 180, 0, 0},     {"a point", 205, 105, 0, 9},       {"a handle", 105, 155, 0, 4},
        {"the curve", 55, 180, 0, 11}, {"a controller", 212, 105, 0, 12}, {"Ctrl", 305, 180, Ctrl, 6},
        {"Alt", 205, 105, Alt, -1},
    };
    for (const Case& c : cases) {
        MouseFixture f;
        // The move brings the key state to the graph. GetCursor gets the same arguments for the
        // empty place with and without Ctrl, so the different shape can only come from what the
        // move left behind.
        f.Mouse(ZSystemEvent::MouseMove, c.x, c.y, c.state);
        EXPECT_EQ(f.graph.GetCursor(f.editor, c.x, c.y, 0), c.cursor) << c.what;
    }
    MouseFixture f;
    f.envelope.DrawingMode = 1;
    EXPECT_EQ(f.graph.GetCursor(f.editor, 205, 105, 0), 6) << "drawing mode";
    f.envelope.DrawingMode = 0;
    f.Mouse(ZSystemEvent::LeftButtonDown, 305, 180, Left);
    // Asked over P1, where an idle graph would answer 9: a running operation decides the shape,
    // not what lies under the mouse. The check at (0, 0) below shows the same for a move.
    EXPECT_EQ(f.graph.GetCursor(f.editor, 205, 105, 0), 0) << "during a rectangle";
    f.Mouse(ZSystemEvent::LeftButtonUp, 305, 180);
    f.Mouse(ZSystemEvent::LeftButtonDown, 205, 105, Left);
    EXPECT_EQ(f.graph.GetCursor(f.editor, 0, 0, 0), 9) << "while moving";
}

// The pointer shape is asked for on every move, while a state load may empty the point list the
// moment the lock is free: the whole lookup holds the lock.
TEST(EnvelopeMouse, PointerShapesReadThePointsUnderTheLock) {
    // A point, a handle, a smoothing controller and the curve, so that each kind of hit is looked
    // up while the points may vanish.
    const ZPoint places[] = {{205, 105}, {105, 155}, {212, 105}, {55, 180}};
    for (const ZPoint at : places) {
        MouseFixture f;
        HandOverLock handOver;
        f.graph.lock = &handOver;
        // The expected shape is taken while onRelease is still empty and the points are intact.
        const int32_t expected = f.graph.GetCursor(f.editor, at.x, at.y, 0);
        // Assigning a new vector also gives up the old storage, which clear() would keep, so a
        // reference held past the release would point to freed memory.
        handOver.onRelease = [&] { f.envelope.points = std::vector<Point>(); };
        EXPECT_EQ(f.graph.GetCursor(f.editor, at.x, at.y, 0), expected) << at.x << " " << at.y;
        // Shows that the callback has run, so the lookup really took and released the lock. With
        // no points left the next call must answer 0.
        EXPECT_EQ(f.Count(), 0);
        EXPECT_EQ(f.graph.GetCursor(f.editor, at.x, at.y, 0), 0);
    }
}

} // namespace
