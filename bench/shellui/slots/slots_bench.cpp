// OnChangePreset between two slots of the product instance (the live settings saved into one slot,
// the other loaded, every parameter reported to the host) against one StoreSettings save and one
// load of the same settings; the third benchmark times both in one loop and reports their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPluginAdapter.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"

namespace {

using Clock = std::chrono::steady_clock;

class CountingHost : public ZAudioPluginAdapter {
public:
    void SendAutomation(int32_t, double) override { ++sent; }
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    int64_t sent = 0;
};

// The product instance in a data folder of its own, slot 1 holding random settings.
struct Product {
    // The data folder is set before the instance is created. Random settings are saved into slot
    // 1, then slot 0 is loaded back, so the live settings match slot 0 again and the first switch
    // has different settings to load. A failed cast leaves plugin null, which each benchmark
    // checks before its loop.
    Product() {
        folder =
            std::filesystem::temp_directory_path() / ("vandrel-slots-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        made.reset(ZCreateOrvanelPlugin());
        plugin = dynamic_cast<ZOrvanelAudioEffectPlugin*>(made.get());
        if (!plugin) return;
        plugin->SetHostAdapter(&host);
        plugin->GenerateRandomSettings(1.0);
        ZXmlItem& other = plugin->presetSlots.Item(1);
        other.ClearContent();
        plugin->StoreSettings(other, true);
        plugin->StoreSettings(plugin->presetSlots.Item(0), false);
    }
    // The host is detached and the instance destroyed before the folder goes, so the plug-in never
    // runs without its files. The error code overload keeps a failed removal from throwing out of
    // the destructor.
    ~Product() {
        if (plugin) plugin->SetHostAdapter(nullptr);
        made.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void Switch() {
        // 1 - current turns 0 into 1 and 1 into 0, so current has to be one of these two. The
        // request is stored before the call that acts on it, and the calls alternate as long as
        // the change updates current.
        plugin->presetSlots.requested.store(1 - plugin->presetSlots.current);
        plugin->OnChangePreset();
    }
    void SaveAndLoad(ZXmlItem& item) {
        // Emptied before the save, so an item used again in each pass does not keep the content of
        // earlier ones.
        item.ClearContent();
        plugin->StoreSettings(item, true);
        plugin->StoreSettings(item, false);
    }
    std::filesystem::path folder;
    CountingHost host;
    std::unique_ptr<ZAudioPlugin> made;
    ZOrvanelAudioEffectPlugin* plugin = nullptr;
};

void BM_OnChangePreset(benchmark::State& state) {
    Product product;
    if (!product.plugin) return state.SkipWithError("no product instance");
    for (auto _ : state)
        product.Switch();
    state.counters["parameters"] = double(product.plugin->GetParameterCount());
}
BENCHMARK(BM_OnChangePreset)->Unit(benchmark::kMicrosecond);

void BM_StoreSettingsSaveAndLoad(benchmark::State& state) {
    Product product;
    if (!product.plugin) return state.SkipWithError("no product instance");
    ZXmlItem item;
    for (auto _ : state)
        product.SaveAndLoad(item);
}
BENCHMARK(BM_StoreSettingsSaveAndLoad)->Unit(benchmark::kMicrosecond);

// SaveAndLoad writes the live settings and reads the same ones back, so it leaves in place what
// the switch loaded and the next switch is not disturbed.
void BM_SwitchAgainstSaveAndLoad(benchmark::State& state) {
    Product product;
    if (!product.plugin) return state.SkipWithError("no product instance");
    ZXmlItem item;
    double switching = 0, storing = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        product.Switch();
        // This one reading ends the switch and starts the save and load, so no time falls between
        // the two sums.
        const auto b = Clock::now();
        product.SaveAndLoad(item);
        const auto c = Clock::now();
        switching += std::chrono::duration<double, std::micro>(b - a).count();
        storing += std::chrono::duration<double, std::micro>(c - b).count();
    }
    const double n = double(state.iterations());
    state.counters["switch_us"] = switching / n;
    state.counters["saveload_us"] = storing / n;
    // The ratio of the sums equals the ratio of the means, since both cover the same iterations:
    // 300 against 200 microseconds gives 1.5. With no storing time it is reported as 0 instead of
    // dividing by zero.
    state.counters["ratio"] = storing > 0 ? switching / storing : 0.0;
}
BENCHMARK(BM_SwitchAgainstSaveAndLoad)->Unit(benchmark::kMicrosecond);

} // namespace
