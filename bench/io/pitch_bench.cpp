// The pitch detector's CPU time for one second of 48 kHz audio (a harmonic tone, 512-sample
// blocks): 22 frames of 4096 points with 50 % overlap.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "io/ZPitchDetectorFFT.h"

static void BM_PitchDetectorSecond48k(benchmark::State& state) {
    constexpr int Rate = 48000;
    std::vector<float> audio(Rate);
    for (int i = 0; i < Rate; ++i) {
        const double t = double(i) / Rate;
        audio[size_t(i)] = float(0.4 * std::sin(2 * std::numbers::pi * 220 * t) +
                                 0.3 * std::sin(2 * std::numbers::pi * 440 * t));
    }
    ZPitchDetectorFFT detector;
    detector.Initialize(Rate);
    for (auto _ : state) {
        for (int i = 0; i < Rate; i += 512) {
            const int n = Rate - i < 512 ? Rate - i : 512;
            detector.Write(audio.data() + i, n);
        }
        benchmark::DoNotOptimize(detector.GetPitch());
    }
    state.SetItemsProcessed(state.iterations() * Rate);
}
BENCHMARK(BM_PitchDetectorSecond48k)->Unit(benchmark::kMillisecond);
