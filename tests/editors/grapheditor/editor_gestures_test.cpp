// The graph editor's own input: the Alt gestures, the wheel, the arrow and digit keys, the
// pointer shapes, the zoom rectangle and the coordinates at the mouse while painting, and the
// numeric axes that a deep zoom turns a renderer axis into.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analyzer/graph/ZGraph.h"
#include "controls/ZZoomer.h"
#include "tests/editors/grapheditor/GraphTestKit.h"

namespace {

// Feeds synthetic mouse and key events straight to an editor that has no window, then compares the
// state of its zoom bars, flags and cursor with values worked out from the editor's own pixel
// mapping. Views are read and set through the two zoom bars, whose y axis runs from the top while
// the editor's runs from the bottom, so 1 - y appears wherever the two meet. The painting tests
// instead pass a recording drawer to the editor and examine the rectangles and texts it was asked
// for. Expected positions come from the laid-out graph area, so that area is read only after the
// last layout.
constexpr uint8_t Alt = ZControl::Alt, Ctrl = ZControl::Ctrl, Left = ZControl::LeftButton;

// A graph that logs the events it is offered and answers none of them.
class ListeningGraph : public ZGraph {
public:
    // Event types in order of arrival; a test clears the list to start a new phase.
    std::vector<int32_t> events;
    // With -1 the graph claims no pointer shape, and the editor falls back to its own.
    int32_t cursor = -1;
    void Paint(ZGraphEditor&, ZDrawer&) override {}
    int32_t OnMouse(ZGraphEditor&, ZSystemEvent& e) override {
        events.push_back(e.type);
        return 0;
    }
    int32_t GetCursor(ZGraphEditor&, int32_t, int32_t, int32_t) override { return cursor; }
};

// Windows as fractions of the full range, filled by position: {0.25, 0.5, 0.25, 0.5} shows 0.25 to
// 0.75 on both axes.
struct View {
    double xStart, xSize, yStart, ySize; // the zoom bars' windows (y counted from the top)
};

// Reads the bars and not the editor's visibleX and visibleY, so that a test can check separately
// that the two agree.
View ViewOf(ZGraphEditor& e) {
    return View{e.GetZoomerX()->GetStart(), e.GetZoomerX()->GetSize(), e.GetZoomerY()->GetStart(),
                e.GetZoomerY()->GetSize()};
}

// Sets both bars over the range 0 to 1 and then has the editor take the windows over, so that ToX
// and ToY answer for the new view.
void SetView(ZGraphEditor& e, View v) {
    e.GetZoomerX()->SetView(0, 1, v.xStart, v.xSize);
    e.GetZoomerY()->SetView(0, 1, v.yStart, v.ySize);
    e.UpdateFromZoom();
}

// Key presses and releases carry a key code; Character events carry the character and leave the
// key 0. The result is OnEvent's own: 1 when the editor handled the event, 0 when it left it
// alone.
int32_t Key(EditorFixture& f, int32_t type, int32_t key, char16_t character = 0) {
    ZSystemEvent e;
    e.type = type;
    e.key = key;
    e.character = character;
    return f.editor.OnEvent(e);
}

} // namespace

// Runs each row of the table on a fresh editor: set the start view, work out the expected view,
// send the events, compare. A row is independent of the ones before it, and SCOPED_TRACE names the
// row that fails.
TEST(GraphEditorGestures, EventSequencesMoveTheZoomBars) {
    // The window that '0' gives, about 0.0751. Digit '1' stands for 0.75 to the power 0, '3' for
    // the power 2, and '0' comes last, as the power 9.
    const double q = std::pow(0.75, 9);
    struct Case {
        const char* name;
        uint32_t zoomable; // FlagZoomX | FlagZoomY bits
        View start;
        std::function<void(EditorFixture&)> events;
        // The expected view from the editor's mapping before the events.
        std::function<View(EditorFixture&)> expected;
    };
    const View whole{0, 1, 0, 1}, quarter{0.25, 0.5, 0.25, 0.5};
    const std::vector<Case> cases = {
        {"zoom rectangle", 3, whole,
         [](EditorFixture& f) {
             f.Mouse(ZSystemEvent::LeftButtonDown, 100, 100, Alt | Left);
             f.Mouse(ZSystemEvent::MouseMove, 300, 200, Alt | Left);
             f.Mouse(ZSystemEvent::LeftButtonUp, 300, 200, Alt);
         },
         [](EditorFixture& f) {
             const ZGraphEditor& e = f.editor;
             // ToY grows upwards while the bar counts from the top, so the upper edge at pixel 100
             // becomes the start as 1 - ToY(100), and the height is the upper value less the lower
             // one.
             return View{e.ToX(100), e.ToX(300) - e.ToX(100), 1 - e.ToY(100), e.ToY(100) - e.ToY(200)};
         }},
        {"rectangle dragged backwards", 3, whole,
         [](EditorFixture& f) {
             f.Mouse(ZSystemEvent::LeftButtonDown, 300, 200, Alt | Left);
             f.Mouse(ZSystemEvent::MouseMove, 100, 100, Alt | Left);
             // Alt is already up at the release here, and the rectangle must still be applied. The
             // corners are also swapped, yet the expected view is the same as for the forward
             // drag.
             f.Mouse(ZSystemEvent::LeftButtonUp, 100, 100, 0);
         },
         [](EditorFixture& f) {
             const ZGraphEditor& e = f.editor;
             return View{e.ToX(100), e.ToX(300) - e.ToX(100), 1 - e.ToY(100), e.ToY(100) - e.ToY(200)};
         }},
        {"zero width", 3, quarter,
         [](EditorFixture& f) {
             // A rectangle without width has no range to zoom to, so the view must stay as it was,
             // however tall the drag is.
             f.Mouse(ZSystemEvent::LeftButtonDown, 100, 100, Alt | Left);
             f.Mouse(ZSystemEvent::MouseMove, 100, 250, Alt | Left);
             f.Mouse(ZSystemEvent::LeftButtonUp, 100, 250, Alt);
         },
         [&](EditorFixture&) { return quarter; }},
        {"zero height", 3, quarter,
         [](EditorFixture& f) {
             f.Mouse(ZSystemEvent::LeftButtonDown, 100, 100, Alt | Left);
             f.Mouse(ZSystemEvent::LeftButtonUp, 100, 100, Alt);
         },
         [&](EditorFixture&) { return quarter; }},
        {"pan, the anchor following", 3, quarter,
         [](EditorFixture& f) {
             f.Mouse(ZSystemEvent::LeftButtonDown, 200, 200, Alt | Ctrl | Left);
             // Two moves tell a following anchor from a fixed one: if the second were measured
             // from the press again, the steps would add up to 50 + 100 pixels instead of 100.
             f.Mouse(ZSystemEvent::MouseMove, 250, 220, Alt | Ctrl | Left);
             f.Mouse(ZSystemEvent::MouseMove, 300, 240, Alt | Ctrl | Left);
             f.Mouse(ZSystemEvent::LeftButtonUp, 300, 240, Alt | Ctrl);
         },
         [](EditorFixture& f) {
             const ZRect& a = f.editor.graphArea;
             // The content follows the pointer: 100 pixels right, 40 down.
             const double dx = 100 * 0.5 / (a.right - a.left), dy = 40 * 0.5 / (a.bottom - a.top);
             // Dragging the content right uncovers what lies to its left, so the start falls. With
             // right - left = 500, 100 pixels of a 0.5 window are 0.1, and the start goes from
             // 0.25 to 0.15.
             return View{0.25 - dx, 0.5, 0.25 - dy, 0.5};
         }},
        {"Alt left double click zooms out",
         3,
         {0.25, 0.25, 0.25, 0.25},
         [](EditorFixture& f) { f.Mouse(ZSystemEvent::LeftButtonDoubleClick, 200, 150, Alt); },
         [](EditorFixture& f) {
             const double x = f.editor.ToX(200), y = 1 - f.editor.ToY(150);
             // The value under the pointer keeps its place on screen while the window doubles, so
             // its distance from the start doubles too. For x = 0.375 the start becomes 0.375 -
             // 0.125 * 2 = 0.125, and x is in the middle both before and after.
             return View{x - (x - 0.25) * 2, 0.5, y - (y - 0.25) * 2, 0.5};
         }},
        {"Alt right double click zooms in", 3, quarter,
         [](EditorFixture& f) { f.Mouse(ZSystemEvent::RightButtonDoubleClick, 200, 150, Alt); },
         [](EditorFixture& f) {
             const double x = f.editor.ToX(200), y = 1 - f.editor.ToY(150);
             // The same rule with the window halved: the distance from the start to the pointer
             // halves as well.
             return View{x - (x - 0.25) * 0.5, 0.25, y - (y - 0.25) * 0.5, 0.25};
         }},
        {"double click without Alt", 3, quarter,
         [](EditorFixture& f) { f.Mouse(ZSystemEvent::RightButtonDoubleClick, 200, 150, 0); },
         [&](EditorFixture&) { return quarter; }},
        {"wheel step back zooms out at the pointer",
         3,
         {0.3, 0.25, 0.3, 0.25},
         [](EditorFixture& f) { f.Mouse(ZSystemEvent::MouseWheel, 200, 150, 0, -60); },
         [](EditorFixture& f) {
             const double x = f.editor.ToX(200), y = 1 - f.editor.ToY(150);
             return View{x - (x - 0.3) * 2, 0.5, y - (y - 0.3) * 2, 0.5};
         }},
        {"arrows step by 0.15 of the window", 3, quarter,
         [](EditorFixture& f) {
             EXPECT_EQ(Key(f, ZSystemEvent::KeyDown, 39), 1); // right
             // A release is answered with 1 like the press but must not move the view a second
             // time.
             EXPECT_EQ(Key(f, ZSystemEvent::KeyUp, 39), 1);
             EXPECT_EQ(Key(f, ZSystemEvent::KeyDown, 40), 1); // down
             EXPECT_EQ(Key(f, ZSystemEvent::KeyDown, 40), 1);
             EXPECT_EQ(Key(f, ZSystemEvent::KeyDown, 38), 1); // up
             EXPECT_EQ(Key(f, ZSystemEvent::KeyUp, 38), 1);
         },
         [](EditorFixture&) {
             // 0.15 of the 0.5 window is 0.075. Right was pressed once; two downs and one up leave
             // one step down.
             return View{0.25 + 0.075, 0.5, 0.25 + 0.075, 0.5};
         }},
        {"arrows back", 3, quarter,
         [](EditorFixture& f) {
             Key(f, ZSystemEvent::KeyDown, 37); // left
             Key(f, ZSystemEvent::KeyDown, 38); // up
         },
         [](EditorFixture&) {
             return View{0.25 - 0.075, 0.5, 0.25 - 0.075, 0.5};
         }},
        {"'1' shows the whole range", 3, quarter,
         [](EditorFixture& f) { EXPECT_EQ(Key(f, ZSystemEvent::Character, 0, u'1'), 1); },
         [](EditorFixture&) {
             return View{0, 1, 0, 1};
         }},
        {"'0' keeps the centre", 3, quarter,
         [](EditorFixture& f) { Key(f, ZSystemEvent::Character, 0, u'0'); },
         [&](EditorFixture&) {
             // The centre of the start window is 0.25 + 0.25 = 0.5, and the new window lies half
             // on each side of it.
             return View{0.5 - q / 2, q, 0.5 - q / 2, q};
         }},
        {"'3'", 3, whole, [](EditorFixture& f) { Key(f, ZSystemEvent::Character, 0, u'3'); },
         [](EditorFixture&) {
             // 0.75 squared is 0.5625, and (1 - 0.5625) / 2 = 0.21875 keeps it centred.
             return View{0.21875, 0.5625, 0.21875, 0.5625};
         }},
        {"x only: no Alt rectangle", 1, quarter,
         [](EditorFixture& f) {
             // The Alt drag and the Alt double click both need the two axes zoomable; with x alone
             // neither may change the view.
             f.Mouse(ZSystemEvent::LeftButtonDown, 100, 100, Alt | Left);
             f.Mouse(ZSystemEvent::MouseMove, 300, 200, Alt | Left);
             f.Mouse(ZSystemEvent::LeftButtonUp, 300, 200, Alt);
             f.Mouse(ZSystemEvent::RightButtonDoubleClick, 200, 150, Alt);
         },
         [&](EditorFixture&) { return quarter; }},
        {"x only: the wheel and digits act on x", 1, quarter,
         [](EditorFixture& f) {
             f.Mouse(ZSystemEvent::MouseWheel, 200, 150, 0, 120);
             Key(f, ZSystemEvent::Character, 0, u'0');
         },
         [&](EditorFixture& f) {
             const double x = f.editor.ToX(200);
             const double start = x - (x - 0.25) * 0.5; // window 0.25 after the wheel
             // After the wheel the window is 0.25 wide, so its centre is start + 0.125, and '0'
             // shrinks it around that point. The y window keeps its start values throughout.
             return View{start + 0.125 - q / 2, q, 0.25, 0.5};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f(600, 400);
        // Replaces just the two zoom bits and keeps the editor's other default flags.
        f.editor.editorFlags = (f.editor.editorFlags & ~3u) | c.zoomable;
        SetView(f.editor, c.start);
        // Must come before the events: the expectations use ToX and ToY, whose answers change once
        // the view moves.
        const View want = c.expected(f);
        c.events(f);
        const View got = ViewOf(f.editor);
        // The bars keep their windows on a scale of 2^30 steps.
        EXPECT_NEAR(got.xStart, want.xStart, 1e-8);
        // One step of the bars is about 9.3e-10, so 1e-8 leaves room for roughly ten steps of
        // rounding.
        EXPECT_NEAR(got.xSize, want.xSize, 1e-8);
        EXPECT_NEAR(got.yStart, want.yStart, 1e-8);
        EXPECT_NEAR(got.ySize, want.ySize, 1e-8);
        // The editor's view is the bars' (y mirrored).
        EXPECT_NEAR(f.editor.visibleX[0], got.xStart, 1e-12);
        EXPECT_NEAR(f.editor.visibleY[1], 1 - got.yStart, 1e-12);
        // No row may leave a drag running, whether its rectangle was applied, was empty or never
        // started.
        EXPECT_EQ(f.editor.editorFlags & (ZGraphEditor::FlagZoomDrag | ZGraphEditor::FlagPanDrag), 0u);
    }
}

// Checks the order in which events are offered: an Alt drag is kept by the editor from press to
// release, and the rest goes to the graphs. The return values show which keys the editor leaves to
// others.
TEST(GraphEditorGestures, WhoGetsTheEventsAndWhichKeysAreLeftAlone) {
    EditorFixture f(600, 400);
    ListeningGraph graph;
    f.editor.AddGraph(&graph, false);
    // An Alt press starts a drag the graphs never see; the double clicks reach them.
    EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonDown, 100, 100, Alt | Left), 1);
    EXPECT_EQ(f.Mouse(ZSystemEvent::MouseMove, 120, 130, Alt | Left), 1);
    EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonUp, 120, 130, Alt), 1);
    EXPECT_TRUE(graph.events.empty());
    f.Mouse(ZSystemEvent::LeftButtonDoubleClick, 200, 150, Alt);
    f.Mouse(ZSystemEvent::RightButtonDoubleClick, 200, 150, Alt);
    EXPECT_EQ(graph.events, (std::vector<int32_t>{ZSystemEvent::LeftButtonDoubleClick,
                                                  ZSystemEvent::RightButtonDoubleClick}));
    // A plain press and release are the graphs'.
    graph.events.clear();
    f.Mouse(ZSystemEvent::LeftButtonDown, 100, 100, Left);
    f.Mouse(ZSystemEvent::LeftButtonUp, 100, 100, 0);
    EXPECT_EQ(graph.events.size(), 2u);
    // Outside the graph area Alt does not start a drag.
    f.Mouse(ZSystemEvent::LeftButtonDown, 2, 2, Alt | Left);
    EXPECT_EQ(f.editor.editorFlags & ZGraphEditor::FlagZoomDrag, 0u);
    // Other characters are not handled; no digit is handled when nothing zooms.
    EXPECT_EQ(Key(f, ZSystemEvent::Character, 0, u'a'), 0);
    f.editor.editorFlags &= ~3u;
    EXPECT_EQ(Key(f, ZSystemEvent::Character, 0, u'5'), 0);
}

TEST(GraphEditorGestures, PointerShapesFollowTheDragAndTheGraphs) {
    EditorFixture f(600, 400);
    ListeningGraph graph;
    f.editor.AddGraph(&graph, false);
    ZCursor* cursor = nullptr;
    // Taken while the graph still answers -1, so this is the editor's own shape, to compare with
    // at the end.
    const int32_t base = f.editor.GetCursorAt(100, 100, cursor);
    f.Mouse(ZSystemEvent::LeftButtonDown, 100, 100, Alt | Ctrl | Left);
    EXPECT_EQ(f.editor.GetCursorAt(100, 100, cursor), 9);
    f.Mouse(ZSystemEvent::LeftButtonUp, 100, 100, 0);
    f.Mouse(ZSystemEvent::LeftButtonDown, 100, 100, Alt | Left);
    // Set in the middle of the drag, so that the shape must change to 5 as soon as the button is
    // released.
    graph.cursor = 5; // the drag wins over the graph
    EXPECT_EQ(f.editor.GetCursorAt(100, 100, cursor), 2);
    f.Mouse(ZSystemEvent::LeftButtonUp, 100, 100, 0);
    EXPECT_EQ(f.editor.GetCursorAt(100, 100, cursor), 5);
    graph.cursor = -1;
    EXPECT_EQ(f.editor.GetCursorAt(100, 100, cursor), base);
}

namespace {

// Records the fills and texts of a paint, and draws them.
class RecordingDrawer : public ZDrawerUsingStyle {
public:
    using ZDrawerUsingStyle::ZDrawerUsingStyle;
    struct Fill {
        ZRect rect;
        ZColor color;
    };
    struct Text {
        ZRect rect;
        std::string text;
        uint8_t flags;
    };
    std::vector<Fill> fills;
    std::vector<Text> texts;
    void FillRectangle(const ZRect& rect, ZColor color, ZColorOp op) override {
        // Noted before the base class draws, with the rectangle as the caller gave it, before any
        // clipping there.
        fills.push_back({rect, color});
        ZDrawerUsingStyle::FillRectangle(rect, color, op);
    }
    int32_t AlignedTextOut(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const ZString& text, uint8_t flags, ZColor color, ZColorOp op) override {
        // The box and flags are kept as passed; the low two bits of the flags hold the alignment
        // that the tests compare.
        texts.push_back({ZRect{left, top, right, bottom}, Utf8(text), flags});
        return ZDrawerUsingStyle::AlignedTextOut(font, left, top, right, bottom, text, flags, color, op);
    }
};

} // namespace

TEST(GraphEditorAxes, ZoomedTenfoldAPercentAxisTurnsNumericWithItsOwnGrid) {
    EditorFixture f(600, 400);
    ZAxisRendererPercents percents(0, 100, 10);
    f.editor.bottomAxis = &percents;
    f.editor.rightAxis = &percents;
    f.editor.editorFlags &= ~uint32_t(ZGraphEditor::FlagLabelsLeft);
    // A window of 1/16, from 0.5 to 0.5625, is below a tenth of the range, and both numbers are
    // exact in binary.
    f.editor.GetZoomerX()->SetView(0, 1, 0.5, 0.0625);
    f.editor.UpdateFromZoom();
    // Lays the editor out again after the axes and flags have changed; the graph area read next
    // depends on it.
    f.Resize(600, 400);
    const ZRect a = f.editor.graphArea;
    const int32_t width = a.right - a.left + 1;

    ZBitmap bitmap(600, 400);
    RecordingDrawer drawer(&f.editor, &f.style, &bitmap);
    f.editor.PaintContent(drawer);
    EXPECT_TRUE(f.editor.gridX.empty());
    EXPECT_TRUE(f.editor.gridY.empty()); // the numeric y axis leaves no values either
    // Vertical lines over the whole graph area: the numeric x grid.
    const ZColor inverse(235, 215, 195, 255);
    // Integer division comes first: a width of 540 gives 9 * 2 * 4 = 72 divisions and so 71 inner
    // lines.
    const int32_t count = (width / 60) * 2 * 4;
    std::vector<RecordingDrawer::Fill> columns;
    for (const auto& fill : drawer.fills)
        if (fill.rect.left == fill.rect.right && fill.rect.top == a.top && fill.rect.bottom == a.bottom &&
            fill.rect.left != a.left)
            columns.push_back(fill);
    ASSERT_EQ(int32_t(columns.size()), count - 1);
    for (int32_t k = 1; k < count; ++k) {
        const auto& c = columns[size_t(k - 1)];
        EXPECT_EQ(c.rect.left, a.left + (k * width) / count) << k;
        EXPECT_EQ(int32_t(c.color.a), k % 4 == 0 ? 120 : 50) << k;
        EXPECT_EQ(c.color.r, inverse.r);
        EXPECT_EQ(c.color.g, inverse.g);
        EXPECT_EQ(c.color.b, inverse.b);
    }
    // The axis lines: colour 1 at alpha 150.
    bool bottomLine = false;
    for (const auto& fill : drawer.fills)
        if (fill.rect.top == a.bottom && fill.rect.bottom == a.bottom && fill.rect.left == a.left &&
            fill.rect.right == a.right)
            bottomLine = fill.color.a == 150 && fill.color.r == 20 && fill.color.g == 40;
    EXPECT_TRUE(bottomLine);
    // Numeric x labels: the start left-aligned, the end right-aligned, width / 60 - 1 between.
    std::vector<RecordingDrawer::Text> below;
    for (const auto& t : drawer.texts)
        if (t.rect.top == a.bottom + 1) below.push_back(t);
    const int32_t n = width / 60;
    // For a width of 540, n is 9: two end labels and eight between them.
    ASSERT_EQ(int32_t(below.size()), 2 + n - 1);
    EXPECT_EQ(below[0].text, "50.0%");
    EXPECT_EQ(below[0].flags & 3, 0);
    EXPECT_EQ(below[1].text, Utf8(f.editor.FormatX(0.5625)));
    EXPECT_EQ(below[1].flags & 3, 2);
    for (int32_t k = 1; k < n; ++k) {
        const int32_t px = a.left + (k * width) / n;
        // Entries 0 and 1 are the two end labels, so inner label k is entry k + 1.
        EXPECT_EQ(below[size_t(k + 1)].rect.left, px - 60) << k;
        EXPECT_EQ(below[size_t(k + 1)].flags & 3, 1) << k;
    }
    // The right axis: labels only (no horizontal line right of the graph area's grid).
    std::vector<RecordingDrawer::Text> right;
    for (const auto& t : drawer.texts)
        if (t.rect.left >= a.right + 4 && t.rect.top != a.bottom + 1) right.push_back(t);
    EXPECT_FALSE(right.empty());
    for (const auto& fill : drawer.fills)
        EXPECT_LE(fill.rect.left, a.right) << "no grid right of the graph area";
}

TEST(GraphEditorAxes, ALabelSpacingBelowOneCountsAsOne) {
    for (int32_t spacing : {0, -5}) {
        EditorFixture f(200, 120);
        f.editor.xLabelSpacing = spacing;
        f.editor.yLabelSpacing = spacing;
        // Without this the left axis line would match the filter below and be counted as a grid
        // column.
        f.editor.editorFlags &= ~uint32_t(ZGraphEditor::FlagAxisLines);
        ZBitmap bitmap(200, 120);
        RecordingDrawer d(&f.editor, &f.style, &bitmap);
        f.editor.PaintContent(d); // no division by zero
        const ZRect a = f.editor.graphArea;
        // Spacing 1: one grid column per pixel step of width / (width x 1 x 4).
        int32_t columns = 0;
        for (const auto& fill : d.fills)
            if (fill.rect.left == fill.rect.right && fill.rect.top == a.top && fill.rect.bottom == a.bottom)
                ++columns;
        // A width of 150 gives 599 fills on 150 pixel columns, so several share a column; fills
        // are counted here, not distinct positions.
        EXPECT_EQ(columns, (a.right - a.left + 1) * 4 - 1) << spacing;
    }
}

TEST(GraphEditorPainting, TheZoomRectangleAndThePointerCoordinates) {
    EditorFixture f(600, 400);
    f.Mouse(ZSystemEvent::LeftButtonDown, 100, 100, Alt | Left);
    // The button stays down, so the paint that follows happens in the middle of the drag.
    f.Mouse(ZSystemEvent::MouseMove, 300, 200, Alt | Left);
    ZBitmap dragging = f.Paint();
    // The frame in style colour 7, opaque (the blend's rounding aside).
    for (const ZPoint p : {ZPoint{200, 100}, ZPoint{300, 150}, ZPoint{100, 200}}) {
        const ZColor c = dragging.GetRow(p.y)[p.x];
        EXPECT_NEAR(c.r, 30, 1) << p.x << "," << p.y;
        EXPECT_NEAR(c.g, 30, 1);
        EXPECT_NEAR(c.b, 200, 1);
    }
    f.Mouse(ZSystemEvent::LeftButtonUp, 300, 200, 0);
    // The release has just zoomed into the rectangle; the whole range is restored for the second
    // half.
    SetView(f.editor, View{0, 1, 0, 1});

    // With the coordinates flag the point text goes beside the pointer inside the graph area only.
    f.editor.editorFlags |= ZGraphEditor::FlagCoordinates;
    f.Mouse(ZSystemEvent::MouseMove, 200, 150, 0);
    ZBitmap bitmap(600, 400);
    RecordingDrawer inside(&f.editor, &f.style, &bitmap);
    f.editor.PaintContent(inside);
    // Rebuilds the text by the same path: pixel to view fraction, fraction to full-range value,
    // value to text.
    const std::string point =
        Utf8(f.editor.FormatPoint(f.editor.FullX(f.editor.ToX(200)), f.editor.FullY(f.editor.ToY(150))));
    // The text must also start 22 pixels right of the pointer, not merely appear somewhere.
    bool shown = false;
    for (const auto& t : inside.texts)
        if (t.text == point) shown = t.rect.left == 200 + 20 + 2;
    EXPECT_TRUE(shown) << point;
    f.Mouse(ZSystemEvent::MouseMove, 2, 2, 0);
    RecordingDrawer outside(&f.editor, &f.style, &bitmap);
    // The flag is still set; only the pointer has left the graph area. A line break marks the
    // point text among the labels.
    f.editor.PaintContent(outside);
    for (const auto& t : outside.texts)
        EXPECT_EQ(t.text.find('\n'), std::string::npos) << t.text;
}
