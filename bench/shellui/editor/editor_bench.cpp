// Opening the product's editor in the "Silver" style: the contents builder through the first
// painted frame on the headless back end (the editor made, filled, prepared as a host asks at
// 600 x 580, shown and painted, then closed again), against creating, showing and painting an
// empty window of the same size in the same style ("ratio" = editor / empty window).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "apps/plugin/entries/ZPluginUserInterface.h"
#include "gui/ZWindow.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZStdFileStream.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "plugin/ZAudioPluginEditor.h"
#include "styles/ZTexturedStyle.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// Shows the window at 600 x 580 and dispatches until its first frame reached the screen.
void ShowAndPaint(ZWindowSystemMSWindows* ws, ZControl& window) {
    ws->SetRect(&window, {0, 0, 599, 579});
    window.ShowWindow();
    window.PlaceTree();
    window.Invalidate();
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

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

} // namespace
