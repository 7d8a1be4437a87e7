// The gradient fill and nine-part drawing over 600 x 580 against plain loops doing the same
// pixel work (and a cairo linear gradient when cairo is there). Counters: Mpixel/s.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"

#ifdef VANDREL_BENCH_CAIRO
#include <cairo.h>
#endif

namespace {

// Measures fill throughput on a 600 x 580 target, pairing each drawer call with a hand-written
// loop that touches the same number of pixels. A benchmark prepares its bitmaps before the timed
// loop, draws the whole target once per iteration, and then hands the iteration count to the
// shared rate helper. The bitmaps are set up before the drawer is built on the target's address,
// so the target has to outlive the drawer.
constexpr int W = 600, H = 580;

void Target(ZBitmap& b) {
    b.SetSize(W, H, false);
    b.ResetClipRect();
    b.Fill(ZColor(0xFFFFFFFFu));
}

void Pixels(benchmark::State& state) {
    // One iteration is 0.348 Mpixel; kIsRate divides the total by the elapsed time. Call this
    // after the timed loop, when iterations() is final. Starting with double(W) keeps the product
    // out of int arithmetic.
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(W) * H * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_FillRectangleGradient(benchmark::State& state) {
    ZBitmap target;
    Target(target);
    ZDrawerToZBitmap drawer(&target);
    for (auto _ : state) {
        // Rectangles here have inclusive ends, hence W - 1 and H - 1 for full cover.
        drawer.FillRectangleGradient({0, 0, W - 1, H - 1}, ZColor(0xFF2040A0u), ZColor(0xFFE0C080u), 2,
                                     ZColorOp::Copy);
        benchmark::DoNotOptimize(target.GetRow(0));
    }
    Pixels(state);
}
BENCHMARK(BM_FillRectangleGradient);

// The same colours row by row in a plain loop.
void BM_PlainGradientLoop(benchmark::State& state) {
    ZBitmap target;
    Target(target);
    ZColor a(0xFF2040A0u), b(0xFFE0C080u);
    for (auto _ : state) {
        for (int y = 0; y < H; ++y) {
            // t runs from 0 on the first row to exactly 255 on the last. At y = 290 it is 127, so
            // a channel going from 32 to 224 gives (128 * 32 + 127 * 224) >> 8 = 127.
            int t = 255 * y / (H - 1);
            ZColor c(uint8_t(((255 - t) * a.r + t * b.r) >> 8), uint8_t(((255 - t) * a.g + t * b.g) >> 8),
                     uint8_t(((255 - t) * a.b + t * b.b) >> 8), uint8_t(((255 - t) * a.a + t * b.a) >> 8));
            ZColor* row = target.GetRow(y);
            for (int x = 0; x < W; ++x)
                row[x] = c;
        }
        benchmark::DoNotOptimize(target.GetRow(0));
    }
    Pixels(state);
}
BENCHMARK(BM_PlainGradientLoop);

#ifdef VANDREL_BENCH_CAIRO
void BM_CairoLinearGradient(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, 0, H - 1);
    cairo_pattern_add_color_stop_rgb(pattern, 0, 0x20 / 255.0, 0x40 / 255.0, 0xA0 / 255.0);
    cairo_pattern_add_color_stop_rgb(pattern, 1, 0xE0 / 255.0, 0xC0 / 255.0, 0x80 / 255.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (auto _ : state) {
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        // Flushing finishes pending drawing before the pixel pointer is read, so that work falls
        // inside the timing.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    Pixels(state);
}
BENCHMARK(BM_CairoLinearGradient);
#endif

void Source(ZBitmap& s) {
    s.SetSize(40, 30, false);
    // The largest values are 6 * 39 = 234 and 8 * 29 = 232, so no channel wraps and each source
    // pixel is distinct.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            s.GetRow(y)[x] = ZColor(uint8_t(6 * x), uint8_t(8 * y), 90, 255);
}

void BM_DrawBitmapNinePart(benchmark::State& state) {
    ZBitmap target, source;
    Target(target);
    Source(source);
    ZDrawerToZBitmap drawer(&target);
    for (auto _ : state) {
        drawer.DrawBitmapNinePart({0, 0, W - 1, H - 1}, source, {0, 0, 39, 29}, 8, 8, 3, 3, 3, 255,
                                  ZColorOp::Copy);
        benchmark::DoNotOptimize(target.GetRow(0));
    }
    Pixels(state);
}
BENCHMARK(BM_DrawBitmapNinePart);

// Every target pixel copied from its tiled source pixel in a plain loop.
void BM_PlainTiledCopyLoop(benchmark::State& state) {
    ZBitmap target, source;
    Target(target);
    Source(source);
    for (auto _ : state) {
        for (int y = 0; y < H; ++y) {
            // The modulo repeats the 40 x 30 source: target pixel (45, 31) takes source pixel (5,
            // 1).
            const ZColor* from = source.GetRow(y % 30);
            ZColor* row = target.GetRow(y);
            for (int x = 0; x < W; ++x)
                row[x] = from[x % 40];
        }
        benchmark::DoNotOptimize(target.GetRow(0));
    }
    Pixels(state);
}
BENCHMARK(BM_PlainTiledCopyLoop);

} // namespace
