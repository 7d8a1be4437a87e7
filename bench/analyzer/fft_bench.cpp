// Forward plus inverse real FFT through ZFFTSpec against the bare library plans it wraps
// (same sizes and planner flags): the difference is the cost of the packed layout.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <fftw3.h>

#include "analyzer/dsp/ZFFTSetup.h"

namespace {

void Fill(float* data, int n) {
    for (int i = 0; i < n; ++i)
        data[i] = static_cast<float>(std::sin(0.01 * i) + 0.25 * std::cos(0.37 * i));
}

void ZFFTSpecPair(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ZFFTSpec fft;
    fft.Init(n);
    float* data = static_cast<float*>(fftwf_malloc(sizeof(float) * n));
    Fill(data, n);
    for (auto _ : state) {
        fft.Forward(data);
        fft.Inverse(data);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    fftwf_free(data);
}

// scaled: multiply by 1/n as the wrapper's normalised inverse does, so that only the
// repacking differs; unscaled: the bare library calls.
void PlainPlanPair(benchmark::State& state, bool scaled) {
    const int n = static_cast<int>(state.range(0));
    float* data = static_cast<float*>(fftwf_malloc(sizeof(float) * n));
    fftwf_complex* spectrum = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (n / 2 + 1)));
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, data, spectrum, FFTW_ESTIMATE);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, spectrum, data, FFTW_ESTIMATE);
    Fill(data, n);
    const float scale = 1.0f / n;
    for (auto _ : state) {
        fftwf_execute(forward);
        fftwf_execute(inverse);
        // The normalised round trip the wrapper does too, so only the repacking differs.
        for (int i = 0; i < n; ++i)
            data[i] *= scale;
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(spectrum);
    fftwf_free(data);
}

// The two alternated in one loop, a few hundred microseconds of each per round, so that the
// machine's load hits both alike: the median over the rounds of the wrapper's time over the
// bare calls' time, unscaled and with the scaling pass.
void PackedOverRaw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ZFFTSpec fft;
    fft.Init(n);
    float* packed = static_cast<float*>(fftwf_malloc(sizeof(float) * n));
    float* data = static_cast<float*>(fftwf_malloc(sizeof(float) * n));
    fftwf_complex* spectrum = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (n / 2 + 1)));
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, data, spectrum, FFTW_ESTIMATE);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, spectrum, data, FFTW_ESTIMATE);
    Fill(packed, n);
    Fill(data, n);
    const float scale = 1.0f / n;
    const int repeats = std::max(1, (1 << 20) / n);
    auto time = [&](int which) {
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < repeats; ++r) {
            if (which == 0) {
                fft.Forward(packed);
                fft.Inverse(packed);
            } else {
                fftwf_execute(forward);
                fftwf_execute(inverse);
                if (which == 2)
                    for (int i = 0; i < n; ++i)
                        data[i] *= scale;
            }
            benchmark::ClobberMemory();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> overUnscaled, overScaled;
    int round = 0;
    for (auto _ : state) {
        double t[3];
        // The order turns each round.
        for (int k = 0; k < 3; ++k) {
            const int which = (k + round) % 3;
            t[which] = time(which);
        }
        ++round;
        overUnscaled.push_back(t[0] / t[1]);
        overScaled.push_back(t[0] / t[2]);
    }
    std::sort(overUnscaled.begin(), overUnscaled.end());
    std::sort(overScaled.begin(), overScaled.end());
    state.counters["packed_over_raw"] = overUnscaled[overUnscaled.size() / 2];
    state.counters["packed_over_raw_scaled"] = overScaled[overScaled.size() / 2];
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(spectrum);
    fftwf_free(data);
    fftwf_free(packed);
}

BENCHMARK(ZFFTSpecPair)->Arg(1024)->Arg(4096)->Arg(8192);
BENCHMARK_CAPTURE(PlainPlanPair, unscaled, false)->Arg(1024)->Arg(4096)->Arg(8192);
BENCHMARK_CAPTURE(PlainPlanPair, scaled, true)->Arg(1024)->Arg(4096)->Arg(8192);
BENCHMARK(PackedOverRaw)->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
