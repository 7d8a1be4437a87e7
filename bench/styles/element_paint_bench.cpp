// Painting one textured element over 600 x 580: a picture of the "Silver" style drawn nine-part
// with stretched and with patterned parts, against cairo painting the same picture stretched and
// repeated over the same area (when cairo is there). Counter: Mpixel/s.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"

#ifdef VANDREL_BENCH_CAIRO
#include <cairo.h>
#endif

namespace {

// Measures how fast one picture fills a fixed area, once through the style's element painter and
// once through cairo. The picture is loaded a single time and shared by the benchmarks. Each run
// does its setup first, repeats only the painting inside the timed loop, and then turns the
// iteration count into a pixel rate. The small registered functions just choose stretch or pattern
// and hand over to the common routine of their side.
constexpr int W = 600, H = 580;

void Pixels(benchmark::State& state) {
    // Needs the finished iteration count, so it is called after the timed loop. One iteration
    // covers 600 * 580 = 348000 pixels; 1000 iterations in one second give 348.
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(W) * H * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// The window picture of "Silver" (its normal state's first image).
const ZBitmap& SilverPicture() {
    // Initialised on the first call, which both paint routines make before their loop, so loading
    // stays out of the timing.
    static ZBitmap picture = [] {
        ZTexturedStyle style;
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                          ZStdFileStream::OpenRead);
        style.LoadResources(in);
        style.LoadStyle(nullptr);
        // A copy is needed because the style that holds the image is destroyed when this lambda
        // returns.
        return ZBitmap(style.window.image.states[ZTexturedNormal].images.front()->bitmap);
    }();
    return picture;
}

// An element with only that picture, its parts filled by the given mode.
void MakeElement(ZTexturedElement& e, ZBitmapFill fill) {
    ZTexturedState& s = e.states[ZTexturedNormal];
    s.defined = 1;
    auto image = std::unique_ptr<ZTexturedImage>(new ZTexturedImage{{}, ZBitmap(SilverPicture())});
    image->fill.hCorner = image->fill.vCorner = 6;
    // All three fills get the same mode, so a run does not mix stretched and repeated parts.
    image->fill.fill = image->fill.hFill = image->fill.vFill = fill;
    s.images.push_back(std::move(image));
}

void PaintElement(benchmark::State& state, ZBitmapFill fill) {
    ZTexturedStyle style;
    ZTexturedElement element;
    MakeElement(element, fill);
    ZBitmap target(W, H);
    target.Fill(ZColor(0xFFFFFFFFu));
    ZDrawerToZBitmap drawer(&target);
    for (auto _ : state) {
        // Right and bottom are inclusive: 0 to 599 is 600 pixels.
        style.PaintElement(drawer, element, ZRect{0, 0, W - 1, H - 1}, 1, false);
        benchmark::DoNotOptimize(target.GetRow(0));
    }
    Pixels(state);
}
void BM_PaintElementStretch(benchmark::State& state) {
    PaintElement(state, ZBitmapFill::Stretch);
}
void BM_PaintElementPattern(benchmark::State& state) {
    PaintElement(state, ZBitmapFill::Pattern);
}
BENCHMARK(BM_PaintElementStretch);
BENCHMARK(BM_PaintElementPattern);

#ifdef VANDREL_BENCH_CAIRO
// The same picture blended over the area by cairo, scaled (bilinear) or repeated.
void CairoPaint(benchmark::State& state, bool repeat) {
    const ZBitmap& picture = SilverPicture();
    const int pw = picture.GetWidth(), ph = picture.GetHeight();
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    // Cairo requires a flush before its pixels are touched directly, and the mark_dirty call after
    // the writes.
    cairo_surface_flush(source);
    unsigned char* data = cairo_image_surface_get_data(source);
    const int stride = cairo_image_surface_get_stride(source);
    for (int y = 0; y < ph; ++y) {
        // cairo wants premultiplied pixels.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < pw; ++x) {
            const ZColor c = picture.GetRow(y)[x];
            // Alpha goes into the top byte of the native-endian word. A red of 200 at alpha 128 is
            // stored as 200 * 128 / 255 = 100.
            row[x] = uint32_t(c.a) << 24 | uint32_t(c.r * c.a / 255) << 16 | uint32_t(c.g * c.a / 255) << 8 |
                     uint32_t(c.b * c.a / 255);
        }
    }
    cairo_surface_mark_dirty(source);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    if (repeat) {
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    } else {
        cairo_matrix_t m;
        // A pattern matrix maps target coordinates to picture coordinates, so the scale is picture
        // over target: a picture 60 wide gives 0.1, and x = 600 reads at 60.
        cairo_matrix_init_scale(&m, double(pw) / W, double(ph) / H);
        cairo_pattern_set_matrix(pattern, &m);
        // Filtering at the border then reads repeated edge pixels instead of transparent ones.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    }
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        // The context keeps its operator between rounds, so each round sets SOURCE to overwrite
        // with white and then OVER to blend.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(source);
    Pixels(state);
}
void BM_CairoStretch(benchmark::State& state) {
    CairoPaint(state, false);
}
void BM_CairoPattern(benchmark::State& state) {
    CairoPaint(state, true);
}
BENCHMARK(BM_CairoStretch);
BENCHMARK(BM_CairoPattern);
#endif

} // namespace
