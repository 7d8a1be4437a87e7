#pragma once
// A real equalizer (the engine with its band adapter) attached to a graph editor without labels
// or zoom bars, its band parameters going to a recording host: the graph area is 600 x 240
// pixels (columns 5..605, rows 5..245), so log10 20 Hz .. 20 kHz spans 200 pixels a decade and
// -24 .. 24 dB 5 pixels a dB.

#include <vector>

#include <gtest/gtest.h>

#include "core/ZLock.h"
#include "equalizer/engine/TorvaneBandAdapter.h"
#include "equalizer/engine/TorvaneProcessor.h"
#include "plugin/ZAudioPlugin.h"
#include "tests/editors/grapheditor/GraphTestKit.h"

class RecordingPlugin : public ZAudioPlugin {
public:
    void SendAutomationToHost(int32_t index, double value) override { sent.push_back({index, value}); }
    struct Sent {
        int32_t index;
        double value;
    };
    std::vector<Sent> sent;
};

class CountingEngine : public TorvaneProcessor {
public:
    CountingEngine() : TorvaneProcessor(true) {}
    void Update() override {
        ++updates;
        TorvaneProcessor::Update();
    }
    int32_t updates = 0;
};

// The graph test style with the content alpha opaque.
class EqualizerGraphStyle : public GraphTestStyle {
public:
    int32_t GetMetric(int32_t index) override {
        return index == 10 || index == 11 ? 255 : GraphTestStyle::GetMetric(index);
    }
};

struct EqualizerGraphFixture : EditorFixture {
    EqualizerGraphStyle opaqueStyle;
    // The plug-in goes first: its destructor still walks its adapter list.
    CountingEngine engine;
    ZAudioPlugin::AutomationAdapter globals;
    RecordingPlugin plugin;
    ZLock lock;
    TorvaneBase::BandGraphType& graph = engine.bandGraph;

    EqualizerGraphFixture() : EditorFixture(611, 251) {
        editor.SetStyle(&opaqueStyle);
        globals.count = 4;
        globals.owned = false;
        plugin.AddAutomationAdapter(&globals);
        plugin.AddAutomationAdapter(&engine.GetAutomationAdapter());
        plugin.RebuildParameterIndex();
        engine.GetAutomationAdapter().plugin = &plugin;
        engine.updateLock = &lock;
        graph.dataLock = &lock;
        editor.editorFlags = 0;
        engine.AttachGraphs(editor);
        Resize(611, 251);
        ZGlobalEventProcessor.ExecuteEvents();
    }
    ~EqualizerGraphFixture() {
        ZGlobalEventProcessor.ExecuteEvents();
        engine.ClearEditorControls();
        editor.SetStyle(&style); // the opaque style goes before the editor
    }
    // Paints the editor over white with the opaque style.
    ZBitmap Paint() {
        ZBitmap bitmap(editor.sizeX, editor.sizeY);
        bitmap.Fill(ZColor(255, 255, 255, 255));
        ZDrawerUsingStyle drawer(&editor, &opaqueStyle, &bitmap);
        editor.PaintContent(drawer);
        return bitmap;
    }
    static constexpr uint8_t Ctrl = 1u << 4, Alt = 1u << 5, Shift = 1u << 6;
    // Pixels of a position (log10 Hz) and a gain.
    int32_t Col(double x) const { return int32_t(std::lround(graph.PixelX(x))); }
    int32_t Row(double y) const { return int32_t(std::lround(graph.PixelY(y))); }
    // Runs the posted events; answers how many parameter values went to the host meanwhile.
    size_t Deliver() {
        const size_t before = plugin.sent.size();
        ZGlobalEventProcessor.ExecuteEvents();
        return plugin.sent.size() - before;
    }
};
