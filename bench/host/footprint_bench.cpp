// What a further instance of the built plug-in costs in one process: the library loaded through
// its VST 2.4 entry as a host loads it, one instance made and started first, then 16 more, each
// started (rate, block size, resume) and run for one block. Reports the resident bytes added per
// further instance (the goal is at most 2 MB) and the threads the process runs beside the first
// instance's.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/host/HostLibrary.h"
#include "tests/host/Vst2HostKit.h"

namespace {

double ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

int Threads() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(d))
            if (entry->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

void OneBlock(AEffect* e) {
    std::vector<float> in[2], out[2];
    float* inputs[2];
    float* outputs[2];
    for (int c = 0; c < 2; ++c) {
        in[c].assign(512, 0.1f);
        out[c].assign(512, 0.0f);
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
    }
    e->processReplacing(e, inputs, outputs, 512);
}

void BM_FurtherInstances(benchmark::State& state) {
    void* library = hostlib::Open(VANDREL_PLUGIN_PATH);
    auto main =
        library ? hostlib::Find<AEffect* (*)(audioMasterCallback)>(library, "VSTPluginMain") : nullptr;
    if (!main) {
        state.SkipWithError("the plug-in could not be loaded");
        return;
    }
    // VANDREL_INSTANCES sets another count (fewer for a run under a heap profiler).
    const char* count = std::getenv("VANDREL_INSTANCES");
    const int Count = count ? std::max(1, std::atoi(count)) : 16;
    for (auto _ : state) {
        AEffect* first = main(host2::Callback);
        host2::Start(first);
        OneBlock(first);
        const double before = ResidentBytes();
        const int threadsBefore = Threads();
        std::vector<AEffect*> more;
        for (int i = 0; i < Count; ++i) {
            AEffect* e = main(host2::Callback);
            host2::Start(e);
            OneBlock(e);
            more.push_back(e);
        }
        state.counters["bytes_per_instance"] = (ResidentBytes() - before) / Count;
        state.counters["threads_added"] = Threads() - threadsBefore;
        for (AEffect* e : more)
            host2::Stop(e);
        host2::Stop(first);
    }
}
BENCHMARK(BM_FurtherInstances)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
