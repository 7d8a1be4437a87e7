// The drawer: what its dispatch costs over the raster member, the system path against the
// software one for fills, circles and rounded rectangles, whole-bitmap alpha blends onto a
// DIB-section target, and a 600 x 580 scene of 300 mixed primitives against the same scene
// drawn straight through the raster members and, when cairo is there, drawn by cairo.
// Items per second are pixels where a benchmark says so.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZArray.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "raster_bench_support.h"

#ifdef VANDREL_BENCH_CAIRO
#include <cairo.h>
#endif

namespace {

constexpr int kW = 600, kH = 580;

// Fills the target with an opaque pattern, so blends start from varied colours. The casts wrap at
// 256: column 300 gets red 44. The clip rectangle is reset after the size is set, so that drawing
// can reach the whole bitmap.
void PaintTarget(ZBitmap& b, bool system) {
    b.SetSize(kW, kH, system);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            b.GetRow(y)[x] = ZColor(uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255);
    b.ResetClipRect();
}

// The rectangle includes both edges, so {x, 7, x, 7} is a single pixel. With so little to fill,
// nearly all the time is the way to the fill. The mask keeps x within 0 to 255, inside the
// 600-pixel row.
void BM_FillRectangle1x1_Drawer(benchmark::State& state) {
    ZBitmap target;
    PaintTarget(target, false);
    ZDrawerToZBitmap drawer(&target);
    ZDrawer& d = drawer;
    int i = 0;
    for (auto _ : state) {
        const int x = i++ & 255;
        d.FillRectangle({x, 7, x, 7}, rasterbench::kInk, ZColorOp::Alphablend);
    }
    benchmark::DoNotOptimize(target.GetPixels());
}
BENCHMARK(BM_FillRectangle1x1_Drawer);

// Touches the same pixels as the drawer version with the same blend, so the difference between the
// two times is the cost of the drawer's dispatch.
void BM_FillRectangle1x1_Member(benchmark::State& state) {
    ZBitmap target;
    PaintTarget(target, false);
    int i = 0;
    for (auto _ : state) {
        const int x = i++ & 255;
        target.FillRectangle<ZColorOp::Alphablend>(x, 7, x, 7,
                                                   ZPixelOp<ZColorOp::Alphablend>(rasterbench::kInk));
    }
    benchmark::DoNotOptimize(target.GetPixels());
}
BENCHMARK(BM_FillRectangle1x1_Member);

// Arguments: radius, target (1: DIB target with useGDI, as the back buffer's drawer has it, opaque
// colour; 0: plain target).
void BM_FillCircle(benchmark::State& state) {
    // useGDI is on for both targets; the second argument changes just the kind of bitmap, and with
    // it whether the system path is open.
    const int r = int(state.range(0));
    ZBitmap target;
    PaintTarget(target, state.range(1) != 0);
    ZDrawerToZBitmap drawer(&target, true);
    for (auto _ : state)
        drawer.FillCircle(300, 290, r, ZColor(200, 120, 40, 255), ZColorOp::Alphablend);
    // Pixels are estimated as the area of the circle and cut to a whole number: radius 10 counts
    // 314, radius 100 counts 31415.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(3.14159 * r * r));
}
BENCHMARK(BM_FillCircle)->ArgsProduct({{10, 100}, {0, 1}});

void BM_FillRoundRectangle(benchmark::State& state) {
    // The shape is 4 r + 1 by 3 r + 1 pixels, because both edges are included: 401 x 301 at radius
    // 100. The item count takes the full rectangle and ignores the pixels cut off at the corners.
    const int r = int(state.range(0));
    ZBitmap target;
    PaintTarget(target, state.range(1) != 0);
    ZDrawerToZBitmap drawer(&target, true);
    for (auto _ : state)
        drawer.FillRoundRectangle({50, 40, 50 + 4 * r, 40 + 3 * r}, r, ZColor(200, 120, 40, 255),
                                  ZColorOp::Alphablend);
    state.SetItemsProcessed(int64_t(state.iterations()) * (4 * r + 1) * (3 * r + 1));
}
BENCHMARK(BM_FillRoundRectangle)->ArgsProduct({{10, 100}, {0, 1}});

// Every primitive that can take the system path, at editor sizes on a 600 x 580 DIB target
// with an opaque colour: argument 0 the primitive (the names below), argument 1 the path (0:
// software forced, 1: the system path forced wherever it is allowed). The figures decide the
// drawer's choice per primitive (ZDrawerToZBitmap.cpp).
enum PrimitiveKind {
    Outline,         // Rectangle 400 x 300
    RoundOutline,    // RoundRectangle 400 x 300, radius 12
    RoundFill,       // FillRoundRectangle 400 x 300, radius 12
    RoundFillLarge,  // FillRoundRectangle 600 x 580, radius 40
    CircleOutline,   // Circle radius 100
    CircleFill,      // FillCircle radius 100
    CircleFillSmall, // FillCircle radius 8
    Polyline,        // PolyLine of 64 points
    PolygonFill,     // FillPolygon of 64 points
    PatBltTiles,     // PatBlt of 16 x 16 tiles over 600 x 580, alpha blended
    BitBltBlend,     // BitBlt 300 x 200, alpha blended
    StretchCopy,     // StretchBlt 150 x 100 to 600 x 580, copied
    StretchBlend,    // StretchBlt 150 x 100 to 600 x 580, alpha blended
    StretchRows,     // StretchBltH of a 600 x 8 band over 600 x 580, alpha blended
    StretchColumns,  // StretchBltV of an 8 x 580 band over 600 x 580, alpha blended
    // Stays last: the registration below runs from 0 to PrimitiveCount - 1, so a kind added before
    // it is picked up without touching the range.
    PrimitiveCount
};
// Indexed by PrimitiveKind, so a new kind needs its name at the same position here; a missing one
// would make the label read past the 15 entries.
const char* const PrimitiveNames[] = {
    "Rectangle",  "RoundRectangle", "FillRoundRectangle", "FillRoundRectangle600", "Circle",
    "FillCircle", "FillCircle8",    "PolyLine",           "FillPolygon",           "PatBlt",
    "BitBlt",     "StretchBltCopy", "StretchBlt",         "StretchBltH",           "StretchBltV"};

void BM_Primitive(benchmark::State& state) {
    const int kind = int(state.range(0));
    const bool system = state.range(1) != 0;
    state.SetLabel(std::string(PrimitiveNames[kind]) + (system ? " system" : " software"));
    // The target and the three sources are all made as system bitmaps, so a source does not keep a
    // blit off the system path. band is full size because its top 8 rows serve the row stretch and
    // its left 8 columns the column stretch.
    ZBitmap target, tile, picture, band;
    PaintTarget(target, true);
    tile.SetSize(16, 16, true);
    picture.SetSize(300, 200, true);
    band.SetSize(600, 580, true);
    // Or-ing 96 into alpha keeps it between 96 and 255 even where x + y wraps, so every source
    // pixel contributes to a blend and none is fully transparent.
    for (ZBitmap* b : {&tile, &picture, &band})
        for (int y = 0; y < b->GetHeight(); ++y)
            for (int x = 0; x < b->GetWidth(); ++x)
                b->GetRow(y)[x] =
                    ZColor(uint8_t(x * 5), uint8_t(y * 3), uint8_t(x ^ y), uint8_t((x + y) | 96));
    ZArray<ZPoint> points;
    // The radius alternates between 120 and 250, which makes a star with 32 tips: the first point
    // is (420, 290), the second (548, 314). The largest radius keeps it inside the target, so
    // clipping does not enter the figures.
    for (int i = 0; i < 64; ++i) {
        const double a = 6.283185307 * i / 64, r = i % 2 ? 250 : 120;
        points.Add(ZPoint{300 + int(r * std::cos(a)), 290 + int(r * std::sin(a))});
    }
    // Exactly one of the two switches is on in each run. They are static and set before the
    // drawing starts, so they steer the drawer made next as well as any other in the process.
    ZDrawerToZBitmap::ForceSoftware(!system);
    ZDrawerToZBitmap::ForceSystemWhereAllowed(system);
    ZDrawerToZBitmap drawer(&target, true);
    const ZColor ink(200, 120, 40, 255);
    const ZColorOp blend = ZColorOp::Alphablend;
    for (auto _ : state) {
        switch (kind) {
        case Outline:
            // Edges are inclusive: 100 to 499 is 400 pixels, and 100 to 399 is 300.
            drawer.Rectangle({100, 100, 499, 399}, ink, blend);
            break;
        case RoundOutline:
            drawer.RoundRectangle({100, 100, 499, 399}, 12, ink, blend);
            break;
        case RoundFill:
            drawer.FillRoundRectangle({100, 100, 499, 399}, 12, ink, blend);
            break;
        case RoundFillLarge:
            drawer.FillRoundRectangle({0, 0, kW - 1, kH - 1}, 40, ink, blend);
            break;
        case CircleOutline:
            drawer.Circle(300, 290, 100, ink, blend);
            break;
        case CircleFill:
            drawer.FillCircle(300, 290, 100, ink, blend);
            break;
        case CircleFillSmall:
            drawer.FillCircle(300, 290, 8, ink, blend);
            break;
        case Polyline:
            drawer.PolyLine(points, ink, blend);
            break;
        case PolygonFill:
            drawer.FillPolygon(points, ink, blend);
            break;
        case PatBltTiles:
            drawer.PatBlt({0, 0, kW - 1, kH - 1}, tile, {0, 0, 15, 15}, 255, blend);
            break;
        case BitBltBlend:
            drawer.BitBlt({100, 100, 399, 299}, picture, 0, 0, 255, blend);
            break;
        case StretchCopy:
            // Same source and target rectangles as the blended stretch that follows, so the two
            // differ by the pixel operation alone.
            drawer.StretchBlt({0, 0, kW - 1, kH - 1}, picture, {0, 0, 149, 99}, 255, ZColorOp::Copy);
            break;
        case StretchBlend:
            drawer.StretchBlt({0, 0, kW - 1, kH - 1}, picture, {0, 0, 149, 99}, 255, blend);
            break;
        case StretchRows:
            // Source and target are both 600 wide here and both 580 high in the next case, so just
            // one axis changes size in each.
            drawer.StretchBltH({0, 0, kW - 1, kH - 1}, band, {0, 0, kW - 1, 7}, 255, blend);
            break;
        case StretchColumns:
            drawer.StretchBltV({0, 0, kW - 1, kH - 1}, band, {0, 0, 7, kH - 1}, 255, blend);
            break;
        default:
            break;
        }
        benchmark::ClobberMemory();
    }
    // Both switches go back to false, or the benchmarks that run later in this process would
    // inherit the forced path.
    ZDrawerToZBitmap::ForceSoftware(false);
    ZDrawerToZBitmap::ForceSystemWhereAllowed(false);
}
BENCHMARK(BM_Primitive)
    ->ArgsProduct({benchmark::CreateDenseRange(0, PrimitiveCount - 1, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A 600 x 580 source with varying alpha blended onto a DIB target: through the drawer (the
// system's AlphaBlend from the cached premultiplied copy), and through the software member.
void Source(ZBitmap& s) {
    // This is a plain bitmap, not a system one. Its alpha is never below 64, because that bit is
    // always set, and it changes from pixel to pixel, so the blend cannot be replaced by one
    // constant opacity.
    s.SetSize(kW, kH, false);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            s.GetRow(y)[x] = ZColor(uint8_t(x * 3), uint8_t(y), uint8_t(x + y), uint8_t((x ^ y) | 64));
}

void BM_BitBltAlphablend_Drawer(benchmark::State& state) {
    ZBitmap target, source;
    PaintTarget(target, true);
    Source(source);
    // The source is not written during the loop, so a premultiplied copy made in the first pass
    // stays valid for the later ones.
    ZDrawerToZBitmap drawer(&target, true);
    for (auto _ : state)
        drawer.BitBlt({0, 0, kW - 1, kH - 1}, source, 0, 0, 255, ZColorOp::Alphablend);
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_BitBltAlphablend_Drawer)->Unit(benchmark::kMicrosecond);

void BM_BitBltAlphablend_Member(benchmark::State& state) {
    ZBitmap target, source;
    PaintTarget(target, true);
    Source(source);
    // The colour given to the operation matters for its alpha, which serves as the opacity of the
    // whole blit: 255 here matches the 255 passed to the drawer above.
    for (auto _ : state)
        target.BitBlt<ZColorOp::Alphablend>({0, 0, kW - 1, kH - 1}, source, 0, 0,
                                            ZPixelOp<ZColorOp::Alphablend>(ZColor(0, 0, 0, 255)));
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_BitBltAlphablend_Member)->Unit(benchmark::kMicrosecond);

// The scene: 300 primitives from a fixed sequence, 30 each of ten kinds.
struct Item {
    // r is the one size of an item: each kind derives its width, height, corner radius or end
    // points from it. The blits use no part of c but its alpha.
    int kind, x, y, r;
    ZColor c;
};

// A fixed seed gives every scene benchmark the same list, which makes their times comparable.
// Unsigned arithmetic wraps by definition, and the shift by 8 drops the low bits, the least random
// ones in such a generator.
std::vector<Item> SceneItems() {
    std::vector<Item> items;
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // x stays below 540, y below 520 and r between 4 and 43, so some shapes run over the right or
    // bottom edge and are clipped: a line from x = 539 with r = 43 ends at 668. Every third item
    // is opaque, which gives each kind 10 opaque ones out of 30.
    for (int i = 0; i < 300; ++i)
        items.push_back(Item{i % 10, int(next(540)), int(next(520)), 4 + int(next(40)),
                             ZColor(uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256)),
                                    uint8_t(i % 3 == 0 ? 255 : 96 + next(160)))});
    return items;
}

// The kind numbers are a contract with the two other renderings of the scene: a case changed here
// has to change in them too, or the times no longer describe the same picture.
void SceneThroughDrawer(ZDrawer& d, ZBitmap& sprite, const std::vector<Item>& items) {
    const ZColorOp op = ZColorOp::Alphablend;
    for (const Item& it : items) {
        // For an item at (100, 50) with r = 20 this is {100, 50, 140, 78}, 41 x 29 pixels with
        // both edges included.
        const ZRect r{it.x, it.y, it.x + 2 * it.r, it.y + it.r + 8};
        switch (it.kind) {
        case 0:
            d.FillRectangle(r, it.c, op);
            break;
        case 1:
            d.Rectangle(r, it.c, op);
            break;
        case 2:
            d.FillCircle(it.x + it.r, it.y + it.r, it.r, it.c, op);
            break;
        case 3:
            d.Circle(it.x + it.r, it.y + it.r, it.r, it.c, op);
            break;
        case 4:
            // Integer division gives corner radii from 1 to 14, and twice that is always less than
            // the height of r + 9 pixels, so the corners never meet.
            d.FillRoundRectangle(r, it.r / 3, it.c, op);
            break;
        case 5:
            d.RoundRectangle(r, it.r / 3, it.c, op);
            break;
        case 6:
            // MoveTo sets the start and LineTo draws from there, so the pair must stay together;
            // the raster member takes both ends in one call.
            d.MoveTo({it.x, it.y});
            d.LineTo({it.x + 3 * it.r, it.y + it.r}, it.c, op);
            break;
        case 7: {
            // The point list is built anew for each triangle, here and in the version through the
            // members, so its allocation weighs on both alike.
            ZArray<ZPoint> p;
            p.Add({it.x, it.y});
            p.Add({it.x + 2 * it.r, it.y + it.r / 2});
            p.Add({it.x + it.r / 2, it.y + 2 * it.r});
            d.FillPolygon(p, it.c, op);
            break;
        }
        case 8:
            d.BitBlt({it.x, it.y, it.x + 31, it.y + 31}, sprite, 0, 0, it.c.a, op);
            break;
        default:
            d.StretchBlt(r, sprite, {0, 0, 31, 31}, it.c.a, op);
            break;
        }
    }
}

void SceneThroughMembers(ZBitmap& b, ZBitmap& sprite, const std::vector<Item>& items) {
    using Op = ZPixelOp<ZColorOp::Alphablend>;
    // The operation is a template argument here and is fixed at compile time, whereas the drawer
    // receives it as a value with each call. That choice is part of what the comparison measures.
    constexpr ZColorOp A = ZColorOp::Alphablend;
    for (const Item& it : items) {
        const ZRect r{it.x, it.y, it.x + 2 * it.r, it.y + it.r + 8};
        switch (it.kind) {
        case 0:
            b.FillRectangle<A>(r.left, r.top, r.right, r.bottom, Op(it.c));
            break;
        case 1:
            b.FrameRectangle<A>(r, Op(it.c));
            break;
        case 2:
            b.FillCircle<A>({it.x + it.r, it.y + it.r}, it.r, Op(it.c));
            break;
        case 3:
            b.Circle<A>({it.x + it.r, it.y + it.r}, it.r, Op(it.c));
            break;
        case 4:
            b.FillRoundRectangle<A>(r, it.r / 3, Op(it.c));
            break;
        case 5:
            b.RoundRectangle<A>(r, it.r / 3, Op(it.c));
            break;
        case 6:
            b.Line<A>(it.x, it.y, it.x + 3 * it.r, it.y + it.r, Op(it.c));
            break;
        case 7: {
            ZArray<ZPoint> p;
            p.Add({it.x, it.y});
            p.Add({it.x + 2 * it.r, it.y + it.r / 2});
            p.Add({it.x + it.r / 2, it.y + 2 * it.r});
            b.FillPolygon<A>(p, Op(it.c));
            break;
        }
        case 8:
            // The black is a carrier: the item's alpha is the opacity of the blit, as in the
            // drawer call for this kind.
            b.BitBlt<A>({it.x, it.y, it.x + 31, it.y + 31}, sprite, 0, 0, Op(ZColor(0, 0, 0, it.c.a)));
            break;
        default:
            b.StretchBlt<A>(r, sprite, 0, 0, 31, 31, Op(ZColor(0, 0, 0, it.c.a)));
            break;
        }
    }
}

void Sprite(ZBitmap& s) {
    // Alpha falls from 255 at the top left to 255 - 4 * 62 = 7 at the bottom right, and the
    // colours reach 8 * 31 = 248, so none of the casts wraps.
    s.SetSize(32, 32, false);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            s.GetRow(y)[x] = ZColor(uint8_t(8 * x), uint8_t(8 * y), 128, uint8_t(255 - 4 * (x + y)));
}

// Argument: 1 for the window drawer's case (DIB target, useGDI), 0 for a plain target.
void BM_Scene_Drawer(benchmark::State& state) {
    ZBitmap target, sprite;
    PaintTarget(target, state.range(0) != 0);
    Sprite(sprite);
    const std::vector<Item> items = SceneItems();
    ZDrawerToZBitmap drawer(&target, true);
    for (auto _ : state)
        SceneThroughDrawer(drawer, sprite, items);
}
BENCHMARK(BM_Scene_Drawer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Scene_Reference(benchmark::State& state) {
    ZBitmap target, sprite;
    PaintTarget(target, false);
    Sprite(sprite);
    const std::vector<Item> items = SceneItems();
    // The target is not repainted between rounds: each pass blends over the result of the last,
    // just as in the scene through the drawer.
    for (auto _ : state)
        SceneThroughMembers(target, sprite, items);
}
BENCHMARK(BM_Scene_Reference)->Unit(benchmark::kMillisecond);

#ifdef VANDREL_BENCH_CAIRO
void BM_Scene_Cairo(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_surface_t* sprite = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    {
        ZBitmap s;
        Sprite(s);
        // Cairo requires a flush before its pixels are touched directly and
        // cairo_surface_mark_dirty afterwards; without the second call it may go on using stale
        // contents.
        cairo_surface_flush(sprite);
        auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(sprite));
        // The stride is in bytes and may include padding, so rows are stepped by stride / 4 pixels
        // and not by the width.
        const int stride = cairo_image_surface_get_stride(sprite) / 4;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const ZColor c = s.GetRow(y)[x];
                const uint32_t a = c.a;
                // ARGB32 holds colours already multiplied by alpha. At x = 31, y = 0 the red is
                // 248 and alpha 131, which stores 248 * 131 / 255 = 127. Rounding down keeps each
                // component at or below its alpha, as the format demands.
                px[y * stride + x] = a << 24 | (c.r * a / 255) << 16 | (c.g * a / 255) << 8 | (c.b * a / 255);
            }
        cairo_surface_mark_dirty(sprite);
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_width(cr, 1.0);
    const std::vector<Item> items = SceneItems();
    // This call takes colours not yet multiplied by alpha, so the components are just scaled to
    // 0..1, unlike in the sprite's pixels.
    auto colour = [&](ZColor c) {
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    };
    // Four quarter arcs run clockwise from the top right corner, and cairo joins each to the one
    // before with a straight edge. The new sub-path keeps the first arc from being joined to an
    // earlier point; closing the path adds the left edge.
    auto rounded = [&](double l, double t, double r, double b, double rad) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, r - rad, t + rad, rad, -M_PI / 2, 0);
        cairo_arc(cr, r - rad, b - rad, rad, 0, M_PI / 2);
        cairo_arc(cr, l + rad, b - rad, rad, M_PI / 2, M_PI);
        cairo_arc(cr, l + rad, t + rad, rad, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    };
    for (auto _ : state) {
        for (const Item& it : items) {
            // Cairo coordinates name the borders between pixels, while ZRect includes its last
            // pixel, hence the extra 1: with x = 100 and r = 20 the shape spans 100 to 141, the
            // same 41 pixels.
            const double l = it.x, t = it.y, r = it.x + 2 * it.r + 1, b = it.y + it.r + 9;
            switch (it.kind) {
            case 0:
                colour(it.c);
                cairo_rectangle(cr, l, t, r - l, b - t);
                cairo_fill(cr);
                break;
            case 1:
                colour(it.c);
                // A line of width 1 is centred on its path, so the path is moved in by half a
                // pixel to cover whole pixels instead of two half-covered rows.
                cairo_rectangle(cr, l + 0.5, t + 0.5, r - l - 1, b - t - 1);
                cairo_stroke(cr);
                break;
            case 2:
                colour(it.c);
                cairo_arc(cr, it.x + it.r + 0.5, it.y + it.r + 0.5, it.r, 0, 2 * M_PI);
                cairo_fill(cr);
                break;
            case 3:
                colour(it.c);
                cairo_arc(cr, it.x + it.r + 0.5, it.y + it.r + 0.5, it.r, 0, 2 * M_PI);
                cairo_stroke(cr);
                break;
            case 4:
                colour(it.c);
                // it.r / 3 is divided as integers before 0.01 is added, so the radius follows the
                // other versions: r = 20 gives 6.01.
                rounded(l, t, r, b, it.r / 3 + 0.01);
                cairo_fill(cr);
                break;
            case 5:
                colour(it.c);
                rounded(l + 0.5, t + 0.5, r - 0.5, b - 0.5, it.r / 3 + 0.01);
                cairo_stroke(cr);
                break;
            case 6:
                colour(it.c);
                cairo_move_to(cr, it.x + 0.5, it.y + 0.5);
                cairo_line_to(cr, it.x + 3 * it.r + 0.5, it.y + it.r + 0.5);
                cairo_stroke(cr);
                break;
            case 7:
                colour(it.c);
                cairo_move_to(cr, it.x, it.y);
                cairo_line_to(cr, it.x + 2 * it.r, it.y + it.r / 2);
                cairo_line_to(cr, it.x + it.r / 2, it.y + 2 * it.r);
                cairo_close_path(cr);
                cairo_fill(cr);
                break;
            case 8:
                // The paint covers the whole surface, but a surface pattern is transparent outside
                // its own extent by default, so just the 32 x 32 pixels at the item's position
                // change.
                cairo_set_source_surface(cr, sprite, it.x, it.y);
                cairo_paint_with_alpha(cr, it.c.a / 255.0);
                break;
            default:
                // Translation comes before scaling so that the position itself is not scaled; for
                // r = 20 the factors are 41 / 32 and 29 / 32. Save and restore keep the transform
                // from reaching the items that follow.
                cairo_save(cr);
                cairo_translate(cr, l, t);
                cairo_scale(cr, (r - l) / 32.0, (b - t) / 32.0);
                cairo_set_source_surface(cr, sprite, 0, 0);
                cairo_paint_with_alpha(cr, it.c.a / 255.0);
                cairo_restore(cr);
                break;
            }
        }
        // Flushing inside the loop makes cairo finish any pending drawing within the round that is
        // being timed.
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(sprite);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_Scene_Cairo)->Unit(benchmark::kMillisecond);
#endif

} // namespace
