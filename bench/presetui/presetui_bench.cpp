// The preset user interface's GUI-thread work: refilling the preset window's list (names and
// gradient previews) against collecting the presets and naming them alone, stepping to the next
// preset of a 5 MB presets file against parsing that file, painting a bar graph
// against the same number of plain rectangle fills, and importing a presets directory.

#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "analyzer/graphs/ZBarGraph.h"
#include "analyzer/graphs/ZValueToColorEditor.h"
#include "dialogs/ZDialogScript.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "io/ZXmlItem.h"
#include "presetui/ZPresetWindow.h"
#include "presetui/ZPresetWindows.h"

namespace {

namespace fs = std::filesystem;

// A private data folder for the benchmark's presets files.
struct DataFolder {
    // Runs before any presets file is written, because the benchmarks reach the folder through
    // Data().
    DataFolder() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal. The path object keeps its own copy.
        char pattern[] = "/tmp/vandrel-presetui-bench-XXXXXX";
        path = mkdtemp(pattern);
        // The 1 replaces a value already set, so the benchmark's files do not land in the user's
        // own data folder.
        setenv("XDG_DATA_HOME", path.c_str(), 1);
        ZInstallPresetWindows();
    }
    // The overload with an error code is used so that a failed removal does not throw out of a
    // destructor.
    ~DataFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};
// Created on first use and removed at program exit. Benchmarks also call this for its effect
// alone: the environment variable must be set before a preset manager looks for its file.
DataFolder& Data() {
    static DataFolder folder;
    return folder;
}

// The smallest owner a preset manager can work with. Saving and loading do nothing but report
// success, so the time measured belongs to the lists and files and not to applying settings.
struct Named : ZObject {
    explicit Named(int32_t count = 0) {
        // The count is part of the name, so each list size has a file of its own: 500 gives
        // BenchNamed500.
        presets.name = ZString("BenchNamed") + ZString::FromInt64(count);
        presets.SetOwner(this);
    }
    bool SavePreset(ZXmlItem&, int32_t, ZControl*, bool) { return true; }
    bool LoadPreset(ZXmlItem&, ZControl*) { return true; }
    ZPresetManagerT<Named> presets;
};

// Writes a flat presets file with two colours in each preset. Without named, the name attribute is
// left out altogether. The file is replaced in full, so a repeated run of a benchmark starts from
// the same contents.
void WriteLibrary(const ZString& name, int32_t count, bool named) {
    ZXmlItem root;
    root.SetName(name + "presets");
    for (int32_t i = 0; i < count; ++i) {
        ZXmlItem* p = root.AddSubItem("preset");
        if (named) p->SetAttribute("name", ZString("Preset ") + ZString::FromInt64(i));
        p->SetAttribute("Color0", "FF0000FF");
        p->SetAttribute("Color3", "00FF00FF");
    }
    // The manager's name plus "presets.xml" makes the file name, and the root element carries the
    // same stem: BenchNamed500 becomes Orvanel/BenchNamed500presets.xml. A manager finds the file
    // only if its own name matches.
    const fs::path file =
        Data().path / "Orvanel" /
        (std::string(reinterpret_cast<const char*>(name.ToUTF8().GetData())) + "presets.xml");
    fs::create_directories(file.parent_path());
    root.SaveToFile(ZString::Copy8Bit(file.c_str()), false, "utf-8");
}

// The file is written before the window is constructed, so the window has presets to read. Only
// Actualise is timed.
void BM_RefillNamedList(benchmark::State& state) {
    Data();
    const int32_t count = int32_t(state.range(0));
    Named named(count);
    WriteLibrary(named.presets.name, count, true);
    ZPresetManagerT<Named>::PresetWindow window(named.presets, nullptr);
    for (auto _ : state)
        window.Actualise();
    state.SetItemsProcessed(state.iterations() * count);
    // Reported beside the time so that an empty or short list shows up and is not taken for a fast
    // one.
    state.counters["rows"] = double(window.list->GetItemCount());
}
BENCHMARK(BM_RefillNamedList)->Arg(500)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Uses the same file and window as the refill benchmark but repeats only the collecting and
// naming. The difference between the two is what filling the list and drawing the previews cost.
void BM_CollectAndNameOnly(benchmark::State& state) {
    Data();
    const int32_t count = int32_t(state.range(0));
    Named named(count);
    WriteLibrary(named.presets.name, count, true);
    ZPresetManagerT<Named>::PresetWindow window(named.presets, nullptr);
    ZXmlItem& root = *window.GetDocumentRoot();
    for (auto _ : state) {
        ZArray<ZXmlItem*> presets;
        ZCollectPresetItems(root, presets);
        for (ZXmlItem* p : presets) {
            ZContentRef content;
            ZPresetManagerBase::GetPresetName(*p, content);
            benchmark::DoNotOptimize(content);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["rows"] = double(window.list->GetItemCount());
}
BENCHMARK(BM_CollectAndNameOnly)->Arg(500)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A presets file of about 5 MB: 2,000 compressed presets in 20 folders.
const fs::path& LargeLibrary() {
    // The lambda runs once, so both large-file benchmarks read the same file and its building
    // stays out of their loops.
    static const fs::path file = [] {
        Data();
        ZXmlItem root;
        root.SetName("BenchLargepresets");
        for (int32_t f = 0; f < 20; ++f) {
            ZXmlItem* folder = root.AddSubItem("Directory");
            folder->SetAttribute("Name", ZString("Folder ") + ZString::FromInt64(f));
            for (int32_t i = 0; i < 100; ++i) {
                ZXmlItem* p = folder->AddSubItem("preset");
                p->SetAttribute("name", ZString("Preset ") + ZString::FromInt64(f * 100 + i));
                // The numbers run on across presets and folders, from 0 to 1999 * 200 + 199 =
                // 399,999, before scaling. No two parameters hold the same one, which keeps the
                // compressed presets from being mere copies of each other.
                for (int32_t a = 0; a < 200; ++a)
                    p->SetAttribute(ZString("Parameter") + ZString::FromInt64(a),
                                    double((f * 100 + i) * 200 + a) * 0.000123);
            }
        }
        // Compression works on the finished tree, so it has to follow the loops that add the
        // presets and come before the save.
        ZPresetManagerBase::CompressPresetItems(root);
        const fs::path path = Data().path / "Orvanel" / "BenchLargepresets.xml";
        fs::create_directories(path.parent_path());
        root.SaveToFile(ZString::Copy8Bit(path.c_str()), false, "utf-8");
        return path;
    }();
    return file;
}

void BM_LoadPresetByOffsetLargeFile(benchmark::State& state) {
    const fs::path& file = LargeLibrary();
    Named named;
    // Replaces the name given by the constructor, BenchNamed0, so that the manager turns to the
    // large file.
    named.presets.name = ZString("BenchLarge");
    for (auto _ : state)
        benchmark::DoNotOptimize(named.presets.LoadPresetByOffset(nullptr, 1));
    // The whole file is counted for each step to the next preset, which gives a rate directly
    // comparable with the plain parse below.
    state.SetBytesProcessed(state.iterations() * int64_t(fs::file_size(file)));
    state.counters["MB"] = double(fs::file_size(file)) / 1e6;
}
BENCHMARK(BM_LoadPresetByOffsetLargeFile)->Unit(benchmark::kMillisecond);

// The baseline for stepping through the large file: a new tree is filled and destroyed on every
// pass, and both are timed.
void BM_PlainParseLargeFile(benchmark::State& state) {
    const fs::path& file = LargeLibrary();
    for (auto _ : state) {
        ZXmlItem root;
        root.LoadFromFile(ZString::Copy8Bit(file.c_str()));
        benchmark::DoNotOptimize(root.GetSubItemCount());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(fs::file_size(file)));
}
BENCHMARK(BM_PlainParseLargeFile)->Unit(benchmark::kMillisecond);

// The presets carry colours but no names, so each row depends on its gradient. The file is written
// first, under the name of the five-point gradient, and then the editor and window are made.
void BM_RefillGradientPreviewList(benchmark::State& state) {
    Data();
    WriteLibrary(ZString("ZValueToColor5"), 500, false);
    ZValueToColor<5> gradient;
    ZValueToColor<5>::Editor editor(nullptr, ZString("gradient"), &gradient);
    ZPresetManagerT<ZValueToColor<5>::Editor>::PresetWindow window(editor.presets, nullptr);
    for (auto _ : state)
        window.Actualise();
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_RefillGradientPreviewList)->Unit(benchmark::kMillisecond);

// The graph keeps pointers to values and count inside this same object, so a BarSetup must stay
// where it was built; a copy would leave its graph pointing into the first one.
struct BarSetup {
    ZGraphEditor editor{nullptr, ZString("bars")};
    ZBarGraph<ZBarGraphArrayWithCountBase<float, 256>> graph;
    float values[256];
    int32_t count = 256;
    ZBitmap bitmap{1020, 220};
    BarSetup() {
        // Bounds are inclusive: 10 to 1009 is 1000 columns and 10 to 209 is 200 rows, leaving a
        // margin of 10 pixels on each side of the 1020 x 220 bitmap.
        editor.graphArea = {10, 10, 1009, 209};
        // Heights rise from 0 to 1 in steps of 1/16 and start over every 17 bars, so both ends of
        // the range are drawn.
        for (int32_t i = 0; i < 256; ++i)
            values[i] = float(i % 17) / 16.0f;
        graph.values = values;
        graph.count = &count;
        graph.ownColor = ZColor(200, 100, 40, 255);
        graph.ClearFlag(1);
    }
};

void BM_BarGraphPaint256Over1000(benchmark::State& state) {
    BarSetup s;
    ZDrawerToZBitmap drawer(&s.bitmap);
    for (auto _ : state)
        s.graph.Paint(s.editor, drawer);
}
BENCHMARK(BM_BarGraphPaint256Over1000)->Unit(benchmark::kMicrosecond);

// The baseline for the bar graph: the same 256 values on the same bitmap, with positions worked
// out by hand and one blended fill per bar.
void BM_PlainFillRectangles256(benchmark::State& state) {
    BarSetup s;
    ZDrawerToZBitmap drawer(&s.bitmap);
    // Each bar is 3.90625 pixels wide, so the edges are cut to whole pixels. Bar 0 covers columns
    // 10 to 12 and bar 1 covers 13 to 16; ending one short of the next start leaves no gap and
    // blends no column twice.
    const double width = 1000.0 / 256;
    for (auto _ : state)
        for (int32_t i = 0; i < 256; ++i) {
            // Rows count downwards, so a taller bar has a smaller top: a value of 0.5 gives 209 -
            // 100 = 109.
            const int32_t top = 209 - int32_t(s.values[i] * 200);
            drawer.FillRectangle(ZRect{10 + int32_t(i * width), top, 10 + int32_t((i + 1) * width) - 1, 209},
                                 ZColor(200, 100, 40, 100), ZColorOp::Alphablend);
        }
}
BENCHMARK(BM_PlainFillRectangles256)->Unit(benchmark::kMicrosecond);

void BM_Import1000Presets(benchmark::State& state) {
    Data();
    // The file to import lies beside the Orvanel folder and not in it, apart from the manager's
    // own library.
    const ZString source = ZString::Copy8Bit((Data().path / "import.zpresets").c_str());
    {
        ZXmlItem folder;
        folder.SetName("Directory");
        folder.SetAttribute("Name", "Imported");
        for (int32_t i = 0; i < 1000; ++i) {
            ZXmlItem* p = folder.AddSubItem("preset");
            p->SetAttribute("name", ZString("Imported ") + ZString::FromInt64(i));
            for (int32_t k = 0; k < 20; ++k)
                p->SetAttribute(ZString("value") + ZString::FromInt64(k), 0.01 * k + i);
        }
        // The inner block ends after this save, so the source tree is freed before the timing
        // starts.
        folder.SaveToFile(source, false, "utf-8");
    }
    Named named;
    // A count of 0 writes a library with a root and no presets, so the window opens on an empty
    // one.
    WriteLibrary(named.presets.name, 0, true);
    ZPresetManagerT<Named>::PresetWindow window(named.presets, nullptr);
    for (auto _ : state) {
        // The import asks for a file and a confirmation, and nobody is there to give them, so both
        // answers are supplied before each call.
        ZDialogScript::AnswerFileDialog(source);
        ZDialogScript::AnswerQuestion(true);
        window.OnImportFolder();
    }
    // Clears the script so that no prepared answer is carried over into later dialogs.
    ZDialogScript::Reset();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Import1000Presets)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main, so it may appear only once in a program. It runs the benchmarks registered
// anywhere in that program, not just those above.
BENCHMARK_MAIN();
