// Name comparison and hashing, the operations behind every name-table lookup.
#include <benchmark/benchmark.h>

#include "core/ZString.h"

namespace {

// The texts differ only in case, so the comparison has to go through all 23 characters before it
// can call them equal. One is built from narrow characters, the other from wide ones.
void BM_CompareNoCaseAscii(benchmark::State& state) {
    const ZString a("Low Band Frequency Gain");
    const ZString b(u"LOW BAND FREQUENCY GAIN");
    for (auto _ : state)
        benchmark::DoNotOptimize(ZString::CompareNoCase(a, b));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareNoCaseAscii);

// The accented counterpart: with case and accents both ignored, the texts match to the last
// character.
void BM_CompareNoCaseAccented(benchmark::State& state) {
    const ZString a(u"\u00C9cole d'\u00E9t\u00E9 \u00E0 Gen\u00E8ve");
    const ZString b(u"ecole d'ETE a GENEVE");
    for (auto _ : state)
        benchmark::DoNotOptimize(ZString::CompareNoCase(a, b));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareNoCaseAccented);

void BM_HashNoCase(benchmark::State& state) {
    const ZString names[] = {ZString("Gain"), ZString(u"Frequency"), ZString("Output Gain Left"),
                             ZString(u"Modulator 1 Depth Amount")};
    for (auto _ : state)
        for (const ZString& name : names)
            benchmark::DoNotOptimize(name.HashNoCase());
    // The 4 is the number of entries in names and has to change with it, since a round hashes each
    // name once.
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_HashNoCase);

} // namespace
