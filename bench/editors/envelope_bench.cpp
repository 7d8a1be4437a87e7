// Envelope editing: a 1000-move drawing stroke over an envelope of 10,000 points (µs per move)
// against a loop that copies the point array once per move; the step sequencer's waveform overlay
// over 1000 pixel columns (rendering the steps on every paint) against a plain column loop over a
// precomputed table; and 1000 envelope preset previews (ms). Each reports "ratio" to its plain
// loop where it has one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "editors/stepsequencer/ZStepSequencerEditor.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "shell/ZSignalGenerator.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

class PlainDrawer : public ZDrawerToZBitmap {
public:
    using ZDrawerToZBitmap::ZDrawerToZBitmap;
    ZColor GetColor(int32_t) override { return ZColor(0x20, 0x40, 0x80, 0xFF); }
    int32_t GetContentAlpha() override { return 255; }
};

// Spreads n points evenly over x from 0 to 1, with y on a sine between 0.1 and 0.9. Needs n of at
// least 2: the step is 1 / (n - 1), so 12 points lie 1/11 apart, while n = 1 would divide 0 by 0
// and store a NaN.
void FillPoints(ZEnvelope& envelope, int32_t n) {
    envelope.points.clear();
    for (int32_t i = 0; i < n; ++i)
        envelope.points.emplace_back(double(i) / (n - 1), 0.5 + 0.4 * std::sin(i * 0.01));
}

void BM_StrokeOverTenThousandPoints(benchmark::State& state) {
    ZGraphEditor editor(nullptr, ZString("editor"));
    editor.graphArea = ZRect{0, 0, 9999, 999}; // a column per point
    ZEnvelope envelope;
    ZEnvelopeGraph graph;
    graph.SetEnvelope(&envelope);
    graph.ClearFlag(ZEnvelopeGraph::FlagNotifyAtOnce);
    double ours = 0, plain = 0;
    int64_t moves = 0;
    std::vector<ZEnvelope::Point> copy;
    for (auto _ : state) {
        // The stroke edits the envelope, so each iteration starts again from 10,000 fresh points
        // and attaches the graph to them. The pause keeps this out of the library's own time; the
        // counters don't need it, as they use only the clock readings below.
        state.PauseTiming();
        FillPoints(envelope, 10000);
        graph.Attach(editor);
        state.ResumeTiming();
        const auto a = Clock::now();
        // Each move passes its own x and, last, the x of the move before, so the pieces join into
        // one stroke: move 1 goes from 1000 to 1008 and move 1000 ends at 9000, inside the 10,000
        // columns. The y wanders between 300 and 349.
        for (int32_t m = 1; m <= 1000; ++m)
            graph.DrawStroke(editor, 1000 + m * 8, 300 + (m % 50), 1000 + (m - 1) * 8);
        const auto b = Clock::now();
        for (int32_t m = 1; m <= 1000; ++m) {
            // Assigning to a vector that outlives the loop reuses its storage once it is large
            // enough, so the plain figure is the copying and not an allocation per move.
            copy = envelope.points;
            benchmark::DoNotOptimize(copy.data());
        }
        const auto c = Clock::now();
        ours += Micros(a, b);
        plain += Micros(b, c);
        moves += 1000;
    }
    // Divided by moves, not iterations: each iteration adds 1000 of them.
    state.counters["us_per_move"] = ours / double(moves);
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_StrokeOverTenThousandPoints)->Unit(benchmark::kMillisecond);

void BM_StepOverlayThousandPixels(benchmark::State& state) {
    ZSignalGenerator generator;
    generator.stepBaseLowest = 1;
    int32_t count = 16;
    float values[32];
    for (int32_t i = 0; i < 32; ++i) {
        // Values step by 0.25 from -1 to 1 and then start over: i = 0 gives -1, i = 8 gives 1 and
        // i = 9 gives -1 again. All 32 entries are set although only 16 steps are in use.
        values[i] = -1.0f + float(i % 9) / 4.0f;
        generator.stepShapes[i] = uint8_t(i);
    }
    // The window gets pointers to count, values and the generator, so these locals are declared
    // before it and outlive it.
    ZStepSequencerEditor window(ZString("StepSequencerEditor"), ZString("Step sequencer"), &count, values,
                                &generator, nullptr);
    window.graphEditor->graphArea = ZRect{0, 0, 999, 299};
    ZBitmap target;
    target.SetSize(1000, 300);
    PlainDrawer drawer(&target);
    std::vector<float> table(8193);
    // Rendered once, outside the timed part, so the plain loop below only looks values up. Its
    // highest index is 999 * 8192 / 1000 = 8183, inside the 8193 entries.
    ZSignalGenerator::RenderSteps(table.data(), values, generator.stepShapes, count, 1.0, true);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        window.graph.Paint(*window.graphEditor, drawer);
        const auto b = Clock::now();
        ZPoint previous{0, 0};
        for (int32_t column = 0; column < 1000; ++column) {
            const double v = std::clamp<double>(table[size_t(column * 8192 / 1000)], -1.0, 1.0);
            // Maps -1 to the bottom row 299 and 1 to the top row 0, rounding to the nearest pixel:
            // v = 0 gives 299 - 150 = 149. The clamp above keeps the row inside the bitmap.
            const ZPoint at{column, 299 - int32_t(std::floor((v + 1) / 2 * 299 + 0.5))};
            drawer.FillRectangle(ZRect{column, std::min(at.y, 299), column, 299},
                                 ZColor(0x20, 0x40, 0x80, 100), ZColorOp::Alphablend);
            // A line needs the point of the column before, so column 0 only gets its fill.
            if (column > 0) {
                drawer.MoveTo(previous);
                drawer.LineTo(at, ZColor(0x20, 0x40, 0x80, 255), ZColorOp::Alphablend);
            }
            previous = at;
        }
        benchmark::ClobberMemory();
        const auto c = Clock::now();
        ours += Micros(a, b);
        plain += Micros(b, c);
    }
    state.counters["us"] = ours / double(state.iterations());
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_StepOverlayThousandPixels)->Unit(benchmark::kMicrosecond);

void BM_ThousandEnvelopePreviews(benchmark::State& state) {
    ZEnvelope envelope;
    ZEnvelopeGraph graph;
    graph.SetEnvelope(&envelope);
    ZControl control(nullptr, ZString("Presets"));
    ZEnvelope shape;
    FillPoints(shape, 12);
    ZXmlItem item;
    item.SetName("preset");
    // The preset is stored into the XML item once, and all the previews below are made from that
    // same item.
    shape.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    double ours = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        for (int32_t i = 0; i < 1000; ++i) {
            // A new content for each preview; its destruction at the end of the pass is part of
            // the measured time.
            ZContentRef content;
            benchmark::DoNotOptimize(graph.CreatePresetPreview(item, content, &control));
        }
        const auto b = Clock::now();
        ours += Micros(a, b);
    }
    // The sum is in microseconds, hence the division by 1000, and one iteration is already 1000
    // previews: 5000 µs per iteration reads as 5 ms.
    state.counters["ms_per_1000"] = ours / 1000.0 / double(state.iterations());
}
BENCHMARK(BM_ThousandEnvelopePreviews)->Unit(benchmark::kMillisecond);

} // namespace
