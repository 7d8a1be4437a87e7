// The graphs' two heavy steps against plain loops doing the same core work in the same run:
// laying out the frequency axis on 1000 pixels against measuring its ten texts, and rendering
// 26 M stereo frames onto 1000 columns against a bare min/max pass over the same floats.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "analyzer/graph/ZAxisRenderer.h"
#include "analyzer/graphs/ZAudioImageGraph.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "graphics/ZFontDescriptor.h"
#include "graphics/ZTextLayout.h"
#include "io/ZAudioSample.h"

namespace {

// Pairs each measured graph call with a hand-written loop, so the two times can be read side by
// side. One font, loaded before timing starts, answers every font request in the text pair, and
// one sample, built on first use, serves both waveform benchmarks. The plain loops' sums and
// extremes are read by nothing else, so they go through DoNotOptimize; without it the compiler
// could drop the work.
class FontDrawer : public ZDrawerToZBitmap {
public:
    FontDrawer() {
        ZFontDescriptor d;
        d.SetFilePath(ZString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        font.LoadFromFile(d);
        font.SetSize(-11, -11);
    }
    ZFont* GetFont(int32_t) override { return &font; }
    ZFont font;
};

void LayoutLabelsFrequencyAxis(benchmark::State& state) {
    FontDrawer drawer;
    // The ends go in as base-10 exponents, so 20 Hz to 20 kHz becomes about 1.301 to 4.301.
    ZAxisRendererFrequencyLog axis(std::log10(20.0), std::log10(20000.0));
    ZAxisRenderer::Layout layout;
    for (auto _ : state) {
        axis.LayoutLabels(drawer, ZRect{0, 0, 1000, 16}, true, layout, ZAxisRenderer::Options{10, 3}, 0, 1);
        benchmark::DoNotOptimize(layout.labels.data());
    }
    state.counters["labels"] = double(layout.labels.size());
}
BENCHMARK(LayoutLabelsFrequencyAxis)->Unit(benchmark::kMicrosecond);

void MeasureTenTexts(benchmark::State& state) {
    FontDrawer drawer;
    const ZString texts[10] = {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"};
    for (auto _ : state) {
        int32_t sum = 0;
        for (const ZString& t : texts) sum += ZTextLayout::Measure(drawer.GetFont(3), t).width;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(MeasureTenTexts)->Unit(benchmark::kMicrosecond);

constexpr int32_t Frames = 26000000;

// The size check makes the fill a first-call cost: later calls find 26,000,000 frames and return
// at once. Both benchmarks call this ahead of their loops, so the sines are never timed.
ZAudioSample& BigSample() {
    static ZAudioSample sample;
    if (sample.GetFrameCount() != Frames) {
        sample.SetSize(2, Frames);
        for (int32_t c = 0; c < 2; ++c) {
            float* d = sample.GetData(c);
            // Channel 0 repeats about every 6,283 frames and channel 1 twice as fast, so each
            // 26,000-frame column holds several full swings between -0.8 and 0.8.
            for (int32_t i = 0; i < Frames; ++i) d[i] = float(std::sin(0.001 * i * (c + 1)) * 0.8);
        }
    }
    return sample;
}

void DrawWaveform26MStereo(benchmark::State& state) {
    ZAudioSample& s = BigSample();
    ZBitmap bitmap(1000, 200);
    for (auto _ : state) {
        bitmap.Fill(ZColor(255, 255, 255, 0));
        ZDrawWaveform(s, bitmap, false, 0, Frames - 1, -1, 1, ZColor(200, 30, 30, 255), ZColor(30, 30, 200, 255), 0);
        benchmark::DoNotOptimize(bitmap.GetRow(100));
    }
}
BENCHMARK(DrawWaveform26MStereo)->Unit(benchmark::kMillisecond);

void PlainMinMax26MStereo(benchmark::State& state) {
    ZAudioSample& s = BigSample();
    float lo[1000], hi[1000];
    for (auto _ : state) {
        for (int32_t c = 0; c < 2; ++c) {
            const float* d = s.GetData(c);
            for (int32_t i = 0; i < 1000; ++i) {
                // The product needs 64 bits: 999 * 26,000,000 is far past the int32_t limit.
                // Column 0 covers frames 0 to 25,999, and column 999 ends at b = 26,000,000, which
                // the k < b test leaves unread.
                const int64_t a = int64_t(i) * Frames / 1000, b = int64_t(i + 1) * Frames / 1000;
                float mn = d[a], mx = d[a];
                for (int64_t k = a + 1; k < b; ++k) {
                    mn = std::min(mn, d[k]);
                    mx = std::max(mx, d[k]);
                }
                lo[i] = mn;
                hi[i] = mx;
            }
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
}
BENCHMARK(PlainMinMax26MStereo)->Unit(benchmark::kMillisecond);

} // namespace
