// The cost of the shell's processing road: an idle shell around a pass-through effect, stereo
// blocks through ProcessBlock, against the pass-through's own copy measured alone. The overhead
// per sample is the difference of the two ns_per_sample figures.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "plugin/ZPlugin.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

namespace {

// The effect's copy, shared by the effect and the baseline.
void CopyChannels(float** inputs, float** outputs, int32_t count) {
    // Two channels are copied whatever the caller's arrays hold. A null channel is skipped, and so
    // is one processed in place, since memcpy must not be given overlapping buffers.
    for (int c = 0; c < 2; ++c)
        if (inputs[c] && outputs[c] && inputs[c] != outputs[c])
            std::memcpy(outputs[c], inputs[c], sizeof(float) * size_t(count));
}

class PassThrough : public ZAudioEffectPlugin {
public:
    void Process(void*, float** inputs, float** outputs, int32_t count) override {
        CopyChannels(inputs, outputs, count);
    }
};

// Handle 0 with message 0 creates the effect and passes that first message on to it; handle 0 with
// another message returns 0. A non-zero handle is cast straight to ZPlugin, so it has to be the
// address of a live one.
intptr_t Interface(intptr_t handle, int32_t message, ZServiceParams* params) {
    if (handle == 0) return message == 0 ? (new PassThrough)->HandleMessage(0, params) : 0;
    return reinterpret_cast<ZPlugin*>(handle)->HandleMessage(message, params);
}

struct Buffers {
    // out is copied from in before the body fills in, so the outputs start as zeros of the same
    // size. This relies on in being declared before out. The samples run from -0.5 to 0.49: c = 1,
    // i = 1 gives 10 and so -0.4.
    explicit Buffers(int32_t n) : in(2, std::vector<float>(size_t(n))), out(in) {
        for (int c = 0; c < 2; ++c)
            for (int32_t i = 0; i < n; ++i)
                in[c][size_t(i)] = float((i * 7 + c * 3) % 100) * 0.01f - 0.5f;
    }
    // Called before each block, so a pointer changed during the previous block does not carry
    // over. Entries 2 to 127 stay null. The baseline calls it too, which cancels its cost in the
    // difference.
    void Lay() {
        for (int c = 0; c < 2; ++c) {
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
    std::vector<std::vector<float>> in, out;
    float* inputs[128] = {};
    float* outputs[128] = {};
};

// Seconds per sample frame (shown with its SI prefix, n for nanoseconds).
void PerSample(benchmark::State& state, int32_t n) {
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    // The counter is n frames per iteration over the elapsed time, then inverted: 512 frames in
    // 1024 ns give 2 ns.
    state.counters["per_sample"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IdleShell(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("vandrel-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    // Set before the shell exists, so a lookup of the data home during its start already finds the
    // temporary folder.
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    ZAudioEffectPluginToAudioPluginAdapter shell;
    shell.Initialize("Vandrel", "Orvanel", &Interface, 600, 580);
    shell.SetSampleRate(44100);
    shell.hostChannelsPerBus = shell.hostInputChannelsPerBus = shell.hostOutputChannelsPerBus = 2;
    shell.InitProcessing();
    Buffers b(n);
    b.Lay();
    // One block runs untimed, so work done just for the first block stays out of the figures.
    shell.ProcessBlock(b.inputs, b.outputs, n, true);
    for (auto _ : state) {
        b.Lay();
        shell.ProcessBlock(b.inputs, b.outputs, n, true);
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
    std::filesystem::remove_all(folder);
}

void BM_PassThroughCopy(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    Buffers b(n);
    for (auto _ : state) {
        b.Lay();
        CopyChannels(b.inputs, b.outputs, n);
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}

} // namespace

BENCHMARK(BM_IdleShell)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_PassThroughCopy)->Arg(64)->Arg(512)->Arg(4096);
