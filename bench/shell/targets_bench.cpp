// The mapping of one target row per processing sub-block: a plain row and a shaped row whose
// position runs up and back, as a modulator drives it.

#include <benchmark/benchmark.h>

#include "shell/targets/ZShellTargetTypes.h"

namespace {

void MapRow(benchmark::State& state) {
    ZShellTargetTypes::ZLFOParameter row;
    row.rangeMode = ZRangeModeFullRange;
    row.range.v.real.value = 0.5;
    if (state.range(0)) {
        row.shape.points.clear();
        for (int i = 0; i <= 8; ++i) {
            ZEnvelope::Point p(i / 8.0, (i % 2) ? 0.8 : 0.2, 0.3);
            p.type = i % 3;
            row.shape.points.push_back(p);
        }
        row.shapeEnabled = true;
        row.UpdateShape();
    }
    double u = 0, du = 1.0 / 1024;
    for (auto _ : state) {
        u += du;
        if (u >= 1 || u <= 0) du = -du;
        benchmark::DoNotOptimize(row.Map(u, row));
    }
}
BENCHMARK(MapRow)->ArgName("shaped")->Arg(0)->Arg(1);

} // namespace
