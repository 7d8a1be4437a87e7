// The effect's Process for six peak bands on a stereo pair at 48 kHz in 256-sample blocks, with
// the output gain moving every block (so the ramp runs) and the soft saturation at 50 %: samples
// per second per channel.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"

static void BM_EffectProcess(benchmark::State& state) {
    constexpr int N = 256;
    auto effect = std::make_unique<TorvaneAudioEffectPlugin>();
    effect->SetFormat(2, 48000);
    const double hz[6] = {80, 200, 500, 1200, 3000, 8000};
    for (int b = 0; b < 6; ++b) {
        TorvaneBase::BandPoint& band = effect->engine.GetBand(b);
        band.enabled = 1;
        band.type = ZAudioFilters::Peak;
        band.x = std::log10(hz[b]);
        band.y = b % 2 ? -6 : 6;
    }
    ZPluginParameterInfo& gain = effect->description.parameters[TorvaneAudioEffectPlugin::Gain];
    effect->description.parameters[TorvaneAudioEffectPlugin::SoftSaturation].v.real.value = 0.5;
    effect->Update();
    std::vector<float> left(N), right(N);
    uint32_t s = 1;
    for (int i = 0; i < N; ++i) {
        s = s * 214013 + 2531011;
        left[i] = float(int((s >> 16) & 0x7fff) - 16384) / 16384.0f * 0.3f;
        right[i] = left[i] * 0.5f;
    }
    std::vector<float> outLeft(N), outRight(N);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    bool up = false;
    for (auto _ : state) {
        gain.v.real.value = up ? 3.0 : -3.0; // a new value every block: the ramp runs
        up = !up;
        effect->Process(nullptr, in, out, N);
        benchmark::ClobberMemory();
    }
    state.counters["samples/s/channel"] =
        benchmark::Counter(double(state.iterations()) * N, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EffectProcess);
