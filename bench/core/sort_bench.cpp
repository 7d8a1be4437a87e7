// Quicksort of 10,000 texts under the case- and accent-insensitive comparison, the way the
// HTTP client sorts its texts (an array of pointers to strings).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/ZArray.h"
#include "core/ZSort.h"
#include "core/ZString.h"

namespace {

// The generator has a fixed seed, so every run sorts the same texts.
std::vector<ZString> MakeTexts(int n) {
    std::mt19937 rng(7);
    const char16_t letters[] =
        u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\u00e9\u00e8\u00c0\u00e7";
    // The - 1 leaves out the terminating zero, giving 26 + 26 + 4 = 56 letters to draw from.
    const int letterCount = int(sizeof(letters) / sizeof(letters[0])) - 1;
    std::vector<ZString> texts;
    texts.reserve(n);
    for (int i = 0; i < n; ++i) {
        char16_t units[16];
        // Lengths run from 4 to 13, so the terminator fits in the 16 units.
        int length = 4 + int(rng() % 10);
        for (int k = 0; k < length; ++k)
            units[k] = letters[rng() % letterCount];
        units[length] = 0;
        texts.emplace_back(units);
    }
    return texts;
}

void QuickSortTenThousandTexts(benchmark::State& state) {
    const int n = 10000;
    std::vector<ZString> texts = MakeTexts(n);
    // Keeps the unsorted order. The pointers refer into texts, which must not grow or be reordered
    // from here on.
    std::vector<const ZString*> original;
    for (const ZString& t : texts)
        original.push_back(&t);
    ZArray<const ZString*> pointers;
    pointers.AppendFill(n, nullptr);
    for (auto _ : state) {
        // Restores the unsorted order; without it, every round after the first would sort sorted
        // input. The copy is timed along with the sort.
        std::memcpy(pointers.GetItems(), original.data(), sizeof(const ZString*) * n);
        ZQuickSortAll(pointers, ZCompareStringsNoCase());
        benchmark::DoNotOptimize(pointers.GetItems());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(QuickSortTenThousandTexts)->Unit(benchmark::kMillisecond);
