// The whole plug-in road with up-sampling against the same road at the host rate, in one run:
// the product plug-in with six peak bands, stereo 512-sample blocks at 44100 Hz through the block
// wrapper, the two instances' blocks alternated. "ratio" is the up-sampled road's CPU time over
// the plain road's; the goal is at most 2.4 at factor 2 and 4.8 at factor 4, the IIR filters no
// costlier than the FIR ones.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "core/ZFile.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr int32_t Block = 512;

std::unique_ptr<ZAudioPlugin> MakeSixBands(int32_t factor, bool fir) {
    static const bool folder = [] {
        char path[] = "/tmp/vandrel-bench-XXXXXX";
        if (mkdtemp(path)) setenv("XDG_DATA_HOME", path, 1);
        return true;
    }();
    (void)folder;
    std::unique_ptr<ZAudioPlugin> p(ZCreateOrvanelPlugin());
    if (!p) return p;
    p->SetSampleRate(44100);
    p->fftOversamplingFilters = fir;
    p->SetOversamplingFactor(factor);
    p->InitProcessing();
    const double hz[6] = {80, 200, 500, 1200, 3000, 8000};
    for (int b = 0; b < 6; ++b) {
        const int32_t first = 4 + 7 * b;
        p->SetParameter(first + 0, 1.0, false);                                        // on
        p->SetParameter(first + 1, (std::log10(hz[b]) - std::log10(20.0)) / 3, false); // frequency
        p->SetParameter(first + 2, b % 2 ? 0.375 : 0.625, false);                      // -6 / +6 dB
        p->SetParameter(first + 4, 3.0 / 8, false);                                    // peak
    }
    return p;
}

struct Buffers {
    std::vector<float> in[2], out[2];
    float* inputs[ZAudioPlugin::SlotCount] = {};
    float* outputs[ZAudioPlugin::SlotCount] = {};
    Buffers() {
        uint32_t s = 1;
        for (int c = 0; c < 2; ++c) {
            in[c].resize(Block);
            out[c].resize(Block);
            for (float& v : in[c]) {
                s = s * 214013 + 2531011;
                v = float(int((s >> 16) & 0x7fff) - 16384) / 16384.0f * 0.3f;
            }
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
};

double Seconds(ZAudioPlugin& p, Buffers& b) {
    const auto start = std::chrono::steady_clock::now();
    p.ProcessBlock(b.inputs, b.outputs, Block, true);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// range(0): factor; range(1): 1 for the FIR filters, 0 for the IIR cascade.
void BM_UpSampledRoad(benchmark::State& state) {
    const int32_t factor = int32_t(state.range(0));
    const bool fir = state.range(1) != 0;
    auto plain = MakeSixBands(1, fir);
    auto raised = MakeSixBands(factor, fir);
    if (!plain || !raised) {
        state.SkipWithError("the plug-in could not be made");
        return;
    }
    Buffers b;
    for (int i = 0; i < 50; ++i) {
        Seconds(*plain, b);
        Seconds(*raised, b);
    }
    double plainTime = 0, raisedTime = 0;
    for (auto _ : state) {
        plainTime += Seconds(*plain, b);
        raisedTime += Seconds(*raised, b);
        benchmark::ClobberMemory();
    }
    state.counters["ratio"] = raisedTime / plainTime;
    state.counters["plain_us"] = 1e6 * plainTime / double(state.iterations());
    state.counters["raised_us"] = 1e6 * raisedTime / double(state.iterations());
}
BENCHMARK(BM_UpSampledRoad)->ArgNames({"factor", "fir"})->ArgsProduct({{2, 4}, {1, 0}})->MinTime(1.0);

} // namespace
