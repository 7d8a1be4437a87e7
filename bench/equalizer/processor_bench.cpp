// The engine's channel cascade over section lists built from real bands: a stereo pair at 48 kHz,
// serial and parallel (compensated), six plain peak bands or six peak bands with linear harmonics
// at depth 1 (17 sections each), in samples per second per channel.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "equalizer/engine/TorvaneProcessor.h"

static void BM_ProcessChannel(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool harmonics = state.range(1) != 0;
    const int mode = int(state.range(2));
    auto engine = std::make_unique<TorvaneProcessor>(true);
    // Low enough that every harmonic series runs its full 17 sections below half the rate.
    const double hz[6] = {50, 100, 200, 400, 800, 1200};
    for (int b = 0; b < 6; ++b) {
        TorvaneBase::BandPoint& band = engine->GetBand(b);
        band.enabled = 1;
        band.type = 0;
        band.x = std::log10(hz[b]);
        band.y = 6;
        band.harmonicsDepth = harmonics ? 1 : 0;
        band.harmonicsLinear = 1;
    }
    TorvaneBase::Settings settings;
    settings.sampleRate = 48000;
    settings.parallelMode = mode;
    engine->ApplySettings(settings);
    const int sections = engine->stage.activeSections;
    auto channels = std::make_unique<TorvaneChannelState[]>(2);
    std::vector<float> left(n), right(n);
    uint32_t s = 1;
    for (int i = 0; i < n; ++i) {
        s = s * 214013 + 2531011;
        left[i] = right[i] = float(int((s >> 16) & 0x7fff) - 16384) / 16384.0f * 0.1f;
    }
    for (auto _ : state) {
        engine->ProcessChannel(channels[0], left.data(), left.data(), n);
        engine->ProcessChannel(channels[1], right.data(), right.data(), n);
        benchmark::ClobberMemory();
    }
    state.counters["sections"] = sections;
    state.counters["samples/s/channel"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ProcessChannel)
    ->ArgNames({"block", "harmonics", "mode"})
    ->ArgsProduct({{32, 256, 4096}, {0, 1}, {0, 1}});
