// The side-chain filter chain on one second of stereo audio at 48 kHz per iteration, so the time
// per iteration is the CPU time per second of audio. Arguments: the sub-block length and the
// stages (0 the three-phase rectifier alone, 1 the band limits alone, 2 every stage).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "shell/modulation/ZSideChainSettings.h"

namespace {

void BM_SideChainChain(benchmark::State& st) {
    const int32_t block = int32_t(st.range(0));
    const int64_t stages = st.range(1);
    const double rate = 48000;
    auto s = std::make_unique<ZSideChainSettings>();
    s->EnabledSideChain = 1;
    s->SetSampleRate(rate);
    if (stages >= 1) {
        s->SideChainMinF = 80;
        s->SideChainMaxF = 8000;
    }
    if (stages >= 0) s->ThreePhaseFiltering = stages != 1;
    if (stages == 2) {
        s->DynamicsPsychoAcousticPrefiltering = 1;
        s->SideChainEqEnabled = 1;
        s->equalizer.GetBand(1).enabled = 1;
        s->equalizer.GetBand(1).y = 6;
        s->equalizer.GetBand(4).enabled = 1;
        s->equalizer.GetBand(4).y = -6;
        s->UpdateEqualizer();
    }
    s->Prepare(rate);
    auto states = std::make_unique<ZSideChainSettings::ChannelState[]>(2);
    std::vector<float> input[2], output[2];
    for (int c = 0; c < 2; ++c) {
        input[c].resize(48000);
        output[c].resize(48000);
        for (int i = 0; i < 48000; ++i)
            input[c][size_t(i)] = float(0.5 * std::sin(2 * M_PI * (220 + 110 * c) * i / rate));
    }
    for (auto _ : st) {
        for (int32_t start = 0; start < 48000; start += block)
            for (int c = 0; c < 2; ++c)
                s->Process(states[c], input[c].data() + start, output[c].data() + start,
                           std::min(block, 48000 - start));
        benchmark::DoNotOptimize(output[0].data());
        benchmark::DoNotOptimize(output[1].data());
    }
    st.SetLabel(stages == 0 ? "three-phase" : stages == 1 ? "band limits" : "all stages");
}

BENCHMARK(BM_SideChainChain)
    ->Args({256, 0})
    ->Args({256, 1})
    ->Args({256, 2})
    ->Args({32, 2})
    ->Unit(benchmark::kMillisecond);

} // namespace
