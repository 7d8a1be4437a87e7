#pragma once
// The product's plug-in class around a test effect that halves its input, with an audio thread of
// the test feeding it blocks.

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/shell/effect/ShellFixture.h"

namespace multieditor {

// The product's class around an effect that halves its input: the compensation measures a
// correction of 2 (+6.02 dB) for the output gain. The audio thread feeds 512-sample blocks of a
// tone whose level follows the multiparameter's value.
struct HalvingRig {
    HalvingRig() {
        shelltest::UseFreshDataFolder();
        shelltest::EffectSetup setup;
        setup.kind = shelltest::Kind::Halve;
        setup.outputGain = true;
        shelltest::NextEffect = setup;
        plugin.Initialize("Vandrel", "Orvanel", &shelltest::TestInterface, 600, 580);
        effect = static_cast<shelltest::TestEffect*>(plugin.effect);
        plugin.SetSampleRate(44100);
        plugin.hostInputChannelsPerBus = plugin.hostOutputChannelsPerBus = plugin.hostChannelsPerBus = 2;
        plugin.InitProcessing();
        for (int c = 0; c < 2; ++c) {
            in[c].assign(512, 0.0f);
            out[c].assign(512, 0.0f);
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
    ~HalvingRig() { Stop(); }

    void Start() {
        running = true;
        audio = std::thread([this] {
            double phase = 0;
            while (running) {
                const double level = 0.1 + 0.4 * ReadValue(0);
                for (int32_t i = 0; i < 512; ++i) {
                    const float x = float(level * std::sin(phase));
                    phase += 2 * 3.14159265358979 * 440 / 44100;
                    in[0][size_t(i)] = in[1][size_t(i)] = x;
                }
                plugin.ProcessBlock(inputs, outputs, 512, true);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    ++blocks;
                }
                changed.notify_all();
            }
        });
    }
    // Multiparameter k's value, read under the locks the product writes it under: the
    // processing lock, then the multiparameter lock.
    double ReadValue(int32_t k) {
        ZSynchronizerGuard processing(plugin.GetProcessingLock(), -1);
        ZSynchronizerGuard target(ZMultiParameter::TargetLock());
        return ZShellTargetTypes::ZParameterLink::Read(plugin.multiParameters[k].value);
    }
    void WriteValue(int32_t k, double x) {
        ZSynchronizerGuard processing(plugin.GetProcessingLock(), -1);
        ZSynchronizerGuard target(ZMultiParameter::TargetLock());
        ZShellTargetTypes::ZParameterLink::Write(plugin.multiParameters[k].value, x);
    }
    void Stop() {
        running = false;
        if (audio.joinable()) audio.join();
    }
    // Waits until the audio thread has processed count more blocks (at most a generous minute: a
    // loaded machine may hold the audio thread up for seconds).
    void WaitBlocks(int64_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        const int64_t target = blocks + count;
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return blocks >= target; });
    }

    ZOrvanelAudioEffectPlugin plugin;
    shelltest::TestEffect* effect = nullptr;
    std::vector<float> in[2], out[2];
    float* inputs[128] = {};
    float* outputs[128] = {};
    std::atomic<bool> running{false};
    std::thread audio;
    std::mutex mutex;
    std::condition_variable changed;
    int64_t blocks = 0;
};

// Multiparameter 0 in Banks mode over n banks with the output gain as its one target, bank k at
// -12 + 6k dB; the gain's host index.
inline int32_t PrepareGainBanks(HalvingRig& rig, int32_t n) {
    ZMultiParameter& mp = rig.plugin.multiParameters[0];
    mp.mode = ZMultiParameterModeBanks;
    mp.bankCount = n;
    const int32_t gain = rig.plugin.FindParameterByID(ZString("Gain"));
    ZMultiParameter::Row& row = *mp.rows[0];
    row.Bind(gain, rig.plugin);
    row.parameterEnabled = true;
    for (int32_t k = 0; k < ZMultiParameter::Row::BankValueCount; ++k)
        row.bankValues[k] = float((-12.0 + 6 * k + 24) / 48);
    return gain;
}

} // namespace multieditor
