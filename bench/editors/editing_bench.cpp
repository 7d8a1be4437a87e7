// The colour field's square (65,536 HSV conversions) per colour change against a loop writing the
// same number of precomputed pixels; a repaint of 24 bar meters (8 channels x 3) at 32-pixel
// segments against filling the same rectangles; and ZEnvelopeGraph::FindPointAt over 1,000 points
// with the pointer over the last one. Each reports its time and the "ratio" to its plain loop.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "controls/ZBarMeter.h"
#include "editors/ZObjectEditors.h"
#include "editors/color/ZColorEditorField.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// A drawer with a fixed colour 1 (no style behind it).
class PlainDrawer : public ZDrawerToZBitmap {
public:
    using ZDrawerToZBitmap::ZDrawerToZBitmap;
    ZColor GetColor(int32_t) override { return ZColor(0x20, 0x40, 0x80, 0xFF); }
    int32_t GetContentAlpha() override { return 255; }
};

// RenderSquare and the copy loop run back to back in each iteration between the clock readings a,
// b and c, so both see the same machine conditions. The ratio is taken from the two sums, not from
// single iterations.
void BM_ColorFieldSquare(benchmark::State& state) {
    ZColorEditorField field(nullptr, ZString("field"));
    std::vector<ZColor> pixels(65536, ZColor(1, 2, 3, 255));
    ZBitmap copy;
    copy.SetSize(256, 256);
    double ours = 0, plain = 0;
    // Being eight bits wide, k goes from 255 back to 0, so the hue stays in range for any number
    // of iterations and differs from the one rendered just before.
    uint8_t k = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        field.hue = k++;
        field.RenderSquare();
        const auto b = Clock::now();
        for (int32_t y = 0; y < 256; ++y) {
            ZColor* row = copy.GetRow(y);
            // The source is one flat array of 256 x 256 pixels: row 255 starts at 65280 and its
            // last pixel is 65535.
            const ZColor* from = pixels.data() + y * 256;
            for (int32_t x = 0; x < 256; ++x)
                row[x] = from[x];
        }
        // Makes the compiler treat the copied pixels as read, so the plain loop can't be dropped
        // before its time is taken.
        benchmark::ClobberMemory();
        const auto c = Clock::now();
        ours += Micros(a, b);
        plain += Micros(b, c);
    }
    state.counters["us"] = ours / double(state.iterations());
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_ColorFieldSquare);

void BM_BarMeterRepaint(benchmark::State& state) {
    constexpr int32_t Channels = 8, PerChannel = 3, W = 12, H = 200;
    ZBitmap target;
    target.SetSize(Channels * PerChannel * (W + 2), H);
    PlainDrawer drawer(&target);
    std::vector<std::unique_ptr<ZBarMeter>> meters;
    std::vector<ZBarMeter::Range2Colors> ranges(Channels * PerChannel);
    // Ranges hold the addresses of these levels and meters the addresses of the ranges. Both
    // vectors get their full size here, because growing one later would move its elements and
    // leave those pointers dangling.
    std::vector<double> levels(Channels * PerChannel);
    for (int32_t i = 0; i < Channels * PerChannel; ++i) {
        auto meter = std::make_unique<ZBarMeter>(nullptr, ZString("meter"));
        // Right and bottom edges are inclusive, and each meter is followed by two empty columns:
        // meter 0 covers columns 0 to 11, meter 1 covers 14 to 25 and meter 23 covers 322 to 333
        // of the 336.
        meter->contentRect = ZRect{i * (W + 2), 0, i * (W + 2) + W - 1, H - 1};
        meter->segmentSize = 32;
        // Levels rise from 0.3 to 0.76, so the last three meters (0.72, 0.74, 0.76) lie above the
        // split of 0.7 and the others don't.
        levels[i] = 0.3 + 0.02 * i;
        ranges[i].BindUpper(ZBoundValue<double>(&levels[i]));
        ranges[i].color1 = ZColor(0, 200, 0, 255);
        ranges[i].color2 = ZColor(220, 0, 0, 255);
        ranges[i].split = 0.7;
        meter->AddRange(&ranges[i]);
        meters.push_back(std::move(meter));
    }
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        for (auto& m : meters)
            m->PaintContent(drawer);
        const auto b = Clock::now();
        for (auto& m : meters)
            drawer.FillRectangle(m->contentRect, ZColor(0, 200, 0, 255), ZColorOp::Alphablend);
        const auto c = Clock::now();
        ours += Micros(a, b);
        plain += Micros(b, c);
    }
    state.counters["us"] = ours / double(state.iterations());
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_BarMeterRepaint);

void BM_EnvelopeFindPointAt(benchmark::State& state) {
    ZGraphEditor editor(nullptr, ZString("editor"));
    // With x running from 0 to 1 in 999 steps, neighbouring points lie about 100 pixels apart.
    editor.graphArea = ZRect{0, 0, 100000, 1000};
    ZEnvelope envelope;
    for (int32_t i = 0; i < 1000; ++i)
        envelope.points.emplace_back(i / 999.0, (i % 7) / 7.0);
    ZEnvelopeGraph graph;
    graph.SetEnvelope(&envelope);
    graph.Attach(editor);
    // The pointer position comes from the graph's own mapping, so it falls on the last point,
    // whose y is (999 % 7) / 7 = 5/7. The area, the points and Attach must therefore come first.
    const int32_t x = graph.ToScreenX(1.0), y = graph.ToScreenY(envelope.points.back().y);
    for (auto _ : state)
        benchmark::DoNotOptimize(graph.FindPointAt(editor, x, y));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EnvelopeFindPointAt);

} // namespace
