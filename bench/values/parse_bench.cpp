// Typed text read back through a value's format, as an edit or a host's typed value does.

#include <benchmark/benchmark.h>

#include "values/ZValueNumber.h"

static void BM_ParseTextDecibels(benchmark::State& state) {
    ZValueNumber<double, double, 0, 0> value(ZBoundValue<double>(0.0), -100, 100);
    value.SetFormat("{0;.2} dB");
    const ZString texts[] = {"3.5 dB", "-12.25 dB"};
    int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value.ParseText(texts[i]));
        i ^= 1;
    }
}
BENCHMARK(BM_ParseTextDecibels);
