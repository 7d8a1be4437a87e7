#pragma once
// Test effects behind an effect interface function, and a shell made around one of them through
// the real effect host: a pass-through that copies its inputs, one that halves them and one that
// delays them by L samples and reports latency L.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "plugin/ZPlugin.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

namespace shelltest {

enum class Kind { PassThrough, Halve, Delay };

// What the next effect the interface function creates looks like.
struct EffectSetup {
    Kind kind = Kind::PassThrough;
    int32_t latency = 0;
    int32_t channelCount = 1; // input buses the effect declares
    int32_t largestBlockSize = 2147483647;
    uint8_t secondFlags = 0;
    bool outputGain = false;   // a real "Gain" description -24..24 dB marked as the output gain
    bool interpolated = false; // a real "Level" description 0..1 that ramps over a block
};

inline EffectSetup NextEffect;

class TestEffect : public ZAudioEffectPlugin {
public:
    explicit TestEffect(const EffectSetup& s) : setup(s) {
        description.channelCount = s.channelCount;
        description.largestBlockSize = s.largestBlockSize;
        description.flags[1] = s.secondFlags;
        if (s.outputGain) {
            description.parameters.resize(1);
            description.parameters[0].SetFloat("Gain", "Gain", "", -24, 24, 0);
            description.parameters[0].flags |= ZAudioEffectPluginToAudioPluginAdapter::OutputGainFlag;
        }
        if (s.interpolated) {
            description.parameters.resize(1);
            description.parameters[0].SetFloat("Level", "Level", "", 0, 1, 0);
            description.parameters[0].flags |= ZPluginParameterInfo::FlagInterpolated;
        }
        for (auto& line : lines)
            line.assign(size_t(s.latency) + 1, 0.0f);
        calls.reserve(64);
        blocks.reserve(4096);
        seen.reserve(4096);
    }
    // Records a call while there is room, so that recording never allocates.
    void Record(const char* what) {
        if (calls.size() < calls.capacity()) calls.push_back(what);
    }

    int32_t SetFormat(int32_t channels, double rate) override {
        formatChannels = channels;
        formatRate = rate;
        Record("SetFormat");
        if (lockProbe) lockProbe();
        return 0;
    }
    void Update() override { Record("Update"); }
    void ResetSmoothing() override {
        Record("ResetSmoothing");
        ZAudioEffectPlugin::ResetSmoothing();
    }
    void InitProcessingGUI() override { ++guiPreparations; }
    void ProcessUpdate() override { ++displayUpdates; }
    int32_t GetProcessingLatency() override { return setup.kind == Kind::Delay ? setup.latency : 0; }
    int32_t GetEffectValue() override { return 1234; }

    void Process(void* time, float** inputs, float** outputs, int32_t count) override {
        if (blocks.size() < blocks.capacity()) blocks.push_back(count);
        if (!description.parameters.empty() && seen.size() < seen.capacity()) {
            const ZPluginParameterInfo& d = description.parameters[0];
            seen.push_back(d.HasFlag(ZPluginParameterInfo::FlagInterpolating) ? d.v.real.interpolated
                                                                              : d.v.real.value);
        }
        timeInfo = time;
        if (throwInProcess) ZThrow("failing effect");
        for (int c = 0; c < 8; ++c) {
            float* in = inputs[c];
            float* out = outputs[c];
            if (!in || !out) continue;
            for (int32_t i = 0; i < count; ++i) {
                const float x = in[i];
                switch (setup.kind) {
                case Kind::PassThrough:
                    out[i] = x;
                    break;
                case Kind::Halve:
                    out[i] = 0.5f * x;
                    break;
                case Kind::Delay: {
                    std::vector<float>& line = lines[c];
                    const size_t n = line.size();
                    line[position[c]] = x;
                    position[c] = (position[c] + 1) % n;
                    out[i] = line[position[c]];
                    break;
                }
                }
            }
        }
    }

    EffectSetup setup;
    int32_t formatChannels = -1;
    double formatRate = -1;
    std::vector<const char*> calls;
    int32_t guiPreparations = 0;
    int32_t displayUpdates = 0;
    std::vector<int32_t> blocks; // sub-block lengths, up to the reserved capacity
    std::vector<double> seen;    // the first description's value at each sub-block
    void* timeInfo = nullptr;
    bool throwInProcess = false;
    void (*lockProbe)() = nullptr;
    std::vector<float> lines[8];
    size_t position[8] = {};
};

// Creates the effect on message 0 with a null handle; hands every other message to it.
inline intptr_t TestInterface(intptr_t handle, int32_t message, ZServiceParams* params) {
    if (handle == 0) {
        if (message != 0) return 0;
        auto* e = new TestEffect(NextEffect);
        return e->HandleMessage(0, params);
    }
    return reinterpret_cast<ZPlugin*>(handle)->HandleMessage(message, params);
}

// Attaches nothing: the host cannot be created.
inline intptr_t RefusingInterface(intptr_t, int32_t, ZServiceParams*) {
    return 0;
}

// The configuration files live in a fresh folder for each shell; the folders go when the test
// program ends.
inline void UseFreshDataFolder() {
    struct Folders {
        std::vector<std::filesystem::path> made;
        ~Folders() {
            for (const std::filesystem::path& dir : made) {
                std::error_code ignored;
                std::filesystem::remove_all(dir, ignored);
            }
        }
    };
    static Folders folders;
    static int serial = 0;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("vandrel-shell-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    folders.made.push_back(dir);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
}

// A shell around a new test effect, stereo in and out, prepared at the given rate.
struct ShellRig {
    explicit ShellRig(const EffectSetup& setup = EffectSetup(), int32_t rate = 44100, bool surround = false) {
        UseFreshDataFolder();
        if (surround) shell.SetSurroundSetting(true);
        NextEffect = setup;
        shell.Initialize("Vandrel", "Orvanel", &TestInterface, 600, 580);
        effect = static_cast<TestEffect*>(shell.effect);
        shell.SetSampleRate(rate);
        const int32_t perBus = surround ? 8 : 2;
        shell.hostInputChannelsPerBus = shell.hostOutputChannelsPerBus = shell.hostChannelsPerBus = perBus;
        shell.InitProcessing();
    }

    // One block of n samples; in[slot] and out[slot] are sized on first use.
    void Run(int32_t n, bool replacing = true) {
        for (int s = 0; s < 128; ++s) {
            inputs[s] = nullptr;
            outputs[s] = nullptr;
        }
        const int32_t perBus = shell.channelsPerBus;
        const int32_t inBuses = shell.inputChannelNames.GetCount() / perBus;
        const int32_t outBuses = shell.outputChannelNames.GetCount() / perBus;
        for (int b = 0; b < inBuses; ++b)
            for (int c = 0; c < perBus; ++c) {
                std::vector<float>& v = in[b * 8 + c];
                if (int32_t(v.size()) < n) v.resize(size_t(n), 0.0f);
                inputs[b * 8 + c] = v.data();
            }
        for (int b = 0; b < outBuses; ++b)
            for (int c = 0; c < perBus; ++c) {
                std::vector<float>& v = out[b * 8 + c];
                if (int32_t(v.size()) < n) v.resize(size_t(n), 0.0f);
                outputs[b * 8 + c] = v.data();
            }
        shell.ProcessBlock(inputs, outputs, n, replacing);
    }

    ZAudioEffectPluginToAudioPluginAdapter shell;
    TestEffect* effect = nullptr;
    std::vector<float> in[24], out[24];
    float* inputs[128] = {};
    float* outputs[128] = {};
};

} // namespace shelltest
