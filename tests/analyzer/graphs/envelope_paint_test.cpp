// Painting of an envelope graph: the colour rule, what each state shows (single point, bars,
// selected and locked points, handles, inactive graphs, drawing mode), the value texts of the
// operations, the segment texts, the shape preview and points that arrive out of range.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui/control/ZRenderer.h"
#include "tests/analyzer/graphs/EnvelopeGraphKit.h"

namespace {

using Point = ZEnvelope::Point;
using Graph = ZEnvelopeGraph;

// Draws into a real bitmap and records the circles, gradients and lines it was asked for.
struct RecordingDrawer : ZDrawerUsingStyle {
    struct Circle {
        int32_t x, y, radius;
        ZColor color;
        bool filled;
    };
    std::vector<Circle> circles;
    std::vector<std::pair<ZColor, ZColor>> gradients;
    std::vector<ZRect> rectangles;
    // Counts the LineToF calls, while lineColor keeps only the colour of the last one.
    int32_t lines = 0;
    ZColor lineColor;
    std::vector<ZPointF> moves;

    RecordingDrawer(ZControl* control, ZStyle* style, ZBitmap* bitmap)
        : ZDrawerUsingStyle(control, style, bitmap) {}
    // Like the other overrides it records the call and passes it on to the base class, so a test
    // can check both the requests and the pixels.
    void FillCircle(int32_t x, int32_t y, int32_t r, ZColor c, ZColorOp op) override {
        circles.push_back({x, y, r, c, true});
        ZDrawerUsingStyle::FillCircle(x, y, r, c, op);
    }
    void Circle(int32_t x, int32_t y, int32_t r, ZColor c, ZColorOp op) override {
        circles.push_back({x, y, r, c, false});
        ZDrawerUsingStyle::Circle(x, y, r, c, op);
    }
    void FillRectangleGradient(const ZRect& rect, ZColor from, ZColor to, int32_t direction,
                               ZColorOp op) override {
        gradients.push_back({from, to});
        // Set around the base call, because filling a gradient may itself go through
        // FillRectangle; such parts must not be listed as rectangles of the graph.
        inGradient = true;
        ZDrawerUsingStyle::FillRectangleGradient(rect, from, to, direction, op);
        inGradient = false;
    }
    bool inGradient = false;
    void FillRectangle(const ZRect& rect, ZColor c, ZColorOp op) override {
        if (!inGradient) rectangles.push_back(rect);
        ZDrawerUsingStyle::FillRectangle(rect, c, op);
    }
    void MoveToF(ZPointF p) override {
        moves.push_back(p);
        ZDrawerUsingStyle::MoveToF(p);
    }
    void LineToF(ZPointF p, ZColor c, ZColorOp op) override {
        ++lines;
        lineColor = c;
        ZDrawerUsingStyle::LineToF(p, c, op);
    }
    // In these tests filled circles of radius 2 are the points' dots and those of radius 3 the
    // curvature handles. Each comparison adds 0 or 1.
    int32_t Count(int32_t radius, bool filled) const {
        int32_t n = 0;
        for (const auto& c : circles)
            n += c.radius == radius && c.filled == filled;
        return n;
    }
};

// The bitmap is declared before the drawer, which takes its address. Its size leaves 5 pixels
// around the graph's columns 5 to 405 and rows 5 to 205.
struct PaintFixture : EnvelopeFixture {
    ZBitmap bitmap{411, 211};
    RecordingDrawer drawer{&editor, &style, &bitmap};
    PaintFixture() {
        graph.ownColor = ZColor(200, 100, 40, 255);
        bitmap.Fill(ZColor(255, 255, 255, 255));
    }
    void PaintGraph() {
        // Cleared first, so that a text found afterwards comes from this painting.
        editor.SetValueHint(ZString());
        graph.Paint(editor, drawer);
    }
    ZColor Pixel(int32_t x, int32_t y) { return bitmap.GetRow(y)[x]; }
};

TEST(EnvelopePaint, ColoursOfTheGraph) {
    PaintFixture f;
    f.graph.ownColor = ZColor(200, 100, 40, 127);
    f.Add(0.0, 0.25);
    f.Add(0.5, 0.5, 3);
    f.Add(1.0, 0.75);
    f.PaintGraph();
    // Curve alpha ((127 + 1) x 200) / 256 = 100; fill alpha 50; the fill's bottom colour scales the
    // channels by (200 - 128) / 200.
    EXPECT_EQ(f.drawer.lineColor, ZColor(200, 100, 40, 100));
    ASSERT_FALSE(f.drawer.gradients.empty());
    EXPECT_EQ(f.drawer.gradients[0].first, ZColor(200, 100, 40, 50));
    // The factor is 72 / 200: red 200 gives 72, green 100 gives 36 and blue 40 gives 14.4, cut to
    // 14. The alpha stays at 50.
    EXPECT_EQ(f.drawer.gradients[0].second, ZColor(72, 36, 14, 50));
    // The handle's fill keeps hue and saturation and inverts the value.
    ZColor expected(200, 100, 40, 100);
    uint8_t h, s, v;
    // The expected colour goes through the same HSV conversion, so rounding on the way there and
    // back is included.
    expected.GetHSV(h, s, v);
    expected.SetHSV(h, s, uint8_t(255 - v));
    bool found = false;
    for (const auto& c : f.drawer.circles)
        if (c.radius == 3 && c.filled) {
            found = true;
            EXPECT_EQ(c.color, expected);
        }
    // Without this the loop would pass even if no handle had been drawn.
    EXPECT_TRUE(found);
    // A dark colour's fill bottom is black.
    PaintFixture g;
    g.graph.ownColor = ZColor(100, 20, 0, 255);
    g.Add(0.0, 0.5);
    g.PaintGraph();
    ASSERT_FALSE(g.drawer.gradients.empty());
    // The largest channel is 100, below the 128 that is taken off, so nothing remains. With full
    // alpha the curve gets (256 x 200) / 256 = 200 and the fill half of it, 100.
    EXPECT_EQ(g.drawer.gradients[0].second, ZColor(0, 0, 0, 100));
}

TEST(EnvelopePaint, WhatEachStateShows) {
    {
        PaintFixture f;
        f.Add(0.5, 0.5);
        f.PaintGraph();
        EXPECT_EQ(f.drawer.lines, 0) << "a single point: no curve";
        EXPECT_TRUE(f.drawer.rectangles.empty()) << "and no smoothing bar";
        // Columns 5 to 405 inclusive: the fill runs on to both sides of the single point at column
        // 205.
        EXPECT_EQ(f.drawer.gradients.size(), 401u) << "one fill column per visible column";
        EXPECT_EQ(f.drawer.Count(2, true), 1) << "its dot";
    }
    {
        // Bars at least 16 pixels wide, with a tick at either end; a locked selected point is
        // green, a locked one red.
        PaintFixture f;
        f.graph.ClearFlag(Graph::FlagFill);
        f.Add(0.0, 0.5);
        f.Add(0.5, 0.5, 0, Point::Locked | Point::Selected);
        f.Add(1.0, 0.5, 0, Point::Locked);
        f.PaintGraph();
        // Three for each of the three points: the bar and its two ticks. Index 3 is therefore the
        // bar of the middle point and index 4 its first tick.
        ASSERT_EQ(f.drawer.rectangles.size(), 9u);
        const ZRect bar = f.drawer.rectangles[3];
        // Without smoothing the bar has its least width, 8 pixels to each side of the point.
        EXPECT_EQ(bar.left, 205 - 8);
        EXPECT_EQ(bar.right, 205 + 8);
        EXPECT_EQ(bar.top, 104);
        EXPECT_EQ(bar.bottom, 106);
        EXPECT_EQ(f.drawer.rectangles[4].top, 100);
        EXPECT_EQ(f.drawer.rectangles[4].left, 205 - 9);
        ASSERT_EQ(f.drawer.Count(2, true), 3);
        // The dots come first in the list, in the order of the points, so index 1 is the locked
        // and selected one and index 2 the locked one.
        EXPECT_EQ(f.drawer.circles[1].color, ZColor(0, 255, 0, 255));
        EXPECT_EQ(f.drawer.circles[2].color, ZColor(255, 0, 0, 255));
        EXPECT_EQ(f.drawer.circles[0].color, f.drawer.lineColor);
        EXPECT_EQ(f.Pixel(205, 105).g, 254) << "drawn over the bar";
        EXPECT_EQ(f.Pixel(405, 105).r, 254);
        // Each handle belongs to the segment after its point, so three points give two.
        EXPECT_EQ(f.drawer.Count(3, true), 2) << "two handles";
    }
    {
        // With smoothing the bar reaches the smoothing range's share.
        PaintFixture f;
        f.Add(0.0, 0.5);
        f.Add(0.5, 0.5).smoothness1 = 1.0;
        f.Add(1.0, 0.5);
        // The flags are cleared so that the two sides may differ: full smoothing on the left and
        // half on the right.
        f.envelope.points[1].flags = 0;
        f.envelope.points[1].smoothness2 = 0.5;
        double lo, hi;
        f.envelope.GetSmoothingRange(1, lo, hi);
        f.PaintGraph();
        // Smoothness 1 reaches the end of the range at lo, and 0.5 goes half the way from the
        // point to hi. Adding 0.5 before floor rounds to the nearest pixel.
        EXPECT_EQ(f.drawer.rectangles[3].left, int32_t(std::floor(f.graph.XToPixel(lo) + 0.5)));
        EXPECT_EQ(f.drawer.rectangles[3].right,
                  int32_t(std::floor(f.graph.XToPixel(0.5 + 0.5 * (hi - 0.5)) + 0.5)));
    }
    {
        // Types 5 and 6 have no handle.
        PaintFixture f;
        f.Add(0.0, 0.0, 5);
        f.Add(0.5, 0.5, 6);
        // The last point has type 0 but no segment after it, so it adds no handle either.
        f.Add(1.0, 1.0, 0);
        f.PaintGraph();
        EXPECT_EQ(f.drawer.Count(3, true), 0);
        EXPECT_EQ(f.drawer.Count(3, false), 0);
    }
    {
        // Inactive: the fill and a column curve from the columns' values, without the exact ends.
        PaintFixture f;
        f.Add(0.1, 0.3);
        f.Add(0.9, 0.7);
        f.graph.ClearFlag(Graph::FlagActive);
        f.PaintGraph();
        ASSERT_EQ(f.drawer.moves.size(), 1u);
        EXPECT_EQ(f.drawer.moves[0].x, 45.0f) << "the rounded column";
        // The points fall on columns 5 + 0.1 x 400 = 45 and 5 + 0.9 x 400 = 365, with one line for
        // each step between them. The active graph below draws one more because it uses the exact
        // ends.
        EXPECT_EQ(f.drawer.lines, 365 - 45);
        EXPECT_TRUE(f.drawer.circles.empty());
        EXPECT_TRUE(f.drawer.rectangles.empty());
        // Active: the exact pixel positions at both ends.
        PaintFixture g;
        g.Add(0.1, 0.3);
        g.Add(0.9, 0.7);
        g.PaintGraph();
        ASSERT_EQ(g.drawer.moves.size(), 1u);
        EXPECT_FLOAT_EQ(g.drawer.moves[0].y, float(g.graph.YToPixel(0.3)));
        EXPECT_EQ(g.drawer.lines, 365 - 45 + 1);
    }
    {
        // Drawing mode: no points, bars, handles or texts.
        PaintFixture f;
        f.Add(0.0, 0.0);
        f.Add(1.0, 1.0);
        f.envelope.DrawingMode = 1;
        // A running move would normally show a value text; it is set up here to prove that drawing
        // mode suppresses it.
        f.graph.SetFlag(Graph::FlagOperation);
        f.graph.operation = Graph::MovePoint;
        f.graph.activePoint = 0;
        f.PaintGraph();
        EXPECT_GT(f.drawer.lines, 0);
        EXPECT_TRUE(f.drawer.circles.empty());
        EXPECT_TRUE(f.drawer.rectangles.empty());
        EXPECT_TRUE(f.editor.GetValueHint().IsEmpty());
    }
}

TEST(EnvelopePaint, SegmentTexts) {
    struct Case {
        int32_t type;
        double cx, c;
        const char* text;
    };
    // The counts agree with 64 x c x c: c = 0.25 gives 4, 0.5 gives 16 and 1 gives 64, while 0.1
    // gives 0.64 and is shown as 1 with the singular word. Percentages are rounded, and a half
    // goes up: -12.5 becomes -12 and 12.6 becomes 13. Types 5 and 6 have no text.
    const Case cases[] = {
        {7, 0, 0.1, "1 stair"},
        {7, 0, 0.5, "16 stairs"},
        {0, 0, -0.125, "-12%"},
        {1, 0, 0.126, "13%"},
        {3, 0.25, -0.5, "25% x -50%"},
        {8, 0, 0.1, "1 pulse"},
        {8, 0, 1, "64 pulses"},
        {9, 0, 0.1, "1 tooth"},
        {9, 0, 0.25, "4 teeth"},
        {10, 0, 0.25, "4 triangles"},
        {11, 0, 0.1, "1 wave"},
        {11, 0, 0.25, "4 waves"},
        {5, 0, 0.5, ""},
        {6, 0, 0.5, ""},
    };
    for (const Case& c : cases) {
        Point p(0, 0, c.c);
        p.type = c.type;
        p.cx = c.cx;
        EXPECT_EQ(Utf8(Graph::DescribeSegment(p)), c.text) << c.type << " " << c.c;
    }
}

TEST(EnvelopePaint, ValueTextsOfTheOperations) {
    struct Case {
        uint32_t operation;
        const char* text;
    };
    // Two points; the editor's formatters give percent texts of the envelope units.
    const Case cases[] = {
        {Graph::SelectRectangle, "10.0%, 20.0%\n30.0%, 40.0%"},
        {Graph::MovePoint, "25.0%\n50.0%"},
        {Graph::MoveSelection, "25.0%\n50.0%"},
        {Graph::DragCurvature, "25% x -50%"},
        {Graph::DragSegment, "A = 25.0%\n50.0%\nB = 100.0%\n75.0%"},
        {Graph::DragSmoothingLeft, "30.0%"},
        {Graph::DragSmoothingRight, "60.0%"},
    };
    for (const Case& c : cases) {
        PaintFixture f;
        // The reference is used up before the next Add, which may move the points in memory.
        Point& p = f.Add(0.25, 0.5, 3);
        p.cx = 0.25;
        p.curvature = -0.5;
        p.smoothness1 = 0.3;
        p.smoothness2 = 0.6;
        f.Add(1.0, 0.75);
        f.graph.SetFlag(Graph::FlagOperation);
        f.graph.operation = c.operation;
        f.graph.activePoint = 0;
        f.graph.segmentStart = 0;
        f.graph.segmentEnd = 1;
        f.graph.selection[0] = 0.1;
        f.graph.selection[1] = 0.2;
        f.graph.selection[2] = 0.3;
        f.graph.selection[3] = 0.4;
        f.PaintGraph();
        EXPECT_EQ(Utf8(f.editor.GetValueHint()), c.text) << c.operation;
    }
    // A point text callback replaces the editor's formatter.
    PaintFixture f;
    f.Add(0.25, 0.5);
    // The callback gets the active point itself: x 0.25 x 100 gives the 25 in the text.
    f.graph.pointText = [](ZGraphEditor&, ZEnvelopeGraph&, const Point& p) {
        return ZString("point at ") + ZString::FromInt64(int64_t(p.x * 100));
    };
    f.graph.SetFlag(Graph::FlagOperation);
    f.graph.operation = Graph::MovePoint;
    f.graph.activePoint = 0;
    f.PaintGraph();
    EXPECT_EQ(Utf8(f.editor.GetValueHint()), "point at 25");
}

TEST(EnvelopePaint, TheSelectionRectangleMarksThePointsInside) {
    PaintFixture f;
    f.Add(0.25, 0.5);
    f.Add(0.75, 0.5);
    f.graph.SetFlag(Graph::FlagOperation);
    f.graph.operation = Graph::SelectRectangle;
    // The corners are given from upper right to lower left, so they have to be put in order before
    // comparing. The range is then x 0.5 to 0.9 and y 0.1 to 0.9, which holds the second point and
    // leaves out the first at x 0.25.
    f.graph.selection[0] = 0.9;
    f.graph.selection[1] = 0.9;
    f.graph.selection[2] = 0.5;
    f.graph.selection[3] = 0.1;
    f.PaintGraph();
    ASSERT_EQ(f.drawer.Count(2, true), 2);
    EXPECT_EQ(f.drawer.circles[1].color, ZColor(0, 255, 0, 255)) << "inside the corners";
    EXPECT_EQ(f.drawer.circles[0].color, f.drawer.lineColor);
}

TEST(EnvelopePaint, PointsOutOfRangeAreLimitedBeforeTheyBecomePixels) {
    PaintFixture f;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    f.Add(0.0, nan);
    f.Add(0.5, 1e300);
    // Infinite x is replaced by 0, which puts this last point to the left of the one before it;
    // painting must still draw all three dots.
    f.Add(std::numeric_limits<double>::infinity(), -5);
    f.PaintGraph();
    ASSERT_EQ(f.drawer.Count(2, true), 3);
    EXPECT_EQ(f.drawer.circles[0].y, 205) << "not a number: the minimum";
    EXPECT_EQ(f.drawer.circles[1].y, 5) << "above the range: the maximum";
    EXPECT_EQ(f.drawer.circles[2].x, 5) << "infinite x: the minimum";
    EXPECT_EQ(f.drawer.circles[2].y, 205);
    EXPECT_TRUE(std::isnan(f.envelope.points[0].y)) << "the envelope itself is not changed by painting";
}

TEST(EnvelopePaint, ShapePreview) {
    GraphTestStyle style;
    ZEnvelope e;
    e.AddEndPoints(0.0, 1.0);
    e.points[0].type = 1;
    // Two sizes are too small in one direction, and 3 x 3 is the smallest that is drawn.
    for (const auto& size : {std::pair{32, 16}, {2, 16}, {32, 2}, {3, 3}}) {
        ZBitmap bitmap(size.first, size.second);
        bitmap.Fill(ZColor(255, 255, 255, 255));
        RecordingDrawer drawer(nullptr, &style, &bitmap);
        ZDrawEnvelopeShape(e, drawer, int32_t(ZColorOp::Alphablend));
        // A pixel stays free at either side, so the lines number the width less 2: 30 for a width
        // of 32 and 1 for a width of 3.
        const bool drawn = size.first > 2 && size.second >= 3;
        EXPECT_EQ(drawer.lines, drawn ? size.first - 2 : 0) << size.first << " x " << size.second;
        // The position and colour checks below hold their numbers for the 32 x 16 bitmap only.
        if (size != std::pair{32, 16}) continue;
        ASSERT_EQ(drawer.moves.size(), 1u);
        EXPECT_EQ(drawer.moves[0].x, 1.0f);
        EXPECT_EQ(drawer.moves[0].y, 14.0f) << "value 0 on row h - 2";
        EXPECT_EQ(drawer.lineColor, style.colors[1]);
        // The rising line reaches the top rows at the right.
        int32_t top = 16;
        // Looks for the highest row that is no longer white in column 30, the last one the curve
        // reaches. If nothing were drawn there, top would stay 16 and the check would fail.
        for (int32_t y = 0; y < 16; ++y)
            if (!(bitmap.GetRow(y)[30] == ZColor(255, 255, 255, 255))) top = std::min(top, y);
        EXPECT_LE(top, 2);
    }
}

} // namespace
