// The file dialog from construction to its first painted frame over a folder of 5,000 files,
// beside the file list's ReadDirectory of that folder alone; and the directory tree's SelectPath
// of a 6-level path among 6 x 200 folders, beside a stat of every level.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "controls/ZDirectoryTreeControl.h"
#include "controls/ZFileListBox.h"
#include "core/ZFileFilter.h"
#include "dialogs/windows/ZFileDialogWindow.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"

namespace fs = std::filesystem;

namespace {

// Puts whole control operations next to their bare disk work, on a temporary tree that is built
// once and shared through Data. The constructor also records the deep path it walks down, and both
// the tree control and the stat loop follow that same string. The dialog and the tree control are
// created inside the timed loops, so their construction and destruction count, while the style,
// root, filters and bitmap are set up beforehand.
struct Folders {
    Folders() {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/vandrel-selection-bench-XXXXXX";
        base = mkdtemp(pattern);
        fs::create_directories(base + "/files");
        for (int i = 0; i < 5000; ++i)
            std::ofstream(base + "/files/take" + std::to_string((i * 7919) % 5000) + ".wav");
        std::string level = base + "/tree";
        for (int depth = 0; depth < 6; ++depth) {
            for (int i = 0; i < 200; ++i)
                fs::create_directories(level + "/f" + std::to_string(i));
            // Goes down into one of the folders just made, and the next pass fills that one. The
            // numbers are 199, 168, 137, 106, 75 and 44, all within 0 to 199, so each step finds
            // an existing folder.
            level += "/f" + std::to_string(199 - depth * 31);
            // The first name gets no slash, which gives f199/f168/f137/f106/f75/f44, relative to
            // the tree folder.
            relative += (depth ? "/f" : "f") + std::to_string(199 - depth * 31);
        }
    }
    ~Folders() { fs::remove_all(base); }
    std::string base;
    std::string relative;
};

Folders& Data() {
    static Folders folders;
    return folders;
}

struct Look {
    Look() {
        ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Default.zrf").c_str()),
                          ZStdFileStream::OpenRead);
        style.LoadResources(in);
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
    }
    // Each dialog is local to a loop round, so none is left when this runs. The global is reset
    // before the delete and never holds a dangling pointer.
    ~Look() {
        ZGlobalWindows = nullptr;
        delete root;
    }
    ZTexturedStyle style;
    ZWindows* root;
};

void DialogToFirstFrame(benchmark::State& state) {
    Look look;
    const ZString root = ZString::Copy8Bit((Data().base + "/files").c_str());
    ZFileFilterList filters;
    filters.Add(new ZFileFilter(ZString("Wave"), ZString("wav")));
    ZBitmap back(640, 346);
    ZDrawerToZBitmap drawer(&back);
    const ZRect all{0, 0, 639, 345};
    for (auto _ : state) {
        ZFileDialogWindow window(ZString("BenchDialog"), true, ZString("Save"), &filters, root, 0x76);
        window.autoSaveState = false;
        look.root->GetWindowSystem()->SetRect(&window, all);
        window.ShowWindow();
        window.PlaceTree();
        window.UpdatePaintRegions(&all);
        window.PaintTree(drawer);
        benchmark::DoNotOptimize(back.GetRow(0));
    }
}
BENCHMARK(DialogToFirstFrame)->Unit(benchmark::kMillisecond);

void ReadDirectoryAlone(benchmark::State& state) {
    const ZString path = ZString::Copy8Bit((Data().base + "/files").c_str());
    ZFileFilterList filters;
    filters.Add(new ZFileFilter(ZString("Wave"), ZString("wav")));
    ZFileListBox list(nullptr, ZString("files"), false, false);
    for (auto _ : state) {
        list.ReadDirectory(path, &filters);
        benchmark::DoNotOptimize(list.GetItemCount());
    }
}
BENCHMARK(ReadDirectoryAlone)->Unit(benchmark::kMillisecond);

void SelectPathSixLevels(benchmark::State& state) {
    const ZString root = ZString::Copy8Bit((Data().base + "/tree").c_str());
    const ZString relative = ZString::Copy8Bit(Data().relative.c_str());
    for (auto _ : state) {
        // A fresh control each round has no levels opened by the round before, so every round
        // starts from the same state.
        ZDirectoryTreeControl tree(nullptr, ZString("tree"), root, false, false);
        tree.SelectPath(relative, false);
        benchmark::DoNotOptimize(tree.selected);
    }
}
BENCHMARK(SelectPathSixLevels)->Unit(benchmark::kMicrosecond);

void StatEveryLevel(benchmark::State& state) {
    for (auto _ : state) {
        std::string path = Data().base + "/tree";
        size_t start = 0;
        const std::string& relative = Data().relative;
        // Cuts the path at its slashes. f199 gives end = 4 and start = 5; the last name, f44, has
        // no slash after it, so end becomes the length, 27, and start = 28 stops the loop after
        // six stats.
        while (start <= relative.size()) {
            size_t end = relative.find('/', start);
            if (end == std::string::npos) end = relative.size();
            path += "/" + relative.substr(start, end - start);
            struct stat info;
            benchmark::DoNotOptimize(stat(path.c_str(), &info));
            start = end + 1;
        }
    }
}
BENCHMARK(StatEveryLevel)->Unit(benchmark::kMicrosecond);

} // namespace
