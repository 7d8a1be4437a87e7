// Filling a display pattern, as every value text shown to the user is built.
#include <benchmark/benchmark.h>

#include "core/ZFormat.h"

namespace {

void BM_FormatDecibels(benchmark::State& state) {
    double value = -12.345;
    for (auto _ : state) {
        ZString text = ZFormat("{0;.2} dB").Arg(value).ToString();
        benchmark::DoNotOptimize(text.GetTextPointer());
        value += 0.001;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatDecibels);

} // namespace
