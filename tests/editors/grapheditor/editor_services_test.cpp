// What the graph editor offers its graphs and handlers: margins and size requests, a new editor's
// view and zoom bars, the value hint's placement and drawing, the zoom bars' coupling (the y bar
// mirrored, a window of size 0 kept mappable), the pointer answer and the help description.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyzer/graph/ZGraph.h"
#include "controls/ZButton.h"
#include "controls/ZZoomer.h"
#include "io/ZXmlItem.h"
#include "tests/editors/MarkupLoad.h"
#include "tests/editors/grapheditor/GraphTestKit.h"
#include "values/ZEnumNames.h"

namespace {

uint8_t heldKeys = 0;
uint8_t HeldKeys() {
    return heldKeys;
}

// Modifier keys held for a scope.
struct Holding {
    explicit Holding(uint8_t keys) {
        heldKeys = keys;
        ZSetMouseKeysStateHook(&HeldKeys);
    }
    ~Holding() {
        heldKeys = 0;
        ZSetMouseKeysStateHook(nullptr);
    }
};

class CursorGraph : public ZGraph {
public:
    int32_t answer = -1;
    int32_t asked = 0;
    std::vector<const char*> lines;
    int32_t GetCursor(ZGraphEditor&, int32_t, int32_t, int32_t) override {
        ++asked;
        return answer;
    }
    void AddHelpItems(std::vector<ZString>& items) override {
        for (const char* line : lines)
            items.push_back(ZString(line));
    }
};

TEST(GraphEditorServices, MarginsAndSizeRequestsFollowTheLabelBits) {
    struct Case {
        uint32_t flags;
        ZRect margins;
    };
    using E = ZGraphEditor;
    for (const Case& c : {Case{0, {5, 5, 5, 5}}, Case{E::FlagLabelsX, {5, 5, 5, 17}},
                          Case{E::FlagLabelsLeft, {41, 5, 5, 5}}, Case{E::FlagLabelsRight, {5, 5, 41, 5}},
                          Case{E::FlagLabelsX | E::FlagLabelsLeft | E::FlagLabelsRight, {41, 5, 41, 17}}}) {
        EditorFixture f;
        f.editor.editorFlags = c.flags;
        const ZRect m = f.editor.GetMargins();
        EXPECT_EQ(m.left, c.margins.left) << c.flags;
        EXPECT_EQ(m.top, c.margins.top) << c.flags;
        EXPECT_EQ(m.right, c.margins.right) << c.flags;
        EXPECT_EQ(m.bottom, c.margins.bottom) << c.flags;
        int32_t w = 0, h = 0;
        f.editor.GetContentSize(w, h);
        EXPECT_EQ(w, 60 + m.left + m.right);
        EXPECT_EQ(h, m.top + m.bottom + 30);
        f.editor.GetMinimalContentSize(w, h);
        EXPECT_EQ(w, 60 + m.left + m.right + 96);
        EXPECT_EQ(h, m.top + m.bottom + 126);
    }
}

TEST(GraphEditorServices, ANewEditorShowsTheUnitRangesWithBothZoomBarsFull) {
    // As markup makes it.
    auto root = LoadMarkup("<root><grapheditor id=\"g\"/></root>");
    ASSERT_EQ(root->GetChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<ZGraphEditor*>(root->GetChildren()[0]), nullptr);
    EditorFixture f;
    EXPECT_EQ(f.editor.visibleX[0], 0);
    EXPECT_EQ(f.editor.visibleX[1], 1);
    EXPECT_EQ(f.editor.visibleY[0], 0);
    EXPECT_EQ(f.editor.visibleY[1], 1);
    for (ZZoomer* z : {f.editor.GetZoomerX(), f.editor.GetZoomerY()}) {
        EXPECT_EQ(z->GetStart(), 0);
        EXPECT_EQ(z->GetSize(), 1);
        EXPECT_EQ(z->minimalSize, 1e-8);
        // All three buttons, with nothing to zoom out to yet.
        ASSERT_NE(z->GetZoomInButton(), nullptr);
        ASSERT_NE(z->GetZoomDefaultButton(), nullptr);
        ASSERT_NE(z->GetZoomOutButton(), nullptr);
        EXPECT_FALSE(z->GetZoomOutButton()->enabled);
    }
    EXPECT_EQ(f.editor.invalidator.GetControl(), &f.editor) << "deferred repaints reach the editor";
    EXPECT_EQ(f.editor.controlType, ZControl::TypeControl);
    EXPECT_EQ(Utf8(f.editor.GetZoomerX()->name), "ZoomerX");
    EXPECT_EQ(Utf8(f.editor.GetZoomerY()->name), "ZoomerY");
}

TEST(GraphEditorServices, TheHintGoesBesideItsPointInsideTheGraphArea) {
    EditorFixture f;
    f.editor.graphArea = ZRect{10, 10, 209, 109};
    struct Case {
        ZPoint point;
        int32_t w, h;
        ZRect box;
    };
    for (const Case& c : {
             // Right of the point, centred on it.
             Case{{50, 60}, 40, 20, {70, 50, 109, 69}},
             // Near the right edge: 20 pixels left of the point.
             Case{{190, 60}, 40, 20, {129, 50, 170, 69}},
             // Near the top: one pixel below the top edge.
             Case{{50, 12}, 40, 20, {70, 11, 109, 30}},
             // Near the bottom: above the bottom edge.
             Case{{50, 105}, 40, 20, {70, 87, 109, 108}},
             // Taller than the graph area: pinned one pixel below the top.
             Case{{50, 60}, 40, 150, {70, 11, 109, 108}},
             // A point left of the area counts from the area's left edge.
             Case{{-30, 60}, 40, 20, {30, 50, 69, 69}},
         }) {
        const ZRect b = f.editor.PlaceValueHint(c.point, c.w, c.h);
        EXPECT_EQ(b.left, c.box.left) << c.point.x << "," << c.point.y << " h " << c.h;
        EXPECT_EQ(b.top, c.box.top) << c.point.x << "," << c.point.y << " h " << c.h;
        EXPECT_EQ(b.right, c.box.right) << c.point.x << "," << c.point.y << " h " << c.h;
        EXPECT_EQ(b.bottom, c.box.bottom) << c.point.x << "," << c.point.y << " h " << c.h;
    }
}

TEST(GraphEditorServices, AHintInATransparentTextColourIsWrittenInTheInverseOfColourOne) {
    EditorFixture f;
    ZBitmap bitmap(60, 30);
    bitmap.Fill(ZColor(255, 255, 255, 255));
    ZDrawerUsingStyle drawer(&f.editor, &f.style, &bitmap);
    const ZColor frame(0, 0, 0, 255);
    f.editor.DrawValueHint(drawer, &f.style.font, ZColor(1, 2, 3, 0), frame, ZString("MMM"),
                           ZRect{2, 2, 40, 16});
    // Colour 1 of the test style is (20, 40, 60): its inverse writes the text (blending may round
    // a step down).
    int32_t inverse = 0;
    for (int32_t y = 4; y <= 14; ++y)
        for (int32_t x = 4; x <= 38; ++x) {
            const ZColor c = bitmap.GetRow(y)[x];
            inverse += std::abs(c.r - 235) <= 1 && std::abs(c.g - 215) <= 1 && std::abs(c.b - 195) <= 1;
        }
    EXPECT_GT(inverse, 10);
    // The frame in the frame colour, the inside the frame colour at (255 + 1) * 100 / 256 = 100.
    EXPECT_EQ(bitmap.GetRow(2)[2].r, 0);
    EXPECT_EQ(bitmap.GetRow(16)[40].r, 0);
    const ZColor inside = bitmap.GetRow(3)[3];
    EXPECT_NEAR(inside.r, 255 - 100, 1);
    // The fill leaves the row above the bottom frame alone.
    EXPECT_EQ(bitmap.GetRow(15)[3].r, 255);
}

TEST(GraphEditorServices, ZoomBarChangesReachTheViewTheYBarMirrored) {
    EditorFixture f;
    CursorGraph graph;
    f.editor.AddGraph(&graph, false);
    // The y bar at the top with a page of a quarter: the top quarter of the y range.
    f.editor.GetZoomerY()->SetRange(0, 1, 0, 0.25, true);
    f.editor.GetZoomerX()->SetRange(0, 1, 0.5, 0.25, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_DOUBLE_EQ(f.editor.visibleY[0], 0.75);
    EXPECT_DOUBLE_EQ(f.editor.visibleY[1], 1);
    EXPECT_DOUBLE_EQ(f.editor.visibleX[0], 0.5);
    EXPECT_DOUBLE_EQ(f.editor.visibleX[1], 0.75);
    // The bottom of the y bar shows the bottom of the range.
    f.editor.GetZoomerY()->SetRange(0, 1, 0.75, 0.25, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_DOUBLE_EQ(f.editor.visibleY[0], 0);
    EXPECT_DOUBLE_EQ(f.editor.visibleY[1], 0.25);
}

TEST(GraphEditorServices, AZoomWindowOfSizeZeroStillMapsPixels) {
    EditorFixture f;
    for (ZZoomer* z : {f.editor.GetZoomerX(), f.editor.GetZoomerY()}) {
        z->minimalSize = 0;
        z->SetView(0, 1, 0.5, 0);
        ASSERT_EQ(z->GetSize(), 0);
    }
    f.editor.UpdateFromZoom();
    EXPECT_NEAR(f.editor.visibleX[1] - f.editor.visibleX[0], 1e-8, 1e-15);
    EXPECT_NEAR(f.editor.visibleY[1] - f.editor.visibleY[0], 1e-8, 1e-15);
    const ZRect& a = f.editor.graphArea;
    EXPECT_EQ(f.editor.PixelOfX(0.5), a.left);
    EXPECT_EQ(f.editor.PixelOfY(0.5), a.top);
    EXPECT_TRUE(std::isfinite(f.editor.ToX(a.right)));
    EXPECT_TRUE(std::isfinite(f.editor.ToY(a.top)));
    // Painting and the wheel stay sound.
    f.Paint();
    f.Mouse(ZSystemEvent::MouseWheel, a.left + 5, a.top + 5, 0, -120);
    EXPECT_TRUE(std::isfinite(f.editor.visibleX[0]) && std::isfinite(f.editor.visibleX[1]));
}

TEST(GraphEditorServices, TheSmallestWindowAtTheEndOfTheRangeStaysInsideItAndMapsEveryValue) {
    EditorFixture f;
    const ZRect& a = f.editor.graphArea;
    // Zoomed in at the top right corner until both bars stop at their smallest window.
    for (int32_t i = 0; i < 40; ++i) {
        f.Mouse(ZSystemEvent::MouseWheel, a.right, a.top, 0, 120);
        ZGlobalEventProcessor.ExecuteEvents();
    }
    ASSERT_EQ(f.editor.GetZoomerX()->GetSize(), 1e-8);
    ASSERT_EQ(f.editor.GetZoomerY()->GetSize(), 1e-8);
    EXPECT_EQ(f.editor.visibleX[1], 1);
    EXPECT_EQ(f.editor.visibleY[1], 1);
    EXPECT_EQ(f.editor.PixelOfX(1), a.right);
    EXPECT_EQ(f.editor.PixelOfY(1), a.top);
    // The far end of the range is billions of pixels away: it still lies on its own side.
    EXPECT_LT(f.editor.PixelOfX(0), a.left);
    EXPECT_GT(f.editor.PixelOfY(0), a.bottom);
    // A window of size 0 at the end of a bar: the view keeps its smallest size inside the range.
    for (ZZoomer* z : {f.editor.GetZoomerX(), f.editor.GetZoomerY()}) {
        z->minimalSize = 0;
        z->SetView(0, 1, 1, 0);
    }
    f.editor.UpdateFromZoom();
    EXPECT_NEAR(f.editor.visibleX[1], 1, 1e-15);
    EXPECT_NEAR(f.editor.visibleX[0], 1 - 1e-8, 1e-15);
    EXPECT_NEAR(f.editor.visibleY[0], 0, 1e-15);
    EXPECT_NEAR(f.editor.visibleY[1], 1e-8, 1e-15);
}

TEST(GraphEditorServices, AltAndAltCtrlPointersUnlessAGraphAnswersFirst) {
    EditorFixture f;
    CursorGraph silent, inactive, pen;
    inactive.answer = ZStdCursorLink;
    inactive.SetFlags(ZGraph::FlagVisible); // flag 1 missing: never asked
    pen.answer = ZStdCursorPen;
    f.editor.AddGraph(&inactive, false);
    f.editor.AddGraph(&silent, false);
    ZCursor* cursor = nullptr;
    const int32_t base = f.editor.GetCursorAt(50, 50, cursor);
    {
        Holding alt(ZControl::Alt);
        EXPECT_EQ(f.editor.GetCursorAt(50, 50, cursor), ZStdCursorCross);
    }
    {
        Holding altCtrl(ZControl::Alt | ZControl::Ctrl);
        EXPECT_EQ(f.editor.GetCursorAt(50, 50, cursor), ZStdCursorMove);
        // Without zooming the modifiers mean nothing to the editor.
        f.editor.editorFlags &= ~(ZGraphEditor::FlagZoomX | ZGraphEditor::FlagZoomY);
        EXPECT_EQ(f.editor.GetCursorAt(50, 50, cursor), base);
        f.editor.editorFlags |= ZGraphEditor::FlagZoomY;
        EXPECT_EQ(f.editor.GetCursorAt(50, 50, cursor), ZStdCursorMove);
        // A graph that answers wins over the modifiers.
        f.editor.AddGraph(&pen, false);
        EXPECT_EQ(f.editor.GetCursorAt(50, 50, cursor), ZStdCursorPen);
    }
    EXPECT_EQ(inactive.asked, 0);
    EXPECT_GT(silent.asked, 0);
    // Dragging answers before any graph.
    f.editor.editorFlags |= ZGraphEditor::FlagZoomDrag;
    EXPECT_EQ(f.editor.GetCursorAt(50, 50, cursor), ZStdCursorCross);
    f.editor.editorFlags |= ZGraphEditor::FlagPanDrag;
    EXPECT_EQ(f.editor.GetCursorAt(50, 50, cursor), ZStdCursorMove);
}

TEST(GraphEditorServices, TheDescriptionHoldsTheZoomLinesTheFlagsAllowThenTheGraphs) {
    const std::string zoomers = "<control>Zoomers</control> below";
    const std::string wheel = "<control>Mouse wheel</control> zooms";
    const std::string rectangle = "<control>Drag a rectangle";
    const std::string scroll = "<control>Drag using the left mouse button while holding Alt and Ctrl";
    struct Case {
        uint32_t zoom;
        std::vector<std::string> starts;
    };
    for (const Case& c : {Case{0, {"first", "second"}}, Case{1, {zoomers, "first", "second"}},
                          Case{2, {zoomers, "first", "second"}},
                          Case{3, {zoomers, wheel, rectangle, scroll, "first", "second"}}}) {
        EditorFixture f;
        CursorGraph one, two;
        one.lines = {"first"};
        two.lines = {"second"};
        f.editor.AddGraph(&one, false);
        f.editor.AddGraph(&two, false);
        f.editor.editorFlags = (f.editor.editorFlags & ~3u) | c.zoom;
        f.editor.SetHelp(ZString("own help"));
        EXPECT_TRUE(f.editor.HasDescription());
        ZXmlItem item;
        item.SetName(ZString("info"));
        f.editor.DescribeControl(item);
        EXPECT_EQ(Utf8(item.GetAttribute(ZString("info"), ZString())), "own help");
        EXPECT_EQ(Utf8(item.GetAttribute(ZString("controlname"), ZString())), "Graph editor");
        EXPECT_EQ(Utf8(item.GetAttribute(ZString("control"), ZString())),
                  "Graph editor will show and edit one or more graphs.");
        ASSERT_EQ(item.GetSubItemCount(), int32_t(c.starts.size())) << c.zoom;
        for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
            EXPECT_EQ(Utf8(item.GetSubItemAt(i)->GetName()), "controlitem");
            EXPECT_EQ(Utf8(item.GetSubItemAt(i)->GetText()).rfind(c.starts[size_t(i)], 0), 0u)
                << c.zoom << " line " << i;
        }
    }
}

} // namespace
