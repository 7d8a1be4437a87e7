// The built plug-in, loaded through its VST 2.4 entry, under the four threads of a host (audio in
// 256-sample blocks at the pace of 44100 Hz, random parameters, state saves and loads, text
// queries) for VANDREL_LOAD_SECONDS (60 by default) with a fixed seed. Reports the worst block
// time, the blocks that took longer than the 5.8 ms of audio they hold (the goal is none), and the
// most costly single setParameter over all parameters (the goal is under 0.5 ms each), with the
// parameter's index and name, and every parameter past the goal on the error stream.
// VANDREL_LOAD_THREADS leaves threads out (bit 0 parameters, 1 states, 2 texts);
// VANDREL_LOAD_LIBRARY names another build of the plug-in to measure instead (an earlier one, to
// compare).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/host/ConcurrentLoad.h"
#include "tests/host/HostLibrary.h"

namespace {

void BM_HostLoad(benchmark::State& state) {
    const char* other = std::getenv("VANDREL_LOAD_LIBRARY");
    void* library = hostlib::Open(other && *other ? other : VANDREL_PLUGIN_PATH);
    auto main =
        library ? hostlib::Find<AEffect* (*)(audioMasterCallback)>(library, "VSTPluginMain") : nullptr;
    AEffect* e = main ? main(host2::Callback) : nullptr;
    if (!e) {
        state.SkipWithError("the plug-in could not be loaded");
        return;
    }
    host2::Start(e, 44100, hostload::BlockFrames);
    const char* text = std::getenv("VANDREL_LOAD_SECONDS");
    const double seconds = text ? std::atof(text) : 60.0;
    const char* mask = std::getenv("VANDREL_LOAD_THREADS");
    hostload::Result r;
    for (auto _ : state)
        r = hostload::Run(e, seconds, 2027, mask ? uint32_t(std::atoi(mask)) : 7u);
    size_t worst = 0;
    for (size_t i = 0; i < r.worstSet.size(); ++i)
        if (r.worstSet[i] > r.worstSet[worst]) worst = i;
    char name[256] = {};
    host2::Call(e, effGetParamName, int32_t(worst), 0, name);
    // Every parameter past the goal, on the error stream.
    int over = 0;
    for (size_t i = 0; i < r.worstSet.size(); ++i) {
        if (r.worstSet[i] <= 0.5e-3) continue;
        ++over;
        char n[256] = {};
        host2::Call(e, effGetParamName, int32_t(i), 0, n);
        std::fprintf(stderr, "setParameter %zu (%s): %.3f ms\n", i, n, 1e3 * r.worstSet[i]);
    }
    state.counters["blocks"] = double(r.blocks);
    state.counters["late_blocks"] = double(r.lateBlocks);
    state.counters["worst_block_ms"] = 1e3 * r.worstBlock;
    state.counters["worst_set_ms"] = 1e3 * r.worstSet[worst];
    state.counters["worst_set_index"] = double(worst);
    state.counters["sets_over_0.5ms"] = over;
    state.counters["non_finite"] = double(r.nonFinite);
    state.counters["sets"] = double(r.parameterSets);
    state.counters["state_rounds"] = double(r.stateRounds);
    state.SetLabel(std::string("worst setParameter: ") + name);
    host2::Stop(e);
}
BENCHMARK(BM_HostLoad)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
