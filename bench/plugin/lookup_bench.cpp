// Numbering and name lookups over 1000 adapters.
#include <benchmark/benchmark.h>

#include "plugin/ZAudioPlugin.h"

namespace {

// An adapter whose names and sort keys follow from its index, so a lookup can ask for a name that
// is known in advance.
class Named : public ZAudioPlugin::AutomationAdapter {
public:
    Named(int32_t index, int32_t n) : index_(index) {
        count = n;
        // Spreads the keys out of insertion order: indexes 1, 2 and 3 give 37, 74 and 10. There
        // are only 101 possible keys, so 1000 adapters also produce ties.
        sortKey = (index * 37) % 101;
        name = ZString("Band ") + ZString::FromInt64(index % 6 + 1);
    }
    ZString GetName(int32_t i) override {
        return ZString("Gain (Left) ") + ZString::FromInt64(index_) + ZString(" ") + ZString::FromInt64(i);
    }

private:
    int32_t index_;
};

// The counts cycle through 1, 2 and 3, which makes 1999 parameters in all and keeps the number
// 1500 used below in range. One renumbering follows the last addition.
void Fill(ZAudioPlugin& plugin) {
    for (int32_t i = 0; i < 1000; ++i)
        plugin.AddAutomationAdapter(new Named(i, 1 + i % 3));
    plugin.RebuildParameterIndex();
}

void RebuildIndex1000(benchmark::State& state) {
    ZAudioPlugin plugin;
    Fill(plugin);
    for (auto _ : state) {
        plugin.RebuildParameterIndex();
        benchmark::DoNotOptimize(plugin.GetTotalParameterCount());
    }
}
BENCHMARK(RebuildIndex1000)->Unit(benchmark::kMicrosecond);

// Each lookup builds the tables first (a renumbering forgets them).
void FindByNameCold(benchmark::State& state) {
    ZAudioPlugin plugin;
    Fill(plugin);
    const ZString id = plugin.GetParameterID(1500);
    for (auto _ : state) {
        plugin.RebuildParameterIndex();
        benchmark::DoNotOptimize(plugin.FindParameterByName(id));
    }
}
BENCHMARK(FindByNameCold)->Unit(benchmark::kMicrosecond);

// Tables built: an exact identifier, and a name in the older form.
void FindByNameWarm(benchmark::State& state) {
    ZAudioPlugin plugin;
    Fill(plugin);
    const ZString id = plugin.GetParameterID(1500);
    // This untimed lookup builds the tables, leaving only the search in the loop.
    plugin.FindParameterByName(id);
    for (auto _ : state)
        benchmark::DoNotOptimize(plugin.FindParameterByName(id));
}
BENCHMARK(FindByNameWarm)->Unit(benchmark::kMicrosecond);

void FindOlderNameWarm(benchmark::State& state) {
    ZAudioPlugin plugin;
    Fill(plugin);
    // Adapter 500 has the group name "Band 3", as 500 % 6 + 1 = 3, and its parameter 0 is "Gain
    // (Left) 500 0". Here the bracketed word stands in front and the brackets are gone.
    const ZString older("Band 3 - Left Gain 500 0");
    plugin.FindParameterByName(older);
    for (auto _ : state)
        benchmark::DoNotOptimize(plugin.FindParameterByName(older));
}
BENCHMARK(FindOlderNameWarm)->Unit(benchmark::kMicrosecond);

} // namespace
