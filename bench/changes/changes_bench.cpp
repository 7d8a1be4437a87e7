// The product plug-in with every band off, stereo 64-sample blocks at 44100 Hz through the block
// wrapper: an instance that reads only the parameters a writer marked against one that reads
// every interpolated parameter every block (the polling road), their blocks alternated in one
// run. Without changes the marked road reads nothing; with one host change per block it reads
// that one. "ratio" is the marked road's time over the polling road's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr int32_t Block = 64;

std::unique_ptr<ZAudioPlugin> Make(bool polling) {
    static const bool folder = [] {
        char path[] = "/tmp/vandrel-bench-XXXXXX";
        if (mkdtemp(path)) setenv("XDG_DATA_HOME", path, 1);
        return true;
    }();
    (void)folder;
    std::unique_ptr<ZAudioPlugin> p(ZCreateOrvanelPlugin());
    if (!p) return p;
    p->parameterPolling = polling;
    p->SetSampleRate(44100);
    p->InitProcessing();
    for (int b = 0; b < 6; ++b)
        p->SetParameter(4 + 7 * b, 0.0, false); // every band off
    return p;
}

// range(0): 1 for one host change (band 1's gain) before every block.
void BM_ParameterReading(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    auto polled = Make(true), marked = Make(false);
    if (!polled || !marked) {
        state.SkipWithError("the plug-in could not be made");
        return;
    }
    std::vector<float> in[2], out[2];
    float* inputs[ZAudioPlugin::SlotCount] = {};
    float* outputs[ZAudioPlugin::SlotCount] = {};
    for (int c = 0; c < 2; ++c) {
        in[c].assign(Block, 0.1f);
        out[c].assign(Block, 0.0f);
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
    }
    double polledTime = 0, markedTime = 0;
    double value = 0.5;
    const auto run = [&](ZAudioPlugin& p) {
        if (changing) p.SetParameter(6, value, false);
        const auto start = std::chrono::steady_clock::now();
        p.ProcessBlock(inputs, outputs, Block, true);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        value = value == 0.5 ? 0.6 : 0.5;
        polledTime += run(*polled);
        markedTime += run(*marked);
    }
    state.counters["polling_ns"] = 1e9 * polledTime / double(state.iterations());
    state.counters["marked_ns"] = 1e9 * markedTime / double(state.iterations());
    state.counters["ratio"] = markedTime / polledTime;
}
BENCHMARK(BM_ParameterReading)->ArgName("changing")->Arg(0)->Arg(1)->MinTime(1.0);

} // namespace
