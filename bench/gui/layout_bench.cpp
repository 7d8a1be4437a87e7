// The layouts' figures over a window of 300 controls: a header strip, a two-column grid of ten
// panels (each a label strip beside a three-column grid of 27 boxes) and a bottom strip of eight
// boxes.
// - Arrange: every control's layouts arrange its client rectangle (µs per pass), against a plain
//   loop in the same run that gives each control the same precomputed rectangle through SetSize
//   and the position fields ("ratio" = layouts / plain); "allocs" counts the allocations of one
//   pass in steady state.
// - Measure: every control's layouts measure their current sizes (µs per pass), same ratio.
// - ComputeLayoutSize: every control, children first (µs per pass), same ratio.
// - DetectMinimalSizes: the window, recursively (µs per pass), same ratio.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "gui/ZControl.h"
#include "gui/layout/ZLayout.h"
#include "tests/gui/support/TestStyle.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

} // namespace

void* operator new(size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

class SpacedStyle : public TestStyle {
public:
    int32_t GetMetric(int32_t index) override { return index == 0 ? 4 : 0; }
};

ZControl* Leaf(ZControl* parent, int32_t w, int32_t h, int32_t ratioX, int32_t ratioY) {
    auto* c = new ZControl(parent, ZString("c"));
    c->sizeX = w;
    c->sizeY = h;
    c->layoutRatioX = ratioX;
    c->layoutRatioY = ratioY;
    c->autoDetectMinimalSize = true;
    return c;
}

struct Tree {
    SpacedStyle style;
    ZControl window{nullptr, ZString("w")};
    std::vector<ZControl*> all; // every control, parents before children
    struct Placed {
        int32_t x, y, w, h;
    };
    std::vector<Placed> rects;

    Tree() {
        window.SetStyle(&style);
        window.sizeX = 600;
        window.sizeY = 580;
        window.autoDetectMinimalSize = true;
        all.push_back(&window);
        (new ZLayoutTop(&window))->AddControl(Add(Leaf(&window, 200, 20, 100, 0)));
        auto* panels = new ZLayoutGrid(&window, 2, 0);
        for (int32_t p = 0; p < 10; ++p) {
            ZControl* panel = Add(Leaf(&window, 0, 0, 100, 100));
            panels->AddControl(panel);
            (new ZLayoutLeft(panel))->AddControl(Add(Leaf(panel, 40, 12, 0, 0)));
            auto* boxes = new ZLayoutGrid(panel, 3, 0);
            for (int32_t b = 0; b < 27; ++b)
                boxes->AddControl(Add(Leaf(panel, 20 + b % 5, 10 + b % 3, b % 2 ? 100 : 0, 0)));
        }
        auto* bottom = new ZLayoutBottom(&window);
        for (int32_t b = 0; b < 8; ++b)
            bottom->AddControl(Add(Leaf(&window, 30, 14, b == 7 ? 100 : 0, 0)));
        window.DetectMinimalSizes();
        window.SetSize(600, 580);
        Arrange();
        for (ZControl* c : all)
            rects.push_back({c->posX, c->posY, c->sizeX, c->sizeY});
    }
    ~Tree() { window.SetStyle(nullptr); }
    ZControl* Add(ZControl* c) {
        all.push_back(c);
        return c;
    }
    void Arrange() {
        for (ZControl* c : all) {
            ZRect r{0, 0, c->sizeX - 1, c->sizeY - 1};
            for (ZLayout* layout : c->GetLayouts())
                r = layout->Arrange(c, r);
        }
    }
    int32_t Measure() {
        int32_t total = 0;
        for (ZControl* c : all) {
            ZLayout::Accumulator a;
            for (ZLayout* layout : c->GetLayouts())
                layout->ComputeCurrentSize(c, a);
            total += a.sumW + a.needH;
        }
        return total;
    }
    void LayoutSizes() {
        for (size_t i = all.size(); i-- > 0;)
            all[i]->ComputeLayoutSize();
    }
    void Plain() {
        for (size_t i = 0; i < all.size(); ++i) {
            ZControl* c = all[i];
            c->SetSize(rects[i].w, rects[i].h);
            c->posX = rects[i].x;
            c->posY = rects[i].y;
        }
    }
};

double Micros(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

template <class Pass>
void Run(benchmark::State& state, Pass pass) {
    Tree tree;
    double ours = 0, plain = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        pass(tree);
        ours += Micros(start);
        start = std::chrono::steady_clock::now();
        tree.Plain();
        benchmark::ClobberMemory();
        plain += Micros(start);
        ++runs;
    }
    state.counters["controls"] = double(tree.all.size());
    state.counters["us"] = ours / double(runs);
    state.counters["plain_us"] = plain / double(runs);
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
    // One more pass in steady state, counting its allocations.
    allocations = 0;
    counting = true;
    pass(tree);
    counting = false;
    state.counters["allocs"] = double(allocations.load());
}

void Arrange(benchmark::State& state) {
    Run(state, [](Tree& t) { t.Arrange(); });
}
void Measure(benchmark::State& state) {
    Run(state, [](Tree& t) { benchmark::DoNotOptimize(t.Measure()); });
}
void ComputeLayoutSize(benchmark::State& state) {
    Run(state, [](Tree& t) { t.LayoutSizes(); });
}
void DetectMinimalSizes(benchmark::State& state) {
    Run(state, [](Tree& t) { t.window.DetectMinimalSizes(); });
}

} // namespace

BENCHMARK(Arrange);
BENCHMARK(Measure);
BENCHMARK(ComputeLayoutSize);
BENCHMARK(DetectMinimalSizes);
