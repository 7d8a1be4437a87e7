// The progress window's cost to the work that drives it: a million SetProgress calls with the
// real 100 ms repaint throttle, against a loop that only clamps and stores the value.

#include <benchmark/benchmark.h>

#include "dialogs/ZProgressWindow.h"

namespace {

constexpr int32_t Calls = 1000000;

void BM_SetProgressThrottled(benchmark::State& state) {
    int64_t repaints = 0;
    for (auto _ : state) {
        ZProgressWindow window(ZContentRef(ZString("Working"), 24), nullptr, 0, Calls);
        for (int32_t i = 1; i <= Calls; ++i)
            window.SetProgress(i);
        repaints += window.GetRepaintCount();
        benchmark::DoNotOptimize(window.GetProgress());
    }
    state.SetItemsProcessed(state.iterations() * Calls);
    state.counters["repaints"] = benchmark::Counter(double(repaints) / double(state.iterations()));
}
BENCHMARK(BM_SetProgressThrottled)->Unit(benchmark::kMillisecond);

// The reference: the clamp and the store alone.
void BM_ClampAndStore(benchmark::State& state) {
    for (auto _ : state) {
        double minimum = 0, maximum = Calls, stored = 0;
        benchmark::DoNotOptimize(&minimum);
        benchmark::DoNotOptimize(&maximum);
        for (int32_t i = 1; i <= Calls; ++i) {
            double value = i;
            if (value > maximum) value = maximum;
            if (value < minimum) value = minimum;
            stored = value;
            benchmark::DoNotOptimize(stored);
        }
    }
    state.SetItemsProcessed(state.iterations() * Calls);
}
BENCHMARK(BM_ClampAndStore)->Unit(benchmark::kMillisecond);

} // namespace
