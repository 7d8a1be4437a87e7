// The real-coordinate, round, polygon and stretched primitives with Copy and Alphablend: each
// primitive, a plain reference loop doing the same pixel work through the same pixel operation,
// and, when cairo is there, the same shape on a cairo image surface (Copy as SOURCE, Alphablend
// as OVER). Items per second are pixels, except for LineF, whose items are lines (its pixels
// are the "pixels" rate counter).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/ZArray.h"
#include "graphics/ZBitmap.h"
#include "graphics/raster/ZPixelOp.h"
#include "raster_bench_support.h"

#if VANDREL_BENCH_CAIRO
#include <cairo.h>
#endif

namespace {

using O = ZColorOp;
using rasterbench::kInk;
using rasterbench::Paint;

// Times lines with real coordinates, circles, rounded rectangles, a star polygon and a two-fold
// stretch, next to simple loops and cairo versions. The geometry comes from shared helpers: one
// fixed set of segments, one star outline, and pixel counts for the disc and the star, so the
// variants of a shape work from the same input. Each benchmark prepares its bitmaps before timing,
// draws repeatedly onto the same target, and then turns iterations into an item rate. Radii come
// from run-time arguments, while the shape and the colour operation are template arguments.
struct Segment {
    double x0, y0, x1, y1;
};

// 1000 lines of length 100 at pseudo-random angles and places inside 600 x 580.
const std::vector<Segment>& Lines() {
    // The first call builds the list and later calls return the same vector, so the line
    // benchmarks draw identical segments.
    static const std::vector<Segment> lines = [] {
        std::vector<Segment> v;
        uint32_t seed = 12345;
        auto next = [&seed] {
            // Unsigned arithmetic wraps modulo 2^32, and the fixed seed repeats the same sequence
            // in each run. Dropping the low 8 bits leaves 24, so dividing by 2^24 gives a value in
            // [0, 1).
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / double(1 << 24);
        };
        for (int i = 0; i < 1000; ++i) {
            // Starts lie in [100, 500) by [100, 480), so a length of 100 in any direction stays
            // inside 600 x 580. The reference loop indexes pixels directly and depends on this
            // margin. Reordering the next() calls would change the lines.
            const double a = next() * 2 * M_PI, x = 100 + next() * 400, y = 100 + next() * 380;
            v.push_back({x, y, x + 100 * std::cos(a), y + 100 * std::sin(a)});
        }
        return v;
    }();
    return lines;
}

// A 64-point star filling most of 600 x 580.
ZArray<ZPoint> StarPoints() {
    ZArray<ZPoint> a;
    for (int i = 0; i < 128; ++i) {
        // Even points are tips at radius 285 and odd ones notches at 180; 128 steps of pi / 64
        // make a full turn. Point 0 is (585, 290) and point 1 is (480, 299).
        const double t = i * M_PI / 64, r = (i & 1) ? 180 : 285;
        a.Add(ZPoint{300 + int(std::lround(r * std::cos(t))), 290 + int(std::lround(r * std::sin(t)))});
    }
    return a;
}

int64_t DiscPixels(int r) {
    int64_t n = 0;
    // Counts the integer points with x * x + y * y <= r * r by testing the whole square: 5 for r =
    // 1, 317 for r = 10. At r = 1000 that is about four million tests, so the callers run it after
    // the timed loop.
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            n += int64_t(x) * x + int64_t(y) * y <= int64_t(r) * r;
    return n;
}

template <ZColorOp Op>
void BM_LineF(benchmark::State& state) {
    ZBitmap b;
    Paint(b, 600, 580);
    for (auto _ : state) {
        for (const Segment& s : Lines())
            b.LineF<Op>({s.x0, s.y0}, {s.x1, s.y1}, kInk);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Lines().size()));
    // The pixel rate takes each line as 100 pixels, its length, because the items already count
    // lines.
    state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * 100 * double(Lines().size()),
                                                  benchmark::Counter::kIsRate);
}

// One pixel per unit step along each line, through the same coverage entry.
template <ZColorOp Op>
void BM_LineFReference(benchmark::State& state) {
    ZBitmap b;
    Paint(b, 600, 580);
    const ZPixelOp<Op> op(kInk);
    for (auto _ : state) {
        for (const Segment& s : Lines()) {
            // With a length of 100, these are the x and y shares of one unit step. i runs to 100
            // inclusive, so both end points are drawn.
            const double ux = (s.x1 - s.x0) / 100, uy = (s.y1 - s.y0) / 100;
            for (int i = 0; i <= 100; ++i)
                op.Cover(b.GetRow(int(s.y0 + i * uy))[int(s.x0 + i * ux)], 255);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Lines().size()));
    state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * 100 * double(Lines().size()),
                                                  benchmark::Counter::kIsRate);
}

// Shape: 0 Circle, 1 FillCircle, 2 FillRoundRectangle (a square of side 2r + 1 with radius r / 2).
template <ZColorOp Op, int Shape>
void BM_Round(benchmark::State& state) {
    const int r = int(state.range(0));
    ZBitmap b;
    // A shape spans 2r + 1 pixels, and the two extra leave a one-pixel border. For r = 10 the
    // bitmap is 23 x 23, the centre (11, 11), and the shape covers 1 to 21.
    Paint(b, 2 * r + 3, 2 * r + 3);
    const ZPoint c{r + 1, r + 1};
    for (auto _ : state) {
        if constexpr (Shape == 0)
            b.Circle<Op>(c, r, kInk);
        else if constexpr (Shape == 1)
            b.FillCircle<Op>(c, r, kInk);
        else
            b.FillRoundRectangle<Op>({1, 1, 2 * r + 1, 2 * r + 1}, r / 2, kInk);
        benchmark::ClobberMemory();
    }
    // The outline is estimated as eight octants of r * 0.7072 columns plus 4, so r = 100 gives 565
    // + 4 = 569. The disc is counted exactly. The round rectangle is counted as its full square,
    // corners included, as in the reference loop.
    const int64_t pixels = Shape == 0 ? int64_t(8 * r * 0.7072) + 4
                                      : (Shape == 1 ? DiscPixels(r) : int64_t(2 * r + 1) * (2 * r + 1));
    state.SetItemsProcessed(state.iterations() * pixels);
}

// The same pixels as plain row runs (outline: the eight octant points per column) at 255.
template <ZColorOp Op, int Shape>
void BM_RoundReference(benchmark::State& state) {
    const int r = int(state.range(0));
    ZBitmap b;
    Paint(b, 2 * r + 3, 2 * r + 3);
    const ZPixelOp<Op> op(kInk);
    int64_t pixels = 0;
    for (auto _ : state) {
        // Reset on each pass, so after the loop it holds the count of one iteration, which is then
        // multiplied by the iterations.
        pixels = 0;
        if constexpr (Shape == 0) {
            // One octant reaches to x = r / sqrt(2), and mirroring gives the other seven. For r =
            // 10, x runs from 0 to 7, which makes 8 * 8 = 64 writes. On the axis x = 0 mirrored
            // points coincide and are written twice.
            for (int x = 0; x <= int(r * 0.7072); ++x) {
                const int y = int(std::sqrt(double(r) * r - double(x) * x));
                for (auto [px, py] :
                     {std::pair{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}})
                    op.Cover(b.GetRow(r + 1 + py)[r + 1 + px], 255);
                pixels += 8;
            }
        } else if constexpr (Shape == 1) {
            for (int y = -r; y <= r; ++y) {
                // The half width of the row, rounded down. For r = 10 it is 0 at y = -10, one
                // pixel, and 10 at y = 0, 21 pixels; the rows add up to the 317 of DiscPixels.
                const int w = int(std::sqrt(double(r) * r - double(y) * y));
                ZColor* row = b.GetRow(r + 1 + y);
                for (int x = -w; x <= w; ++x)
                    op.Cover(row[r + 1 + x], 255);
                pixels += 2 * w + 1;
            }
        } else {
            for (int y = 1; y <= 2 * r + 1; ++y) {
                ZColor* row = b.GetRow(y);
                for (int x = 1; x <= 2 * r + 1; ++x)
                    op.Cover(row[x], 255);
            }
            pixels = int64_t(2 * r + 1) * (2 * r + 1);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}

int64_t StarArea() {
    ZBitmap b;
    b.SetSize(600, 580, false);
    // The red channels must start at zero, because they serve as counters: the polygon adds 1 to
    // each pixel it fills, and the sum of red is the area.
    b.Fill(ZColor(0, 0, 0, 0));
    b.FillPolygon<O::AddAndOverflow>(StarPoints(), ZColor(1, 0, 0, 0));
    int64_t n = 0;
    // Walks the pixels as one contiguous run of 348000, with no gap between rows.
    for (int i = 0; i < 600 * 580; ++i)
        n += b.GetPixels()[i].r;
    return n;
}

template <ZColorOp Op>
void BM_FillPolygon(benchmark::State& state) {
    ZBitmap b;
    Paint(b, 600, 580);
    const ZArray<ZPoint> star = StarPoints();
    for (auto _ : state) {
        b.FillPolygon<Op>(star, kInk);
        benchmark::ClobberMemory();
    }
    // StarArea fills and scans a bitmap of its own, so it is called outside the timed loop.
    state.SetItemsProcessed(state.iterations() * StarArea());
}

// The star's pixel count as plain rows over the bitmap, through the same entry.
template <ZColorOp Op>
void BM_FillPolygonReference(benchmark::State& state) {
    ZBitmap b;
    Paint(b, 600, 580);
    const ZPixelOp<Op> op(kInk);
    const int64_t area = StarArea();
    for (auto _ : state) {
        // The loop ignores the star's outline and covers this many pixels from the top row down.
        // Both loops test left, so the last row stops partway once the area is used up.
        int64_t left = area;
        for (int y = 0; y < 580 && left > 0; ++y) {
            ZColor* row = b.GetRow(y);
            for (int x = 0; x < 600 && left > 0; ++x, --left)
                op.Cover(row[x], 255);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * area);
}

void Source(ZBitmap& s) {
    s.SetSize(600, 580, false);
    for (int y = 0; y < 580; ++y)
        for (int x = 0; x < 600; ++x)
            s.GetRow(y)[x] = ZColor(uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y), uint8_t(128 + (x & 127)));
}

template <ZColorOp Op>
void BM_StretchBlt(benchmark::State& state) {
    ZBitmap s, d;
    Source(s);
    Paint(d, 1200, 1160);
    for (auto _ : state) {
        // Both rectangles have inclusive ends: 1200 x 1160 pixels are made from 600 x 580, twice
        // the size on each axis.
        d.StretchBlt<Op>({0, 0, 1199, 1159}, s, 0, 0, 599, 579, ZColor(0, 0, 0, 255));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1200 * 1160);
}

// Nearest source pixel per destination pixel through the source-pixel entry.
template <ZColorOp Op>
void BM_StretchBltReference(benchmark::State& state) {
    ZBitmap s, d;
    Source(s);
    Paint(d, 1200, 1160);
    const ZPixelOp<Op> op(ZColor(0, 0, 0, 255));
    for (auto _ : state) {
        for (int y = 0; y < 1160; ++y) {
            // Each source row serves two target rows and each source pixel two columns. The last
            // indices 1159 and 1199 map to 579 and 599, the source's last row and column.
            const ZColor* src = s.GetRow(y / 2);
            ZColor* row = d.GetRow(y);
            for (int x = 0; x < 1200; ++x)
                op.Put(row[x], src[x / 2]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1200 * 1160);
}

#define ZBENCH_TWO(F)                                                                                        \
    BENCHMARK(F<O::Copy>)->Unit(benchmark::kMicrosecond);                                                    \
    BENCHMARK(F<O::Alphablend>)->Unit(benchmark::kMicrosecond);
// The arguments are the radii 10, 100 and 1000. The comma inside F<O::Copy, S> needs BENCHMARK to
// accept a variable number of macro arguments.
#define ZBENCH_ROUND(F, S)                                                                                   \
    BENCHMARK(F<O::Copy, S>)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);                   \
    BENCHMARK(F<O::Alphablend, S>)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

ZBENCH_TWO(BM_LineF)
ZBENCH_TWO(BM_LineFReference)
ZBENCH_ROUND(BM_Round, 0)
ZBENCH_ROUND(BM_RoundReference, 0)
ZBENCH_ROUND(BM_Round, 1)
ZBENCH_ROUND(BM_RoundReference, 1)
ZBENCH_ROUND(BM_Round, 2)
ZBENCH_ROUND(BM_RoundReference, 2)
ZBENCH_TWO(BM_FillPolygon)
ZBENCH_TWO(BM_FillPolygonReference)
ZBENCH_TWO(BM_StretchBlt)
ZBENCH_TWO(BM_StretchBltReference)

#if VANDREL_BENCH_CAIRO
// Argument 0 Copy (SOURCE), 1 Alphablend (OVER); the shapes anti-aliased as cairo draws them.
struct CairoTarget {
    cairo_surface_t* surface;
    cairo_t* cr;
    CairoTarget(int w, int h, int op) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cr = cairo_create(surface);
        // Paint the opaque background before choosing the operator, so that the tested operator
        // applies to the shapes alone.
        cairo_set_source_rgba(cr, 0.3, 0.5, 0.7, 1);
        cairo_paint(cr);
        cairo_set_operator(cr, op == 0 ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
        // Colour and line width are set once and stay in the context, so the line, round and
        // polygon loops need not set them again.
        cairo_set_source_rgba(cr, 40 / 255.0, 120 / 255.0, 200 / 255.0, 180 / 255.0);
        cairo_set_line_width(cr, 1.0);
    }
    ~CairoTarget() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

void BM_CairoLineF(benchmark::State& state) {
    CairoTarget t(600, 580, int(state.range(0)));
    for (auto _ : state) {
        for (const Segment& s : Lines()) {
            // The real coordinates go in unshifted, and the stroke clears the path, so each
            // segment is drawn separately.
            cairo_move_to(t.cr, s.x0, s.y0);
            cairo_line_to(t.cr, s.x1, s.y1);
            cairo_stroke(t.cr);
        }
        cairo_surface_flush(t.surface);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Lines().size()));
    state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * 100 * double(Lines().size()),
                                                  benchmark::Counter::kIsRate);
}

// Range 0: the radius; range 1: the operator; Shape as for BM_Round.
template <int Shape>
void BM_CairoRound(benchmark::State& state) {
    const int r = int(state.range(0));
    CairoTarget t(2 * r + 3, 2 * r + 3, int(state.range(1)));
    // The centre of pixel r + 1 in cairo's coordinates, where pixel n spans n to n + 1.
    const double c = r + 1.5;
    for (auto _ : state) {
        if constexpr (Shape == 0) {
            cairo_arc(t.cr, c, c, r, 0, 2 * M_PI);
            cairo_stroke(t.cr);
        } else if constexpr (Shape == 1) {
            // The extra half pixel takes the disc to the outer pixel edges: from c - r - 0.5 = 1
            // to 2r + 2, which is pixels 1 to 2r + 1.
            cairo_arc(t.cr, c, c, r + 0.5, 0, 2 * M_PI);
            cairo_fill(t.cr);
        } else {
            const double q = r / 2.0, l = 1, tp = 1, rt = 2 * r + 2, bt = 2 * r + 2;
            // Starts the outline without a current point, so the first arc is not joined to an
            // earlier one by a line.
            cairo_new_sub_path(t.cr);
            // Angles grow clockwise because y points down. The corners go top right, bottom right,
            // bottom left, top left; cairo_arc adds the straight edge to the next arc, and closing
            // the path draws the top edge.
            cairo_arc(t.cr, rt - q, tp + q, q, -M_PI / 2, 0);
            cairo_arc(t.cr, rt - q, bt - q, q, 0, M_PI / 2);
            cairo_arc(t.cr, l + q, bt - q, q, M_PI / 2, M_PI);
            cairo_arc(t.cr, l + q, tp + q, q, M_PI, 3 * M_PI / 2);
            cairo_close_path(t.cr);
            cairo_fill(t.cr);
        }
        cairo_surface_flush(t.surface);
    }
    const int64_t pixels = Shape == 0 ? int64_t(8 * r * 0.7072) + 4
                                      : (Shape == 1 ? DiscPixels(r) : int64_t(2 * r + 1) * (2 * r + 1));
    state.SetItemsProcessed(state.iterations() * pixels);
}

void BM_CairoFillPolygon(benchmark::State& state) {
    CairoTarget t(600, 580, int(state.range(0)));
    const ZArray<ZPoint> star = StarPoints();
    const int64_t area = StarArea();
    for (auto _ : state) {
        // The fill clears the path, so the outline is rebuilt in each iteration. The 0.5 places
        // the vertices on pixel centres.
        cairo_move_to(t.cr, star[0].x + 0.5, star[0].y + 0.5);
        for (int i = 1; i < star.GetCount(); ++i)
            cairo_line_to(t.cr, star[i].x + 0.5, star[i].y + 0.5);
        cairo_close_path(t.cr);
        cairo_fill(t.cr);
        cairo_surface_flush(t.surface);
    }
    state.SetItemsProcessed(state.iterations() * area);
}

void BM_CairoStretchBlt(benchmark::State& state) {
    CairoTarget t(1200, 1160, int(state.range(0)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 580);
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < 580; ++y)
        for (int x = 0; x < 600; ++x) {
            uint8_t* p = data + y * stride + x * 4;
            const uint8_t a = uint8_t(128 + (x & 127));
            // ARGB32 wants colours multiplied by alpha, with blue first in memory on little-endian
            // machines. The % 256 repeats the byte wrap of Source before the multiplication. At
            // (100, 10) alpha is 228, blue 110 * 228 / 255 = 98 and red 44 * 228 / 255 = 39.
            p[0] = uint8_t((x + y) % 256 * a / 255), p[1] = uint8_t(y * 5 % 256 * a / 255),
            p[2] = uint8_t(x * 3 % 256 * a / 255), p[3] = a;
        }
    cairo_surface_mark_dirty(s);
    for (auto _ : state) {
        // Save and restore undo the scale after each pass; otherwise the factors would multiply
        // from one iteration to the next. The restore also brings back the earlier source.
        cairo_save(t.cr);
        // Maps source coordinate 599 to 1199, a factor of about 2.0017. It must come before the
        // source is set, because cairo fixes the pattern to the transformation in force at that
        // moment.
        cairo_scale(t.cr, 1199.0 / 599.0, 1159.0 / 579.0);
        cairo_set_source_surface(t.cr, s, 0, 0);
        // The filter belongs to the pattern that cairo_set_source_surface has just created, so it
        // has to be set again after each such call.
        cairo_pattern_set_filter(cairo_get_source(t.cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(t.cr);
        cairo_restore(t.cr);
        cairo_surface_flush(t.surface);
    }
    cairo_surface_destroy(s);
    state.SetItemsProcessed(state.iterations() * 1200 * 1160);
}

BENCHMARK(BM_CairoLineF)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// The product gives six runs: range(0) is the radius and range(1) the operator.
BENCHMARK(BM_CairoRound<0>)->ArgsProduct({{10, 100, 1000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoRound<1>)->ArgsProduct({{10, 100, 1000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoRound<2>)->ArgsProduct({{10, 100, 1000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoFillPolygon)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoStretchBlt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
