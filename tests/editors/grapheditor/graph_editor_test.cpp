// The graph base and its contract with the graph editor: colours, paint passes, input dispatch,
// ranges and window state; and the editor's glue: snapping, zooming at the mouse, formatters and
// the value hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analyzer/graph/ZGraph.h"
#include "controls/ZZoomer.h"
#include "io/ZXmlItem.h"
#include "tests/editors/grapheditor/GraphTestKit.h"
#include "values/ZFormatUnits.h"

namespace {

// A graph that records what the editor asks of it.
class RecordingGraph : public ZGraph {
public:
    RecordingGraph(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    std::string name;
    std::vector<std::string>* log;
    int32_t mouseAnswer = 0;
    int32_t cursorAnswer = -1;
    int32_t attaches = 0;
    double ranges[4] = {0, 1, 0, 1};
    bool ownRanges = false;
    std::string loaded;

    void Paint(ZGraphEditor&, ZDrawer&) override { log->push_back("paint " + name); }
    int32_t OnMouse(ZGraphEditor&, ZSystemEvent& e) override {
        log->push_back("mouse " + name);
        return mouseAnswer;
    }
    int32_t GetCursor(ZGraphEditor&, int32_t, int32_t, int32_t) override {
        log->push_back("cursor " + name);
        return cursorAnswer;
    }
    void Attach(ZGraphEditor&) override { ++attaches; }
    void GetRanges(double& a, double& b, double& c, double& d) override {
        if (!ownRanges) return ZGraph::GetRanges(a, b, c, d);
        a = ranges[0], b = ranges[1], c = ranges[2], d = ranges[3];
    }
    bool Save(ZXmlItem& item) override {
        item.SetAttribute(ZString("name"), ZString::Copy8Bit(name.c_str()));
        return true;
    }
    void Load(ZXmlItem& item) override { loaded = Utf8(item.GetAttribute(ZString("name"), ZString())); }
};

TEST(GraphBase, ColourRule) {
    EditorFixture f;
    ZBitmap target(4, 4);
    ZDrawerUsingStyle drawer(&f.editor, &f.style, &target);
    struct Case {
        ZColor own;
        float opacity;
        ZColor expected;
    };
    const ZColor style1 = f.style.colors[1];
    const Case cases[] = {
        {ZColor(10, 20, 30, 200), 0.0f, ZColor(10, 20, 30, 1)},   // never fully transparent
        {ZColor(250, 0, 0, 0), 0.5f, ZColor(20, 40, 60, 127)},    // alpha 0: the style colour 1
        {ZColor(10, 20, 30, 200), 2.0f, ZColor(10, 20, 30, 255)}, // saturates
        {ZColor(10, 20, 30, 200), 0.5f, ZColor(10, 20, 30, 100)}, // own alpha times opacity
        {ZColor(10, 20, 30, 200), NAN, ZColor(10, 20, 30, 1)},    // not a number counts as 0
        {ZColor(10, 20, 30, 200), INFINITY, ZColor(10, 20, 30, 1)},
    };
    for (const Case& c : cases) {
        ZGraph graph;
        graph.ownColor = c.own;
        graph.opacity = c.opacity;
        ZColor out;
        graph.GetColor(out, f.editor, drawer);
        EXPECT_EQ(out.GetValue(), c.expected.GetValue()) << c.opacity << " " << int(c.own.a);
    }
    (void)style1;
}

TEST(GraphBase, PaintPassesAndInputDispatch) {
    EditorFixture f;
    std::vector<std::string> log;
    RecordingGraph a("a", &log), onTop("top", &log), c("c", &log), own("own", &log), hidden("hidden", &log),
        passive("passive", &log);
    onTop.SetFlag(ZGraph::FlagOnTop);
    own.SetFlag(ZGraph::FlagOwnPainter);
    hidden.ClearFlag(ZGraph::FlagVisible); // bit 0 still set
    passive.ClearFlag(ZGraph::FlagActive); // painted, never asked for input
    for (ZGraph* g : std::initializer_list<ZGraph*>{&passive, &hidden, &a, &onTop, &c, &own})
        f.editor.AddGraph(g, false);
    EXPECT_EQ(a.attaches, 1);
    ASSERT_NE(own.overlayPainter, nullptr);
    EXPECT_EQ(own.overlayPainter->GetParent(), &f.editor);

    f.Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"paint c", "paint a", "paint passive", "paint top"}));
    // The graph with its own painter is painted by that child control only.
    log.clear();
    ZBitmap target(f.editor.sizeX, f.editor.sizeY);
    ZDrawerUsingStyle painterDrawer(own.overlayPainter, &f.style, &target);
    own.overlayPainter->PaintContent(painterDrawer);
    EXPECT_EQ(log, (std::vector<std::string>{"paint own"}));

    // Both c and a answer: only the earlier one, a, is asked after the ones that may not take it.
    log.clear();
    a.mouseAnswer = c.mouseAnswer = 1;
    passive.mouseAnswer = hidden.mouseAnswer = 1;
    EXPECT_EQ(f.Mouse(ZSystemEvent::LeftButtonDown, 50, 50), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"mouse a"}));

    log.clear();
    a.mouseAnswer = 0;
    EXPECT_EQ(f.Mouse(ZSystemEvent::MouseMove, 50, 50), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"mouse a", "mouse top", "mouse c"}));

    log.clear();
    onTop.cursorAnswer = 12;
    c.cursorAnswer = 4;
    passive.cursorAnswer = hidden.cursorAnswer = 9;
    ZCursor* cursor = nullptr;
    EXPECT_EQ(f.editor.GetCursorAt(50, 50, cursor), 12);
    EXPECT_EQ(log, (std::vector<std::string>{"cursor a", "cursor top"}));

    // Placing again attaches every graph again and puts the overlay painter on the overlay area.
    f.Resize(200, 100);
    EXPECT_EQ(a.attaches, 2);
    EXPECT_EQ(own.overlayPainter->posX, f.editor.overlayRect.left);
    EXPECT_EQ(own.overlayPainter->sizeY, f.editor.overlayRect.bottom - f.editor.overlayRect.top + 1);
}

TEST(GraphBase, RangesAndWindowState) {
    ZGraph plain;
    double r[4];
    plain.GetRanges(r[0], r[1], r[2], r[3]);
    EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{0, 1, 0, 1}));

    EditorFixture f;
    std::vector<std::string> log;
    RecordingGraph first("first", &log), second("second", &log);
    first.ownRanges = second.ownRanges = true;
    first.ranges[0] = 20, first.ranges[1] = 20000, first.ranges[2] = -1, first.ranges[3] = 1;
    second.ranges[0] = 5;
    f.editor.AddGraph(&first, true);
    f.editor.AddGraph(&second, true); // not the first: its ranges are not taken
    EXPECT_EQ(f.editor.fullX[0], 20);
    EXPECT_EQ(f.editor.fullX[1], 20000);
    EXPECT_EQ(f.editor.fullY[0], -1);

    ZXmlItem state;
    state.SetName(ZString("state"));
    EXPECT_TRUE(f.editor.SaveState(state));
    ASSERT_NE(state.FindSubItem(ZString("graph0")), nullptr);
    ASSERT_NE(state.FindSubItem(ZString("graph1")), nullptr);
    EXPECT_EQ(Utf8(state.FindSubItem(ZString("graph1"))->GetAttribute(ZString("name"), ZString())), "second");

    EditorFixture g;
    RecordingGraph one("x", &log), two("y", &log);
    g.editor.AddGraph(&one, false);
    g.editor.AddGraph(&two, false);
    const int32_t attaches = one.attaches;
    g.editor.LoadState(state);
    EXPECT_EQ(one.loaded, "first");
    EXPECT_EQ(two.loaded, "second");
    EXPECT_GT(one.attaches, attaches); // the view is taken over again
}

TEST(GraphBase, EmptyGraphAreaPaintsNothingAndForwardsNothing) {
    EditorFixture f(8, 8); // smaller than the margins
    std::vector<std::string> log;
    RecordingGraph g("g", &log);
    g.mouseAnswer = 1;
    f.editor.AddGraph(&g, false);
    const ZBitmap picture = f.Paint();
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(picture.GetRow(y)[x].GetValue(), 0xFFFFFFFFu);
    f.Mouse(ZSystemEvent::LeftButtonDown, 2, 2);
    EXPECT_TRUE(log.empty());
}

TEST(GraphEditorGlue, SnapToTheGridOfTheLastPaint) {
    EditorFixture f;
    EXPECT_EQ(f.editor.SnapX(0.37), 0.37); // no grid lines: unchanged
    struct Case {
        double in, out;
    };
    f.editor.gridX = {0.5};
    for (const Case& c : {Case{0.49, 0.5}, {0.25, 0.5}, {0.24, 0}, {0.76, 1}, {-0.2, 0}, {1.5, 1}})
        EXPECT_EQ(f.editor.SnapX(c.in), c.out) << c.in;
    EXPECT_EQ(f.editor.gridX, (std::vector<double>{0, 0.5, 1}));
    EXPECT_TRUE(f.editor.gridXPrepared);

    // A paint with a frequency axis fills the grid with its label and tick positions.
    ZAxisRendererFrequencyLog axis(std::log10(20.0), std::log10(20000.0));
    f.editor.bottomAxis = &axis;
    f.Resize(800, 200);
    f.Paint();
    EXPECT_FALSE(f.editor.gridXPrepared);
    ASSERT_FALSE(f.editor.gridX.empty());
    const double at100 = std::log10(100.0 / 20) / 3;
    EXPECT_NEAR(f.editor.SnapX(at100 + 0.001), at100, 1e-12);
    EXPECT_TRUE(f.editor.gridY.empty()); // the numeric y grid leaves no values
    EXPECT_EQ(f.editor.SnapY(0.3), 0.3);

    // Zoomed in more than tenfold, the x axis is numeric and leaves no grid values.
    f.editor.GetZoomerX()->SetView(0, 1, 0.2, 0.05);
    f.editor.UpdateFromZoom();
    f.Paint();
    EXPECT_TRUE(f.editor.gridX.empty());
}

// Labels stacked on the y axis need less room between them than side by side: an envelope's
// percent axis 0..100 in steps of 20, 20 pixels apart with 8-pixel lines, shows all six labels,
// as its grid of the four inner labels and their subdivisions tells.
TEST(GraphEditorGlue, StackedYLabelsShowTheirWholeStep) {
    EditorFixture f;
    ZAxisRendererPercents percents(0, 100, 20);
    f.editor.leftAxis = &percents;
    f.Resize(300, 122); // a graph area of 100 rows: 5 above it, 17 below
    f.Paint();
    // Four inner labels and three subdivisions in each of the five steps.
    EXPECT_EQ(f.editor.gridY.size(), 4u + 5u * 3u);
    for (const double inner : {0.2, 0.4, 0.6, 0.8})
        EXPECT_NE(std::find(f.editor.gridY.begin(), f.editor.gridY.end(), inner), f.editor.gridY.end())
            << inner;
}

TEST(GraphEditorGlue, WheelAndZoomAtTheMouse) {
    EditorFixture f(400, 200);
    f.editor.editorFlags &= ~ZGraphEditor::FlagZoomY;
    const ZRect a = f.editor.graphArea;
    const int32_t mx = a.left + (a.right - a.left) / 3, my = a.top + 20;
    const double before = f.editor.ToX(mx);
    EXPECT_EQ(f.Mouse(ZSystemEvent::MouseWheel, mx, my, 0, 120), 1);
    EXPECT_NEAR(f.editor.visibleX[1] - f.editor.visibleX[0], 0.5, 1e-12);
    EXPECT_EQ(f.editor.visibleY[0], 0);
    EXPECT_EQ(f.editor.visibleY[1], 1);
    f.Mouse(ZSystemEvent::MouseWheel, mx, my, 0, 120);
    EXPECT_NEAR(f.editor.visibleX[1] - f.editor.visibleX[0], 0.25, 1e-12);
    // The frequency under the mouse stays under it (within a pixel).
    const double pixel = (f.editor.visibleX[1] - f.editor.visibleX[0]) / (a.right - a.left);
    EXPECT_NEAR(f.editor.ToX(mx), before, pixel);
    f.Mouse(ZSystemEvent::MouseWheel, mx, my, 0, -40);
    EXPECT_NEAR(f.editor.visibleX[1] - f.editor.visibleX[0], 0.5, 1e-12);

    // Both axes: y zooms around the mouse row, mirrored against the zoom bar's top-down count.
    EditorFixture g(400, 200);
    const ZRect b = g.editor.graphArea;
    const int32_t row = b.bottom - (b.bottom - b.top) / 4;
    const double y = g.editor.ToY(row);
    g.editor.ZoomInAt(b.left + 10, row);
    g.editor.ZoomInAt(b.left + 10, row);
    EXPECT_NEAR(g.editor.visibleY[1] - g.editor.visibleY[0], 0.25, 1e-12);
    EXPECT_NEAR(g.editor.ToY(row), y, 1e-9);
    g.editor.ZoomOutAt(b.left + 10, row);
    EXPECT_NEAR(g.editor.visibleY[1] - g.editor.visibleY[0], 0.5, 1e-12);
}

TEST(GraphEditorGlue, FormattersAndHintColours) {
    EditorFixture f;
    EXPECT_EQ(Utf8(ZGraphEditor::DecibelText(f.editor, 3)), "+3.00 dB");
    EXPECT_EQ(Utf8(ZGraphEditor::DecibelText(f.editor, -0.5)), "-0.50 dB");
    EXPECT_EQ(Utf8(ZGraphEditor::LogFrequencyText(f.editor, 3)), Utf8(ZFormatFrequencyLog10(3)));
    EXPECT_EQ(Utf8(f.editor.FormatX(0.25)), Utf8(ZFormatPercent(0.25)));
    f.editor.SetXFormatter(ZGraphEditor::LogFrequencyText);
    f.editor.SetY2Formatter(ZGraphEditor::DecibelText);
    EXPECT_EQ(Utf8(f.editor.FormatX(3)), Utf8(ZFormatFrequencyLog10(3)));
    EXPECT_EQ(Utf8(f.editor.FormatYRight(1)), "+1.00 dB");
    f.editor.SetXFormatter(nullptr);
    f.editor.SetFormatYRight(nullptr);
    EXPECT_EQ(Utf8(f.editor.FormatX(0.005)), Utf8(ZFormatPercent(0.005)));
    EXPECT_EQ(Utf8(f.editor.FormatYRight(1)), Utf8(ZFormatPercent(1)));
    EXPECT_EQ(Utf8(f.editor.FormatPoint(0.5, 0.25)),
              Utf8(ZFormatPercent(0.5)) + "\n" + Utf8(ZFormatPercent(0.25)));

    // Alpha 0: the inverse of the style's colour 1, its alpha kept; the text black or white,
    // whichever the background's inverse is nearer to, so a grey background never carries a
    // grey text.
    ZColor background, text;
    ZGraphEditor::HintColors(ZColor(9, 9, 9, 0), ZColor(20, 40, 60, 180), background, text);
    EXPECT_EQ(background.GetValue(), ZColor(235, 215, 195, 180).GetValue());
    EXPECT_EQ(text.GetValue(), ZColor(0, 0, 0, 255).GetValue());
    ZGraphEditor::HintColors(ZColor(255, 255, 255, 200), ZColor(20, 40, 60, 180), background, text);
    EXPECT_EQ(background.GetValue(), ZColor(255, 255, 255, 200).GetValue());
    EXPECT_EQ(text.r, 0);
    // Mid greys on either side of the middle: black on the lighter, white on the darker.
    ZGraphEditor::HintColors(ZColor(130, 130, 130, 255), ZColor(), background, text);
    EXPECT_EQ(text.GetValue(), ZColor(0, 0, 0, 255).GetValue());
    ZGraphEditor::HintColors(ZColor(120, 120, 120, 255), ZColor(), background, text);
    EXPECT_EQ(text.GetValue(), ZColor(255, 255, 255, 255).GetValue());
}

// A graph that hands the editor a value hint while it paints.
class HintGraph : public ZGraph {
public:
    void Paint(ZGraphEditor& editor, ZDrawer&) override { editor.SetValueHint(ZString("50.0%"), ZColor()); }
};

TEST(GraphEditorGlue, ValueHintIsDrawnAfterTheGraphsAndClearedEachPaint) {
    EditorFixture f;
    HintGraph hint;
    f.editor.AddGraph(&hint, false);
    f.Mouse(ZSystemEvent::MouseMove, 100, 100);
    const ZBitmap picture = f.Paint();
    EXPECT_EQ(Utf8(f.editor.GetValueHint()), "50.0%");
    // The box lies 20 pixels right of the mouse, centred on it, framed in the inverse of colour 1.
    const ZRect box = f.editor.PlaceValueHint({100, 100}, 5 * 6 + 4, 8 + 4);
    EXPECT_EQ(box.left, 120);
    EXPECT_EQ(box.top, 94);
    const ZColor frame = picture.GetRow(box.top)[box.left];
    EXPECT_NEAR(frame.r, 235, 1);
    EXPECT_NEAR(frame.g, 215, 1);
    EXPECT_NEAR(frame.b, 195, 1);
    hint.ClearFlag(ZGraph::FlagVisible);
    f.Paint();
    EXPECT_TRUE(f.editor.GetValueHint().IsEmpty());
}

} // namespace

namespace {

TEST(GraphEditorState, SecondSaveIntoOneItemKeepsOneItemPerGraph) {
    EditorFixture f;
    std::vector<std::string> log;
    RecordingGraph graph("old", &log);
    f.editor.AddGraph(&graph, false);
    ZXmlItem state;
    state.SetName(ZString("state"));
    f.editor.SaveState(state);
    graph.name = "new";
    f.editor.SaveState(state);
    int32_t items = 0;
    for (int32_t i = 0; i < state.GetSubItemCount(); ++i)
        items += Utf8(state.GetSubItemAt(i)->GetName()) == "graph0";
    EXPECT_EQ(items, 1);

    EditorFixture g;
    RecordingGraph loaded("x", &log);
    g.editor.AddGraph(&loaded, false);
    g.editor.LoadState(state);
    EXPECT_EQ(loaded.loaded, "new");
}

TEST(GraphEditorState, ZoomBarRangesFromAStateFileStayOnTheUnitRange) {
    struct Case {
        const char *minimum, *maximum, *position, *size;
        double start, width;
    };
    for (const Case& c :
         {Case{"0", "1000", "500", "10", 0, 1}, Case{"-1e300", "1e300", "5e299", "1e299", 0, 1},
          Case{"0", "1", "0.25", "0.5", 0.25, 0.5}, Case{"0", "4", "0.5", "0.25", 0.5, 0.25}}) {
        EditorFixture f;
        // As markup with "savesubcontrolstate" and the zoom bars' "enablesavestate" sets it.
        f.editor.saveSubControlState = true;
        f.editor.GetZoomerX()->enableSaveState = true;
        ZXmlItem state;
        state.SetName(ZString("state"));
        ZXmlItem* zoomer = state.AddSubItem(ZString("ZoomerX"));
        zoomer->SetAttribute(ZString("mmin"), ZString(c.minimum));
        zoomer->SetAttribute(ZString("mmax"), ZString(c.maximum));
        zoomer->SetAttribute(ZString("pos"), ZString(c.position));
        zoomer->SetAttribute(ZString("pagesize"), ZString(c.size));
        f.editor.LoadState(state);
        EXPECT_EQ(f.editor.GetZoomerX()->GetMinimum(), 0) << c.maximum;
        EXPECT_EQ(f.editor.GetZoomerX()->GetMaximum(), 1) << c.maximum;
        EXPECT_GE(f.editor.visibleX[0], 0) << c.maximum;
        EXPECT_LE(f.editor.visibleX[1], 1) << c.maximum;
        EXPECT_NEAR(f.editor.visibleX[1] - f.editor.visibleX[0], c.width, 1e-12) << c.maximum;
        EXPECT_NEAR(f.editor.visibleX[0], c.start, 1e-12) << c.maximum;
    }
}

} // namespace
