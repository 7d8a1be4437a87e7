// PaintWindow around the tree: the back-buffer check and the copy of a whole 600 x 580 update to
// the window, the tree painting nothing, against a plain row-by-row copy of the same pixels in the
// same run (the "ratio" counter). The tree's own painting is the control core's figure.
// Execute: one posted call run for 1, 8 and 64 handlers (ns per call).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "core/ZEvent.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZGdiObjects.h"
#include "gui/ZWindow.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

namespace {

class BlankWindow : public ZWindow {
public:
    using ZWindow::ZWindow;
    void PaintTree(ZDrawerToZBitmap&) override {}
};

void BM_PaintWindowAroundTheTree(benchmark::State& state) {
    auto* root = new ZWindows(nullptr, nullptr, nullptr);
    ZWindowSystemMSWindows* ws = root->GetWindowSystem();
    {
        BlankWindow w(nullptr, ZString("Bench"), ZString("Bench"));
        ws->SetRect(&w, {0, 0, 599, 579});
        w.ShowWindow();
        HWND hwnd = static_cast<HWND>(ws->GetNativeHandle(&w));
        HDC screen = GetDC(hwnd);
        ZWin32DC dc(screen, false);
        ws->PaintWindow(&w, 0, 0, 600, 580, dc); // the back buffer is made once
        std::vector<uint32_t> from(600 * 580, 0x11223344u), to(600 * 580);
        double paintNs = 0, copyNs = 0;
        int64_t rounds = 0;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            ws->PaintWindow(&w, 0, 0, 600, 580, dc);
            auto t1 = std::chrono::steady_clock::now();
            for (int y = 0; y < 580; ++y)
                std::memcpy(&to[size_t(y) * 600], &from[size_t(y) * 600], 600 * 4);
            benchmark::DoNotOptimize(to.data());
            auto t2 = std::chrono::steady_clock::now();
            paintNs += double((t1 - t0).count());
            copyNs += double((t2 - t1).count());
            ++rounds;
        }
        state.counters["paint_us"] = paintNs / double(rounds) * 1e-3;
        state.counters["rowcopy_us"] = copyNs / double(rounds) * 1e-3;
        state.counters["ratio"] = paintNs / copyNs;
        ReleaseDC(hwnd, screen);
    }
    delete root;
}
BENCHMARK(BM_PaintWindowAroundTheTree)->Unit(benchmark::kMicrosecond);

class Handler : public ZEventTarget {
public:
    int64_t calls = 0;
    void On(ZOnNotifyParams*) { ++calls; }
};

void BM_Execute(benchmark::State& state) {
    ZEventProcessor processor;
    ZEvent<ZOnNotifyParams> event;
    std::vector<Handler> handlers(size_t(state.range(0)));
    for (Handler& h : handlers)
        event.AddHandler(&h, &Handler::On);
    for (auto _ : state) {
        event.Post(&processor, ZOnNotifyParams());
        processor.ExecuteEvents();
    }
    benchmark::DoNotOptimize(handlers[0].calls);
}
BENCHMARK(BM_Execute)->Arg(1)->Arg(8)->Arg(64);

} // namespace
