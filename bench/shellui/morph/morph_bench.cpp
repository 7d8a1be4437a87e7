// ApplyMorph over 920 parameters of the product instance with 10 % of them varying between the
// slots (the handle moving between two points), with the processing lock's hold (the time until
// the first value reaches the host, which happens after the lock is released), against a plain
// loop of 920 bilinear blends; and BuildMultiParametersPanel with four named multiparameters
// against creating the same controls without layouts.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "controls/ZRotator.h"
#include "controls/ZStatic.h"
#include "gui/ZWindows.h"
#include "gui/control/ZPanel.h"
#include "plugin/ZAudioPluginAdapter.h"
#include "shellui/morph/ZABCDEditor.h"
#include "values/ZValueUnits.h"

namespace {

constexpr int32_t Parameters = 920;
using Clock = std::chrono::steady_clock;

// Keeps the time of the first value sent since first was last reset to the default time point.
// Later values just raise sent, which runs on over all iterations.
class TimingHost : public ZAudioPluginAdapter {
public:
    void SendAutomation(int32_t, double) override {
        if (first == Clock::time_point()) first = Clock::now();
        ++sent;
    }
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    Clock::time_point first;
    int64_t sent = 0;
};

// made owns the instance and plugin is a view of it, null when the cast fails. The windows root is
// in place before the instance is created and outlives it: the destructor destroys the instance
// first, then clears the global pointer and deletes the root.
struct Product {
    Product() {
        root = new ZWindows(nullptr, nullptr, nullptr);
        ZGlobalWindows = root;
        made.reset(ZCreateOrvanelPlugin());
        plugin = dynamic_cast<ZOrvanelAudioEffectPlugin*>(made.get());
    }
    ~Product() {
        made.reset();
        ZGlobalWindows = nullptr;
        delete root;
    }
    ZWindows* root = nullptr;
    std::unique_ptr<ZAudioPlugin> made;
    ZOrvanelAudioEffectPlugin* plugin = nullptr;
};

void BM_ApplyMorph920(benchmark::State& state) {
    Product product;
    // The count is checked first because the loop below reads parameters 0 to 919 by index.
    if (!product.plugin || product.plugin->GetParameterCount() < Parameters) {
        state.SkipWithError("the product has fewer parameters");
        return;
    }
    TimingHost host;
    product.plugin->SetHostAdapter(&host);
    ZOrvanelAudioEffectPlugin::ABCDEditor pad(nullptr, product.plugin);
    pad.parameterCount = Parameters;
    // Every tenth parameter varies between the slots; the others hold their value in all four.
    for (int32_t i = 0; i < Parameters; ++i) {
        // The four slot values of a parameter lie side by side, slot p of parameter i at i * 4 +
        // p. Parameter 10 fills entries 40 to 43 with 0.2, 0.4, 0.6 and 0.8; in total 92 of the
        // 920 vary.
        const double v = product.plugin->GetParameter(i);
        for (int32_t p = 0; p < 4; ++p)
            pad.values[size_t(i) * 4 + size_t(p)] = i % 10 == 0 ? 0.2 * (p + 1) : v;
    }
    double hold = 0;
    int64_t runs = 0;
    bool left = false;
    for (auto _ : state) {
        // The handle jumps between (0.75, 0.75) and (0.25, 0.25), so no run repeats the position
        // of the one before and the varying parameters have a new blend each time.
        pad.x = pad.y = left ? 0.25 : 0.75;
        left = !left;
        // Cleared for each run, so that first belongs to this run's ApplyMorph. If nothing is sent
        // it stays at the default and the run adds no time to hold.
        host.first = Clock::time_point();
        const auto start = Clock::now();
        pad.ApplyMorph();
        if (host.first != Clock::time_point())
            hold += std::chrono::duration<double, std::micro>(host.first - start).count();
        ++runs;
    }
    state.counters["hold_us"] = runs ? hold / double(runs) : 0;
    state.counters["sent_per_apply"] = runs ? double(host.sent) / double(runs) : 0;
    // host is destroyed before product, so the plug-in must let go of it here.
    product.plugin->SetHostAdapter(nullptr);
}
BENCHMARK(BM_ApplyMorph920)->Unit(benchmark::kMicrosecond);

void BM_PlainBlends920(benchmark::State& state) {
    std::vector<double> values(size_t(Parameters) * 4), out(Parameters);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = double(i % 7) / 7.0;
    bool left = false;
    for (auto _ : state) {
        const double x = left ? 0.25 : 0.75, y = x;
        left = !left;
        for (int32_t i = 0; i < Parameters; ++i) {
            const double* v = &values[size_t(i) * 4];
            // Bilinear blend with v[0] and v[1] along x at y = 0, v[2] and v[3] at y = 1.
            // Parameter 0 holds 0, 1/7, 2/7 and 3/7, which gives about 0.107 at 0.25 and about
            // 0.321 at 0.75.
            out[size_t(i)] = (1 - x) * ((1 - y) * v[0] + y * v[2]) + x * ((1 - y) * v[1] + y * v[3]);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainBlends920)->Unit(benchmark::kMicrosecond);

void BM_BuildMultiParametersPanel(benchmark::State& state) {
    Product product;
    ZOrvanelAudioEffectPlugin& p = *product.plugin;
    const char* names[4] = {"Drive", "Bite", "Air", "Width"};
    for (int32_t k = 0; k < 4; ++k) {
        p.multiParameters[k].name = ZString(names[k]);
        p.multiParameters[k].group = ZString(k < 2 ? "Tone" : "Space");
    }
    ZPanel container(nullptr, ZString("Editors"), false);
    // The container is a local that dies before product, so the pointer is set for the loop and
    // cleared again after it.
    p.multiParameterControls.panelContainer = &container;
    for (auto _ : state)
        p.BuildMultiParametersPanel();
    p.multiParameterControls.panelContainer = nullptr;
}
BENCHMARK(BM_BuildMultiParametersPanel)->Unit(benchmark::kMicrosecond);

void BM_SameControlsWithoutLayouts(benchmark::State& state) {
    Product product;
    ZOrvanelAudioEffectPlugin& p = *product.plugin;
    const char* names[4] = {"Drive", "Bite", "Air", "Width"};
    ZPanel container(nullptr, ZString("Editors"), false);
    for (auto _ : state) {
        // The controls of the previous pass are removed first, so the container does not grow from
        // pass to pass. The removal is part of the timed work.
        container.DeleteChildren(0);
        for (const char* group : {"Tone", "Space"}) {
            auto* panel = new ZPanel(&container, ZString(group), true);
            auto* row = new ZPanel(panel, ZString(), false);
            for (int32_t k = 0; k < 2; ++k) {
                // Maps the row's two cells to the names and values: "Tone" takes 0 and 1, "Space"
                // takes 2 and 3.
                const int32_t m = group[0] == 'T' ? k : k + 2;
                auto* cell = new ZPanel(row, ZString(names[m]), false);
                auto* inner = new ZPanel(cell, ZString(names[m]), false);
                new ZStatic(inner, ZString("Label"), ZContentRef(ZString(names[m]), 24));
                // The rotator's value is bound to the plug-in's own double, so the controls must
                // go before the instance does. Declaring container after product ensures that
                // order.
                new ZRotator(
                    inner, ZString(names[m]),
                    new ZValuePercents(ZBoundValue<double>(&p.multiParameters[m].value.v.real.value), 0, 1),
                    true);
            }
        }
    }
}
BENCHMARK(BM_SameControlsWithoutLayouts)->Unit(benchmark::kMicrosecond);

} // namespace
