// Forward plus inverse real FFT through ZFFTSpec against the bare library plans it wraps
// (same sizes and planner flags): the difference is the cost of the packed layout.

#include <benchmark/benchmark.h>

#include <cmath>

#include <fftw3.h>

#include "analyzer/dsp/ZFFTSpec.h"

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

BENCHMARK(ZFFTSpecPair)->Arg(1024)->Arg(4096)->Arg(8192);
BENCHMARK_CAPTURE(PlainPlanPair, unscaled, false)->Arg(1024)->Arg(4096)->Arg(8192);
BENCHMARK_CAPTURE(PlainPlanPair, scaled, true)->Arg(1024)->Arg(4096)->Arg(8192);

} // namespace
