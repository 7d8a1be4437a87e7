// The envelope graph's mapping and editing operations on a 400 x 200 graph area: inserting,
// removing, erasing and drawing strokes, change notification, ownership and ranges without width.

#include <gtest/gtest.h>

#include <cmath>

#include "io/ZXmlItem.h"
#include "tests/analyzer/graphs/EnvelopeGraphKit.h"

namespace {

using Point = ZEnvelope::Point;

TEST(EnvelopeEditing, MappingFillsTheGraphAreaAndFollowsTheZoom) {
    EnvelopeFixture f;
    EXPECT_EQ(f.editor.graphArea.left, 5);
    EXPECT_EQ(f.editor.graphArea.right, 405);
    EXPECT_EQ(f.Col(0.5), 205);
    EXPECT_EQ(f.Row(0.25), 155);
    EXPECT_DOUBLE_EQ(f.graph.PixelToX(105), 0.25);
    EXPECT_DOUBLE_EQ(f.graph.PixelToY(55), 0.75);
    EXPECT_DOUBLE_EQ(f.graph.xNormaliser, 1.0);
    // Other ranges and a zoomed view: x 10..20 seen from 25 % to 75 %.
    f.envelope.xMin = 10;
    f.envelope.xMax = 20;
    f.editor.visibleX[0] = 0.25;
    f.editor.visibleX[1] = 0.75;
    // Attach takes over the envelope's range and the editor's view, so it must run again after
    // either changes. The view now shows 12.5 to 17.5 over 400 columns, which puts 15 in the
    // middle at column 205. The normaliser is 1 / (20 - 10) and ignores the zoom.
    f.graph.Attach(f.editor);
    EXPECT_DOUBLE_EQ(f.graph.range[1], 20.0);
    EXPECT_DOUBLE_EQ(f.graph.xNormaliser, 0.1);
    EXPECT_EQ(f.Col(12.5), 5);
    EXPECT_EQ(f.Col(17.5), 405);
    EXPECT_DOUBLE_EQ(f.graph.PixelToX(205), 15.0);
}

TEST(EnvelopeEditing, InsertPointTable) {
    struct Case {
        const char* what;
        std::vector<Point> before;
        int32_t maximum;
        double x; // where the new point is asked for
        // What is expected after the call: the number of points, then the new point's index and
        // its copied fields. Index -1 marks a case in which nothing is inserted; its remaining
        // fields are not looked at.
        int32_t count, index, type, smoothingType;
        uint8_t flags;
    };
    // Every field differs from what the first point of an empty envelope gets, so a copy can be
    // told from a default. Of the three flags only SymmetricSmoothing may pass to the new point;
    // an inherited Locked or FixedX would leave the user with a point that can't be moved or
    // removed freely.
    Point stairs(0.5, 0.5);
    stairs.type = 7;
    stairs.smoothingType = 1;
    stairs.flags = Point::SymmetricSmoothing | Point::Locked | Point::FixedX;
    const Case cases[] = {
        {"first point of an empty envelope", {}, 2147483647, 0.25, 1, 0, 1, 0, 0x0C},
        {"after a point: copied from it", {stairs}, 2147483647, 0.75, 2, 1, 7, 1, Point::SymmetricSmoothing},
        {"before every point: copied from the first",
         {stairs},
         2147483647,
         0.25,
         2,
         0,
         7,
         1,
         Point::SymmetricSmoothing},
        {"equal x goes after the existing point",
         {stairs},
         2147483647,
         0.5,
         2,
         1,
         7,
         1,
         Point::SymmetricSmoothing},
        {"at the maximum count nothing", {stairs}, 1, 0.75, 1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EnvelopeFixture f;
        f.envelope.points = c.before;
        f.graph.maximumPoints = c.maximum;
        // Set beforehand to tell the two outcomes apart: a successful insert leaves the operation
        // running on the new point, while a refused one must end it, as there is no point to drag.
        f.graph.SetFlag(ZEnvelopeGraph::FlagOperation);
        f.graph.InsertPoint(f.editor, f.Col(c.x), f.Row(0.5), 0);
        ASSERT_EQ(f.Count(), c.count) << c.what;
        if (c.index < 0) {
            EXPECT_FALSE(f.graph.TestFlag(ZEnvelopeGraph::FlagOperation)) << c.what << ": the operation ends";
            EXPECT_EQ(f.Posted(), 0) << c.what;
            continue;
        }
        EXPECT_TRUE(f.graph.TestFlag(ZEnvelopeGraph::FlagOperation)) << c.what;
        EXPECT_EQ(f.graph.activePoint, c.index) << c.what;
        const Point& p = f.envelope.points[size_t(c.index)];
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.what;
        EXPECT_EQ(p.type, c.type) << c.what;
        EXPECT_EQ(p.smoothingType, c.smoothingType) << c.what;
        EXPECT_EQ(p.flags, c.flags) << c.what;
        EXPECT_EQ(p.cx, 0.0);
        EXPECT_EQ(p.curvature, 0.0);
        EXPECT_EQ(f.Posted(), 1) << c.what << ": the graph notifies at once by default";
    }
}

TEST(EnvelopeEditing, InsertSnapsToTheEditorsGrid) {
    EnvelopeFixture f;
    f.envelope.SnapToGridX = f.envelope.SnapToGridY = 1;
    f.editor.gridX = {0.25, 0.5, 0.75};
    f.editor.gridY = {0.5};
    // The mouse asks for (0.3, 0.4). The nearest grid lines are 0.25 in x, ahead of 0.5, and 0.5
    // in y, the only one there.
    f.graph.InsertPoint(f.editor, f.Col(0.3), f.Row(0.4), 0);
    ASSERT_EQ(f.Count(), 1);
    EXPECT_DOUBLE_EQ(f.envelope.points[0].x, 0.25);
    EXPECT_DOUBLE_EQ(f.envelope.points[0].y, 0.5);
}

// The point at (0.5, 0.5) lies on column 205, row 105. A click at (210, 100) still finds it, one
// at column 211 does not. A fixed coordinate on either axis, a lock or the minimum count each
// suffice to refuse the removal.
TEST(EnvelopeEditing, RemovePointAtFindsWithinFivePixelsAndKeepsFixedOnes) {
    struct Case {
        const char* what;
        int32_t dx, dy;
        uint8_t flags;
        int32_t minimum;
        int32_t result;
    };
    const Case cases[] = {
        {"5 pixels away on both axes", 5, -5, 0x0C, 0, 1},
        {"6 pixels away", 6, 0, 0x0C, 0, 0},
        {"x fixed", 0, 0, Point::FixedX, 0, 0},
        {"y fixed", 0, 0, Point::FixedY, 0, 0},
        {"locked", 0, 0, Point::Locked, 0, 0},
        {"at the minimum count", 0, 0, 0x0C, 2, 0},
    };
    for (const Case& c : cases) {
        EnvelopeFixture f;
        f.Add(0.0, 0.0);
        f.Add(0.5, 0.5, 0, c.flags);
        // The envelope holds two points, so a minimum of 2 already forbids removing one.
        f.graph.minimumPoints = c.minimum;
        EXPECT_EQ(f.graph.RemovePointAt(f.editor, f.Col(0.5) + c.dx, f.Row(0.5) + c.dy), c.result) << c.what;
        EXPECT_EQ(f.Count(), 2 - c.result) << c.what;
        // A refused removal must not post a change either, so the result doubles as the expected
        // number of notifications.
        EXPECT_EQ(f.Posted(), c.result) << c.what;
    }
}

// One point at column 105; which strokes (mouse column x1, previous column x2) reach it.
TEST(EnvelopeEditing, EraserAndStrokeSpans) {
    // The span leaves out the previous column x2, so a drag doesn't touch again what its last call
    // put there, and reaches 3 columns past the mouse. Mouse 102 coming from 95 covers 96 to 105
    // and meets the point; mouse 101 covers 96 to 104 and misses it.
    struct Case {
        int32_t x1, x2;
        bool erased, drawn;
    };
    const Case cases[] = {
        // x2 < x1: x2 + 1 .. x1 + 3 for both
        {102, 95, true, true},
        {101, 95, false, false},
        {115, 105, false, false},
        {115, 104, true, true},
        // x2 = x1: erasing x1 .. x1 + 3, drawing x1 - 3 .. x1 + 3
        {105, 105, true, true},
        {102, 102, true, true},
        {101, 101, false, false},
        {108, 108, false, true},
        {109, 109, false, false},
        // x2 > x1: x1 - 3 .. x2 - 1 for both
        {108, 115, true, true},
        {109, 115, false, false},
        {95, 105, false, false},
        {95, 106, true, true},
    };
    for (const Case& c : cases) {
        for (const bool drawing : {false, true}) {
            EnvelopeFixture f;
            // The end points lie on columns 5 and 405, outside every span in the table, so only
            // the middle point can be met.
            f.Add(0.0, 0.5, 0, Point::FixedX);
            f.Add(0.25, 0.5);
            f.Add(1.0, 0.5, 0, Point::FixedX);
            ASSERT_EQ(f.Col(0.25), 105);
            // The stroke runs on row 25 while the point lies on row 105: only columns decide what
            // is met, for erasing as for drawing.
            if (drawing)
                f.graph.DrawStroke(f.editor, c.x1, f.Row(0.9), c.x2);
            else
                f.graph.RemovePointsInRange(f.editor, c.x1, f.Row(0.9), c.x2);
            bool present = false;
            for (const Point& p : f.envelope.points)
                present |= std::fabs(p.x - 0.25) < 1e-12;
            // Counting from three points, a drawing call that removes the middle one adds none
            // itself and leaves 2, while one that meets nothing adds its own and leaves 4.
            EXPECT_EQ(!present, drawing ? c.drawn : c.erased)
                << c.x1 << " " << c.x2 << (drawing ? " draw" : " erase");
            // A stroke that met no point adds one at the mouse.
            if (drawing) EXPECT_EQ(f.Count(), c.drawn ? 2 : 4) << c.x1 << " " << c.x2;
        }
    }
}

TEST(EnvelopeEditing, StrokesSetLockedPointsAndNeverRemoveWithSnapping) {
    EnvelopeFixture f;
    f.Add(0.0, 0.5, 0, Point::FixedX);
    f.Add(0.25, 0.5, 0, Point::Locked);
    f.Add(0.26, 0.5, 0, Point::FixedY);
    f.Add(0.265, 0.5);
    f.Add(1.0, 0.5, 0, Point::FixedX);
    // The points at 0.25, 0.26 and 0.265 lie on columns 105, 109 and 111, so all three are within
    // reach, the first and last exactly on the span's edges.
    f.graph.DrawStroke(f.editor, 108, f.Row(0.8), 108); // columns 105 .. 111
    ASSERT_EQ(f.Count(), 4) << "only the free point goes";
    EXPECT_NEAR(f.envelope.points[1].y, 0.8, 1e-9) << "a locked point takes the stroke's y";
    EXPECT_DOUBLE_EQ(f.envelope.points[2].y, 0.5) << "a y-fixed point keeps its y";
    // With x snapping nothing is removed: the points in reach only take the y.
    f.envelope.points.insert(f.envelope.points.end() - 1, Point(0.5, 0.5));
    // The new point went in before the last one to keep the points in order of x. Column 205 is
    // its own column, so without snapping this stroke would remove it.
    f.envelope.SnapToGridX = 1;
    f.editor.gridX = {0.5};
    const int32_t before = f.Count();
    f.graph.DrawStroke(f.editor, f.Col(0.5), f.Row(0.1), f.Col(0.5));
    EXPECT_EQ(f.Count(), before);
    bool found = false;
    for (const Point& p : f.envelope.points)
        if (std::fabs(p.x - 0.5) < 1e-12) {
            found = true;
            EXPECT_NEAR(p.y, 0.1, 1e-9);
        }
    EXPECT_TRUE(found);
}

// Each call passes the column of the call before as x2. Once 45, 55 and 65 are drawn at one
// height, 55 lies on the line between its neighbours and goes; the same happens at each further
// step until only 45 and 365 remain.
TEST(EnvelopeEditing, AHorizontalStrokeToTheRightLeavesItsFirstAndLastPoints) {
    EnvelopeFixture f;
    const int32_t row = f.Row(0.5);
    int32_t previous = 45;
    f.graph.DrawStroke(f.editor, previous, row, previous);
    for (int32_t x = 55; x <= 365; x += 10) {
        f.graph.DrawStroke(f.editor, x, row, previous);
        previous = x;
    }
    ASSERT_EQ(f.Count(), 2);
    EXPECT_EQ(f.Col(f.envelope.points[0].x), 45);
    EXPECT_EQ(f.Col(f.envelope.points[1].x), 365);
    // A stroke that bends keeps both corners.
    f.graph.DrawStroke(f.editor, 375, f.Row(0.9), 365);
    // Column 365 ends the flat part and 375 starts the next one, so neither lies on a line between
    // its neighbours. Column 385 does, between 375 and 395, and is dropped by the last call.
    f.graph.DrawStroke(f.editor, 385, f.Row(0.9), 375);
    f.graph.DrawStroke(f.editor, 395, f.Row(0.9), 385);
    ASSERT_EQ(f.Count(), 4);
    EXPECT_EQ(f.Col(f.envelope.points[1].x), 365);
    EXPECT_EQ(f.Col(f.envelope.points[2].x), 375);
    EXPECT_EQ(f.Col(f.envelope.points[3].x), 395);
}

// The point drawn before the new one goes when it lies on the stroke's line, but a point that
// cannot be removed stays, and so does every point when the new one finds no room in the range.
TEST(EnvelopeEditing, RedundantStrokePointsSpareFixedPointsAndTheRangesEnd) {
    // Each flag alone must protect the point. All points and strokes share y 0.5, so the one on
    // column 105 is redundant in every run and only its flag keeps it.
    for (const uint8_t flags : {uint8_t(Point::Locked), uint8_t(Point::FixedX), uint8_t(Point::FixedY)}) {
        for (const int32_t step : {10, -10}) { // over column 105 to the right, then to the left
            EnvelopeFixture f;
            f.Add(0.0, 0.5, 0, Point::FixedX);
            f.Add(0.25, 0.5, 0, flags); // column 105
            f.Add(1.0, 0.5, 0, Point::FixedX);
            const int32_t row = f.Row(0.5);
            // Starting two steps before column 105 makes the second call of the loop land on the
            // point and the third go past it, when it becomes the point before the new one.
            int32_t previous = 105 - 2 * step;
            f.graph.DrawStroke(f.editor, previous, row, previous);
            for (int32_t k = 1; k <= 5; ++k) {
                const int32_t x = previous + step;
                f.graph.DrawStroke(f.editor, x, row, previous);
                previous = x;
            }
            bool kept = false;
            for (const Point& p : f.envelope.points)
                kept |= std::fabs(p.x - 0.25) < 1e-12;
            EXPECT_TRUE(kept) << "flags " << int32_t(flags) << " step " << step;
        }
    }
    // Dragged on past the right end: the mouse is beyond the last point, the new point has no room
    // and nothing of what was drawn goes.
    EnvelopeFixture f;
    // The first point is at y 0, so the drawn point on column 385 is a corner between the rise and
    // the flat part and stays when 395 is added. That gives the four points expected below.
    f.Add(0.0, 0.0, 0, Point::FixedX);
    f.Add(1.0, 0.2, 0, Point::FixedX | Point::FixedY);
    const int32_t row = f.Row(0.5);
    f.graph.DrawStroke(f.editor, 385, row, 385);
    f.graph.DrawStroke(f.editor, 395, row, 385);
    ASSERT_EQ(f.Count(), 4);
    // This span, 396 to 418, meets the end point on column 405, whose fixed y keeps 0.2. The next
    // two spans lie wholly beyond it and meet nothing, and a point there would fall outside the
    // range. Dropping column 395 as redundant before finding that out would lose part of the
    // drawing.
    f.graph.DrawStroke(f.editor, 415, row, 395);
    f.graph.DrawStroke(f.editor, 425, row, 415);
    f.graph.DrawStroke(f.editor, 435, row, 425);
    ASSERT_EQ(f.Count(), 4);
    EXPECT_EQ(f.Col(f.envelope.points[2].x), 395);
    EXPECT_DOUBLE_EQ(f.envelope.points[3].y, 0.2);
}

TEST(EnvelopeEditing, PendingChangesWithoutNotifyAtOnce) {
    EnvelopeFixture f;
    f.Add(0.0, 0.0);
    f.Add(1.0, 1.0);
    // Without this flag edits only mark a change as pending, so a long drag ends in a single
    // notification instead of one for each step.
    f.graph.ClearFlag(ZEnvelopeGraph::FlagNotifyAtOnce);
    f.graph.InsertPoint(f.editor, f.Col(0.5), f.Row(0.5), 0);
    f.graph.RemovePointsInRange(f.editor, f.Col(0.5), 0, f.Col(0.5));
    EXPECT_TRUE(f.graph.TestFlag(ZEnvelopeGraph::FlagChangePending));
    EXPECT_EQ(f.Posted(), 0);
    // The release of the mouse posts them, once.
    EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonUp, 200, 100), 1);
    EXPECT_EQ(f.Posted(), 1);
    EXPECT_FALSE(f.graph.TestFlag(ZEnvelopeGraph::FlagChangePending));
    EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonUp, 200, 100), 0) << "nothing more to post";
    // At once: every edit posts both events.
    f.graph.SetFlag(ZEnvelopeGraph::FlagNotifyAtOnce);
    f.graph.InsertPoint(f.editor, f.Col(0.5), f.Row(0.5), 0);
    f.graph.InsertPoint(f.editor, f.Col(0.6), f.Row(0.5), 0);
    // The notification read above is no longer counted: these are the two inserts alone.
    EXPECT_EQ(f.Posted(), 2);
    EXPECT_FALSE(f.graph.TestFlag(ZEnvelopeGraph::FlagChangePending));
}

TEST(EnvelopeEditing, OwnershipOfTheEnvelope) {
    auto* borrowed = new ZEnvelope;
    borrowed->AddEndPoints(0.25, 0.75);
    {
        ZEnvelopeGraph graph;
        // A new graph already owns an envelope. Taking a borrowed one must clear the flag, or the
        // graph's destructor would delete an object that belongs to the caller.
        EXPECT_EQ(graph.GetFlags(),
                  uint32_t(ZEnvelopeGraph::InitialFlags | ZEnvelopeGraph::FlagOwnsEnvelope));
        graph.SetEnvelope(borrowed, false);
        EXPECT_FALSE(graph.TestFlag(ZEnvelopeGraph::FlagOwnsEnvelope));
    }
    EXPECT_EQ(borrowed->GetPointCount(), 2) << "a borrowed envelope outlives the graph";
    {
        ZEnvelopeGraph graph;
        // From here the graph is responsible for deleting the object, so the test neither deletes
        // nor reads it again.
        graph.SetEnvelope(borrowed, true); // the sanitizer sees it freed with the graph
        graph.SetFlag(ZEnvelopeGraph::FlagOperation);
        graph.SetEnvelope(new ZEnvelope, true);
        // A running operation refers to its point by index, which means nothing in another
        // envelope, so changing the envelope ends it.
        EXPECT_FALSE(graph.TestFlag(ZEnvelopeGraph::FlagOperation));
        graph.CreateOwnEnvelope();
        EXPECT_EQ(graph.GetEnvelope()->GetPointCount(), 0);
    }
}

TEST(EnvelopeEditing, ARangeWithoutWidthMapsOntoTheEdgeAndEditsNothing) {
    EnvelopeFixture f;
    f.Add(0.5, 0.5);
    f.envelope.xMin = f.envelope.xMax = 0.5;
    // Dividing by a width of 0 would give an infinite scale. The scale becomes 0 instead, which
    // puts every x on column 5 and marks the range as one that can't be edited.
    f.graph.Attach(f.editor);
    EXPECT_EQ(f.graph.xScale, 0.0);
    EXPECT_EQ(f.Col(0.5), 5) << "the left edge";
    EXPECT_TRUE(std::isfinite(f.graph.PixelToX(100)));
    f.graph.InsertPoint(f.editor, 100, 100, 0);
    f.graph.DrawStroke(f.editor, 100, 100, 100);
    // The point is drawn on column 5, inside the reach of this call and the next, yet both must
    // leave it alone.
    f.graph.RemovePointsInRange(f.editor, 5, 100, 5);
    EXPECT_EQ(f.graph.RemovePointAt(f.editor, 5, f.Row(0.5)), 0);
    EXPECT_EQ(f.Count(), 1);
    f.Paint(); // and painting stays finite
    // Now x has a width again and y has none: one flat axis is enough to refuse an insert.
    f.envelope.xMax = 1;
    f.envelope.yMin = f.envelope.yMax = 0.5;
    f.graph.Attach(f.editor);
    EXPECT_EQ(f.graph.yScale, 0.0);
    EXPECT_EQ(f.Row(0.5), 205) << "the bottom edge";
    f.graph.InsertPoint(f.editor, 100, 100, 0);
    EXPECT_EQ(f.Count(), 1);
}

} // namespace

namespace {

// The editor's state holds the envelope under "graph0"; a second save into the same item replaces
// the first, and loading over other points ends any operation.
TEST(EnvelopeEditing, SaveAndLoadThroughTheEditorsState) {
    EnvelopeFixture f;
    f.Add(0.0, 0.25, 0, Point::FixedX);
    f.Add(0.5, 0.75, 7);
    f.envelope.DrawingMode = 1;
    ZXmlItem state;
    f.editor.SaveState(state);
    // Changed between the two saves so that the load shows which one it reads: 0.75 would come
    // from the first, 0.5 comes from the second.
    f.envelope.points[1].y = 0.5;
    f.editor.SaveState(state);
    EnvelopeFixture g;
    // Three points against the two saved ones: the load has to replace the list, not overwrite or
    // extend it. The operation flag must go as well, since its point index belongs to the old
    // list.
    g.Add(0.1, 0.1);
    g.Add(0.2, 0.2);
    g.Add(0.3, 0.3);
    g.graph.SetFlag(ZEnvelopeGraph::FlagOperation);
    g.editor.LoadState(state);
    ASSERT_EQ(g.Count(), 2);
    EXPECT_DOUBLE_EQ(g.envelope.points[1].y, 0.5);
    EXPECT_EQ(g.envelope.points[1].type, 7);
    EXPECT_EQ(g.envelope.DrawingMode, 1);
    EXPECT_FALSE(g.graph.TestFlag(ZEnvelopeGraph::FlagOperation));
    ZXmlItem empty;
    EXPECT_TRUE(ZEnvelopeGraph().Save(empty)) << "saving always answers true";
}

} // namespace
