// The generator's render with every transformation, block rendering of each envelope item kind
// with the vector and the plain items, and single values with a moving cursor.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/ZCPUFeatures.h"
#include "shell/ZSignalGenerator.h"
#include "shell/objects/ZEnvelope.h"
#include "shell/objects/ZEnvelopeComputer.h"

namespace {

void UpdateWaveTable(benchmark::State& state) {
    auto g = std::make_unique<ZSignalGenerator>();
    g->shape = 6.5;
    g->customMorph = 0.3;
    g->stepAmount = 0.4;
    g->phase = 0.1;
    g->skew = 0.4;
    g->fullSkew = -0.2;
    g->halve = 0.3;
    for (float& level : g->shapeHarmonicLevels)
        level = 0.1f;
    g->shapeHarmonicPhases[2] = 0.3f;
    g->transformations.TransformEnable = 1;
    g->transformations.AmplitudeTransformEnable = 1;
    g->smoothness = 1.0;
    for (auto _ : state) {
        g->UpdateWaveTable();
        benchmark::DoNotOptimize(g->table[100]);
    }
}
BENCHMARK(UpdateWaveTable)->Unit(benchmark::kMicrosecond);

// One segment of the kind over 0..1, rendered as 8192 floats; argument 1 forces the plain items.
void RenderFloat(benchmark::State& state) {
    const int32_t type = int32_t(state.range(0));
    const bool plain = state.range(1) != 0;
    ZEnvelope e;
    ZEnvelope::Point a(0, 0, 0.6), b(1, 1);
    a.type = type;
    a.cx = 0.3;
    e.points = {a, b};
    // The two smooth kinds get a third point at (0.5, 0.8), put in at index 1 so the points stay
    // in ascending x.
    if (type == ZEnvelopePointSmooth1 || type == ZEnvelopePointSmooth2)
        e.points.insert(e.points.begin() + 1, ZEnvelope::Point(0.5, 0.8));
    // The forced setting covers the constructor alone and is put back before the timed loop, so
    // argument 1 can act just through what the computer settles while it is built.
    const bool was = ZCPUFeatures::PlainPathsForced();
    ZCPUFeatures::ForcePlainPaths(plain);
    ZEnvelopeComputer computer(e);
    ZCPUFeatures::ForcePlainPaths(was);
    std::vector<float> out(8192);
    for (auto _ : state) {
        // A pass leaves the cursor near the right edge, so it is sent back before the next pass
        // starts again at 0.
        computer.Seek(-1);
        computer.RenderFloat(out.data(), 0, 1.0 / 8192, 8192);
        benchmark::DoNotOptimize(out[4000]);
    }
    state.SetItemsProcessed(state.iterations() * 8192);
}
BENCHMARK(RenderFloat)
    ->ArgNames({"type", "plain"})
    ->ArgsProduct({{ZEnvelopePointMode1, ZEnvelopePointMode2, ZEnvelopePointMode3, ZEnvelopePointFree1,
                    ZEnvelopePointDouble1, ZEnvelopePointSmooth1, ZEnvelopePointSmooth2, ZEnvelopePointStairs,
                    ZEnvelopePointPulses, ZEnvelopePointSaw, ZEnvelopePointTriangles, ZEnvelopePointSines},
                   {0, 1}});

void GetValueMovingCursor(benchmark::State& state) {
    ZEnvelope e;
    // Seventeen points 1/16 apart, with heights cycling through 0, 0.5 and 1 and kinds through 0
    // to 4: i = 4 gives x = 0.25, height 0.5, kind 4.
    for (int i = 0; i <= 16; ++i) {
        ZEnvelope::Point p(i / 16.0, (i % 3) / 2.0, 0.4);
        p.type = i % 5;
        e.points.push_back(p);
    }
    ZEnvelopeComputer computer(e);
    double x = 0;
    for (auto _ : state) {
        // 1/8192 is exact in binary, so x reaches exactly 1 after 8192 steps and wraps without
        // drift. The cursor goes back together with x, because between wraps x moves forwards.
        x += 1.0 / 8192;
        if (x >= 1) {
            x = 0;
            computer.Seek(0);
        }
        benchmark::DoNotOptimize(computer.GetValue(x));
    }
}
BENCHMARK(GetValueMovingCursor);

} // namespace
