// The envelope graph: a paint of a 1000-pixel-wide graph area with 64 points (fill, curve,
// smoothing bars, points and handles; and the same without the fill) against a plain loop that evaluates the
// same envelope copy once per column and writes one pixel each; and a 1000-move freehand stroke (DrawStroke
// with its insertion and redundant-point removal), per move. Each reports "us" and the paint its "ratio".

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

class PlainDrawer : public ZDrawerToZBitmap {
public:
    using ZDrawerToZBitmap::ZDrawerToZBitmap;
    ZColor GetColor(int32_t) override { return ZColor(0x20, 0x40, 0x80, 0xFF); }
};

// An editor whose graph area is columns 0..1000 and rows 0..300.
void PlaceEditor(ZGraphEditor& editor) {
    editor.graphArea = ZRect{0, 0, 1000, 300};
    editor.frameRect = ZRect{-1, -1, 1001, 301};
    editor.overlayRect = ZRect{-2, 0, 1001, 302};
}

// range(0): 1 with the fill, 0 without.
void BM_EnvelopePaint(benchmark::State& state) {
    ZGraphEditor editor(nullptr, ZString("editor"));
    PlaceEditor(editor);
    ZEnvelope envelope;
    for (int32_t i = 0; i < 64; ++i) {
        ZEnvelope::Point p(i / 63.0, 0.5 + 0.4 * std::sin(i * 0.7), 0.3 * std::cos(i * 1.3));
        p.type = i % 12;
        p.smoothness1 = 0.3;
        envelope.points.push_back(p);
    }
    ZEnvelopeGraph graph;
    graph.SetEnvelope(&envelope);
    graph.SetFlag(ZEnvelopeGraph::FlagFill, state.range(0) != 0);
    graph.Attach(editor);
    ZBitmap target;
    target.SetSize(1002, 303);
    PlainDrawer drawer(&target);
    std::vector<double> values(1001);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        graph.Paint(editor, drawer);
        const auto b = Clock::now();
        ZEnvelope copy = envelope;
        ZEnvelopeComputer computer(copy);
        computer.Seek(0);
        computer.Render(values.data(), 0, 1.0 / 1001, 1001);
        for (int32_t c = 0; c < 1001; ++c) {
            const int32_t row = std::clamp(int32_t(300 - values[size_t(c)] * 300), 0, 300);
            target.GetRow(row)[c] = ZColor(0x20, 0x40, 0x80, 0xFF);
        }
        const auto d = Clock::now();
        benchmark::DoNotOptimize(target.GetRow(0));
        ours += Micros(a, b);
        plain += Micros(b, d);
    }
    state.counters["us"] = ours / double(state.iterations());
    state.counters["plain_us"] = plain / double(state.iterations());
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_EnvelopePaint)->Arg(1)->Arg(0);

void BM_EnvelopeFreehandStroke(benchmark::State& state) {
    ZGraphEditor editor(nullptr, ZString("editor"));
    PlaceEditor(editor);
    double total = 0;
    int64_t moves = 0;
    for (auto _ : state) {
        ZEnvelope envelope;
        ZEnvelopeGraph graph;
        graph.SetEnvelope(&envelope);
        graph.ClearFlag(ZEnvelopeGraph::FlagNotifyAtOnce);
        graph.Attach(editor);
        const auto a = Clock::now();
        int32_t previous = 0;
        for (int32_t m = 0; m < 1000; ++m) {
            const int32_t x = m, y = 150 + int32_t(100 * std::sin(m * 0.02));
            graph.DrawStroke(editor, x, y, previous);
            previous = x;
        }
        total += Micros(a, Clock::now());
        moves += 1000;
        benchmark::DoNotOptimize(envelope.GetPointCount());
    }
    state.counters["us_per_move"] = moves > 0 ? total / double(moves) : 0;
}
BENCHMARK(BM_EnvelopeFreehandStroke);

} // namespace
