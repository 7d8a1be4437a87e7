// Repainting the 600 x 580 markup dialog (a static, a progress bar, a zoomer, a selector, a viewer
// and the OK/Cancel bar) in the "Default" look on the software path, against a loop that fills
// each control's rectangle and copies it into the back buffer (the "ratio" counter); and 10,000
// mouse moves over a grid of 100 buttons, hover changes included, against 10,000 calls of an
// empty virtual OnEvent (events/s and "ratio").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "controls/ZButton.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZWindow.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/controls/ControlSheet.h"

namespace {

// Drives real windows directly: each benchmark loads the style, makes the root, builds a window,
// sizes, shows and places it, and then calls painting or event dispatch itself. Three clock
// readings per round separate the control work from the plain loop, and their sums become the
// counters. The benchmark's own time column therefore covers both halves together. Each window
// lives in an inner block, so it is gone before the root is deleted.
struct Look {
    Look() {
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Default.zrf").c_str()),
                          ZStdFileStream::OpenRead);
        style.LoadResources(in);
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
    }
    // The global is cleared first so that it never points at a deleted root. The style is a
    // member, so it outlives the root that was given its address.
    ~Look() {
        ZGlobalWindows = nullptr;
        delete root;
    }
    ZTexturedStyle style;
    ZWindows* root;
};

// Lists the control itself and then its children's subtrees, so the plain loop fills a parent's
// pixels first and its children's over them.
void Collect(ZControl* c, std::vector<ZControl*>& out) {
    out.push_back(c);
    for (ZControl* child : c->GetChildren())
        Collect(child, out);
}

void BM_DialogRepaint(benchmark::State& state) {
    Look look;
    {
        ZWindow window(nullptr, ZString("Dialog"), ZString("Dialog"));
        BuildMarkupDialog(window);
        look.root->GetWindowSystem()->SetRect(&window, {0, 0, 599, 579});
        window.ShowWindow();
        window.PlaceTree();
        ZBitmap back(600, 580), tile(600, 580);
        ZDrawerToZBitmap drawer(&back);
        std::vector<ZControl*> controls;
        Collect(&window, controls);
        const ZRect all{0, 0, 599, 579};
        double ours = 0, plain = 0;
        int64_t runs = 0;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            window.UpdatePaintRegions(&all);
            window.PaintTree(drawer);
            auto t1 = std::chrono::steady_clock::now();
            for (ZControl* c : controls) {
                const ZRect r = c->GetWindowRect();
                // Rectangles include their right and bottom edges, so the limits are 599 and 579
                // for the 600 x 580 buffer. Clamping keeps the row copies inside it; a control
                // wholly outside ends with right < left or bottom < top and is skipped.
                const int32_t left = std::max(r.left, 0), right = std::min(r.right, 599);
                const int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, 579);
                if (right < left || bottom < top) continue;
                // The tile is filled from its own corner: a control spanning 10 to 109 fills 0 to
                // 99, and each row copy moves 109 - 10 + 1 = 100 pixels.
                tile.FillSolid({0, 0, right - left, bottom - top}, ZColor(0xFF808080u));
                for (int32_t y = top; y <= bottom; ++y)
                    std::memcpy(back.GetRow(y) + left, tile.GetRow(y - top),
                                size_t(right - left + 1) * sizeof(ZColor));
            }
            benchmark::DoNotOptimize(back.GetRow(0));
            auto t2 = std::chrono::steady_clock::now();
            ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
            plain += std::chrono::duration<double, std::milli>(t2 - t1).count();
            ++runs;
        }
        state.counters["ms"] = ours / double(runs);
        state.counters["plain_ms"] = plain / double(runs);
        state.counters["ratio"] = plain > 0 ? ours / plain : 0;
        state.counters["controls"] = double(controls.size());
    }
}
BENCHMARK(BM_DialogRepaint)->Unit(benchmark::kMillisecond);

struct Empty {
    virtual ~Empty() = default;
    virtual int32_t OnEvent(ZSystemEvent&) { return 0; }
};

void BM_MouseMovesOverButtons(benchmark::State& state) {
    Look look;
    {
        ZWindow window(nullptr, ZString("Grid"), ZString("Grid"));
        for (int32_t i = 0; i < 100; ++i) {
            auto* b = new ZButton(&window, ZString("b"), ZContentRef(ZString("Button"), 24));
            // Cells are 58 x 24 and buttons 56 x 22, which leaves 2-pixel gaps. Button 37 is in
            // column 7, row 3, at 410, 76.
            b->posX = 4 + (i % 10) * 58;
            b->posY = 4 + (i / 10) * 24;
            b->sizeX = 56;
            b->sizeY = 22;
        }
        look.root->GetWindowSystem()->SetRect(&window, {0, 0, 599, 579});
        window.ShowWindow();
        window.PlaceTree();
        // A path across the grid: every 24 moves the pointer enters another button.
        std::vector<ZSystemEvent> moves(10000);
        for (int32_t k = 0; k < 10000; ++k) {
            moves[size_t(k)].type = ZSystemEvent::MouseMove;
            // Move 23 is at x = 33 and move 24 jumps to 68. At move 240, 580 % 570 puts x at 20,
            // and y goes from 40 to 64. The remainders keep x within 10 to 579 and y within 40 to
            // 269.
            moves[size_t(k)].x = 10 + (k / 24 * 58 + k % 24) % 570;
            moves[size_t(k)].y = 40 + (k / 240) * 24 % 230;
        }
        Empty empty;
        Empty* target = &empty;
        // Hides from the compiler which object target points to, so it can't turn the virtual
        // calls into direct ones and drop them.
        benchmark::DoNotOptimize(target);
        double ours = 0, plain = 0;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            for (ZSystemEvent& e : moves)
                benchmark::DoNotOptimize(window.DispatchEvent(e));
            auto t1 = std::chrono::steady_clock::now();
            for (ZSystemEvent& e : moves)
                benchmark::DoNotOptimize(target->OnEvent(e));
            auto t2 = std::chrono::steady_clock::now();
            ours += std::chrono::duration<double>(t1 - t0).count();
            plain += std::chrono::duration<double>(t2 - t1).count();
        }
        const double events = 10000.0 * double(state.iterations());
        state.counters["events_per_s"] = ours > 0 ? events / ours : 0;
        state.counters["empty_calls_per_s"] = plain > 0 ? events / plain : 0;
        state.counters["ratio"] = plain > 0 ? ours / plain : 0;
    }
}
BENCHMARK(BM_MouseMovesOverButtons)->Unit(benchmark::kMillisecond);

} // namespace
