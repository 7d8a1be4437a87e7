// What a further instance of the built plug-in costs in one process: the library loaded through
// its VST 2.4 entry as a host loads it, one instance made and started first, then 16 more, each
// started (rate, block size, resume) and run for one block. Reports the resident bytes added per
// further instance (the goal is at most 2 MB) and the threads the process runs beside the first
// instance's.
//
// And what the first instance costs: in a fresh child process each, the built plug-in and the
// peer equalizer of bench/peer (Debian's lsp-plugins-vst) are loaded, one instance made, started
// and run for a block, before any editor opens; the rows report the child's whole resident size
// then, the peer's, and their ratio (the goal is at most 1.25).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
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

// The resident bytes of a process that loaded `path` and runs one started instance of it, in
// the process itself.
double ResidentWithOneInstance(const char* path) {
    void* library = hostlib::Open(path);
    using Entry = AEffect* (*)(audioMasterCallback);
    Entry entry = library ? hostlib::Find<Entry>(library, "VSTPluginMain") : nullptr;
    AEffect* e = entry ? entry(host2::Callback) : nullptr;
    if (!e) return 0;
    host2::Start(e);
    OneBlock(e);
    return ResidentBytes();
}

// A fresh copy of this program started with VANDREL_RESIDENT_CHILD measures there, before the
// benchmark library runs, and hands the figure back through a pipe.
const int residentChild = [] {
    const char* path = std::getenv("VANDREL_RESIDENT_CHILD");
    const char* fd = std::getenv("VANDREL_RESIDENT_FD");
    if (!path || !fd) return 0;
    const double bytes = ResidentWithOneInstance(path);
    const ssize_t written = write(std::atoi(fd), &bytes, sizeof bytes);
    _exit(written == sizeof bytes ? 0 : 1);
}();

// The same in a fresh process; 0 when it could not.
double FirstInstanceResident(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        setenv("VANDREL_RESIDENT_CHILD", path.c_str(), 1);
        setenv("VANDREL_RESIDENT_FD", std::to_string(fds[1]).c_str(), 1);
        execl("/proc/self/exe", "footprint", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    double bytes = 0;
    if (child < 0 || read(fds[0], &bytes, sizeof bytes) != sizeof bytes) bytes = 0;
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return bytes;
}

std::string PeerPath() {
    if (const char* p = std::getenv("VANDREL_PEER"); p && *p) return p;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator("/usr/lib/vst", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename() == "para-equalizer-x16-stereo.so") return it->path();
    return {};
}

void BM_FirstInstanceResident(benchmark::State& state) {
    const std::string peer = PeerPath();
    double own = 0, other = 0;
    for (auto _ : state) {
        own = FirstInstanceResident(VANDREL_PLUGIN_PATH);
        if (!peer.empty()) other = FirstInstanceResident(peer);
    }
    if (own <= 0) {
        state.SkipWithError("the plug-in could not be loaded");
        return;
    }
    state.counters["plugin_resident_bytes"] = own;
    if (other > 0) {
        state.counters["peer_resident_bytes"] = other;
        state.counters["ratio"] = own / other;
    } else {
        state.SetLabel("peer para-equalizer-x16-stereo.so not found (lsp-plugins-vst): the plug-in alone");
    }
}
BENCHMARK(BM_FirstInstanceResident)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
