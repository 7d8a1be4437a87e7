// PNG load and save of a 600 x 580 bitmap, in milliseconds.
#include <benchmark/benchmark.h>

#include <cmath>

#include "graphics/ZBitmap.h"
#include "io/ZMemoryStream.h"

namespace {

// A picture with gradients and edges, so that compression has real work to do.
void Paint(ZBitmap& b) {
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x) {
            const double d = std::hypot(x - 300.0, y - 290.0);
            b.GetRow(y)[x] = ZColor(uint8_t(x * 255 / 600), uint8_t(y * 255 / 580),
                                    uint8_t(128 + 127 * std::sin(d / 9.0)), uint8_t(d < 250 ? 255 : 96));
        }
}

void BM_SavePng(benchmark::State& state) {
    ZBitmap b(600, 580, true);
    Paint(b);
    for (auto _ : state) {
        ZMemoryStream out;
        b.SaveToPng(out);
        benchmark::DoNotOptimize(out.GetSize());
    }
}
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond);

void BM_LoadPng(benchmark::State& state) {
    ZBitmap b(600, 580, true);
    Paint(b);
    ZMemoryStream file;
    b.SaveToPng(file);
    for (auto _ : state) {
        file.Seek(0, ZStream::FromStart);
        ZBitmap loaded;
        loaded.LoadPNG(file);
        benchmark::DoNotOptimize(loaded.GetPixels());
    }
    state.counters["bytes"] = double(file.GetSize());
}
BENCHMARK(BM_LoadPng)->Unit(benchmark::kMillisecond);

} // namespace
