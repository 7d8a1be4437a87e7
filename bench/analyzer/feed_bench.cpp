// CPU time of the analyzer's feed: one iteration is one second of stereo audio in 512-sample blocks,
// the left channel to input 1 and the right to input 2, with all four processor slots running. The
// time per iteration is the CPU cost per second of audio.
//
// Arguments: FFT size, Overlap (fraction 1 - 1/Overlap), super resolution, input rate, and whether a
// listener fetches a spectrum after every level-0 frame of input 1.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "analyzer/advanced/ZAnalyzerAdvancedT.h"

namespace {

using Analyzer = ZSpectralAnalyzerAdvancedT<float, 1024>;

struct FetchingListener : ZSpectralAnalyzerT<float, 1024>::Listener {
    Analyzer* analyzer = nullptr;
    std::vector<float> spectrum = std::vector<float>(1024);
    void OnSpectrumLine(Analyzer::Input& input) override {
        analyzer->ComputeSpectrum(input, spectrum.data(), 0, 0.0);
    }
};

void Feed(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int overlap = static_cast<int>(state.range(1));
    const bool superResolution = state.range(2) != 0;
    const double rate = static_cast<double>(state.range(3));
    const bool listening = state.range(4) != 0;
    constexpr int block = 512;

    Analyzer a;
    a.Setup(rate, n, 20000);
    Analyzer::InputSettings settings;
    settings.averageTime = 0.1;
    settings.overlapFraction = 1.0 - 1.0 / overlap;
    settings.superResolution = superResolution;
    settings.logarithmic = true;
    for (bool& enabled : settings.processorEnabled)
        enabled = true;
    a.ConfigureInput(a.GetInput1(), settings);
    a.ConfigureInput(a.GetInput2(), settings);
    FetchingListener listener;
    listener.analyzer = &a;
    if (listening) listener.Attach(a.GetInput1());

    const int blocks = static_cast<int>(std::ceil(rate / block));
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> left(static_cast<size_t>(blocks) * block), right(left.size());
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<float>(0.3 * std::sin(0.05 * i)) + noise(random) * 0.1f;
        right[i] = noise(random);
    }
    for (auto _ : state) {
        for (int b = 0; b < blocks; ++b) {
            a.WriteInput(a.GetInput1(), left.data() + b * block, block);
            a.WriteInput(a.GetInput2(), right.data() + b * block, block);
        }
        benchmark::ClobberMemory();
    }
}

void Arguments(benchmark::internal::Benchmark* b) {
    for (int n : {1024, 4096, 16384})
        for (int overlap : {2, 16})
            for (int superResolution : {0, 1})
                b->Args({n, overlap, superResolution, 48000, 0});
    for (int superResolution : {0, 1}) {
        b->Args({4096, 4, superResolution, 192000, 0});
        b->Args({4096, 4, superResolution, 48000, 1});
        b->Args({2048, 16, superResolution, 48000, 1});
    }
    b->ArgNames({"N", "Overlap", "SR", "Rate", "Listener"});
}

BENCHMARK(Feed)->Apply(Arguments)->Unit(benchmark::kMillisecond);

} // namespace
