// Shapes and blits far larger than their target: each costs what it touches inside the clip, on
// the software path and on the system calls, and draws inside the clip exactly what the same
// shape drawn without a clip draws there. The time and memory bounds guard against runaway cost
// only and are generous (1 s and 64 MB where the cost once was 1.7 s to 106 s and 395 MB), so
// a loaded machine meets them.

#include <sys/resource.h>

#include <chrono>
#include <climits>
#include <functional>

#include <gtest/gtest.h>

#include "core/ZArray.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "raster_test_support.h"

using namespace rastertest;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The peak resident size so far in MB (each test runs in a process of its own).
double PeakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, so 65536 becomes 64.0. It is a high-water mark that
    // freeing memory does not lower, so callers subtract two readings to get the growth past the
    // earlier peak.
    return double(usage.ru_maxrss) / 1024.0;
}

// Make with the storage kind left open. The clip comparison below repeats this fill colour as its
// expected untouched pixel, so the two must change together.
void Paper(ZBitmap& b, int w, int h, bool system) {
    b.SetSize(w, h, system);
    b.ResetClipRect();
    b.Fill(Rgba(10, 20, 30, 255));
}

ZArray<ZPoint> Points(std::initializer_list<ZPoint> list) {
    ZArray<ZPoint> points;
    for (ZPoint p : list)
        points.Add(p);
    return points;
}

using Draw = std::function<void(ZDrawerToZBitmap&)>;

struct Shape {
    const char* name;
    Draw draw;
};

const ZColor Ink = Rgba(200, 40, 90, 255);
// At alpha 128 a pixel blended twice ends nearer the ink than one blended once, so a clipped shape
// that draws a pixel twice no longer matches the whole one.
const ZColor HalfInk = Rgba(200, 40, 90, 128);

// Shapes that reach well outside a 64 x 48 target, each with a part inside it.
std::vector<Shape> Shapes() {
    return {
        {"FillRoundRectangle",
         [](ZDrawerToZBitmap& d) {
             d.FillRoundRectangle({-40, -30, 90, 70}, 35, HalfInk, ZColorOp::Alphablend);
         }},
        {"RoundRectangle",
         [](ZDrawerToZBitmap& d) {
             d.RoundRectangle({-40, -30, 90, 70}, 35, HalfInk, ZColorOp::Alphablend);
         }},
        {"Circle", [](ZDrawerToZBitmap& d) { d.Circle(20, 30, 41, HalfInk, ZColorOp::Alphablend); }},
        {"FillCircle", [](ZDrawerToZBitmap& d) { d.FillCircle(50, 10, 37, HalfInk, ZColorOp::Alphablend); }},
        {"FillPolygon",
         [](ZDrawerToZBitmap& d) {
             // The first vertex lies 300 rows above the target, so the edges must enter row 0
             // part-way along: the one to (60, 40) at x = 5 + 55 * 300 / 340, about 53, and the
             // one to (30, 25) at about 28.
             d.FillPolygon(Points({{5, -300}, {60, 40}, {-20, 30}, {30, 25}}), HalfInk, ZColorOp::Alphablend);
         }},
        {"FillRectangleGradient",
         [](ZDrawerToZBitmap& d) {
             // The colours must follow the position in the whole rectangle, where column 0 is 100
             // of 250 steps across and row 0 is 70 of 160 down. A gradient restarted at the clip
             // edge would differ.
             d.FillRectangleGradient({-100, -70, 150, 90}, Ink, Rgba(0, 200, 0, 255), 2,
                                     ZColorOp::Alphablend);
             d.FillRectangleGradient({-100, -70, 150, 90}, HalfInk, Rgba(0, 200, 0, 60), 1,
                                     ZColorOp::Alphablend);
         }},
    };
}

TEST(RasterLimits, ClippedShapesDrawInsideTheClipWhatTheWholeShapeDrawsThere) {
    // An inner rectangle, a single row, a single column at the right edge, and a clip reaching
    // past the bitmap, of which only columns 0 to 3 exist.
    const ZRect clips[] = {{10, 8, 40, 30}, {0, 0, 63, 0}, {63, 20, 63, 47}, {-5, -5, 3, 100}};
    for (const Shape& shape : Shapes())
        for (const ZRect& clip : clips) {
            ZBitmap whole, clipped;
            Paper(whole, 64, 48, false);
            Paper(clipped, 64, 48, false);
            ZDrawerToZBitmap a(&whole), b(&clipped);
            shape.draw(a);
            b.SetClipRect(clip);
            shape.draw(b);
            // Mismatches are counted so that a bad shape gives one failure per clip instead of up
            // to 64 * 48 = 3072.
            int wrong = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    const bool inside =
                        x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
                    const ZColor want = inside ? Px(whole, x, y) : Rgba(10, 20, 30, 255);
                    wrong += !(Px(clipped, x, y) == want);
                }
            EXPECT_EQ(wrong, 0) << shape.name << " clip " << clip.left << "," << clip.top;
        }
}

TEST(RasterLimits, HugeShapesCostTheClippedAreaOnBothPaths) {
    // Each coordinate fits in 32 bits, but the distance from -far to far is 4000000000 and does
    // not, so widths and edge differences need a wider type.
    const int32_t far = 2000000000;
    const std::vector<Shape> huge = {
        {"FillRoundRectangle radius 1e7",
         [](ZDrawerToZBitmap& d) {
             d.FillRoundRectangle({0, 0, 19, 19}, 10000000, Ink, ZColorOp::Alphablend);
         }},
        {"FillRoundRectangle INT_MAX",
         [&](ZDrawerToZBitmap& d) {
             d.FillRoundRectangle({-far, -far, far, far}, INT_MAX, HalfInk, ZColorOp::Alphablend);
             d.FillRoundRectangle({-far, -far, far, far}, INT_MAX, Ink, ZColorOp::Alphablend);
             d.RoundRectangle({-far, -far, far, far}, INT_MAX, Ink, ZColorOp::Alphablend);
             d.RoundRectangle({-far, 5, far, 15}, 1000000, HalfInk, ZColorOp::Alphablend);
         }},
        {"FillPolygon y -2e9",
         [&](ZDrawerToZBitmap& d) {
             // The edges cover about two billion rows before they reach row 0, so stepping down
             // them row by row would break the time bound.
             d.FillPolygon(Points({{10, -far}, {30, 15}, {0, 19}}), Ink, ZColorOp::Alphablend);
             d.FillPolygon(Points({{10, -far}, {30, 15}, {0, 19}}), HalfInk, ZColorOp::Alphablend);
             d.FillPolygon(Points({{-far, -far}, {far, -far}, {far, far}, {-far, far}}), HalfInk,
                           ZColorOp::Alphablend);
         }},
        {"Circle radius 1e8",
         [](ZDrawerToZBitmap& d) {
             // The centre lies one radius below row 10, so the circle's top crosses the target as
             // an almost straight row. The third circle does the same sideways: -1000000000 +
             // 1000000010 puts its rightmost point at column 10.
             d.Circle(10, 100000010, 100000000, Ink, ZColorOp::Alphablend);
             d.Circle(10, 100000010, 100000000, HalfInk, ZColorOp::Alphablend);
             d.Circle(-1000000000, 10, 1000000010, HalfInk, ZColorOp::Alphablend);
         }},
        {"FillCircle radius 1e4 and 1e9",
         [](ZDrawerToZBitmap& d) {
             d.FillCircle(10, 10, 10000, Ink, ZColorOp::Alphablend);
             d.FillCircle(10, 10, 1000000000, Ink, ZColorOp::Alphablend);
             d.FillCircle(10, 10, 1000000000, HalfInk, ZColorOp::Alphablend);
         }},
        {"Gradient",
         [&](ZDrawerToZBitmap& d) {
             d.FillRectangleGradient({-far, -far, far, far}, Ink, HalfInk, 2, ZColorOp::Alphablend);
             d.FillRectangleGradient({-far, -far, far, far}, Ink, HalfInk, 1, ZColorOp::Alphablend);
         }},
    };
    for (const Shape& shape : huge)
        for (bool system : {false, true}) {
            ZBitmap target;
            Paper(target, 20, 20, system);
            ZDrawerToZBitmap drawer(&target, system);
            // The baseline is read once the target and drawer exist, so their own memory is not
            // charged to the shape.
            const double peak = PeakMB();
            const auto start = Clock::now();
            shape.draw(drawer);
            EXPECT_LT(Since(start), 1.0) << shape.name << (system ? " system" : " software");
            EXPECT_LT(PeakMB() - peak, 64.0) << shape.name;
        }
}

TEST(RasterLimits, BlitsOverHugeDestinationsCostTheClippedArea) {
    ZBitmap tile, source;
    Paper(tile, 4, 4, false);
    // One odd pixel makes the tile uneven. It repeats every four columns and rows, so a tile grid
    // shifted by one to three pixels shows up in the comparison at the end of this test.
    Px(tile, 1, 2) = Rgba(255, 255, 255, 200);
    Paper(source, 16, 8, false);
    for (bool system : {false, true}) {
        ZBitmap target;
        Paper(target, 40, 30, system);
        ZDrawerToZBitmap drawer(&target, system);
        const double peak = PeakMB();
        const auto start = Clock::now();
        // The destination holds 100000 * 100000 = 10^10 pixels, of which the target shows 40 * 30
        // = 1200.
        drawer.PatBlt({-50000, -50000, 49999, 49999}, tile, {0, 0, 3, 3}, 200, ZColorOp::Alphablend);
        drawer.StretchBltH({-50000, -50000, 49999, 49999}, tile, {0, 0, 3, 3}, 200, ZColorOp::Alphablend);
        drawer.StretchBltV({-50000, -50000, 49999, 49999}, tile, {0, 0, 3, 3}, 200, ZColorOp::Alphablend);
        drawer.StretchBlt({-50000000, 0, 50000000, 29}, source, {0, 0, 15, 7}, 200, ZColorOp::Alphablend);
        drawer.StretchBlt({0, 0, 39, 29}, source, {0, 0, 15, 7}, 255, ZColorOp::Copy);
        // Target column 0 maps to source column INT_MAX - 4 + INT_MAX = 4294967290, far past the
        // 16 columns. Wrapped to 32 bits that would be -6, and column 6 would wrongly show source
        // column 0.
        drawer.BitBlt({INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX}, source, INT_MAX - 4, 0, 200,
                      ZColorOp::Alphablend);
        drawer.BitBlt({INT_MAX - 10, 0, INT_MAX, 10}, source, INT_MIN, INT_MIN, 200, ZColorOp::Alphablend);
        EXPECT_LT(Since(start), 1.0) << (system ? "system" : "software");
        EXPECT_LT(PeakMB() - peak, 64.0) << (system ? "system" : "software");
    }

    // A tiled destination cut by the clip keeps its tiles where the whole one puts them.
    for (bool system : {false, true}) {
        ZBitmap whole, clipped;
        Paper(whole, 40, 30, system);
        Paper(clipped, 40, 30, system);
        ZDrawerToZBitmap a(&whole, system), b(&clipped, system);
        b.SetClipRect({7, 5, 30, 21});
        for (ZDrawerToZBitmap* d : {&a, &b})
            d->PatBlt({-3, -2, 39, 29}, tile, {0, 0, 3, 3}, 200, ZColorOp::Alphablend);
        // Only pixels inside the clip are compared, since outside it the whole drawing has tiles
        // and the clipped one has bare paper.
        for (int y = 5; y <= 21; ++y)
            for (int x = 7; x <= 30; ++x)
                ASSERT_TRUE(Same(Px(clipped, x, y), Px(whole, x, y)))
                    << x << "," << y << " system " << system;
    }
}

TEST(RasterLimits, ClipBlitNearTheIntRangeCutsWithoutWrapping) {
    ZBitmap dst, src;
    Make(dst, 20, 10, Rgba(0, 0, 0, 255));
    Make(src, 8, 4, Rgba(0, 0, 0, 255));
    struct Case {
        ZRect dest;
        ZPoint pos;
        bool nothing;
        // The expected cut, read only when nothing is false. In the second case the destination
        // and the source both start at INT_MIN, so column x reads source column x and the 8 x 4
        // source limits the result to {0, 0, 7, 3}.
        ZRect want;
        ZPoint wantPos;
    } cases[] = {
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0}, true, {}, {}}, // the source lies far left of the clip
        {{INT_MIN, 0, INT_MAX, 3}, {INT_MIN, 0}, false, {0, 0, 7, 3}, {0, 0}},
        {{-5, 0, INT_MAX, 3}, {INT_MIN, 0}, true, {}, {}},
        {{0, 0, INT_MAX, 3}, {INT_MAX, 0}, true, {}, {}},
        {{INT_MAX - 1, 0, INT_MAX, 3}, {0, 0}, true, {}, {}},
        {{3, 2, 9, 9}, {-INT_MAX, -3}, true, {}, {}},
    };
    for (const Case& c : cases) {
        // ClipBlit cuts the rectangle and the source position in place, so it gets copies and the
        // table keeps the input for the message.
        ZRect d = c.dest;
        ZPoint p = c.pos;
        EXPECT_EQ(dst.ClipBlit(d, src, p), c.nothing) << c.dest.left << "," << c.pos.x;
        if (!c.nothing) {
            EXPECT_EQ(d, c.want);
            EXPECT_EQ(p.x, c.wantPos.x);
            EXPECT_EQ(p.y, c.wantPos.y);
        }
    }
}

} // namespace
