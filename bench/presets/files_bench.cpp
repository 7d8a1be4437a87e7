// The presets file work that runs on the GUI thread: compressing a file of whole-plug-in presets
// and collecting and decoding one preset of it.

#include <benchmark/benchmark.h>

#include "io/ZXmlItem.h"
#include "presets/ZPresetManagerBase.h"

namespace {

// A preset the size of the plug-in's settings: 60 parameters and six bands.
void FillPreset(ZXmlItem& preset, int32_t index) {
    preset.SetAttribute("name", ZString("Sound ") + ZString::FromInt64(index));
    for (int32_t p = 0; p < 60; ++p)
        preset.SetAttribute(ZString("parameter") + ZString::FromInt64(p), 0.25 + p * 0.01 + index);
    for (int32_t b = 0; b < 6; ++b) {
        ZXmlItem* band = preset.AddSubItem("Band");
        band->SetAttribute("x", 1.3 + b * 0.5);
        band->SetAttribute("y", 0.1 * b);
        band->SetAttribute("q", 0.4);
    }
}

void MakeFile(ZXmlItem& root, int32_t count) {
    root.SetName("Vandrelpresets");
    for (int32_t i = 0; i < count; ++i)
        FillPreset(*root.AddSubItem("preset"), i);
}

void BM_CompressPresets(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ZXmlItem root;
        MakeFile(root, int32_t(state.range(0)));
        state.ResumeTiming();
        benchmark::DoNotOptimize(ZPresetManagerBase::CompressPresetItems(root));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompressPresets)->Arg(10)->Arg(200);

void BM_CollectAndDecodeOne(benchmark::State& state) {
    ZXmlItem root;
    MakeFile(root, int32_t(state.range(0)));
    ZPresetManagerBase::CompressPresetItems(root);
    for (auto _ : state) {
        ZArray<ZXmlItem*> presets;
        ZCollectPresetItems(root, presets);
        ZXmlItem plain;
        ZPresetManagerBase::GetPresetContent(*presets[presets.GetCount() / 2], plain);
        benchmark::DoNotOptimize(plain.GetAttributeCount());
    }
}
BENCHMARK(BM_CollectAndDecodeOne)->Arg(200);

} // namespace
