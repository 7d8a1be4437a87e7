// Filling the file list from a folder of 5,000 files through one filter, and opening a
// directory-tree branch of 1,000 folders, each beside a plain readdir and sort of the same
// names.

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "controls/ZDirectoryTreeControl.h"
#include "controls/ZFileListBox.h"
#include "core/ZFileFilter.h"

namespace fs = std::filesystem;

namespace {

// Builds one temporary folder tree and has four benchmarks read it, in two pairs: a control and a
// plain listing of the same entries. The tree is made by the first call of Data, before that
// benchmark's loop starts, and is removed when the static object is destroyed at normal program
// exit. The benchmarks only read it, so they can run in any order.
struct Folders {
    Folders() {
        char pattern[] = "/tmp/vandrel-files-bench-XXXXXX";
        base = mkdtemp(pattern);
        fs::create_directories(base + "/files");
        // 7919 shares no factor with 5000, so every number from 0 to 4999 comes up once, in
        // scattered order: 0, 2919, 838. The files are empty.
        for (int i = 0; i < 5000; ++i)
            std::ofstream(base + "/files/take" + std::to_string((i * 7919) % 5000) + ".wav");
        fs::create_directories(base + "/tree/branch");
        for (int i = 0; i < 1000; ++i)
            fs::create_directories(base + "/tree/branch/folder" + std::to_string((i * 7919) % 1000));
    }
    ~Folders() { fs::remove_all(base); }
    std::string base;
};

Folders& Data() {
    static Folders folders;
    return folders;
}

std::vector<std::string> PlainListing(const std::string& path, bool folders) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        if ((e->d_type == DT_DIR) != folders) continue;
        names.emplace_back(e->d_name);
    }
    closedir(dir);
    // readdir promises no order. The sort compares characters, so take10.wav comes before
    // take2.wav.
    std::sort(names.begin(), names.end());
    return names;
}

void PlainFiles(benchmark::State& state) {
    const std::string path = Data().base + "/files";
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainListing(path, false));
}
BENCHMARK(PlainFiles)->Unit(benchmark::kMillisecond);

void FileListReadDirectory(benchmark::State& state) {
    const ZString path = ZString::Copy8Bit((Data().base + "/files").c_str());
    ZFileFilterList filters;
    filters.Add(new ZFileFilter(ZString("Wave"), ZString("wav")));
    ZFileListBox list(nullptr, ZString("files"), true, true);
    for (auto _ : state) {
        list.ReadDirectory(path, &filters);
        benchmark::DoNotOptimize(list.GetItemCount());
    }
}
BENCHMARK(FileListReadDirectory)->Unit(benchmark::kMillisecond);

void PlainFolders(benchmark::State& state) {
    const std::string path = Data().base + "/tree/branch";
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainListing(path, true));
}
BENCHMARK(PlainFolders)->Unit(benchmark::kMillisecond);

void TreeOpenBranch(benchmark::State& state) {
    const ZString path = ZString::Copy8Bit((Data().base + "/tree").c_str());
    for (auto _ : state) {
        // A new tree each round, so folders read in one round can't stay in the control for the
        // next. Building and destroying it is timed too.
        ZDirectoryTreeControl tree(nullptr, ZString("tree"), path, false, false);
        ZDirectoryTreeDynamic* branch = tree.root->GetChild(0);
        branch->state |= ZDirectoryTreeDynamic::Open;
        benchmark::DoNotOptimize(branch->GetChildCount());
    }
}
BENCHMARK(TreeOpenBranch)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main, which runs the registered benchmarks; a second such line in the same program would
// define main twice.
BENCHMARK_MAIN();
