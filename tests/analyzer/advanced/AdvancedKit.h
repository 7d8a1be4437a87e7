#pragma once
// What the advanced analyzer tests share: the analyzer with its own graph editor (the feed runs
// only while one exists), set up at 48 kHz, and the sox-made signals of the graph tests.

#include <memory>
#include <string>
#include <vector>

#include "analyzer/advanced/ZAnalyzerAdvancedT.h"
#include "core/ZEventTarget.h"
#include "io/ZAudioSample.h"
#include "tests/editors/grapheditor/GraphTestKit.h"

using Advanced = ZSpectralAnalyzerAdvancedT<float, 1024>;

inline std::vector<float> LoadSignal(const char* name) {
    const std::string path = std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/graphs/data/" + name;
    ZAudioSample sample;
    sample.LoadWavFile(ZString::Copy8Bit(path.c_str()));
    const float* d = sample.GetData(0);
    return std::vector<float>(d, d + sample.GetFrameCount());
}

struct ShownAnalyzer {
    GraphTestStyle style;
    Advanced analyzer;
    std::unique_ptr<Advanced::CustomGraphEditor> editor;

    explicit ShownAnalyzer(bool on = true) {
        analyzer.enabled = on;
        editor.reset(analyzer.CreateGraphEditor(nullptr));
        editor->SetStyle(&style);
        editor->sizeX = 400;
        editor->sizeY = 300;
        editor->Place();
        analyzer.ApplySettings(48000, true);
        ZGlobalEventProcessor.ExecuteEvents();
    }
    ~ShownAnalyzer() {
        analyzer.SetGraphEditor(nullptr);
        editor.reset();
        ZGlobalEventProcessor.ExecuteEvents();
    }
    // Paints the editor's content over a white background.
    ZBitmap Paint() {
        ZBitmap bitmap(editor->sizeX, editor->sizeY);
        bitmap.Fill(ZColor(255, 255, 255, 255));
        ZDrawerUsingStyle drawer(editor.get(), &style, &bitmap);
        editor->PaintContent(drawer);
        return bitmap;
    }
    void Feed(const std::vector<float>& mono) {
        float* channels[1] = {const_cast<float*>(mono.data())};
        analyzer.Feed(channels, int32_t(mono.size()), 1);
    }
};
