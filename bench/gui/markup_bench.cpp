// Building a 301-control tree from markup (parsed, built and torn down; and built alone) against
// parsing the same document alone; looking up a tag that exists and one that does not; writing and
// reading the state file of a window with 50 saved sub-controls.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "controls/ZControlMarkupTags.h"
#include "core/ZString.h"
#include "gui/ZControl.h"
#include "gui/control/ZPanel.h"
#include "gui/markup/ZXmlLoader.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

namespace {

// 30 panels, each with a grid of 9 controls: 300 controls with their layouts.
std::string TreeText() {
    std::string text = "<root showhelp=\"0\"><vertical>";
    for (int p = 0; p < 30; ++p) {
        text += "<panel id=\"p" + std::to_string(p) + "\" layoutratioy=\"0\"><grid columns=\"3\">";
        for (int c = 0; c < 9; ++c)
            text +=
                "<button id=\"b" + std::to_string(c) + "\" caption=\"Button\" layoutplacement=\"left,top\"/>";
        text += "</grid></panel>";
    }
    text += "<control id=\"last\"/></vertical></root>";
    return text;
}

void ParseInto(const std::string& text, ZXmlItem& item) {
    ZMemoryStream stream;
    stream.Write(text.data(), int32_t(text.size()));
    stream.Seek(0, 0);
    item.LoadFromStream(stream);
}

void BM_ParseMarkupOnly(benchmark::State& state) {
    const std::string text = TreeText();
    for (auto _ : state) {
        ZXmlItem item;
        ParseInto(text, item);
        benchmark::DoNotOptimize(item.GetSubItemCount());
    }
}
BENCHMARK(BM_ParseMarkupOnly)->Unit(benchmark::kMillisecond);

void BM_LoadMarkupTree(benchmark::State& state) {
    ZInstallControlMarkupTags();
    const std::string text = TreeText();
    for (auto _ : state) {
        ZXmlItem item;
        ParseInto(text, item);
        ZPanel root(nullptr, ZString("root"), false);
        root.LoadFromXml(item);
        benchmark::DoNotOptimize(root.GetChildren().size());
    }
}
BENCHMARK(BM_LoadMarkupTree)->Unit(benchmark::kMillisecond);

// The tree built from an item parsed beforehand, its teardown left out of the time.
void BM_BuildMarkupTreeOnly(benchmark::State& state) {
    ZInstallControlMarkupTags();
    ZXmlItem item;
    ParseInto(TreeText(), item);
    for (auto _ : state) {
        auto* root = new ZPanel(nullptr, ZString("root"), false);
        root->LoadFromXml(item);
        benchmark::DoNotOptimize(root->GetChildren().size());
        state.PauseTiming();
        delete root;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildMarkupTreeOnly)->Unit(benchmark::kMillisecond);

void BM_FindCreator(benchmark::State& state) {
    ZInstallControlMarkupTags();
    const ZString name(state.range(0) ? "Horizontal" : "nosuchtag");
    for (auto _ : state)
        benchmark::DoNotOptimize(ZControl::ZXmlLoader::FindCreator(name));
}
BENCHMARK(BM_FindCreator)->Arg(1)->Arg(0)->ArgNames({"hit"});

// A window of 50 collapsable children, each saved as a sub-item.
struct StateWindow {
    StateWindow() : window(nullptr, ZString("BenchState")) {
        window.saveSubControlState = true;
        for (int i = 0; i < 50; ++i) {
            auto* child = new ZControl(&window, ZString::Copy8Bit(("c" + std::to_string(i)).c_str()));
            child->collapsable = true;
            child->enableSaveState = true;
        }
    }
    ZControl window;
};

void BM_StateFile(benchmark::State& state) {
    const std::string folder = std::filesystem::temp_directory_path().string() + "/vandrel-markup-bench";
    std::filesystem::create_directories(folder);
    ZSetWindowStateFolder(ZString::Copy8Bit(folder.c_str()));
    StateWindow w;
    w.window.SaveStateToFile();
    for (auto _ : state) {
        if (state.range(0))
            w.window.SaveStateToFile();
        else
            w.window.LoadStateFromFile();
    }
    ZSetWindowStateFolder(ZString());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StateFile)->Arg(1)->Arg(0)->ArgNames({"save"})->Unit(benchmark::kMillisecond);

} // namespace
