// Name lookups on the largest name table, and the unit texts that hosts ask for all the time.
#include <benchmark/benchmark.h>

#include "values/ZEnumNames.h"
#include "values/ZFormatUnits.h"

namespace {

// Times name lookups in the country table, for names meant to be found and names meant to be
// missed, and the formatting of frequency and volume texts. Inputs change on every iteration, so
// no run measures one repeated value.
void BM_FindCountryHit(benchmark::State& state) {
    const ZString names[] = {ZString("Germany"), ZString("unitedstatesminoroutlyingislands"),
                             ZString("Zimbabwe"), ZString("Default")};
    // Building the table up front keeps that cost out of the timed loop.
    ZEnumNameTable<ZLocaleCountry>::Build();
    size_t i = 0;
    for (auto _ : state) {
        // The mask cycles through indexes 0 to 3 and relies on the array having exactly four
        // names.
        benchmark::DoNotOptimize(ZEnumNameTable<ZLocaleCountry>::Find(names[i++ & 3]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindCountryHit);

void BM_FindCountryMiss(benchmark::State& state) {
    const ZString names[] = {ZString("Atlantis"), ZString("Germania"), ZString("UnitedStatesOfNowhere"),
                             ZString("X")};
    ZEnumNameTable<ZLocaleCountry>::Build();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZEnumNameTable<ZLocaleCountry>::Find(names[i++ & 3]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindCountryMiss);

void BM_FormatFrequency(benchmark::State& state) {
    double f = 20;
    for (auto _ : state) {
        ZString text = ZFormatFrequency(f);
        benchmark::DoNotOptimize(text.GetTextPointer());
        // Rises by 1% a step, passes 20000 after 695 steps, then restarts at 20.
        f = f < 20000 ? f * 1.01 : 20;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatFrequency);

void BM_FormatVolume(benchmark::State& state) {
    double g = 0.001;
    for (auto _ : state) {
        ZString text = ZFormatVolume(g);
        benchmark::DoNotOptimize(text.GetTextPointer());
        g = g < 4 ? g * 1.01 : 0.001;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatVolume);

} // namespace
