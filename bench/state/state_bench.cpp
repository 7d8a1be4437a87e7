// Getting and setting the whole state of the built plug-in, as a host does when it saves a
// project and opens it again: effGetChunk, then effSetChunk with the same bytes, on a started
// instance that processes audio between the calls. Reports milliseconds per round trip and
// the state's size (compressed and as XML).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/host/HostLibrary.h"
#include "tests/host/StateCheck.h"
#include "tests/host/Vst2HostKit.h"

namespace {

using namespace host2;

AEffect* NewEffect() {
    static void* library = hostlib::Open(VANDREL_PLUGIN_PATH);
    if (!library) return nullptr;
    auto main = hostlib::Find<AEffect* (*)(audioMasterCallback)>(library, "VSTPluginMain");
    AEffect* e = main ? main(Callback) : nullptr;
    if (e) Start(e);
    return e;
}

// One block of audio, so the state is taken from an instance that runs.
void Process(AEffect* e) {
    constexpr int32_t frames = 512;
    static std::vector<std::vector<float>> in, out;
    const int32_t ins = std::max(e->numInputs, 1), outs = std::max(e->numOutputs, 1);
    if (in.empty()) {
        in.assign(size_t(ins), std::vector<float>(frames));
        out.assign(size_t(outs), std::vector<float>(frames));
        for (auto& channel : in)
            for (int32_t i = 0; i < frames; ++i)
                channel[size_t(i)] = float(0.3 * std::sin(0.02 * i));
    }
    std::vector<float*> inPointers, outPointers;
    for (auto& channel : in)
        inPointers.push_back(channel.data());
    for (auto& channel : out)
        outPointers.push_back(channel.data());
    e->processReplacing(e, inPointers.data(), outPointers.data(), frames);
}

// part: 0 the round trip, 1 get alone, 2 set alone.
void BM_StateRoundTrip(benchmark::State& state) {
    AEffect* e = NewEffect();
    if (!e) {
        state.SkipWithError("the plug-in could not be loaded");
        return;
    }
    // Settings away from the defaults, so the state is a real one.
    for (int32_t i = 0; i < e->numParams; i += 3)
        e->setParameter(e, i, float((i * 37) % 100) / 100.0f);
    Process(e);
    std::vector<uint8_t> saved = Chunk(e);
    const int part = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Process(e);
        state.ResumeTiming();
        if (part != 2) saved = Chunk(e);
        if (part != 1) Call(e, effSetChunk, 0, intptr_t(saved.size()), saved.data());
        benchmark::ClobberMemory();
    }
    state.counters["state_bytes"] = double(saved.size());
    state.counters["xml_bytes"] = double(hoststate::Inflate(saved).size());
    Stop(e);
}

} // namespace

BENCHMARK(BM_StateRoundTrip)
    ->ArgName("roundtrip0_get1_set2")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);
