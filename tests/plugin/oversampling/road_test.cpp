// The plug-in's up-sampled road with the real filters: processed and bypassed audio leave at the
// reported latency, a stereo sweep comes back delayed, and a stored factor above 16 runs at 16.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Signals.h"
#include "plugin/ZAudioPlugin.h"

using namespace oversampling_test;

namespace {

// Effect stand-in at the processing rate: every channel scaled by gain and delayed by its
// latency (in processing-rate samples), as a real effect with that latency would.
class DelayPlugin : public ZAudioPlugin {
public:
    int32_t GetProcessingLatency() override { return latency; }
    void Process(float** inputs, float** outputs, int32_t count) override {
        seenCount = std::max(seenCount, count);
        for (int c = 0; c < 2; ++c) {
            if (!inputs[c] || !outputs[c]) continue;
            std::vector<float>& line = lines[c];
            if (line.size() != size_t(latency)) line.assign(size_t(latency), 0.0f);
            for (int32_t i = 0; i < count; ++i) {
                float x = inputs[c][i];
                if (latency > 0) {
                    std::swap(x, line[at[c]]);
                    at[c] = (at[c] + 1) % size_t(latency);
                }
                outputs[c][i] = x * gain;
            }
        }
    }
    int32_t latency = 0;
    float gain = 1.0f;
    int32_t seenCount = 0;
    std::vector<float> lines[2];
    size_t at[2] = {0, 0};
};

std::unique_ptr<DelayPlugin> MakePlugin(int32_t factor, bool fft, int32_t latency, int32_t rate = 44100) {
    auto p = std::make_unique<DelayPlugin>();
    p->hostChannelsPerBus = p->hostInputChannelsPerBus = p->hostOutputChannelsPerBus = 2;
    for (int i = 0; i < 2; ++i) {
        p->inputChannelNames.Add("In");
        p->outputChannelNames.Add("Out");
    }
    p->hostSampleRate = rate;
    p->oversamplingFactor = factor;
    p->fftOversamplingFilters = fft;
    p->latency = latency;
    p->InitProcessing();
    return p;
}

// Runs two host channels through the plug-in in blocks, replacing.
void RunBlocks(ZAudioPlugin& p, std::vector<float> (&in)[2], std::vector<float> (&out)[2], int block) {
    float* inputs[128] = {};
    float* outputs[128] = {};
    const size_t total = in[0].size();
    for (size_t at = 0; at < total; at += size_t(block)) {
        const int n = int(std::min<size_t>(size_t(block), total - at));
        for (int c = 0; c < 2; ++c) {
            inputs[c] = in[c].data() + at;
            outputs[c] = out[c].data() + at;
        }
        p.ProcessBlock(inputs, outputs, n, true);
    }
}

size_t PeakIndex(const std::vector<float>& v) {
    size_t best = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (std::abs(v[i]) > std::abs(v[best])) best = i;
    return best;
}

} // namespace

TEST(OversamplingRoad, ProcessedAndBypassedAudioLeaveAtTheReportedLatency) {
    // Factor, FIR filters, the effect's latency at the processing rate, host rate -> latency.
    struct Case {
        int32_t factor;
        bool fft;
        int32_t effectLatency;
        int32_t rate;
        int32_t latency;
    } cases[] = {
        {2, true, 0, 44100, 768},  {2, true, 100, 44100, 818}, {4, true, 0, 96000, 1536},
        {8, true, 64, 44100, 776}, {16, true, 0, 44100, 384},  {2, false, 100, 44100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << "x at " << c.rate << " fft " << c.fft);
        auto processed = MakePlugin(c.factor, c.fft, c.effectLatency, c.rate);
        auto bypassed = MakePlugin(c.factor, c.fft, c.effectLatency, c.rate);
        bypassed->bypass = true;
        ASSERT_EQ(processed->GetTotalLatency(), c.latency);
        ASSERT_EQ(bypassed->bypassLatency, c.latency);
        const size_t total = size_t(c.latency) + 1500;
        std::vector<float> in[2], a[2], b[2];
        for (int ch = 0; ch < 2; ++ch) {
            in[ch].assign(total, 0.0f);
            a[ch] = b[ch] = in[ch];
        }
        in[0][0] = 1.0f;
        in[1][0] = -0.5f;
        RunBlocks(*processed, in, a, 256);
        RunBlocks(*bypassed, in, b, 256);
        EXPECT_EQ(b[0][size_t(c.latency)], 1.0f);
        EXPECT_EQ(b[1][size_t(c.latency)], -0.5f);
        if (c.fft) {
            EXPECT_EQ(PeakIndex(a[0]), size_t(c.latency));
            EXPECT_EQ(PeakIndex(a[1]), size_t(c.latency));
            EXPECT_GT(a[0][size_t(c.latency)], 0.95f);
        } else {
            // The IIR cascade adds no latency to report; its own group delay is a few samples.
            EXPECT_LE(PeakIndex(a[0]), size_t(c.latency) + 8);
        }
    }
}

TEST(OversamplingRoad, StereoSweepComesBackDelayedByTheLatency) {
    // Left a sweep, right the same sweep negated and halved, through the effect's gain of 0.5.
    for (int32_t factor : {2, 8}) {
        SCOPED_TRACE(factor);
        auto p = MakePlugin(factor, true, 0);
        p->gain = 0.5f;
        const int32_t latency = p->GetTotalLatency();
        const Sweep sweep{20.0, 0.4 * 44100, 44100.0, 8000.0, 1000.0};
        const int total = 8000 + latency + 100;
        std::vector<float> in[2], out[2];
        in[0] = sweep.Render(total);
        in[1] = in[0];
        for (float& v : in[1])
            v *= -0.5f;
        out[0] = out[1] = std::vector<float>(size_t(total), 0.0f);
        RunBlocks(*p, in, out, 512);
        double worst = 0;
        for (int i = 0; i < total; ++i) {
            const double want = 0.5 * sweep.At(i - latency);
            worst = std::max(worst, std::abs(out[0][size_t(i)] - want));
            worst = std::max(worst, std::abs(out[1][size_t(i)] + 0.5 * want));
        }
        EXPECT_LT(worst, 1e-3);
        EXPECT_EQ(p->seenCount, 512 * factor);
    }
}

TEST(OversamplingRoad, StoredFactorAboveSixteenRunsAtSixteen) {
    // The factor sizes the high-rate buffers: 40 runs the road, its rate and its latency at 16.
    auto p = MakePlugin(40, true, 160);
    EXPECT_EQ(p->processingSampleRate, 16 * 44100);
    EXPECT_EQ(p->GetOversampler(0, false)->factor, 16);
    ASSERT_EQ(p->GetTotalLatency(), 10 + 384);
    std::vector<float> in[2], out[2];
    for (int ch = 0; ch < 2; ++ch) {
        in[ch].assign(1024, 0.0f);
        out[ch] = in[ch];
    }
    in[0][0] = 1.0f;
    RunBlocks(*p, in, out, 512);
    EXPECT_EQ(p->seenCount, 512 * 16);
    EXPECT_EQ(PeakIndex(out[0]), size_t(394));
}
