// The drawer's guard: a refused system call ends a primitive quietly, any other exception is
// reported under the primitive's name and the call returns; GDI-path draws leave no DC or
// object behind, also when a call fails half-way; empty and reversed tiles end.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/ZArray.h"
#include "core/ZException.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZSysBitmap.h"
#include "platform/win32/GdiLog.h"
#include "platform/win32/WindowEmulation.h"
#include "raster_test_support.h"
#include "tests/io/StreamTestSupport.h"

using rastertest::Differing;
using rastertest::Px;
using rastertest::Rgba;

// What reaches the report hook (the link wraps it for this test).
static std::vector<std::string> Reports;
// The asm labels tie these declarations to the linker's --wrap option: calls to the wrapped symbol
// land in __wrap_ plus its name, and __real_ plus its name reaches the wrapped function. Both
// strings hold the mangled name of ZReportSystemException(const ZString&), so a change of its name
// or parameters must be carried into them by hand.
void WrappedReport(const ZString& where) __asm__("__wrap__Z22ZReportSystemExceptionRK7ZString");
void RealReport(const ZString& where) __asm__("__real__Z22ZReportSystemExceptionRK7ZString");
// Stores the finished text as UTF-8, so a test can compare whole strings, then passes the call on
// so that the real reporting still runs.
void WrappedReport(const ZString& where) {
    Reports.push_back(streamtest::Utf8(ZSystemExceptionText(where)));
    RealReport(where);
}

namespace {

// These tests are about the system path: every primitive takes it wherever it is allowed, the
// drawer's measured choice aside.
struct SystemPathEverywhere : ::testing::Environment {
    // The switch is static and so shared by the whole test program; googletest runs SetUp before
    // the first test and TearDown after the last.
    void SetUp() override { ZDrawerToZBitmap::ForceSystemWhereAllowed(true); }
    void TearDown() override { ZDrawerToZBitmap::ForceSystemWhereAllowed(false); }
};
::testing::Environment* const SystemPath = ::testing::AddGlobalTestEnvironment(new SystemPathEverywhere);

// Paints a gradient in which no two pixels are alike: red reaches 6 * 39 = 234 and green 8 * 29 =
// 232, so neither wraps and a moved or changed pixel shows up in a comparison. The flag picks a
// DIB section or a plain bitmap, with the same picture in both.
void Scene(ZBitmap& b, bool system) {
    b.SetSize(40, 30, system);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            Px(b, x, y) = Rgba(6 * x, 8 * y, 100, 255);
    b.ResetClipRect();
}

// Alpha runs from 128 to 128 + 16 * 7 = 240, so no pixel is opaque or fully transparent and a
// blend has to mix source and target.
void Source(ZBitmap& s) {
    s.SetSize(8, 8, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            Px(s, x, y) = Rgba(30 * x, 255 - 30 * y, 60, 128 + 16 * x);
}

ZArray<ZPoint> Triangle() {
    ZArray<ZPoint> points;
    points.Add({2, 2});
    points.Add({30, 5});
    points.Add({8, 25});
    return points;
}

// Full name of the primitive that shall throw, or null for none. It is a borrowed pointer: the
// string behind it must live until this is set back to null.
const char* gThrowIn = nullptr;
// Compares the text, not the pointers, since the name passed in and the one wanted live in
// different buffers. The exception is a std::runtime_error, so it stands for the unexpected kind
// and not for a refused system call.
void ThrowingProbe(const char* name) {
    if (gThrowIn && std::string(name) == gThrowIn) throw std::runtime_error("broken");
}

} // namespace

TEST(DrawerGuard, ARefusedSystemCallEndsThePrimitiveQuietly) {
    ZBitmap target, before, source;
    Scene(target, true);
    Scene(before, false);
    Source(source);
    // Taken before the drawer exists, so a DC that the drawer itself kept would be noticed as
    // well.
    const int32_t dcs = Win32GetDCCount();
    Reports.clear();
    ZDrawerToZBitmap drawer(&target, true);
    // The source rectangle reaches beyond the 8 x 8 source: the system's AlphaBlend refuses it.
    drawer.BitBlt({0, 0, 11, 11}, source, 2, 2, 255, ZColorOp::Alphablend);
    // The reference is a plain bitmap and the target a DIB section, but Scene gives both the same
    // pixels; zero differences means the refused blit left the target untouched.
    EXPECT_EQ(Differing(target, before), 0);
    EXPECT_TRUE(Reports.empty());
    EXPECT_EQ(Win32GetDCCount(), dcs);
}

TEST(DrawerGuard, OtherExceptionsAreReportedUnderThePrimitivesNameAndTheCallReturns) {
    ZBitmap target, source;
    Scene(target, true);
    Source(source);
    ZDrawerToZBitmap drawer(&target, true);
    const ZArray<ZPoint> points = Triangle();
    const ZColor c = Rgba(10, 200, 30, 255);
    const ZColorOp op = ZColorOp::Alphablend;
    // Each entry pairs the name a guard reports with one call of that primitive. The arguments are
    // ordinary ones, so the probe is what makes the call throw. The lambdas capture by reference
    // and must not outlive the locals above.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"BitBlt",
         [&] {
             drawer.BitBlt({0, 0, 7, 7}, source, 0, 0, 255, op);
         }},
        {"PatBlt",
         [&] {
             drawer.PatBlt({0, 0, 20, 20}, source, {0, 0, 7, 7}, 255, op);
         }},
        {"StretchBlt",
         [&] {
             drawer.StretchBlt({0, 0, 20, 20}, source, {0, 0, 7, 7}, 255, op);
         }},
        {"StretchBltH",
         [&] {
             drawer.StretchBltH({0, 0, 20, 20}, source, {0, 0, 7, 7}, 255, op);
         }},
        {"StretchBltV",
         [&] {
             drawer.StretchBltV({0, 0, 20, 20}, source, {0, 0, 7, 7}, 255, op);
         }},
        {"Rectangle",
         [&] {
             drawer.Rectangle({1, 1, 20, 20}, c, op);
         }},
        {"RoundRectangle",
         [&] {
             drawer.RoundRectangle({1, 1, 20, 20}, 4, c, op);
         }},
        {"FillRoundRectangle",
         [&] {
             drawer.FillRoundRectangle({1, 1, 20, 20}, 4, c, op);
         }},
        {"Circle", [&] { drawer.Circle(15, 15, 6, c, op); }},
        {"FillCircle", [&] { drawer.FillCircle(15, 15, 6, c, op); }},
        {"PolyLine", [&] { drawer.PolyLine(points, c, op); }},
        {"FillPolygon", [&] { drawer.FillPolygon(points, c, op); }},
        {"FillRectangleGradient",
         [&] {
             drawer.FillRectangleGradient({1, 1, 20, 20}, c, c, 1, op);
         }},
        {"CreateBitmap", [&] { ZDrawerToZBitmap::CreateBitmap(source, 9, 9); }},
        {"UpdateBitmap", [&] { ZDrawerToZBitmap::UpdateBitmap(source); }},
        {"PrepareBitmap", [&] { EXPECT_FALSE(ZDrawerToZBitmap::PrepareBitmap(source)); }},
    };
    // The probe is static state: it is taken out again after the loop, or later tests would still
    // run through it.
    ZDrawerToZBitmap::SetGuardProbe(ThrowingProbe);
    // The counts are compared once after the loop, so a DC or object lost in one of the calls
    // shows in the total.
    const int32_t dcs = Win32GetDCCount(), objects = Win32GetGdiObjectCount();
    for (const auto& [name, call] : calls) {
        Reports.clear();
        gThrowIn = nullptr;
        const std::string full = std::string("ZDrawerToZBitmap::") + name;
        // Points into full, which dies at the end of this pass; the pointer is therefore set back
        // to null before the closing brace.
        gThrowIn = full.c_str();
        EXPECT_NO_THROW(call()) << name;
        // Comparing the whole vector asks for exactly one report: none at all fails, and so does a
        // second one from a nested guard.
        EXPECT_EQ(Reports, std::vector<std::string>{"SYSTEM EXCEPTION! " + full}) << name;
        gThrowIn = nullptr;
    }
    ZDrawerToZBitmap::SetGuardProbe(nullptr);
    EXPECT_EQ(Win32GetDCCount(), dcs);
    EXPECT_EQ(Win32GetGdiObjectCount(), objects);
}

// A thousand draws are a hundred rounds of the ten cases, so even a leak in a single case would
// raise the counts by a hundred.
TEST(DrawerGuard, AThousandSystemPathDrawsLeaveNoDCOrObjectBehind) {
    ZBitmap target, source, sourceDIB;
    Scene(target, true);
    Source(source);
    Scene(sourceDIB, true);
    ZDrawerToZBitmap drawer(&target, true);
    ZDrawerToZBitmap::PrepareBitmap(source); // its premultiplied copy lives on with it
    target.SetClipRect({3, 3, 35, 25});      // every DC gets a clip region too
    const ZArray<ZPoint> points = Triangle();
    // The baseline follows PrepareBitmap and SetClipRect, so whatever these keep alive is already
    // counted and is not mistaken for a leak.
    const int32_t dcs = Win32GetDCCount(), objects = Win32GetGdiObjectCount();
    Win32GdiLogStart();
    for (int i = 0; i < 1000; ++i) {
        // The colour changes with each draw, so pens and brushes are asked for in changing
        // colours. For i = 300 it is (44, 211, 52), as 7 * i is multiplied before the mask is
        // applied.
        const ZColor c = Rgba(i & 255, 255 - (i & 255), 7 * i & 255, 255);
        switch (i % 10) {
        case 0:
            drawer.Rectangle({1, 1, 30, 20}, c, ZColorOp::Copy);
            break;
        case 1:
            drawer.RoundRectangle({1, 1, 30, 20}, 5, c, ZColorOp::Alphablend);
            break;
        case 2:
            drawer.FillRoundRectangle({1, 1, 30, 20}, 5, c, ZColorOp::Alphablend);
            break;
        case 3:
            drawer.Circle(15, 15, 9, c, ZColorOp::Alphablend);
            break;
        case 4:
            drawer.FillCircle(15, 15, 9, c, ZColorOp::Alphablend);
            break;
        case 5:
            drawer.PolyLine(points, c, ZColorOp::Alphablend);
            break;
        case 6:
            drawer.FillPolygon(points, c, ZColorOp::Alphablend);
            break;
        case 7:
            // The cast wraps the alpha at 256: i = 257 gives 1 and i = 767 gives 255. In this case
            // i ends in 7 and is odd, so the alpha is never 0 and no draw is wholly transparent.
            drawer.BitBlt({4, 4, 11, 11}, source, 0, 0, uint8_t(i), ZColorOp::Alphablend);
            break;
        case 8:
            drawer.PatBlt({0, 0, 39, 29}, source, {0, 0, 7, 7}, 200, ZColorOp::Alphablend);
            break;
        default:
            drawer.StretchBlt({0, 0, 39, 29}, sourceDIB, {0, 0, 19, 14}, 255, ZColorOp::Copy);
            break;
        }
    }
    const std::vector<Win32GdiCall> calls = Win32GdiLogStop();
    int systemDraws = 0;
    for (const Win32GdiCall& k : calls)
        systemDraws += k.name == "Rectangle" || k.name == "RoundRect" || k.name == "Ellipse" ||
                       k.name == "Polygon" || k.name == "AlphaBlend" || k.name == "StretchBlt";
    // Shows that the system calls were really made; without them the balanced counts below would
    // prove nothing. It is a lower bound because one tiled PatBlt can take several AlphaBlend
    // calls.
    EXPECT_GE(systemDraws, 1000);
    EXPECT_EQ(Win32GetDCCount(), dcs);
    EXPECT_EQ(Win32GetGdiObjectCount(), objects);
}

// Two draws follow each armed failure because no single one covers the list: the circle needs the
// pen, the brush and Ellipse, the blit needs AlphaBlend.
TEST(DrawerGuard, CallsFailingHalfWayLeaveNothingSelectedOrAlive) {
    ZBitmap target, source;
    Scene(target, true);
    Source(source);
    ZDrawerToZBitmap::PrepareBitmap(source);
    target.SetClipRect({3, 3, 35, 25});
    ZDrawerToZBitmap drawer(&target, true);
    const int32_t dcs = Win32GetDCCount(), objects = Win32GetGdiObjectCount();
    // Each step of a system path in turn: the DC, the bitmap's selection, the clip region, the
    // pen, the brush, the drawing call.
    for (const char* fails : {"CreateCompatibleDC", "SelectObject", "CreateRectRgn", "SelectClipRgn",
                              "CreatePen", "CreateSolidBrush", "Ellipse", "AlphaBlend"}) {
        Reports.clear();
        Win32GdiFailNext(fails, 1);
        drawer.FillCircle(15, 15, 9, Rgba(1, 2, 3, 255), ZColorOp::Alphablend);
        drawer.BitBlt({4, 4, 11, 11}, source, 0, 0, 255, ZColorOp::Alphablend);
        // Disarms a failure that neither draw used up, so that it can't hit the check below.
        Win32GdiFailNone();
        // A failed system call counts as a refusal, which ends the primitive without a report.
        EXPECT_TRUE(Reports.empty()) << fails;
        EXPECT_EQ(Win32GetDCCount(), dcs) << fails;
        EXPECT_EQ(Win32GetGdiObjectCount(), objects) << fails;
        // The target is free again: the next draw takes the system path and succeeds.
        Win32GdiLogStart();
        drawer.FillCircle(15, 15, 3, Rgba(9, 9, 9, 255), ZColorOp::Alphablend);
        // Red 9 can only come from this draw: the scene has 6 * 15 = 90 here, the larger circle
        // above would leave 1, and the blit ends at 11.
        EXPECT_EQ(Px(target, 15, 15).r, 9) << fails;
        Win32GdiLogStop();
    }
}

TEST(DrawerGuard, EmptyReversedAndOutsideTilesDrawNothingOnEitherPath) {
    // A tile that never advances would loop for ever: the watchdog fails the test instead.
    std::mutex lock;
    // The lock guards done, which the watchdog tests under it. Because the wait checks done first,
    // a notification sent before the wait began is not lost, and a spurious wake-up is harmless.
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        if (!ended.wait_for(hold, std::chrono::seconds(60), [&] { return done; })) {
            std::fprintf(stderr, "the tiled blits never ended\n");
            // A thread stuck in a loop can't be joined or unwound, so the process ends at once
            // without running destructors.
            std::_Exit(1);
        }
    });
    // The DIB section is for the system path and the plain bitmap for the software path.
    for (bool dib : {false, true}) {
        ZBitmap target, before, source;
        Scene(target, dib);
        Scene(before, false);
        Source(source);
        ZDrawerToZBitmap drawer(&target, true);
        for (ZColorOp op : {ZColorOp::Alphablend, ZColorOp::Add}) {
            // Rectangles include their right and bottom edges, so {4, 4, 3, 7} is 3 - 4 + 1 = 0
            // pixels wide. A tile loop stepping by that width would stay in place.
            drawer.PatBlt({0, 0, 39, 29}, source, {4, 4, 3, 7}, 255, op);
            drawer.PatBlt({0, 0, 39, 29}, source, {4, 4, 7, 3}, 255, op);
            // StretchBltH repeats its band downwards, so here the height, 4 - 5 + 1 = 0, is the
            // step; for StretchBltV below it is the width.
            drawer.StretchBltH({0, 0, 39, 29}, source, {0, 5, 7, 4}, 255, op);
            drawer.StretchBltV({0, 0, 39, 29}, source, {5, 0, 4, 7}, 255, op);
            // A repeated band wholly outside the 8 x 8 source.
            drawer.StretchBltH({0, 0, 39, 29}, source, {0, 8, 7, 12}, 255, op);
            // Rows -6 to -1 lie above the source; the two calls after this take columns to its
            // right and to its left.
            drawer.StretchBltH({0, 0, 39, 29}, source, {0, -6, 7, -1}, 255, op);
            drawer.StretchBltV({0, 0, 39, 29}, source, {9, 0, 15, 7}, 255, op);
            drawer.StretchBltV({0, 0, 39, 29}, source, {-3, 0, -1, 7}, 255, op);
        }
        EXPECT_EQ(Differing(target, before), 0) << (dib ? "DIB" : "plain");
    }
    {
        // The inner block releases the lock before the notification, so the woken watchdog can
        // take it at once.
        std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    ended.notify_one();
    // Must be reached on every way out, since destroying a joinable std::thread calls
    // std::terminate. An ASSERT in the loop above would return too early; that is why the checks
    // there use EXPECT.
    watchdog.join();
}
