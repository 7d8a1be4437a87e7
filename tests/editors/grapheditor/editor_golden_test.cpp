// Whole graph editors drawn with the "Silver" style and its fonts.
#include <gtest/gtest.h>

#include "analyzer/graphs/ZAudioImageGraph.h"
#include "io/ZAudioSample.h"
#include "tests/editors/grapheditor/GoldenKit.h"

namespace {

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
