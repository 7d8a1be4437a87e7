// The harmonics generation per call (µs), without a sample, with one second of a 44.1 kHz tone
// analysed once (later calls reuse the analysis) and with its start moved on every call (analysed
// anew), each against the harmonics wave-table render of the same generator ("ratio") and
// against the 5.8 ms of a 256-sample sub-block at 44.1 kHz ("of_subblock"); and the generator
// viewer's paint over 1000 pixels against filling its rectangle.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "editors/widgets/ZSignalGeneratorViewer.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "io/ZAudioSample.h"
#include "shell/ZSignalGenerator.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

constexpr double SubBlockMicros = 256.0 / 44100 * 1e6;

std::shared_ptr<const ZAudioSample> OneSecondTone() {
    auto s = std::make_shared<ZAudioSample>();
    s->SetSize(1, 44100);
    for (int32_t i = 0; i < 44100; ++i)
        s->GetData(0)[i] =
            float(0.5 * std::sin(2 * M_PI * 220 * i / 44100) + 0.2 * std::sin(2 * M_PI * 660 * i / 44100));
    return s;
}

void Generation(benchmark::State& state, bool withSample, bool moveStart = false) {
    ZSignalGenerator g;
    g.mode = ZSignalGenerator::Harmonics;
    g.harmonics.Count = 256;
    g.harmonics.SampleRatio = 0.5;
    g.harmonics.Noise = 0.1;
    g.harmonics.Harmonize = 0.3;
    if (withSample) g.SetAnalysedSample(OneSecondTone());
    double generate = 0, render = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        // A moved start is analysed anew; an unmoved one comes from the last analysis.
        if (moveStart) g.harmonics.SamplePosition = g.harmonics.SamplePosition == 0.2 ? 0.3 : 0.2;
        const auto a = Clock::now();
        g.GenerateHarmonics();
        const auto b = Clock::now();
        g.UpdateWaveTable();
        const auto c = Clock::now();
        generate += Micros(a, b);
        render += Micros(b, c);
        ++calls;
        benchmark::DoNotOptimize(g.table[100]);
    }
    state.counters["generate_us"] = generate / calls;
    state.counters["render_us"] = render / calls;
    state.counters["ratio"] = generate / render;
    state.counters["of_subblock"] = generate / calls / SubBlockMicros;
}

void BM_GenerateHarmonicsWithoutSample(benchmark::State& state) {
    Generation(state, false);
}
BENCHMARK(BM_GenerateHarmonicsWithoutSample);

void BM_GenerateHarmonicsWithOneSecondSample(benchmark::State& state) {
    Generation(state, true);
}
BENCHMARK(BM_GenerateHarmonicsWithOneSecondSample);

void BM_GenerateHarmonicsWithOneSecondSampleMovingStart(benchmark::State& state) {
    Generation(state, true, true);
}
BENCHMARK(BM_GenerateHarmonicsWithOneSecondSampleMovingStart);

class PlainDrawer : public ZDrawerToZBitmap {
public:
    using ZDrawerToZBitmap::ZDrawerToZBitmap;
    ZColor GetColor(int32_t) override { return ZColor(0x20, 0x40, 0x80, 0xFF); }
    int32_t GetContentAlpha() override { return 255; }
};

void BM_ViewerPaintThousandPixels(benchmark::State& state) {
    ZSignalGenerator generator;
    generator.shape = 7;
    generator.UpdateWaveTable();
    ZSignalGeneratorViewer viewer(nullptr, ZString("viewer"), &generator);
    viewer.contentRect = ZRect{0, 0, 999, 199};
    ZBitmap target;
    target.SetSize(1000, 200);
    PlainDrawer drawer(&target);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        viewer.PaintContent(drawer);
        const auto b = Clock::now();
        drawer.FillRectangle(ZRect{0, 0, 999, 199}, ZColor(0x20, 0x40, 0x80, 100), ZColorOp::Alphablend);
        benchmark::ClobberMemory();
        const auto c = Clock::now();
        ours += Micros(a, b);
        plain += Micros(b, c);
    }
    state.counters["us"] = ours / double(state.iterations());
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_ViewerPaintThousandPixels)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
