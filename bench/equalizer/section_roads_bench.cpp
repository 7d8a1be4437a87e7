// The channel cascade's section cost per channel-sample on the three roads: the one-channel
// scalar road, the vector road held to SSE2 (two channels per register) and the widest the
// processor has (four channels per AVX register). Six peak sections or 102 (six bands with 17
// harmonic sections each), 1, 2 and 8 channels, 64- and 512-sample blocks at 48 kHz, serial and parallel.
//
// ns/section-sample is the time of one section on one channel's sample; the ratio of the vector
// rows to the scalar row of the same arguments is the vector/scalar cost.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/ZCPUFeatures.h"
#include "equalizer/engine/TorvaneSectionStage.h"

namespace {

enum Road { Scalar = 0, SSE2Lanes = 1, Widest = 2 };

void BM_SectionRoad(benchmark::State& state) {
    const int road = int(state.range(0)), channels = int(state.range(1)), sectionCount = int(state.range(2));
    const int mode = int(state.range(3)), N = int(state.range(4));
    ZCPUFeatures::ForcePlainPaths(road == Scalar);
    ZCPUFeatures::HoldToSSE2(road == SSE2Lanes);
    auto stage = std::make_unique<TorvaneSectionStage>();
    auto states = std::make_unique<TorvaneChannelState[]>(8);
    const int perBand = sectionCount / 6;
    for (int b = 0; b < 6; ++b)
        for (int i = 0; i < perBand; ++i) {
            const double f0 = 20 * std::pow(1000.0, (b + 1) / 7.0);
            stage->sections[b * perBand + i].Design(ZAudioFilters::Peak, b % 2 ? -6 : 6,
                                                    f0 * (i + 1) < 23000 ? f0 * (i + 1) : 23000, 48000, 2);
        }
    stage->activeSections = sectionCount;
    stage->parallelMode = mode;
    std::vector<std::vector<float>> buffers(static_cast<size_t>(channels), std::vector<float>(N));
    uint32_t s = 1;
    for (auto& b : buffers)
        for (float& x : b) {
            s = s * 214013 + 2531011;
            x = float(int((s >> 16) & 0x7fff) - 16384) / 16384.0f * 0.3f;
        }
    float* p[8];
    for (int c = 0; c < channels; ++c)
        p[c] = buffers[size_t(c)].data();
    for (auto _ : state) {
        stage->ProcessChannels(states.get(), p, p, channels, N);
        benchmark::ClobberMemory();
    }
    ZCPUFeatures::ForcePlainPaths(false);
    ZCPUFeatures::HoldToSSE2(false);
    // Items in billions, so the inverted rate reads in nanoseconds.
    state.counters["ns/section-sample"] =
        benchmark::Counter(double(state.iterations()) * N * channels * sectionCount * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_SectionRoad)
    ->ArgNames({"road", "channels", "sections", "mode", "block"})
    ->ArgsProduct({{Scalar, SSE2Lanes, Widest},
                   {1, 2, 8},
                   {6, 102},
                   {TorvaneSectionStage::Serial, TorvaneSectionStage::Parallel},
                   {64, 512}});
