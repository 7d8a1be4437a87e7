// The parameter panel: attaching a table of 300 real and 100 boolean descriptions in the sliders
// mode against making the same 400 controls and 300 labels into one grid by hand ("ratio"); the
// enabled-state refresh over that table; and the time from a report of the effect on another
// thread (host call 3) to the refreshed control on the GUI thread, which the force-execute thread
// wakes.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "controls/ZCheckBox.h"
#include "controls/ZStatic.h"
#include "controls/ZTracker.h"
#include "editors/panel/ZPluginParameters.h"
#include "gui/layout/ZLayoutGrid.h"
#include "plugin/ZPlugin.h"
#include "tests/gui/HeadlessGuiThread.h"
#include "values/ZValueNumber.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Indices 3, 7, ... 399 become booleans, 100 of the 400 entries, and the other 300 are real.
// description points at the object's own table, so a host has to stay where it was constructed
// while a panel uses it.
class TableHost : public ZPluginHost {
public:
    TableHost() {
        for (int32_t i = 0; i < 400; ++i) {
            ZPluginParameterInfo d;
            d.flags = ZPluginParameterInfo::FlagEnabled;
            d.name = ZString("Parameter");
            d.key = ZString("p") + ZString::FromInt64(i, 10);
            d.help = ZString("Help.");
            if (i % 4 == 3) {
                d.kind = ZPluginParameterInfo::KindBool;
                d.v.boolean = {0, 1, 0};
            } else {
                d.kind = ZPluginParameterInfo::KindReal;
                d.v.real = {0, 1, 0.5, 0.25, 0.25, 0.25, 0};
            }
            table.parameters.push_back(d);
        }
        description = &table;
    }
    bool Attach() override { return false; }
    ZPluginDescription table;
};

void BM_AttachTable(benchmark::State& state) {
    TableHost host;
    double ours = 0, plain = 0;
    for (auto _ : state) {
        {
            // The inner scope ends the window's life each round after both clock readings, so
            // building the window and tearing it down stay out of ours. The framework's own time
            // covers both halves and the teardown, so the counters are the figures to compare.
            ZPanel window(nullptr, ZString("window"), false);
            auto* panel = new ZPluginParameters(&window, ZString("MainPluginParameters"), false, false);
            const auto a = Clock::now();
            panel->SetPlugin(&host);
            const auto b = Clock::now();
            ours += Millis(a, b);
            panel->SetPlugin(nullptr);
        }
        {
            // The same controls by hand: a value and a tracker with its label, or a check box.
            ZPanel window(nullptr, ZString("window"), false);
            const auto a = Clock::now();
            auto* grid = new ZLayoutGrid(&window, 2, 0);
            // d has to be a reference into the table: the address of its value goes to the tracker
            // below, and a copy would leave that address pointing at a dead loop variable.
            for (ZPluginParameterInfo& d : host.table.parameters) {
                if (d.kind == ZPluginParameterInfo::KindBool) {
                    auto* box = new ZCheckBox(&window, d.key, ZContentRef(d.name, 24));
                    grid->AddControl(box);
                    // A check box carries its own caption and takes both columns, while a real
                    // parameter fills a row with label and tracker: 300 pairs and 100 boxes make
                    // 400 rows.
                    grid->SetSpan(box, 2, true);
                    continue;
                }
                auto* value =
                    new ZValueNumber<double, double, 0, 0>(ZBoundValue<double>(&d.v.real.value), 0, 1);
                auto* tracker = new ZTracker(&window, d.key, value, true);
                auto* label = new ZStatic(&window, d.key + ZString("Label"), ZContentRef(d.name, 24));
                tracker->SetLinkedControl(label);
                grid->AddControl(label);
                grid->AddControl(tracker);
            }
            const auto b = Clock::now();
            plain += Millis(a, b);
        }
    }
    state.counters["ms"] = ours / double(state.iterations());
    // Above 1 the panel is slower than the handmade grid: 30 ms against 20 ms gives 1.5. A zero
    // denominator reports 0 instead of dividing.
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_AttachTable)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RefreshStates(benchmark::State& state) {
    TableHost host;
    ZPanel window(nullptr, ZString("window"), false);
    auto* panel = new ZPluginParameters(&window, ZString("MainPluginParameters"), false, false);
    panel->SetPlugin(&host);
    // k selects one entry per round and wraps after 400: the first pass over the table clears the
    // enabled bits one by one, the second sets them again.
    int32_t k = 0;
    for (auto _ : state) {
        // Every other round a description changes its enabled bit.
        host.table.parameters[size_t(k++ % 400)].flags ^= ZPluginParameterInfo::FlagEnabled;
        panel->RefreshStates();
    }
    panel->SetPlugin(nullptr);
}
BENCHMARK(BM_RefreshStates)->Unit(benchmark::kMicrosecond);

// The stamp is atomic because the callback writes it on the GUI thread while the benchmark thread
// polls it; zero stands for no callback yet.
class TimedPanel : public ZPluginParameters {
public:
    using ZPluginParameters::ZPluginParameters;
    void OnParameterChanged(int32_t) override { shown.store(Clock::now().time_since_epoch().count()); }
    std::atomic<Clock::rep> shown{0};
};

void BM_ReportToRefresh(benchmark::State& state) {
    HeadlessGuiThread gui;
    TableHost host;
    ZPanel window(nullptr, ZString("window"), false);
    auto* panel = new TimedPanel(&window, ZString("MainPluginParameters"), false, false);
    panel->SetPlugin(&host);
    double total = 0;
    for (auto _ : state) {
        // Cleared before the report goes out, or the stamp of the previous round would end the
        // wait at once.
        panel->shown = 0;
        const auto sent = Clock::now();
        // The clock is read before the thread starts, so its creation counts towards the latency.
        // The callback may run before or after join returns; the polling loop handles both.
        std::thread([&] {
            ZServiceParams params;
            params.pairs[0] = {1, 0};
            host.HandleEffectMessage(3, &params);
        }).join();
        while (panel->shown.load() == 0)
            std::this_thread::yield();
        total += Millis(sent, Clock::time_point(Clock::duration(panel->shown.load())));
    }
    state.counters["latency_ms"] = total / double(state.iterations());
    panel->SetPlugin(nullptr);
}
BENCHMARK(BM_ReportToRefresh)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

} // namespace
