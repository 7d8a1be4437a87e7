// Opening the product's editor in the "Silver" style: the contents builder through the first
// painted frame on the headless back end (the editor made, filled, prepared as a host asks at
// 600 x 580, shown and painted, then closed again), against creating, showing and painting an
// empty window of the same size in the same style ("ratio" = editor / empty window).
//
// With the editor open at 600 x 580: a full repaint (the whole window invalidated and painted
// into its screen), and the frame of a band-point drag: the pointer pressed on band 1's point and
// moved by a pixel every 16 ms, each move timed from its input to the repainted screen
// ("frame_us", mean, and "worst_frame_us").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <memory>
#include <string>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "apps/plugin/entries/ZPluginUserInterface.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "gui/ZWindow.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZStdFileStream.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "styles/ZTexturedStyle.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// Dispatches every waiting message, the paints included.
void Dispatch() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// Shows the window at 600 x 580 and dispatches until its first frame reached the screen.
void ShowAndPaint(ZWindowSystemMSWindows* ws, ZControl& window) {
    ws->SetRect(&window, {0, 0, 599, 579});
    window.ShowWindow();
    window.PlaceTree();
    window.Invalidate();
    Dispatch();
}

ZControl* Named(ZControl* control, const char* name) {
    if (ZString::CompareNoCase(control->GetName(), ZString(name)) == 0) return control;
    for (ZControl* child : control->GetChildren())
        if (ZControl* found = Named(child, name)) return found;
    return nullptr;
}

// A temporary data folder for the plug-in's files, removed again at the end.
struct DataFolder {
    DataFolder() {
        ok = mkdtemp(path) != nullptr;
        if (!ok) return;
        setenv("XDG_DATA_HOME", path, 1);
        setenv("XDG_CONFIG_HOME", path, 1);
    }
    ~DataFolder() {
        if (!ok) return;
        std::string command = std::string("rm -rf ") + path;
        std::system(command.c_str());
    }
    char path[40] = "/tmp/vandrel-bench-editor-XXXXXX";
    bool ok = false;
};

struct Silver {
    Silver() {
        Win32SetIdleLimitMS(2000);
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                          ZStdFileStream::OpenRead);
        style.LoadResources(in);
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    ~Silver() {
        ZGlobalWindows = nullptr;
        delete root;
        ZGlobalEventProcessor.ExecuteEvents();
    }
    ZTexturedStyle style;
    ZWindows* root = nullptr;
    ZWindowSystemMSWindows* ws = nullptr;
};

void BM_OpenEditorToFirstFrame(benchmark::State& state) {
    char folder[] = "/tmp/vandrel-bench-editor-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("XDG_DATA_HOME", folder, 1);
    setenv("XDG_CONFIG_HOME", folder, 1);
    Silver silver;
    ZInstallPluginUserInterface();
    std::unique_ptr<ZAudioPlugin> plugin(ZCreateOrvanelPlugin());
    if (!plugin) {
        state.SkipWithError("no plug-in");
        return;
    }
    plugin->SetDefaultEditorSize(600, 580);
    double editor = 0, empty = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        plugin->CreateEditor();
        plugin->PrepareEditorForHost();
        ShowAndPaint(silver.ws, *plugin->GetEditor());
        const auto b = Clock::now();
        plugin->DestroyEditor();
        const auto c = Clock::now();
        {
            ZWindow window(nullptr, ZString("Empty"), ZString("Vandrel"));
            window.captionType = 2;
            ShowAndPaint(silver.ws, window);
        }
        const auto d = Clock::now();
        editor += Micros(a, b);
        empty += Micros(c, d);
        ++runs;
    }
    plugin.reset();
    state.counters["editor_us"] = editor / double(runs);
    state.counters["empty_window_us"] = empty / double(runs);
    state.counters["ratio"] = empty > 0 ? editor / empty : 0;
    std::string command = std::string("rm -rf ") + folder;
    std::system(command.c_str());
}
BENCHMARK(BM_OpenEditorToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// The editor open and shown at 600 x 580 for the rows below.
struct OpenEditor {
    OpenEditor() {
        ZInstallPluginUserInterface();
        plugin.reset(ZCreateOrvanelPlugin());
        if (!plugin) return;
        plugin->SetDefaultEditorSize(600, 580);
        plugin->CreateEditor();
        plugin->PrepareEditorForHost();
        window = plugin->GetEditor();
        if (window) ShowAndPaint(silver.ws, *window);
    }
    ~OpenEditor() {
        if (plugin) plugin->DestroyEditor();
        plugin.reset();
    }
    DataFolder folder;
    Silver silver;
    std::unique_ptr<ZAudioPlugin> plugin;
    ZControl* window = nullptr;
};

void BM_EditorFullRepaint(benchmark::State& state) {
    OpenEditor open;
    if (!open.window) {
        state.SkipWithError("no editor");
        return;
    }
    for (auto _ : state) {
        open.window->Invalidate();
        Dispatch();
    }
}
BENCHMARK(BM_EditorFullRepaint)->Unit(benchmark::kMillisecond);

void BM_EditorBandDragFrame(benchmark::State& state) {
    OpenEditor open;
    auto* shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(open.plugin.get());
    auto* effect = shell ? dynamic_cast<TorvaneAudioEffectPlugin*>(shell->effect) : nullptr;
    auto* graph = open.window ? dynamic_cast<ZGraphEditor*>(Named(open.window, "Graph")) : nullptr;
    if (!effect || !graph) {
        state.SkipWithError("no band graph in the editor");
        return;
    }
    TorvaneBase::BandPoint& band = effect->engine.GetBand(0);
    const ZPoint origin = graph->GetScreenPosition();
    int32_t x = origin.x + int32_t(std::lround(effect->engine.bandGraph.PixelX(band.x)));
    const int32_t y = origin.y + int32_t(std::lround(effect->engine.bandGraph.PixelY(band.y)));
    const double startX = band.x;
    Win32InputMouseMove(x, y);
    Dispatch();
    Win32InputMouseButton(0, true);
    Dispatch();
    double total = 0, worst = 0;
    int64_t frames = 0;
    auto next = Clock::now();
    for (auto _ : state) {
        // A move every 16 ms, as a pointer reports them, back and forth over 40 pixels.
        next += std::chrono::milliseconds(16);
        std::this_thread::sleep_until(next);
        x += (frames / 40) % 2 ? -1 : 1;
        const auto a = Clock::now();
        Win32InputMouseMove(x, y);
        Dispatch();
        const double us = Micros(a, Clock::now());
        state.SetIterationTime(us * 1e-6);
        total += us;
        worst = std::max(worst, us);
        ++frames;
    }
    const bool moved = band.x != startX;
    Win32InputMouseButton(0, false);
    Dispatch();
    if (!moved) state.SkipWithError("the drag did not move the band");
    state.counters["frame_us"] = frames ? total / double(frames) : 0;
    state.counters["worst_frame_us"] = worst;
}
BENCHMARK(BM_EditorBandDragFrame)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

} // namespace
