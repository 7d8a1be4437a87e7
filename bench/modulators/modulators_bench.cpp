// CPU time of the modulators per second of stereo audio at 48 kHz: four enabled modulators
// (Normal, Envelope with the whole side-chain chain, MIDI Envelope with the audio source, Random)
// with four enabled rows each, in sub-blocks of 32 and 256 samples; the pitch mode alone; and
// 8 instances on 8 threads against 1 on 1 (the modulators' target lock is shared by all).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "shell/effect/ZLFO.h"

namespace {

constexpr int32_t Rate = 48000;

class Parameter : public ZAudioPlugin::AutomationAdapter {
public:
    void SetValue(int32_t, double x, bool) override { value = x; }
    double GetValue(int32_t) override { return value; }
    double value = 0.5;
};

// A plug-in with sixteen parameters and four modulators driving four each.
struct Instance {
    explicit Instance(bool pitchOnly) {
        for (int i = 0; i < 16; ++i)
            plugin.AddAutomationAdapter(new Parameter);
        plugin.RebuildParameterIndex();
        const int32_t modes[4] = {ZLFOModeNormal, ZLFOModeEnvelope, ZLFOModeMIDIEnvelope, ZLFOModeRandom};
        count = pitchOnly ? 1 : 4;
        for (int m = 0; m < count; ++m) {
            ZLFO& lfo = lfos[m];
            lfo.owner = &plugin;
            lfo.mode = pitchOnly ? ZLFOModePitch : modes[m];
            lfo.enabled = true;
            ZSideChainSettings& sc = lfo.follower.sideChain;
            if (lfo.mode == ZLFOModeEnvelope) {
                sc.DynamicsPsychoAcousticPrefiltering = 1;
                sc.ThreePhaseFiltering = 1;
                sc.SideChainEqEnabled = 1;
                lfo.follower.bandpassMin.v.real.value = std::log10(80.0);
                lfo.follower.bandpassMax.v.real.value = std::log10(8000.0);
            }
            lfo.SetSampleRate(Rate);
            for (int r = 0; r < 4; ++r) {
                ZLFO::Row* row = r == 0 ? lfo.rows[0] : lfo.Add(new ZLFO::Row);
                row->Bind(m * 4 + r, plugin);
                row->parameterEnabled = true;
            }
        }
        for (int c = 0; c < 2; ++c) {
            signal[c].resize(Rate);
            for (int i = 0; i < Rate; ++i)
                signal[c][size_t(i)] =
                    float(0.3 * std::sin(2 * M_PI * 220 * i / Rate) * (1 + ((i / 4800) & 1)));
        }
    }
    // One second of audio in sub-blocks of n.
    void Second(int32_t n) {
        for (int32_t at = 0; at + n <= Rate; at += n) {
            float* in[16] = {signal[0].data() + at, signal[1].data() + at};
            for (int m = 0; m < count; ++m)
                lfos[m].Process(time, in, n, 2);
        }
    }

    ZAudioPlugin plugin;
    ZLFO lfos[4];
    int count = 4;
    std::vector<float> signal[2];
    ZTimeInfo time;
};

void BM_FourModulators(benchmark::State& state) {
    Instance instance(false);
    for (auto _ : state)
        instance.Second(int32_t(state.range(0)));
    state.SetLabel("per second of audio");
}
BENCHMARK(BM_FourModulators)->Arg(32)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_PitchMode(benchmark::State& state) {
    Instance instance(true);
    for (auto _ : state)
        instance.Second(int32_t(state.range(0)));
    state.SetLabel("per second of audio");
}
BENCHMARK(BM_PitchMode)->Arg(32)->Arg(256)->Unit(benchmark::kMillisecond);

// Every thread runs its own instance for one second of audio per iteration; the wall time is
// what the lock costs when they meet.
void BM_Instances(benchmark::State& state) {
    const int threads = int(state.range(0));
    std::vector<std::unique_ptr<Instance>> instances;
    for (int t = 0; t < threads; ++t)
        instances.push_back(std::make_unique<Instance>(false));
    for (auto _ : state) {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] { instances[size_t(t)]->Second(32); });
        for (std::thread& th : pool)
            th.join();
    }
    state.SetLabel("one second of audio per instance, sub-blocks of 32");
}
BENCHMARK(BM_Instances)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
