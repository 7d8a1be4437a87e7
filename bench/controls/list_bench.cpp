// List boxes and trees on the software path, each against a plain loop in the same run:
// - ListRelayoutAndPaint/0 (1,000 wrapped texts, measured heights) and /1 (1,000 rows of a fixed
//   height): Actualise and PaintContent of a 200 x 300 list scrolled to its middle, ms per round,
//   against drawing the same item contents at precomputed rectangles ("ratio" = list / plain).
// - TreeRelayout: Relayout of a tree of 10,000 open items (counting the shown items, the row of
//   the selection), µs, against a walk over the same items in a vector.
// - ListWheel: 1,000 wheel events dispatched to the 1,000-item list (events per second), against
//   dispatching them to a plain control.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "controls/list/ZListBox.h"
#include "controls/tree/ZTreeControl.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "tests/controls/ControlsTestStyle.h"

namespace {

struct Style : ControlsTestStyle {
    Style() { metrics = {{6, 20}, {7, 10}, {8, 20}, {9, 10}, {10, 255}, {11, 128}}; }
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct ListScene {
    explicit ListScene(bool fixed) {
        ZDrawerToZBitmap::ForceSoftware(true);
        list.SetStyle(&style);
        list.itemHeight = fixed ? 20 : 0;
        for (int i = 0; i < 1000; ++i) {
            ZString text = ZString::FromInt64(i);
            for (int k = 0; k < i % 5; ++k)
                text += ZString(" some words that wrap");
            list.AddItem(new ZListBoxItem(ZContentRef(text, fixed ? 24 : 8)));
        }
        list.sizeX = 210;
        list.sizeY = 300;
        list.Place();
        list.SetFirstVisible(500);
    }
    ~ListScene() {
        list.SetStyle(nullptr);
        ZDrawerToZBitmap::ForceSoftware(false);
    }
    Style style;
    ZListBox list{nullptr, ZString("list")};
    ZBitmap picture{210, 300};
};

void ListRelayoutAndPaint(benchmark::State& state) {
    ListScene scene(state.range(0) == 1);
    ZListBox& list = scene.list;
    ZDrawerUsingStyle drawer(&list, &scene.style, &scene.picture);
    drawer.SetClipRect({0, 0, 209, 299});
    // The plain loop: the same contents at their rectangles, measured once beforehand.
    std::vector<std::pair<ZContentRef, ZRect>> shown;
    for (int32_t i = list.firstVisible; i < list.firstVisible + list.visibleCount && i < list.GetItemCount();
         ++i) {
        const ZRect r = list.GetItemRect(i);
        shown.push_back({list.GetItem(i)->content, ZRect{r.left + 2, r.top, r.right - 2, r.bottom}});
    }
    double listTime = 0, plainTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        list.Actualise();
        list.PaintContent(drawer);
        listTime += Seconds(start);
        start = std::chrono::steady_clock::now();
        for (const auto& [content, rect] : shown)
            content.Get()->Draw(content, drawer, rect);
        plainTime += Seconds(start);
        benchmark::ClobberMemory();
    }
    const double rounds = double(state.iterations());
    state.counters["list_ms"] = listTime / rounds * 1e3;
    state.counters["plain_ms"] = plainTime / rounds * 1e3;
    state.counters["ratio"] = plainTime > 0 ? listTime / plainTime : 0;
    state.counters["shown"] = double(shown.size());
}
BENCHMARK(ListRelayoutAndPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void TreeRelayout(benchmark::State& state) {
    Style style;
    ZTreeControl tree(nullptr, ZString("tree"));
    tree.SetStyle(&style);
    ZTreeControlItem* root = tree.CreateRootItem();
    std::vector<ZTreeControlItem*> flat{root};
    for (int i = 0; i < 100; ++i) {
        ZTreeControlItem* branch = root->AddChild(ZString::FromInt64(i));
        flat.push_back(branch);
        for (int k = 0; k < 99; ++k)
            flat.push_back(branch->AddChild(ZString::FromInt64(k)));
    }
    tree.sizeX = 200;
    tree.sizeY = 300;
    tree.Place();
    tree.placed = true;
    tree.SetSelectedItem(flat[5000], false);
    tree.EnsureVisible(flat[5000]);
    double treeTime = 0, plainTime = 0;
    int64_t sink = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        tree.Relayout();
        sink += tree.GetRowOfItem(tree.selected);
        treeTime += Seconds(start);
        start = std::chrono::steady_clock::now();
        int32_t count = 0, row = -1;
        for (ZTreeControlItem* item : flat) {
            if (item == tree.selected) row = count;
            benchmark::DoNotOptimize(item->flags);
            ++count;
        }
        sink += row + count;
        plainTime += Seconds(start);
    }
    benchmark::DoNotOptimize(sink);
    const double rounds = double(state.iterations());
    state.counters["tree_us"] = treeTime / rounds * 1e6;
    state.counters["plain_us"] = plainTime / rounds * 1e6;
    state.counters["ratio"] = plainTime > 0 ? treeTime / plainTime : 0;
    state.counters["shown"] = tree.shownCount;
    tree.SetStyle(nullptr);
}
BENCHMARK(TreeRelayout)->Unit(benchmark::kMicrosecond);

void ListWheel(benchmark::State& state) {
    ListScene scene(true);
    scene.list.scrollBar->SetVisible(false); // the wheel moves the selection
    ZControl plain(nullptr, ZString("plain"));
    plain.SetStyle(&scene.style);
    plain.sizeX = 210;
    plain.sizeY = 300;
    plain.Place();
    ZSystemEvent wheel;
    wheel.type = ZSystemEvent::MouseWheel;
    double listTime = 0, plainTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) {
            wheel.wheelDelta = (i / 500) % 2 ? 120 : -120;
            scene.list.DispatchEvent(wheel);
        }
        listTime += Seconds(start);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) {
            wheel.wheelDelta = (i / 500) % 2 ? 120 : -120;
            plain.DispatchEvent(wheel);
        }
        plainTime += Seconds(start);
        ZGlobalEventProcessor.ExecuteEvents();
    }
    const double events = 1000.0 * double(state.iterations());
    state.counters["list_events_per_s"] = events / listTime;
    state.counters["plain_events_per_s"] = events / plainTime;
    state.counters["ratio"] = listTime / plainTime;
    plain.SetStyle(nullptr);
}
BENCHMARK(ListWheel)->Unit(benchmark::kMillisecond);

} // namespace
