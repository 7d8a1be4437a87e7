// The block wrapper: locks, bypass with latency, the denormal offset, replacing and accumulating
// calls on both roads, in-place hosts and incomplete channel pointers.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "plugin/ZAudioPlugin.h"

namespace {

// Effect stand-in: every processed channel scaled by gain; records the calls and what it read.
class GainPlugin : public ZAudioPlugin {
public:
    int32_t GetProcessingLatency() override { return latency; }
    double GetOutputGain() override { return outputGain; }
    void PreProcess(float**, float**, int32_t, bool) override { ++pre; }
    void PostProcess(float**, float**, int32_t, bool) override { ++post; }
    void Process(float** inputs, float** outputs, int32_t count) override {
        ++process;
        seenInput = inputs[0];
        for (int s = 0; s < 16; ++s) {
            if (s % 8 >= effectChannelCount || !outputs[s]) continue;
            for (int32_t i = 0; i < count; ++i)
                outputs[s][i] = inputs[s][i] * gain;
            seen[s] = inputs[s][0];
        }
    }
    int32_t latency = 0;
    double outputGain = -1.0;
    float gain = 0.5f;
    int pre = 0, post = 0, process = 0;
    float* seenInput = nullptr;
    float seen[16] = {};
};

// One plug-in with inputBuses and outputBuses stereo buses; buffers in[slot] and out[slot].
struct Rig {
    Rig(int inputBuses, int outputBuses, int32_t n, int32_t latency = 0, int mode = 0, int factor = 1)
        : n(n) {
        p.latency = latency;
        p.requestedChannelMode = mode;
        p.oversamplingFactor = factor;
        p.hostChannelsPerBus = 2;
        p.hostInputChannelsPerBus = 2;
        p.hostOutputChannelsPerBus = 2;
        for (int i = 0; i < inputBuses * 2; ++i)
            p.inputChannelNames.Add("In");
        for (int i = 0; i < outputBuses * 2; ++i)
            p.outputChannelNames.Add("Out");
        p.InitProcessing();
        for (int b = 0; b < inputBuses; ++b)
            for (int c = 0; c < 2; ++c)
                in[b * 8 + c].assign(size_t(n), 0.0f);
        for (int b = 0; b < outputBuses; ++b)
            for (int c = 0; c < 2; ++c)
                out[b * 8 + c].assign(size_t(n), 0.0f);
    }
    // The adapter's arrays are laid anew for every block, as an adapter does.
    void Run(bool replacing = true) {
        for (int s = 0; s < 128; ++s) {
            inputs[s] = s < 16 && !in[s].empty() ? in[s].data() : nullptr;
            outputs[s] = s < 16 && !out[s].empty() ? out[s].data() : nullptr;
        }
        if (inPlace)
            for (int s = 0; s < 16; ++s)
                inputs[s] = outputs[s];
        p.ProcessBlock(inputs, outputs, n, replacing);
    }
    void FillIn(float v) {
        for (auto& b : in)
            std::fill(b.begin(), b.end(), v);
    }
    void FillOut(float v) {
        for (auto& b : out)
            std::fill(b.begin(), b.end(), v);
    }
    GainPlugin p;
    std::vector<float> in[16], out[16];
    float* inputs[128] = {};
    float* outputs[128] = {};
    int32_t n;
    bool inPlace = false;
};

} // namespace

TEST(BlockWrapper, BusyStateLockGivesSilenceAndRunsNothing) {
    Rig rig(1, 1, 64);
    std::atomic<bool> held{false}, release{false};
    std::thread other([&] {
        rig.p.GetStateLock().Lock(-1);
        held = true;
        while (!release)
            std::this_thread::yield();
        rig.p.GetStateLock().Unlock();
    });
    while (!held)
        std::this_thread::yield();
    rig.FillIn(0.5f);
    rig.FillOut(0.75f);
    rig.Run(true);
    for (int s : {0, 1})
        for (float v : rig.out[s])
            ASSERT_EQ(v, 0.0f);
    // An accumulating call keeps what the host mixed there.
    rig.FillOut(0.75f);
    rig.Run(false);
    for (int s : {0, 1})
        for (float v : rig.out[s])
            ASSERT_EQ(v, 0.75f);
    EXPECT_EQ(rig.p.pre + rig.p.process + rig.p.post, 0);
    release = true;
    other.join();
    rig.Run(true);
    EXPECT_EQ(rig.p.process, 1);
}

// The silent block runs without the locks on the shape the last preparation left: after a
// re-preparation it follows the new shape, not the one it started with.
TEST(BlockWrapper, BusyStateLockSilencesTheShapeOfTheLastPreparation) {
    Rig rig(1, 2, 32);
    const struct {
        int32_t hostChannelsPerBus;
        int zeroedPerBus;
    } shapes[] = {{1, 1}, {2, 2}, {1, 1}};
    for (const auto& shape : shapes) {
        rig.p.hostChannelsPerBus = shape.hostChannelsPerBus;
        rig.p.InitProcessing();
        std::atomic<bool> held{false}, release{false};
        std::thread other([&] {
            rig.p.GetStateLock().Lock(-1);
            held = true;
            while (!release)
                std::this_thread::yield();
            rig.p.GetStateLock().Unlock();
        });
        while (!held)
            std::this_thread::yield();
        rig.FillOut(0.75f);
        rig.Run(true);
        release = true;
        other.join();
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(rig.out[b * 8 + c][5], c < shape.zeroedPerBus ? 0.0f : 0.75f)
                    << shape.hostChannelsPerBus << " per bus, slot " << b * 8 + c;
    }
}

TEST(BlockWrapper, NullFirstOutputLeavesOutputsUntouched) {
    Rig rig(1, 1, 16);
    rig.FillIn(0.5f);
    rig.FillOut(0.75f);
    for (int s = 0; s < 128; ++s) {
        rig.inputs[s] = s < 2 ? rig.in[s].data() : nullptr;
        rig.outputs[s] = s == 1 ? rig.out[1].data() : nullptr;
    }
    rig.p.ProcessBlock(rig.inputs, rig.outputs, 16, true);
    for (float v : rig.out[1])
        ASSERT_EQ(v, 0.75f);
    EXPECT_EQ(rig.p.pre + rig.p.process, 0);
}

TEST(BlockWrapper, BypassDelaysByTheLatencyAndCallsNothing) {
    for (int32_t latency : {0, 100, 300}) {
        for (bool replacing : {true, false}) {
            SCOPED_TRACE(testing::Message() << "L " << latency << " replacing " << replacing);
            // One input bus, two output buses: the second has no input bus.
            Rig rig(1, 2, 64, latency);
            ASSERT_EQ(rig.p.bypassLatency, latency);
            rig.p.bypass = true;
            std::vector<float> heard;
            for (int block = 0; block < 8; ++block) {
                rig.FillIn(0.0f);
                if (block == 0) rig.in[0][0] = rig.in[1][0] = 1.0f;
                rig.FillOut(replacing ? 9.0f : 0.25f);
                rig.Run(replacing);
                const float base = replacing ? 0.0f : 0.25f;
                for (int32_t i = 0; i < 64; ++i) {
                    heard.push_back(rig.out[0][i] - base);
                    EXPECT_FLOAT_EQ(rig.out[1][i] - base, rig.out[0][i] - base);
                    // No input bus: zero when replacing, nothing added when accumulating.
                    ASSERT_EQ(rig.out[8][i], base);
                    ASSERT_EQ(rig.out[9][i], base);
                }
            }
            for (size_t i = 0; i < heard.size(); ++i)
                ASSERT_NEAR(heard[i], int32_t(i) == latency ? 1.0f : 0.0f, 1e-6f) << "sample " << i;
            EXPECT_EQ(rig.p.pre + rig.p.process + rig.p.post, 0);
        }
    }
}

TEST(BlockWrapper, DenormalOffsetOnEveryInputSampleInBypassToo) {
    for (bool bypass : {false, true}) {
        Rig rig(1, 1, 32);
        rig.p.bypass = bypass;
        rig.Run(true);
        for (int s : {0, 1})
            for (float v : rig.in[s])
                ASSERT_EQ(v, 1e-15f) << "bypass " << bypass;
    }
}

TEST(BlockWrapper, ReplacingOverwritesAccumulatingAddsOnBothRoads) {
    // The effect halves 0.5 into 0.25; the host left 1.0 in the outputs. The up-sampled road's
    // FIR filters delay by 1536 / factor host samples and take about as long again to settle, so
    // there the blocks run until the filters have filled and the last two are checked (within the
    // filters' ripple).
    struct Case {
        int factor;
        double outputGain;
        bool replacing;
        float expected;
    } cases[] = {
        {1, -1.0, true, 0.25f}, {1, -1.0, false, 1.25f}, {2, -1.0, true, 0.25f}, {2, -1.0, false, 1.25f},
        {2, 0.1, true, 0.1f},   {2, 0.1, false, 0.1f},   {2, 0.0, true, 0.0f},   {4, 2.0, false, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "factor " << c.factor << " gain " << c.outputGain << " replacing " << c.replacing);
        Rig rig(1, 1, 48, 0, 0, c.factor);
        rig.p.outputGain = c.outputGain;
        const int blocks = c.factor > 1 ? 2 + 2 * 1536 / c.factor / 48 : 2;
        for (int block = 0; block < blocks; ++block) {
            rig.FillIn(0.5f);
            rig.FillOut(1.0f);
            rig.Run(c.replacing);
            if (block < blocks - 2) continue;
            for (int s : {0, 1})
                for (float v : rig.out[s])
                    ASSERT_NEAR(v, c.expected, c.factor > 1 ? 1e-4f : 1e-6f);
        }
        EXPECT_EQ(rig.p.pre, blocks);
        EXPECT_EQ(rig.p.post, blocks);
    }
}

TEST(BlockWrapper, InPlaceModeZeroUsesHostBuffersOtherModesACopy) {
    for (int mode : {0, 6}) {
        SCOPED_TRACE(mode);
        Rig rig(1, 1, 32, 0, mode);
        rig.inPlace = true;
        rig.FillOut(0.5f);
        rig.Run(true);
        if (mode == 0)
            EXPECT_EQ(rig.p.seenInput, rig.out[0].data());
        else
            EXPECT_NE(rig.p.seenInput, rig.out[0].data());
        // Mode 6 negates the right channel around the effect.
        EXPECT_NEAR(rig.out[0][5], 0.25f, 1e-6f);
        EXPECT_NEAR(rig.out[1][5], mode == 6 ? -0.25f : 0.25f, 1e-6f);
    }
}

TEST(BlockWrapper, ExtraOutputBusReadsSilenceWhenUpsampledOrCopiedInPlace) {
    // One input bus, two output buses: the inputs of bus 1 are never given by the host. Up-sampled,
    // the first bus is checked once the FIR filters have filled (768 host samples of delay at
    // factor 2), and the silence of bus 1 carries the filters' 1e-15 offsets.
    struct Case {
        int factor;
        int mode;
        bool inPlace;
        int32_t n;
        int32_t checked;
        float silence;
    } cases[] = {{2, 0, false, 2048, 2000, 1e-12f}, {1, 6, true, 32, 3, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor << " mode " << c.mode);
        Rig rig(1, 2, c.n, 0, c.mode, c.factor);
        rig.FillIn(0.5f);
        rig.FillOut(0.5f);
        // In place, only the first bus is shared; the adapter gives no inputs past it.
        rig.inPlace = false;
        for (int s = 0; s < 128; ++s) {
            rig.outputs[s] = s < 16 && !rig.out[s].empty() ? rig.out[s].data() : nullptr;
            rig.inputs[s] =
                c.inPlace ? (s < 2 ? rig.outputs[s] : nullptr) : (s < 2 ? rig.in[s].data() : nullptr);
        }
        rig.p.ProcessBlock(rig.inputs, rig.outputs, c.n, true);
        EXPECT_NEAR(rig.out[0][size_t(c.checked)], 0.25f, 1e-4f);
        for (int s : {8, 9})
            for (float v : rig.out[s])
                ASSERT_LE(std::abs(v), c.silence);
    }
}

TEST(BlockWrapper, MonoHostInputFeedsBothChannelsAndMissingReadsSilence) {
    Rig rig(1, 1, 16);
    rig.p.hostInputChannelsPerBus = 1;
    rig.FillIn(0.5f);
    for (int s = 0; s < 128; ++s) {
        rig.inputs[s] = s == 0 ? rig.in[0].data() : nullptr;
        rig.outputs[s] = s < 2 ? rig.out[s].data() : nullptr;
    }
    rig.p.ProcessBlock(rig.inputs, rig.outputs, 16, true);
    for (int s : {0, 1})
        EXPECT_NEAR(rig.out[s][7], 0.25f, 1e-6f) << s;

    // No first input channel at all: both channels read silence.
    rig.p.hostInputChannelsPerBus = 2;
    for (int s = 0; s < 128; ++s)
        rig.inputs[s] = nullptr;
    rig.inputs[1] = rig.in[1].data();
    rig.outputs[0] = rig.out[0].data();
    rig.outputs[1] = rig.out[1].data();
    rig.p.ProcessBlock(rig.inputs, rig.outputs, 16, true);
    for (int s : {0, 1})
        for (float v : rig.out[s])
            ASSERT_EQ(v, 0.0f);
}
