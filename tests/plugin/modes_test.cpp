// Channel modes and sub-blocks: what the effect sees of a block, what bypasses it and how a
// block is cut while parameters ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "equalizer/filters/ZAudioDelay.h"
#include "plugin/ZAudioPlugin.h"

namespace {

// Effect stand-in: every effect channel of every bus delayed by L and scaled by gain; it reports
// L as its latency and records what it was handed.
class DelayPlugin : public ZAudioPlugin {
public:
    int32_t GetProcessingLatency() override { return latency; }
    void Process(float** inputs, float** outputs, int32_t count) override {
        calls.push_back({count, beatPosition, ramp ? ramp->GetValue(0) : 0.0, inputs});
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < effectChannelCount; ++c) {
                const int slot = b * 8 + c;
                if (!inputs[slot] || !outputs[slot]) continue;
                firstSeen[slot] = inputs[slot][0];
                ZAudioDelayT<float>& d = delays[slot];
                if (latency > 0 && d.GetLength() != latency) d.SetLength(latency);
                if (latency > 0)
                    d.Process(inputs[slot], outputs[slot], count);
                else
                    std::copy(inputs[slot], inputs[slot] + count, outputs[slot]);
                for (int32_t i = 0; i < count; ++i)
                    outputs[slot][i] *= gain;
            }
    }
    struct Call {
        int32_t count;
        double beat;
        double value;
        float** inputs;
    };
    int32_t latency = 0;
    float gain = 1.0f;
    std::vector<Call> calls;
    float firstSeen[16] = {};
    ZAudioDelayT<float> delays[16];
    AutomationAdapter* ramp = nullptr;
};

// Buses of W channels with buffers; in[slot][i] and out[slot][i].
struct Rig {
    Rig(int inputBuses, int outputBuses, int width, int32_t n) : n(n) {
        p = std::make_unique<DelayPlugin>();
        p->channelsPerBus = width;
        p->hostChannelsPerBus = width;
        for (int i = 0; i < inputBuses * width; ++i)
            p->inputChannelNames.Add("In");
        for (int i = 0; i < outputBuses * width; ++i)
            p->outputChannelNames.Add("Out");
        for (int b = 0; b < inputBuses; ++b)
            for (int c = 0; c < width; ++c)
                in[b * 8 + c].assign(size_t(n), 0.0f);
        for (int b = 0; b < outputBuses; ++b)
            for (int c = 0; c < width; ++c)
                out[b * 8 + c].assign(size_t(n), 0.0f);
    }
    void Run() {
        float* inputs[128] = {};
        float* outputs[128] = {};
        for (int s = 0; s < 16; ++s) {
            inputs[s] = in[s].empty() ? nullptr : in[s].data();
            outputs[s] = out[s].empty() ? nullptr : out[s].data();
        }
        if (sameInput) inputs[1] = inputs[0];
        p->ProcessChannels(inputs, outputs, n);
        for (int s = 0; s < 16; ++s) {
            EXPECT_EQ(inputs[s],
                      in[s].empty() ? nullptr : (sameInput && s == 1 ? in[0].data() : in[s].data()))
                << "input slot " << s << " not restored";
            EXPECT_EQ(outputs[s], out[s].empty() ? nullptr : out[s].data()) << "output slot " << s;
        }
    }
    std::unique_ptr<DelayPlugin> p;
    std::vector<float> in[16], out[16];
    int32_t n;
    bool sameInput = false;
};

// Two distinct test signals, by absolute sample index (0 before the start).
float Left(int64_t i) {
    return i < 0 ? 0.0f : float(std::sin(0.05 * double(i)) + 0.001 * double(i % 13));
}
float Right(int64_t i) {
    return i < 0 ? 0.0f : float(0.25 * double(i % 7) - 0.5);
}

} // namespace

TEST(ChannelModes, StereoModesAroundADelayingEffect) {
    // Expected (L, R) out of the delayed inputs (dl, dr), the effect halving what it processes.
    using Decode = std::function<std::pair<float, float>(float, float)>;
    struct Case {
        int mode;
        bool sameInput;
        Decode expected;
    } cases[] = {
        {0, false, [](float l, float r) { return std::pair(0.5f * l, 0.5f * r); }},
        {1, false, [](float l, float r) { return std::pair(0.5f * l, r); }},
        {2, false, [](float l, float r) { return std::pair(l, 0.5f * r); }},
        {3, false,
         [](float l, float r) {
             const float m = (l + r) / 2, s = (l - r) / 2;
             return std::pair(0.5f * m + s, 0.5f * m - s);
         }},
        {4, false,
         [](float l, float r) {
             const float m = (l + r) / 2, s = (l - r) / 2;
             return std::pair(m + 0.5f * s, m - 0.5f * s);
         }},
        {5, false, [](float l, float r) { return std::pair(0.5f * l, 0.5f * r); }},
        {6, false, [](float l, float r) { return std::pair(0.5f * l, -0.5f * r); }},
        // One buffer for both inputs: the mode stays inactive and both channels see the left.
        {6, true, [](float l, float) { return std::pair(0.5f * l, 0.5f * l); }},
        {1, true, [](float l, float) { return std::pair(0.5f * l, 0.0f); }},
    };
    constexpr int32_t L = 5, N = 64;
    for (const Case& c : cases) {
        Rig rig(1, 1, 2, N);
        rig.sameInput = c.sameInput;
        rig.p->latency = L;
        rig.p->gain = 0.5f;
        rig.p->requestedChannelMode = c.mode;
        rig.p->InitProcessing();
        for (int block = 0; block < 3; ++block) {
            for (int32_t i = 0; i < N; ++i) {
                rig.in[0][i] = Left(block * N + i);
                rig.in[1][i] = Right(block * N + i);
            }
            // Mode 1 with one input buffer: the right output keeps what it held (no bypass).
            std::fill(rig.out[1].begin(), rig.out[1].end(), 0.0f);
            rig.Run();
            for (int32_t i = 0; i < N; ++i) {
                const int64_t t = block * N + i - L;
                const auto [l, r] = c.expected(Left(t), Right(t));
                ASSERT_NEAR(rig.out[0][i], l, 1e-5) << "mode " << c.mode << " sample " << block * N + i;
                ASSERT_NEAR(rig.out[1][i], r, 1e-5) << "mode " << c.mode << " sample " << block * N + i;
            }
        }
    }
}

TEST(ChannelModes, MidSideRoundTripAndLatencyFree) {
    // Mode 5 around a pass-through gives back the inputs within float rounding; mode 1 with
    // latency 0 copies the right channel straight through.
    for (int mode : {5, 1}) {
        Rig rig(1, 1, 2, 100);
        rig.p->requestedChannelMode = mode;
        rig.p->InitProcessing();
        for (int32_t i = 0; i < 100; ++i) {
            rig.in[0][i] = Left(i);
            rig.in[1][i] = Right(i);
        }
        rig.Run();
        EXPECT_EQ(rig.p->GetPassThroughQueue(0).GetStored(), 0);
        for (int32_t i = 0; i < 100; ++i) {
            ASSERT_NEAR(rig.out[0][i], Left(i), 1e-6) << mode;
            ASSERT_NEAR(rig.out[1][i], Right(i), 1e-6) << mode;
        }
    }
}

TEST(ChannelModes, EachOutputBusDelaysItsOwnChannel) {
    // Mode 1 on two buses: each right channel through its own queue, never the other bus's.
    constexpr int32_t L = 10, N = 32;
    Rig rig(2, 2, 2, N);
    rig.p->latency = L;
    rig.p->requestedChannelMode = 1;
    rig.p->InitProcessing();
    for (int block = 0; block < 3; ++block) {
        for (int32_t i = 0; i < N; ++i) {
            rig.in[1][i] = Right(block * N + i);
            rig.in[9][i] = 10.0f + Left(block * N + i);
        }
        rig.Run();
        for (int32_t i = 0; i < N; ++i) {
            const int64_t t = block * N + i - L;
            ASSERT_FLOAT_EQ(rig.out[1][i], Right(t)) << block * N + i;
            ASSERT_FLOAT_EQ(rig.out[9][i], t < 0 ? 0.0f : 10.0f + Left(t)) << block * N + i;
        }
    }
    EXPECT_EQ(rig.p->GetPassThroughQueue(0).GetStored(), L);
    EXPECT_EQ(rig.p->GetPassThroughQueue(1).GetStored(), L);
}

TEST(ChannelModes, SurroundPacksTheEnabledChannels) {
    constexpr int32_t L = 3, N = 16;
    {
        // Channels 2 and 3 disabled: the effect sees 0, 1, 4, 5, 6, 7 as 0-5; 2 and 3 are delayed.
        Rig rig(1, 1, 8, N);
        rig.p->latency = L;
        rig.p->gain = 0.5f;
        rig.p->requestedChannelMode = 7;
        rig.p->requestedSurroundFlags[2] = rig.p->requestedSurroundFlags[3] = false;
        rig.p->InitProcessing();
        for (int c = 0; c < 8; ++c)
            for (int32_t i = 0; i < N; ++i)
                rig.in[c][i] = float(100 * c + i);
        rig.Run();
        const int order[6] = {0, 1, 4, 5, 6, 7};
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(rig.p->firstSeen[k], float(100 * order[k])) << "effect channel " << k;
            EXPECT_EQ(rig.out[order[k]][L], 0.5f * float(100 * order[k])) << "channel " << order[k];
        }
        for (int c : {2, 3}) {
            EXPECT_EQ(rig.out[c][L - 1], 0.0f);
            EXPECT_EQ(rig.out[c][L + 1], float(100 * c + 1)) << "channel " << c;
        }
    }
    {
        // All enabled: the effect gets the host's arrays themselves.
        Rig rig(1, 1, 8, N);
        rig.p->requestedChannelMode = 7;
        rig.p->InitProcessing();
        rig.Run();
        ASSERT_EQ(rig.p->calls.size(), 1u);
        EXPECT_NE(rig.p->calls[0].inputs, rig.p->packedInputs);
    }
    {
        // Two-channel buses: the surround flags are not used.
        Rig rig(1, 1, 2, N);
        rig.p->requestedChannelMode = 7;
        rig.p->requestedSurroundFlags[0] = false;
        rig.p->InitProcessing();
        std::fill(rig.in[0].begin(), rig.in[0].end(), 0.25f);
        rig.Run();
        EXPECT_NE(rig.p->calls[0].inputs, rig.p->packedInputs);
        EXPECT_EQ(rig.out[0][0], 0.25f);
    }
}

namespace {

class RampAdapter : public ZAudioPlugin::AutomationAdapter {
public:
    void SetValue(int32_t, double v, bool) override { value = v; }
    double GetValue(int32_t) override { return value; }
    bool IsInterpolated(int32_t) override { return true; }
    void SetInterpolating(int32_t, bool on) override { interpolating = on; }
    double value = 0.2;
    bool interpolating = false;
};

} // namespace

TEST(SubBlocks, RampedParametersCutTheBlock) {
    Rig rig(1, 1, 2, 1000);
    auto* ramp = new RampAdapter;
    rig.p->AddAutomationAdapter(ramp);
    rig.p->RebuildParameterIndex();
    rig.p->ramp = ramp;
    rig.p->InitProcessing();
    rig.p->tempo = 120.0;
    rig.p->beatPosition = 8.0;
    DelayPlugin& p = *rig.p;

    // The first block after construction takes the parameters as they are.
    ramp->value = 0.8;
    rig.Run();
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0].count, 1000);

    // A change of 0.6 ramps over 256, 256, 256 and 232 samples.
    p.calls.clear();
    ramp->value = 0.2;
    rig.Run();
    const double beatStep = 120.0 / (60.0 * 44100.0);
    ASSERT_EQ(p.calls.size(), 4u);
    const int32_t sizes[4] = {256, 256, 256, 232};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(p.calls[k].count, sizes[k]);
        EXPECT_DOUBLE_EQ(p.calls[k].value, 0.8 - 0.6 * (256.0 * k) / 1000.0) << "sub-block " << k;
        EXPECT_DOUBLE_EQ(p.calls[k].beat, 8.0 + 256.0 * k * beatStep);
    }
    EXPECT_DOUBLE_EQ(ramp->value, 0.2);
    EXPECT_FALSE(ramp->interpolating);
    EXPECT_DOUBLE_EQ(p.beatPosition, 8.0 + 768.0 * beatStep);

    // A drift below 0.00001 waits until it adds up past it.
    p.calls.clear();
    ramp->value = 0.2 + 0.000006;
    rig.Run();
    EXPECT_EQ(p.calls.size(), 1u);
    ramp->value = 0.2 + 0.000012;
    rig.Run();
    EXPECT_EQ(p.calls.size(), 1u + 4u);

    // A set reset flag: no ramp; a block of at most 256 samples is never cut.
    p.calls.clear();
    p.interpolationReset = true;
    ramp->value = 0.9;
    rig.Run();
    EXPECT_EQ(p.calls.size(), 1u);
    Rig shortRig(1, 1, 2, 256);
    auto* shortRamp = new RampAdapter;
    shortRig.p->AddAutomationAdapter(shortRamp);
    shortRig.p->RebuildParameterIndex();
    shortRig.p->ramp = shortRamp;
    shortRig.p->interpolationReset = false;
    shortRamp->value = 0.7;
    shortRig.Run();
    ASSERT_EQ(shortRig.p->calls.size(), 1u);
    EXPECT_DOUBLE_EQ(shortRig.p->calls[0].value, 0.7);

    // The effect's own limit cuts without ramping; below 1 it counts as 256.
    for (auto [limitSet, pieces] : {std::pair(400, 3u), std::pair(0, 4u)}) {
        p.calls.clear();
        p.subBlockLimit = limitSet;
        rig.Run();
        EXPECT_EQ(p.calls.size(), pieces) << limitSet;
    }
}
