// The host parameter API on the 295-parameter fixture, the renumbering of a large adapter list and
// a lookup by a name nothing matches.

#include <benchmark/benchmark.h>

#include <memory>

#include "tests/shell/ParamShellFixture.h"

namespace {

// Walks through all parameters in turn with a changing value, so that no call repeats the one
// before it.
void SetParameter(benchmark::State& state) {
    FixtureShell f;
    f.Build();
    const int32_t n = f.shell.GetParameterCount();
    int32_t g = 0;
    double x = 0.25;
    for (auto _ : state) {
        f.shell.SetParameter(g, x, true);
        // Wraps by comparison instead of a division: with 295 parameters, 294 is followed by 0.
        g = g + 1 == n ? 0 : g + 1;
        // The value climbs by 0.01 until it passes 0.9 and then restarts at 0.1, so it stays well
        // inside 0 to 1.
        x = x > 0.9 ? 0.1 : x + 0.01;
    }
}
BENCHMARK(SetParameter);

void GetParameter(benchmark::State& state) {
    FixtureShell f;
    f.Build();
    const int32_t n = f.shell.GetParameterCount();
    int32_t g = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.shell.GetParameter(g));
        g = g + 1 == n ? 0 : g + 1;
    }
}
BENCHMARK(GetParameter);

// Carries just a parameter count and a sort key, the two values the constructor sets.
class Block : public ZAudioPlugin::AutomationAdapter {
public:
    Block(int32_t n, int32_t key) {
        count = n;
        sortKey = key;
    }
};

void RebuildParameterIndex(benchmark::State& state) {
    ZAudioPlugin plugin;
    // Counts run from 1 to 7, giving 3997 parameters over 1000 adapters, and the keys are
    // scattered, so the list is not added in key order.
    for (int32_t i = 0; i < 1000; ++i)
        plugin.AddAutomationAdapter(new Block(1 + i % 7, (i * 37) % 101));
    for (auto _ : state) {
        plugin.RebuildParameterIndex();
        benchmark::DoNotOptimize(plugin.GetTotalParameterCount());
    }
}
BENCHMARK(RebuildParameterIndex);

// Each lookup starts with the tables unbuilt.
void FindUnknownNameCold(benchmark::State& state) {
    FixtureShell f;
    f.Build();
    for (auto _ : state) {
        f.shell.RebuildParameterIndex();
        // The string is built anew on each pass, so its construction is timed with the renumbering
        // and the search.
        benchmark::DoNotOptimize(f.shell.FindParameterByName(ZString("Nothing (Like) This")));
    }
}
BENCHMARK(FindUnknownNameCold);

} // namespace
