// The analyzer's graph editor: its graphs and their order, the point text, the level range that
// follows the resolution, and a paint that brings every graph up to date first.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/analyzer/advanced/AdvancedKit.h"

namespace {

TEST(AdvancedGraphEditor, HoldsTheTenAnalyzerGraphsInOrderBeforeAnyOther) {
    ShownAnalyzer s;
    Advanced& a = s.analyzer;
    ZGraph extra;
    s.editor->AddGraph(&extra, false); // the equalizer's own graphs come after
    const auto& g = s.editor->GetGraphs();
    ASSERT_EQ(g.size(), 11u);
    EXPECT_EQ(g[0], &a.GetComparisonCurve());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g[1 + 2 * i], &a.GetCurve(i, 0)) << i;
        EXPECT_EQ(g[2 + 2 * i], &a.GetCurve(i, 1)) << i;
    }
    EXPECT_EQ(g[9], &a.GetSonogram());
    EXPECT_EQ(g[10], &extra);
    EXPECT_EQ(Utf8(s.editor->name), "Graph");
    EXPECT_EQ(s.editor->minClientSizeY, 300);
    EXPECT_TRUE(s.editor->editorFlags & ZGraphEditor::FlagCoordinates);
    EXPECT_EQ(s.editor->bottomAxis, &a.GetFrequencyAxis());
    EXPECT_EQ(s.editor->leftAxis, &a.GetDecibelAxis());
    EXPECT_EQ(a.GetGraphEditor(), s.editor.get());
}

TEST(AdvancedGraphEditor, ThePointTextIsFrequencyNoteAndLevel) {
    ShownAnalyzer s;
    EXPECT_EQ(Utf8(s.editor->FormatX(3.0)), Utf8(ZGraphEditor::LogFrequencyText(*s.editor, 3.0)));
    const std::string text = Utf8(s.editor->FormatPoint(3.0, -12.0));
    const std::string expected = Utf8(ZFormatFrequency(1000.0) + "\n" + ZFormatNoteOfFrequency(1000.0) +
                                      "\n" + ZGraphEditor::DecibelText(*s.editor, -12.0));
    EXPECT_EQ(text, expected);
    EXPECT_NE(text.find("-12"), std::string::npos);
}

TEST(AdvancedGraphEditor, TheLevelRangeFollowsTheResolution) {
    ShownAnalyzer s;
    EXPECT_EQ(s.editor->fullY[0], -60); // the first refresh, not the -30 dB the axis started with
    EXPECT_EQ(s.editor->fullY[1], 0);
    EXPECT_EQ(s.analyzer.GetMinimumLevel(), -60);
    s.analyzer.resolutiondB = -120;
    s.analyzer.RefreshGraphLook();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(s.editor->fullY[0], -120);
    EXPECT_EQ(s.analyzer.GetMinimumLevel(), -120);
}

TEST(AdvancedGraphEditor, EveryPaintRecomputesTheReferenceFromTheShownGraphs) {
    ShownAnalyzer s;
    Advanced& a = s.analyzer;
    s.Feed(LoadSignal("sine_1k.wav"));
    s.Paint();
    const float first = a.GetNormalizationReference();
    EXPECT_GT(first, 0);
    // The paint normalised the curve in place; the next paint fetches it again and gets the
    // same reference, not one scaled twice.
    s.Paint();
    EXPECT_FLOAT_EQ(a.GetNormalizationReference(), first);
    s.Feed(std::vector<float>(96000, 0.0f));
    s.Paint();
    EXPECT_LT(a.GetNormalizationReference(), first * 1e-3f);
}

// The editor goes with the plug-in editor's window; a refresh posted before that finds no editor
// afterwards, and neither does the feed.
TEST(AdvancedGraphEditor, AnEditorDeletedWithItsWindowLeavesTheAnalyzer) {
    GraphTestStyle style;
    Advanced a;
    a.enabled = true;
    auto* editor = a.CreateGraphEditor(nullptr);
    editor->SetStyle(&style);
    a.ApplySettings(48000, true); // posts the editor's part of the look
    delete editor;
    EXPECT_EQ(a.GetGraphEditor(), nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
}

} // namespace
