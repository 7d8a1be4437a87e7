// Mpixel/s of the raster primitives for five colour operations at two sizes: each primitive,
// a plain per-pixel loop through the same pixel operation (the reference), and, when cairo is
// there, the nearest cairo operation on an image surface. Items per second are pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/raster/ZPixelOp.h"

#if VANDREL_BENCH_CAIRO
#include <cairo.h>
#endif

namespace {

using O = ZColorOp;
// Times whole-surface fills, copies, tiling, masks and lines, with the colour operation as a
// template argument and the size as run-time arguments. Each run paints its target once, repeats
// the drawing in the timed loop and reports the pixels handled as items. The registration macros
// expand each template over the operations and sizes. The disc mask and the line fan also return
// their pixel counts and serve both the bitmap and the cairo versions, so the two sides divide by
// the same work.
const ZColor kInk(200, 120, 40, 180);

void Paint(ZBitmap& b, int w, int h) {
    b.SetSize(w, h, false);
    // The byte casts wrap every 256 pixels, so x = 1919 gives red 127. Alpha stays 255, which
    // makes the target opaque.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.GetRow(y)[x] = ZColor(uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255);
}

// A source with varying colour and alpha.
void Source(ZBitmap& s, int w, int h) {
    s.SetSize(w, h, false);
    // Alpha cycles through 128 to 255 every 128 columns, so blending operations meet both partly
    // and fully opaque source pixels. The colour channels wrap at 256.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.GetRow(y)[x] = ZColor(uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y), uint8_t(128 + (x & 127)));
}

// A disc mask filling the size, with one span per row.
int64_t DiscMask(ZAlphaMask& m, int w, int h) {
    m.SetSize(w, h);
    const double cx = w / 2.0, cy = h / 2.0, r = std::fmin(cx, cy);
    int64_t pixels = 0;
    for (int y = 0; y < h; ++y) {
        const double dy = y - cy;
        // The circle's topmost row has no width and gets no span. For 600 x 580 the radius is 290,
        // so row 0 is skipped.
        if (std::fabs(dy) >= r) continue;
        const double half = std::sqrt(r * r - dy * dy);
        // Both ends are inclusive. At 600 x 580 the middle row 290 has half = 290, so x0 = 10, x1
        // = 589 and the row adds 580 pixels.
        const int x0 = int(cx - half), x1 = int(cx + half) - 1;
        // Values fall from 255 to 192 and start again every 64 pixels, so no pixel inside the disc
        // is zero.
        for (int x = x0; x <= x1; ++x)
            m.SetValue(x, y, uint8_t(255 - ((x - x0) & 63)));
        // The span must match the pixels just set; the rows go in with rising y, one span at most
        // for each.
        m.GetSpans().push_back({y, x0, x1});
        pixels += x1 - x0 + 1;
    }
    return pixels;
}

// The lines of the line benchmarks: a fan across the bitmap; returns the pixels stepped.
template <class Draw>
int64_t Fan(int w, int h, Draw&& draw) {
    int64_t pixels = 0;
    for (int i = 0; i < 64; ++i) {
        // i = 0 gives y = 0 and i = 63 gives y = h - 1, so the fan swings from one diagonal to the
        // other, with the right end mirrored vertically.
        const int y = i * (h - 1) / 63;
        draw(0, y, w - 1, h - 1 - y);
        // A line steps once per pixel along its longer axis. At both registered sizes the width
        // wins, so 600 x 580 yields 64 * 600 = 38400 pixels.
        pixels += std::max(w, std::abs(h - 1 - 2 * y) + 1);
    }
    return pixels;
}

template <ZColorOp Op>
void BM_Fill(benchmark::State& state) {
    ZBitmap b;
    Paint(b, int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        // The target is not repainted between iterations, so later passes draw over the result of
        // earlier ones.
        b.FillRectangle<Op>(0, 0, b.GetWidth() - 1, b.GetHeight() - 1, kInk);
        benchmark::ClobberMemory();
    }
    // Multiplication runs left to right from the 64-bit iteration count, so the product does not
    // pass through int.
    state.SetItemsProcessed(state.iterations() * b.GetWidth() * b.GetHeight());
}

// The reference: every pixel through the bitmap entry of the pixel operation, no row pointers.
template <ZColorOp Op>
void BM_Reference(benchmark::State& state) {
    ZBitmap b;
    Paint(b, int(state.range(0)), int(state.range(1)));
    // Built once outside the timed loop, so the loop measures the per-pixel call and not the
    // setup. Coverage 255 below means full.
    const ZPixelOp<Op> op(kInk);
    for (auto _ : state) {
        for (int y = 0; y < b.GetHeight(); ++y)
            for (int x = 0; x < b.GetWidth(); ++x)
                op.PutCoverage(b, x, y, 255);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * b.GetWidth() * b.GetHeight());
}

template <ZColorOp Op>
void BM_BitBlt(benchmark::State& state) {
    ZBitmap b, s;
    Paint(b, int(state.range(0)), int(state.range(1)));
    // The source has the target's size, so a copy from (0, 0) fills the whole rectangle without
    // running off the source.
    Source(s, b.GetWidth(), b.GetHeight());
    for (auto _ : state) {
        b.BitBlt<Op>({0, 0, b.GetWidth() - 1, b.GetHeight() - 1}, s, 0, 0, ZColor(0, 0, 0, 255));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * b.GetWidth() * b.GetHeight());
}

template <ZColorOp Op>
void BM_PatBlt(benchmark::State& state) {
    ZBitmap b, s;
    Paint(b, int(state.range(0)), int(state.range(1)));
    Source(s, 40, 30);
    for (auto _ : state) {
        // The inclusive tile {3, 2, 35, 27} is 33 x 26 and lies inside the 40 x 30 source. Neither
        // size is a multiple of it: 600 = 18 * 33 + 6 and 580 = 22 * 26 + 8, so cut tiles are part
        // of the work.
        b.PatBlt<Op>({0, 0, b.GetWidth() - 1, b.GetHeight() - 1}, s, {3, 2, 35, 27}, ZColor(0, 0, 0, 255), 0,
                     0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * b.GetWidth() * b.GetHeight());
}

template <ZColorOp Op>
void BM_DrawAlphaMask(benchmark::State& state) {
    ZBitmap b;
    Paint(b, int(state.range(0)), int(state.range(1)));
    ZAlphaMask m;
    const int64_t pixels = DiscMask(m, b.GetWidth(), b.GetHeight());
    for (auto _ : state) {
        b.DrawAlphaMask<Op>({0, 0, b.GetWidth() - 1, b.GetHeight() - 1}, m, 0, 0, kInk);
        benchmark::ClobberMemory();
    }
    // Counts the disc's pixels, not the full rectangle, so the rate refers to masked pixels.
    state.SetItemsProcessed(state.iterations() * pixels);
}

template <ZColorOp Op>
void BM_Line(benchmark::State& state) {
    ZBitmap b;
    Paint(b, int(state.range(0)), int(state.range(1)));
    int64_t pixels = 0;
    for (auto _ : state) {
        // Fan's count is added up over the iterations, so the total goes to SetItemsProcessed
        // without another multiplication.
        pixels += Fan(b.GetWidth(), b.GetHeight(),
                      [&](int x0, int y0, int x1, int y1) { b.Line<Op>(x0, y0, x1, y1, kInk); });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
}

// Starts with an arrow because it is chained onto a BENCHMARK registration. The first argument
// becomes range(0), the width, and the second range(1), the height.
#define ZBENCH_SIZES ->Args({1920, 1080})->Args({600, 580})->Unit(benchmark::kMicrosecond)
#define ZBENCH_OPS(F)                                                                                        \
    BENCHMARK(F<O::Copy>) ZBENCH_SIZES;                                                                      \
    BENCHMARK(F<O::Alphablend>) ZBENCH_SIZES;                                                                \
    BENCHMARK(F<O::Color>) ZBENCH_SIZES;                                                                     \
    BENCHMARK(F<O::Lighten>) ZBENCH_SIZES;                                                                   \
    BENCHMARK(F<O::DecContrast>) ZBENCH_SIZES;

// Six templates times five operations times two sizes register 60 benchmarks.
ZBENCH_OPS(BM_Fill)
ZBENCH_OPS(BM_Reference)
ZBENCH_OPS(BM_BitBlt)
ZBENCH_OPS(BM_PatBlt)
ZBENCH_OPS(BM_DrawAlphaMask)
ZBENCH_OPS(BM_Line)

#if VANDREL_BENCH_CAIRO
// The same primitives on a cairo ARGB32 image surface with the nearest cairo operator: Copy
// is SOURCE, Alphablend OVER, Color HSL_HUE, Lighten LIGHTEN; cairo has no DecContrast.
cairo_operator_t CairoOperator(int op) {
    switch (op) {
    case 0:
        return CAIRO_OPERATOR_SOURCE;
    case 1:
        return CAIRO_OPERATOR_OVER;
    case 2:
        return CAIRO_OPERATOR_HSL_HUE;
    // Operation 3 lands here, and so would any number outside 0 to 2.
    default:
        return CAIRO_OPERATOR_LIGHTEN;
    }
}

struct CairoTarget {
    cairo_surface_t* surface;
    cairo_t* cr;
    CairoTarget(int w, int h, int op) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cr = cairo_create(surface);
        // The opaque background is painted while the operator is still cairo's default OVER.
        // Setting the tested operator first would mix it into the background. The destructor
        // releases both handles, so keep one owner and do not copy the struct.
        cairo_set_source_rgba(cr, 0.3, 0.5, 0.7, 1);
        cairo_paint(cr);
        cairo_set_operator(cr, CairoOperator(op));
    }
    ~CairoTarget() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

cairo_surface_t* CairoSource(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Direct pixel access needs a flush before the writes and mark_dirty after them, or cairo may
    // work from stale contents. The caller owns the returned surface and must destroy it.
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = data + y * stride + x * 4;
            const uint8_t a = uint8_t(128 + (x & 127));
            p[0] = uint8_t((x + y) * a / 255), p[1] = uint8_t(y * 5 * a / 255),
            p[2] = uint8_t(x * 3 * a / 255), p[3] = a;
        }
    cairo_surface_mark_dirty(s);
    return s;
}

void BM_CairoFill(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    CairoTarget t(w, h, int(state.range(2)));
    for (auto _ : state) {
        cairo_set_source_rgba(t.cr, 40 / 255.0, 120 / 255.0, 200 / 255.0, 180 / 255.0);
        // cairo_fill consumes the path, so the rectangle has to be added again in each iteration.
        cairo_rectangle(t.cr, 0, 0, w, h);
        cairo_fill(t.cr);
        cairo_surface_flush(t.surface);
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

void BM_CairoBitBlt(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    CairoTarget t(w, h, int(state.range(2)));
    cairo_surface_t* s = CairoSource(w, h);
    for (auto _ : state) {
        cairo_set_source_surface(t.cr, s, 0, 0);
        cairo_rectangle(t.cr, 0, 0, w, h);
        cairo_fill(t.cr);
        cairo_surface_flush(t.surface);
    }
    // This drops the local reference; the context in t still holds its own through the current
    // source until it is destroyed.
    cairo_surface_destroy(s);
    state.SetItemsProcessed(state.iterations() * w * h);
}

void BM_CairoPatBlt(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    CairoTarget t(w, h, int(state.range(2)));
    // 33 x 26 is the size of the tile rectangle used by BM_PatBlt.
    cairo_surface_t* s = CairoSource(33, 26);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    // Without repeat, cairo treats the area outside the pattern surface as transparent, and just
    // one tile would appear.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    for (auto _ : state) {
        cairo_set_source(t.cr, p);
        cairo_rectangle(t.cr, 0, 0, w, h);
        cairo_fill(t.cr);
        cairo_surface_flush(t.surface);
    }
    cairo_pattern_destroy(p);
    cairo_surface_destroy(s);
    state.SetItemsProcessed(state.iterations() * w * h);
}

void BM_CairoDrawAlphaMask(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    CairoTarget t(w, h, int(state.range(2)));
    ZAlphaMask m;
    const int64_t pixels = DiscMask(m, w, h);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_flush(mask);
    uint8_t* data = cairo_image_surface_get_data(mask);
    // A8 holds one byte per pixel and cairo pads rows for alignment, so rows are addressed by
    // stride and not by width.
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            data[y * stride + x] = m.GetValue(x, y);
    cairo_surface_mark_dirty(mask);
    for (auto _ : state) {
        cairo_set_source_rgba(t.cr, 40 / 255.0, 120 / 255.0, 200 / 255.0, 180 / 255.0);
        cairo_mask_surface(t.cr, mask, 0, 0);
        cairo_surface_flush(t.surface);
    }
    cairo_surface_destroy(mask);
    state.SetItemsProcessed(state.iterations() * pixels);
}

void BM_CairoLine(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    CairoTarget t(w, h, int(state.range(2)));
    cairo_set_line_width(t.cr, 1.0);
    int64_t pixels = 0;
    for (auto _ : state) {
        cairo_set_source_rgba(t.cr, 40 / 255.0, 120 / 255.0, 200 / 255.0, 180 / 255.0);
        pixels += Fan(w, h, [&](int x0, int y0, int x1, int y1) {
            // Pixel centres lie at half coordinates in cairo; the 0.5 puts a one-wide stroke on
            // the centres of the integer end points.
            cairo_move_to(t.cr, x0 + 0.5, y0 + 0.5);
            cairo_line_to(t.cr, x1 + 0.5, y1 + 0.5);
            cairo_stroke(t.cr);
        });
        cairo_surface_flush(t.surface);
    }
    state.SetItemsProcessed(pixels);
}

// Third argument: 0 Copy, 1 Alphablend, 2 Color, 3 Lighten.
#define ZBENCH_CAIRO(F)                                                                                      \
    BENCHMARK(F)->ArgsProduct({{1920}, {1080}, {0, 1, 2, 3}})->Unit(benchmark::kMicrosecond);                \
    BENCHMARK(F)->ArgsProduct({{600}, {580}, {0, 1, 2, 3}})->Unit(benchmark::kMicrosecond);
// Each use registers four operators at two sizes, with the operator number in range(2).
ZBENCH_CAIRO(BM_CairoFill)
ZBENCH_CAIRO(BM_CairoBitBlt)
ZBENCH_CAIRO(BM_CairoPatBlt)
ZBENCH_CAIRO(BM_CairoDrawAlphaMask)
ZBENCH_CAIRO(BM_CairoLine)
#endif

} // namespace
