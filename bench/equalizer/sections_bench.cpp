// Cost per biquad-sample of the section runner against a plain scalar direct-form-I loop with
// double state over float blocks (the limit the runner should approach).

#include <benchmark/benchmark.h>

#include <vector>

#include "equalizer/filters/ZBiquadCascade.h"

static std::vector<float> Signal(int n) {
    std::vector<float> v(n);
    uint32_t s = 1;
    for (float& x : v) {
        s = s * 214013 + 2531011;
        x = float(int((s >> 16) & 0x7fff) - 16384) / 16384.0f;
    }
    return v;
}

static ZAudioFilters::BiquadCascade TenSections() {
    ZAudioFilters::BiquadCascade c;
    for (int i = 0; i < 10; ++i)
        c.sections[i].Design(ZAudioFilters::Peak, i % 2 ? 6 : -6, 100.0 * (i + 1), 48000, 1);
    c.count = 10;
    return c;
}

// The runner: ten sections in place through their filter states.
static void BM_SectionRunner(benchmark::State& state) {
    const int n = int(state.range(0));
    ZAudioFilters::BiquadCascade c = TenSections();
    ZFilterStates states;
    std::vector<float> buf = Signal(n);
    for (auto _ : state) {
        c.Run(states, buf.data(), buf.data(), n);
        benchmark::ClobberMemory();
    }
    state.counters["ns/biquad-sample"] = benchmark::Counter(
        double(state.iterations()) * n * 10, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same ten sections as a plain loop: double state, float in and out, offset added. ShortChain
// picks the runner's order of additions (the feedback of y[n-1] added last); otherwise the
// textbook order b0 x + b1 x1 + b2 x2 + c1 y1 + c2 y2.
template <bool ShortChain>
static void BM_PlainDirectFormOne(benchmark::State& state) {
    const int n = int(state.range(0));
    ZAudioFilters::BiquadCascade c = TenSections();
    double mem[10][4] = {};
    std::vector<float> buf = Signal(n);
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k) {
            const ZAudioFilters::Filter<double>& s = c.sections[k];
            const double b0 = s.b0, b1 = s.b1, b2 = s.b2, c1 = s.c1, c2 = s.c2;
            double x1 = mem[k][0], x2 = mem[k][1], y1 = mem[k][2], y2 = mem[k][3];
            float* p = buf.data();
            for (int i = 0; i < n; ++i) {
                const double x = p[i];
                double y;
                if constexpr (ShortChain)
                    y = ((b0 * x + b1 * x1 + b2 * x2) + c2 * y2) + c1 * y1;
                else
                    y = b0 * x + b1 * x1 + b2 * x2 + c1 * y1 + c2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                p[i] = float(y) + 1e-15f;
            }
            mem[k][0] = x1, mem[k][1] = x2, mem[k][2] = y1, mem[k][3] = y2;
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns/biquad-sample"] = benchmark::Counter(
        double(state.iterations()) * n * 10, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SectionRunner)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(BM_PlainDirectFormOne<false>)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(BM_PlainDirectFormOne<true>)->Arg(32)->Arg(256)->Arg(4096);
