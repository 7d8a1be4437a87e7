#pragma once
// The analyzer's graph editor as the equalizer's editor shows it, drawn with the generated
// "Silver" style, fed half a second of the sox-made 1 kHz sine.

#include <memory>
#include <string>

#include "tests/analyzer/advanced/AdvancedKit.h"
#include "tests/editors/grapheditor/GoldenKit.h"

struct SineScene {
    Advanced analyzer;
    Advanced::CustomGraphEditor* editor;

    // The editor in parent (null: one of its own, deleted with the scene).
    SineScene(ZControl* parent, ZStyle* style) {
        analyzer.enabled = true;
        editor = analyzer.CreateGraphEditor(parent);
        if (!parent) owned.reset(editor);
        editor->SetStyle(style);
        editor->sizeX = 480;
        editor->sizeY = 300;
        editor->Place();
        analyzer.ApplySettings(48000, true);
        ZGlobalEventProcessor.ExecuteEvents();
        const std::vector<float> sine = LoadSignal("sine_1k.wav");
        float* channels[1] = {const_cast<float*>(sine.data())};
        analyzer.Feed(channels, int32_t(sine.size()), 1);
    }
    ~SineScene() {
        analyzer.SetGraphEditor(nullptr);
        // An editor in a parent outlives the scene's analyzer: it forgets the analyzer first, as
        // the product's editor goes before its analyzer.
        if (!owned) editor->analyzer = nullptr;
        owned.reset();
        ZGlobalEventProcessor.ExecuteEvents();
    }

private:
    std::unique_ptr<Advanced::CustomGraphEditor> owned;
};
