// A full repaint of the 600 x 580 window of the generated "Silver" style (caption, caption
// buttons, a dozen controls; tests/styles/StyledWindowKit.h) through the window system's paint of
// the back buffer on the headless back end: ms and allocations per repaint, against a plain loop
// in the same run that blends the same pictures (each control drawn once beforehand into a
// bitmap of its own) into the same rectangles of a 600 x 580 bitmap ("ratio" = repaint / plain).
// Argument 0: the drawer chooses the system's drawing calls where it would (on this platform the
// stand-in's, whose device contexts and regions allocate); 1: the drawer's own primitives only.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "tests/styles/StyledWindowKit.h"

// Counts every allocation (malloc and operator new) of the program.
#include "tests/plugin/CountingAllocator.h"

namespace {

#ifndef VANDREL_COUNT_ALLOCATIONS
// The sanitizer builds own the allocator: nothing is counted there.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
#endif

struct Picture {
    ZBitmap bitmap;
    ZRect at;
};

// Every shown control of the tree drawn once by the style into a bitmap of its size.
void CollectPictures(ZControl* c, ZTexturedStyle& style, std::vector<Picture>& out) {
    if (!c->visible) return;
    const ZRect r = c->GetWindowRect();
    if (r.right >= r.left && r.bottom >= r.top && c->controlType != 0) {
        Picture p;
        p.bitmap.SetSize(r.right - r.left + 1, r.bottom - r.top + 1);
        p.bitmap.Fill(ZColor(0, 0, 0, 0));
        ZDrawerToZBitmap drawer(&p.bitmap);
        style.DrawControl(c, drawer);
        p.at = r;
        out.push_back(std::move(p));
    }
    for (ZControl* child : c->GetChildren())
        CollectPictures(child, style, out);
}

// Source over destination, 8 bits per channel.
double PlainBlendMS(const std::vector<Picture>& pictures, ZBitmap& target) {
    const auto start = std::chrono::steady_clock::now();
    for (const Picture& p : pictures) {
        const int32_t w = p.bitmap.GetWidth(), h = p.bitmap.GetHeight();
        for (int32_t y = 0; y < h; ++y) {
            const int32_t ty = p.at.top + y;
            if (ty < 0 || ty >= target.GetHeight()) continue;
            const ZColor* s = p.bitmap.GetRow(y);
            ZColor* d = target.GetRow(ty) + p.at.left;
            const int32_t n = std::min(w, target.GetWidth() - p.at.left);
            for (int32_t x = 0; x < n; ++x) {
                const uint32_t a = s[x].a, ia = 255 - a;
                d[x].r = uint8_t((s[x].r * a + d[x].r * ia) / 255);
                d[x].g = uint8_t((s[x].g * a + d[x].g * ia) / 255);
                d[x].b = uint8_t((s[x].b * a + d[x].b * ia) / 255);
            }
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_FullRepaint(benchmark::State& state) {
    // 1: the drawer's own primitives only (no system drawing calls of the stand-in).
    ZDrawerToZBitmap::ForceSoftware(state.range(0) != 0);
    ZTexturedStyle silver;
    styledwindow::LoadGenerated(silver, "Silver.zrf");
    ZWindows root(nullptr, &silver, nullptr);
    ZGlobalWindows = &root;
    {
        styledwindow::Scene scene;
        root.GetWindowSystem()->SetRect(&scene.window, {40, 30, 639, 609});
        scene.window.ShowWindow();
        scene.window.UpdateWindow();
        std::vector<Picture> pictures;
        CollectPictures(&scene.window, silver, pictures);
        ZBitmap plainTarget(600, 580);
        double ours = 0, plain = 0;
        long allocated = 0;
        int64_t runs = 0;
        for (auto _ : state) {
            allocations.store(0);
            const auto start = std::chrono::steady_clock::now();
            counting.store(true);
            scene.window.Invalidate();
            scene.window.UpdateWindow();
            counting.store(false);
            ours +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            allocated += allocations.load();
            plainTarget.Fill(ZColor(0xC0, 0xC0, 0xC0, 0xFF));
            plain += PlainBlendMS(pictures, plainTarget);
            benchmark::DoNotOptimize(plainTarget.GetRow(0));
            ++runs;
        }
        state.counters["ms"] = ours / double(runs);
        state.counters["plain_ms"] = plain / double(runs);
        state.counters["ratio"] = plain > 0 ? ours / plain : 0;
        state.counters["allocations"] = double(allocated) / double(runs);
        state.counters["pictures"] = double(pictures.size());
    }
    ZGlobalWindows = nullptr;
    ZDrawerToZBitmap::ForceSoftware(false);
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
