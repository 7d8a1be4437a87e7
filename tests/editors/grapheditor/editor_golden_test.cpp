// Whole graph editors drawn with the "Silver" style and its fonts.
#include <gtest/gtest.h>

#include <cmath>

#include "analyzer/graphs/ZAudioImageGraph.h"
#include "controls/ZZoomer.h"
#include "graphics/ZDrawer.h"
#include "gui/ZWindow.h"
#include "io/ZAudioSample.h"
#include "tests/editors/EditorWindowShot.h"
#include "tests/editors/grapheditor/GoldenKit.h"

namespace {

// A marker near the right edge of the graph area with its value hint at the marker.
class PointHintGraph : public ZGraph {
public:
    void Paint(ZGraphEditor& editor, ZDrawer& drawer) override {
        const ZRect& a = editor.graphArea;
        const ZPoint p{a.right - 24, a.top + (a.bottom - a.top) / 3};
        drawer.FillRectangle(ZRect{p.x - 2, p.y - 2, p.x + 2, p.y + 2}, ZColor(220, 40, 40, 255),
                             ZColorOp::Alphablend);
        editor.SetValueHint(editor.FormatPoint(editor.FullX(editor.ToX(p.x)), editor.FullY(editor.ToY(p.y))),
                            p);
    }
};

using GraphEditorWindowGolden = EditorWindowShotTest;

// The editor in a window with both zoom bars (x zoomed into the middle half, y into the upper
// three quarters) and a hint placed left of its point near the right edge.
TEST_F(GraphEditorWindowGolden, ZoomBarsAndAHintBesideItsPoint) {
    Look("Silver.zrf");
    ZWindow window(nullptr, ZString("Graphs"), ZString("Graphs"));
    golden::FrequencyScene scene(&window, &style, 400, 220);
    PointHintGraph hint;
    scene.editor.AddGraph(&hint, false);
    scene.editor.posX = 8;
    scene.editor.posY = 8;
    scene.editor.fullX[0] = std::log10(20.0);
    scene.editor.fullX[1] = std::log10(20000.0);
    scene.editor.fullY[0] = -24;
    scene.editor.fullY[1] = 24;
    scene.editor.SetYFormatter(ZGraphEditor::DecibelText);
    scene.editor.GetZoomerX()->SetRange(0, 1, 0.25, 0.5, true);
    scene.editor.GetZoomerY()->SetRange(0, 1, 0, 0.75, true);
    ZBitmap shown = Shoot(window, 424, 280);
    EXPECT_DOUBLE_EQ(scene.editor.visibleX[0], 0.25);
    EXPECT_DOUBLE_EQ(scene.editor.visibleY[0], 0.25);
    ExpectGolden(shown, "tests/editors/grapheditor/golden", "editor_window.png");
}

// A frequency x axis, a percent scale on both sides, and a line graph: the whole range, then
// zoomed tenfold around the middle, where both axes turn into numeric labels.
TEST_F(GraphEditorWindowGolden, FullRangeAndZoomedTenfoldWithBothAxes) {
    Look("Silver.zrf");
    ZWindow window(nullptr, ZString("Graphs"), ZString("Graphs"));
    golden::FrequencyScene scene(&window, &style, 400, 220);
    ZAxisRendererPercents percents(0, 100, 25);
    scene.editor.leftAxis = &percents;
    scene.editor.rightAxis = &percents;
    scene.editor.editorFlags |= ZGraphEditor::FlagLabelsRight;
    scene.editor.fullX[0] = std::log10(20.0);
    scene.editor.fullX[1] = std::log10(20000.0);
    scene.editor.posX = 8;
    scene.editor.posY = 8;
    ZBitmap full = Shoot(window, 424, 280);
    ExpectGolden(full, "tests/editors/grapheditor/golden", "editor_full_range.png");
    scene.editor.GetZoomerX()->SetView(0, 1, 0.5, 0.1);
    scene.editor.GetZoomerY()->SetView(0, 1, 0.5, 0.1);
    scene.editor.UpdateFromZoom();
    ASSERT_LE(scene.editor.visibleX[1] - scene.editor.visibleX[0], 0.1);
    ZBitmap zoomed = Shoot(window, 424, 280);
    EXPECT_TRUE(scene.editor.gridX.empty());
    ExpectGolden(zoomed, "tests/editors/grapheditor/golden", "editor_zoomed_tenfold.png");
}

TEST(GraphEditorGolden, FrequencyAxisLinesAndFiveNamedAreas) {
    ZTexturedStyle style;
    golden::LoadSilver(style);
    golden::FrequencyScene scene(nullptr, &style, 480, 240);
    ZBitmap picture;
    scene.Paint(picture, &style);
    golden::Expect(picture, "frequency_editor.png");
}

TEST(GraphEditorGolden, AudioImageOfAStereoSine) {
    ZTexturedStyle style;
    golden::LoadSilver(style);
    ZGraphEditor editor(nullptr, ZString("Audio"));
    editor.SetStyle(&style);
    editor.editorFlags &= ~ZGraphEditor::FlagLabelsLeft;
    ZAudioSample sample;
    sample.LoadWavFile(ZString::Copy8Bit(
        (std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/graph/data/stereo_sine.wav").c_str()));
    ZAudioImageGraph graph;
    graph.SetImage(&sample);
    editor.AddGraph(&graph, false);
    editor.sizeX = 320;
    editor.sizeY = 120;
    editor.Place();
    // A quarter of the sample: the waveform's lines and spans both show.
    editor.visibleX[1] = 0.25;
    graph.Render(editor);
    ZBitmap picture;
    golden::PaintControl(editor, picture, &style);
    golden::Expect(picture, "audio_image.png");
}

} // namespace
