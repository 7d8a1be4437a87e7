// The channel cascade on a stereo pair at 48 kHz: six plain peak sections or 102 (six bands with
// 17 harmonic sections each), serial and parallel, in samples per second per channel.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "equalizer/engine/TorvaneSectionStage.h"

static void BM_ChannelCascade(benchmark::State& state) {
    const int n = int(state.range(0)), sectionCount = int(state.range(1)), mode = int(state.range(2));
    auto stage = std::make_unique<TorvaneSectionStage>();
    auto channels = std::make_unique<TorvaneChannelState[]>(2);
    // Six bands from 54 Hz to 7.5 kHz; with harmonics, 17 sections per band at F0 (i + 1).
    const int perBand = sectionCount / 6;
    for (int b = 0; b < 6; ++b)
        for (int i = 0; i < perBand; ++i) {
            const double f0 = 20 * std::pow(1000.0, (b + 1) / 7.0);
            stage->sections[b * perBand + i].Design(ZAudioFilters::Peak, 6,
                                                    f0 * (i + 1) < 23000 ? f0 * (i + 1) : 23000, 48000, 2);
        }
    stage->activeSections = sectionCount;
    stage->parallelMode = mode;
    std::vector<float> left(n), right(n);
    uint32_t s = 1;
    for (int i = 0; i < n; ++i) {
        s = s * 214013 + 2531011;
        left[i] = right[i] = float(int((s >> 16) & 0x7fff) - 16384) / 16384.0f;
    }
    for (auto _ : state) {
        stage->ProcessChannel(channels[0], left.data(), left.data(), n);
        stage->ProcessChannel(channels[1], right.data(), right.data(), n);
        benchmark::ClobberMemory();
    }
    state.counters["samples/s/channel"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ChannelCascade)->ArgsProduct({{32, 256, 4096}, {6, 102}, {0, 1}});
