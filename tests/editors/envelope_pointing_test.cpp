// What lies under the pointer on an envelope graph: points, curvature handles, segments and the
// pointer shapes, on envelopes built in code over a 100 x 100 graph area.

#include <cmath>

#include <gtest/gtest.h>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "editors/grapheditor/ZGraphEditor.h"

namespace {

constexpr uint32_t Ctrl = 1u << 4, Alt = 1u << 5;

struct EnvelopePointing : ::testing::Test {
    void SetUp() override {
        editor.graphArea = ZRect{0, 0, 100, 100};
        graph.SetEnvelope(&envelope);
        graph.Attach(editor);
    }
    // A point of the type at (x, y).
    void Add(double x, double y, int32_t type = 0, double cx = 0, double cy = 0) {
        ZEnvelope::Point p(x, y, cy);
        p.type = type;
        p.cx = cx;
        envelope.points.push_back(p);
    }
    ZGraphEditor editor{nullptr, ZString("editor")};
    ZEnvelope envelope;
    ZEnvelopeGraph graph;
};

TEST_F(EnvelopePointing, PointsAreFoundWithinFivePixelsTheEarlierFirst) {
    Add(0.0, 0.0);
    Add(0.50, 0.5);
    Add(0.53, 0.5);
    Add(1.0, 1.0);
    EXPECT_EQ(graph.ToScreenX(0.5), 50);
    EXPECT_EQ(graph.ToScreenY(0.5), 50);
    EXPECT_EQ(graph.FindPointAt(editor, 52, 51), 1) << "both within 5 pixels: the earlier";
    EXPECT_EQ(graph.FindPointAt(editor, 58, 50), 2);
    EXPECT_EQ(graph.FindPointAt(editor, 59, 50), -1);
    EXPECT_EQ(graph.FindPointAt(editor, 50, 56), -1);
    EXPECT_DOUBLE_EQ(graph.PixelToX(25), 0.25);
}

TEST_F(EnvelopePointing, CurvatureHandlesByType) {
    Add(0.0, 0.0, 0);
    Add(0.4, 1.0, 3, 0.5, -0.5);
    Add(0.6, 0.2, 5);
    Add(0.8, 0.2, 0);
    Add(0.8, 0.6, 0);
    Add(1.0, 0.0, 0);
    double x, y;
    // Type 0: on the curve at the middle x.
    ASSERT_TRUE(graph.GetCurvatureHandle(0, x, y));
    EXPECT_DOUBLE_EQ(x, 0.2);
    EXPECT_NEAR(y, envelope.Evaluate(0.2), 1e-12);
    // Type 3: off the curve by its two curvature parameters.
    ASSERT_TRUE(graph.GetCurvatureHandle(1, x, y));
    EXPECT_DOUBLE_EQ(x, (0.5 * 0.4 + 1.5 * 0.6) / 2);
    EXPECT_DOUBLE_EQ(y, (0.5 * 0.2 + 1.5 * 1.0) / 2);
    // Types 5 and 6 have none.
    EXPECT_TRUE(graph.HasHandle(0) && graph.HasHandle(1));
    EXPECT_FALSE(graph.HasHandle(2));
    // A vertical segment: half-way up.
    ASSERT_TRUE(graph.GetCurvatureHandle(3, x, y));
    EXPECT_DOUBLE_EQ(x, 0.8);
    EXPECT_DOUBLE_EQ(y, 0.4);
    EXPECT_FALSE(graph.GetCurvatureHandle(5, x, y)) << "the last point starts no segment";
    // Found on screen within 4 pixels.
    graph.GetCurvatureHandle(1, x, y);
    EXPECT_EQ(graph.FindHandleAt(editor, graph.ToScreenX(x) + 4, graph.ToScreenY(y) - 4), 1);
    EXPECT_EQ(graph.FindHandleAt(editor, graph.ToScreenX(x) + 5, graph.ToScreenY(y)), -1);
}

TEST_F(EnvelopePointing, PointerShapes) {
    Add(0.0, 0.0, 5);
    Add(1.0, 1.0, 5);
    struct Case {
        const char* what;
        int32_t x, y;
        uint32_t modifiers;
        int32_t cursor;
    } cases[] = {
        {"a point", 100, 0, 0, 9},
        {"on the segment", 50, 50, 0, 11},
        {"empty space", 80, 60, 0, 0},
        {"empty space with Ctrl", 80, 60, Ctrl, 6},
        {"Alt: the editor answers", 100, 0, Alt, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(graph.CursorFor(editor, c.x, c.y, c.modifiers), c.cursor) << c.what;
    envelope.points[1].flags |= ZEnvelope::Point::FixedX | ZEnvelope::Point::FixedY;
    EXPECT_NE(graph.CursorFor(editor, 100, 0, 0), 9) << "a fixed point cannot be moved";
    envelope.DrawingMode = 1;
    EXPECT_EQ(graph.CursorFor(editor, 80, 60, 0), 6) << "drawing mode";
    graph.SetFlag(ZEnvelopeGraph::FlagOperation);
    graph.operation = ZEnvelopeGraph::DragSegment;
    EXPECT_EQ(graph.CursorFor(editor, 0, 0, 0), 11);
}

TEST_F(EnvelopePointing, NoEnvelopeGivesAnEmptyOwnOneAndAZeroZoomWindowStaysFinite) {
    graph.SetEnvelope(nullptr);
    ASSERT_NE(graph.GetEnvelope(), nullptr);
    EXPECT_NE(graph.GetEnvelope(), &envelope);
    EXPECT_TRUE(graph.TestFlag(ZEnvelopeGraph::FlagOwnsEnvelope));
    double x0, x1, y0, y1;
    graph.GetRanges(x0, x1, y0, y1);
    EXPECT_EQ(x0, 0.0);
    EXPECT_EQ(x1, 1.0);
    EXPECT_EQ(y0, 0.0);
    EXPECT_EQ(y1, 1.0);
    EXPECT_EQ(graph.GetEnvelope()->GetPointCount(), 0);
    graph.SetEnvelope(nullptr); // a second empty envelope replaces the first (the sanitizers watch)
    graph.SetEnvelope(&envelope);
    EXPECT_FALSE(graph.TestFlag(ZEnvelopeGraph::FlagOwnsEnvelope));
    // A zoom window of size 0 keeps a finite mapping.
    editor.visibleX[0] = editor.visibleX[1] = 0.5;
    editor.visibleY[0] = editor.visibleY[1] = 0.5;
    graph.Attach(editor);
    EXPECT_TRUE(std::isfinite(graph.xScale) && std::isfinite(graph.yScale));
    EXPECT_TRUE(std::isfinite(graph.PixelToX(10)) && std::isfinite(graph.PixelToY(10)));
}

} // namespace
