// The control core's figures on the software path:
// - RepaintTree: a 600 x 580 window of 300 controls repainted whole by the paint pass (paint
//   regions, then the paint walk: each control painted into its cached bitmap by the renderer and
//   copied to the back buffer), in ms per repaint, against a plain loop in the same run that fills
//   the window's and each control's rectangle in a bitmap of its own and copies it row by row
//   into the back buffer ("ratio" = paint pass / plain).
// - DispatchMouseMove: mouse moves routed through a six-level tree (events per second).
// - OneDirtyControl: one control's area made due, then the paint regions and the paint walk of
//   the window (µs).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "tests/gui/support/TestStyle.h"

namespace {

class FlatStyle : public TestStyle {
public:
    void DrawControl(ZControl* control, ZDrawerToZBitmap& drawer) override {
        const ZRect r = control->GetRect();
        drawer.FillRectangle({0, 0, r.right - r.left, r.bottom - r.top}, ColorOf(PanelFill), ZColorOp::Copy);
    }
};

// A window of 20 x 15 controls of 30 x 38 pixels, each with a cache of its own.
struct Scene {
    FlatStyle style;
    ZControl window{nullptr, ZString("w")};
    std::vector<std::unique_ptr<ZControl>> controls;
    ZBitmap back{600, 580};
    ZDrawerToZBitmap backDrawer{&back};
    Scene() {
        ZDrawerToZBitmap::ForceSoftware(true);
        window.SetStyle(&style);
        window.controlType = ZControl::TypeWindow;
        window.sizeX = 600;
        window.sizeY = 580;
        for (int32_t i = 0; i < 300; ++i) {
            auto c = std::make_unique<ZControl>(&window, ZString("c"));
            c->posX = (i % 20) * 30;
            c->posY = (i / 20) * 38;
            c->sizeX = 30;
            c->sizeY = 38;
            controls.push_back(std::move(c));
        }
        window.PlaceTree();
    }
    ~Scene() {
        controls.clear();
        window.SetStyle(nullptr);
        ZDrawerToZBitmap::ForceSoftware(false);
    }
};

double PlainRepaintMS(Scene& scene, ZBitmap& whole, std::vector<ZBitmap>& tiles) {
    const auto start = std::chrono::steady_clock::now();
    whole.FillSolid({0, 0, 599, 579}, ColorOf(PanelFill));
    for (int32_t y = 0; y < 580; ++y)
        std::memcpy(scene.back.GetRow(y), whole.GetRow(y), 600 * sizeof(ZColor));
    for (size_t i = 0; i < scene.controls.size(); ++i) {
        ZControl& c = *scene.controls[i];
        ZBitmap& tile = tiles[i];
        tile.FillSolid({0, 0, 29, 37}, ColorOf(PanelFill));
        for (int32_t y = 0; y < 38; ++y)
            std::memcpy(scene.back.GetRow(c.posY + y) + c.posX, tile.GetRow(y), 30 * sizeof(ZColor));
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_RepaintTree(benchmark::State& state) {
    Scene scene;
    ZBitmap whole(600, 580);
    std::vector<ZBitmap> tiles;
    for (int32_t i = 0; i < 300; ++i)
        tiles.emplace_back(30, 38);
    const ZRect all{0, 0, 599, 579};
    double ours = 0, plain = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.window.UpdatePaintRegions(&all);
        scene.window.PaintTree(scene.backDrawer);
        ours += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        plain += PlainRepaintMS(scene, whole, tiles);
        ++runs;
    }
    state.counters["ms"] = ours / double(runs);
    state.counters["plain_ms"] = plain / double(runs);
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_RepaintTree)->Unit(benchmark::kMillisecond);

// The deepest level of the dispatch tree: counts the moves that reach it.
class MoveCounter : public ZControl {
public:
    using ZControl::ZControl;
    int64_t moves = 0;
    int32_t OnEvent(ZSystemEvent& event) override {
        moves += event.type == ZSystemEvent::MouseMove;
        return ZControl::OnEvent(event);
    }
};

void BM_DispatchMouseMove(benchmark::State& state) {
    // Hit tests use the visible rectangles: the tree has a style and is placed, as in a window.
    FlatStyle style;
    ZControl root(nullptr, ZString("root"));
    root.SetStyle(&style);
    root.sizeX = 600;
    root.sizeY = 580;
    // Each level is owned by the one above it.
    ZControl* parent = &root;
    MoveCounter* deepest = nullptr;
    for (int32_t i = 0; i < 6; ++i) {
        ZControl* c = i == 5 ? (deepest = new MoveCounter(parent, ZString("level")))
                             : new ZControl(parent, ZString("level"));
        c->posX = c->posY = 5;
        c->sizeX = 500 - 40 * i;
        c->sizeY = 500 - 40 * i;
        parent = c;
    }
    root.PlaceTree();
    ZSystemEvent move;
    move.type = ZSystemEvent::MouseMove;
    int32_t k = 0;
    for (auto _ : state) {
        move.x = 40 + (k & 63);
        move.y = 40 + ((k >> 3) & 63);
        ++k;
        benchmark::DoNotOptimize(root.DispatchEvent(move));
    }
    if (deepest->moves != int64_t(state.iterations()))
        state.SkipWithError("a move stopped above the deepest level");
    state.counters["events_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    root.SetStyle(nullptr);
}
BENCHMARK(BM_DispatchMouseMove);

void BM_OneDirtyControl(benchmark::State& state) {
    Scene scene;
    ZControl& c = *scene.controls[137];
    for (auto _ : state) {
        c.AddPendingPaintRect({0, 0, 29, 37});
        scene.window.UpdatePaintRegions(nullptr);
        scene.window.PaintTree(scene.backDrawer);
    }
}
BENCHMARK(BM_OneDirtyControl)->Unit(benchmark::kMicrosecond);

} // namespace
