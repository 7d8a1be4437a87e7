// Repaint latency: 200 marks from another thread, each timed from InvalidateAll to the control's
// InvalidateRect on a GUI thread that runs a host-like message loop. Expected: about 60 ms (the
// 50 ms cycle plus the 10 ms wake-up), at most about 70.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/events/ZControlInvalidator.h"
#include "tests/gui/HeadlessGuiThread.h"

namespace {

class TimedControl : public ZControl {
public:
    void InvalidateRect(const ZRect&) override {
        repainted.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                        std::memory_order_release);
    }
    std::atomic<int64_t> repainted{0};
};

void BM_InvalidateAllToInvalidateRect(benchmark::State& state) {
    HeadlessGuiThread gui;
    TimedControl control;
    control.sizeX = 300;
    control.sizeY = 80;
    ZControlInvalidator invalidator(&control);
    double total = 0, worst = 0;
    int marks = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            control.repainted = 0;
            const auto start = std::chrono::steady_clock::now();
            invalidator.InvalidateAll();
            while (control.repainted.load(std::memory_order_acquire) == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            const double ms = double(control.repainted.load() - start.time_since_epoch().count()) * 1e-6;
            total += ms;
            worst = std::max(worst, ms);
            ++marks;
            // Start the next mark at a random point of the cycle.
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 17));
        }
    }
    state.counters["mean_ms"] = total / marks;
    state.counters["max_ms"] = worst;
}
BENCHMARK(BM_InvalidateAllToInvalidateRect)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
