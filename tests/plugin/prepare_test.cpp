// Processing preparation: latency terms and their report, the channel-mode counts, the bypass,
// pass-through and surround queues, the oversamplers and the gain compensation.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "plugin/ZAudioPlugin.h"

namespace {

// The effect side reduced to what the preparation reads: its latency at the processing rate.
class LatencyPlugin : public ZAudioPlugin {
public:
    int32_t GetProcessingLatency() override {
        if (failure == 1) ZThrow("effect gone");
        if (failure == 2) throw std::runtime_error("broken");
        return latency;
    }
    int32_t latency = 0;
    int failure = 0;
};

class LatencyHost : public ZAudioPluginAdapter {
public:
    void SendAutomation(int32_t, double) override {}
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    void ReportLatency() override { ++reports; }
    int reports = 0;
};

// A plug-in with the given buses of W channels each, told by the host.
std::unique_ptr<LatencyPlugin> MakePlugin(int inputBuses, int outputBuses, int width = 2) {
    auto p = std::make_unique<LatencyPlugin>();
    p->channelsPerBus = width;
    for (int i = 0; i < inputBuses * width; ++i)
        p->inputChannelNames.Add("In");
    for (int i = 0; i < outputBuses * width; ++i)
        p->outputChannelNames.Add("Out");
    p->hostChannelsPerBus = width;
    return p;
}

std::vector<float> Contents(const ZArrayQueue<float>& q) {
    return std::vector<float>(q.GetData(), q.GetData() + q.GetStored());
}

// What the block wrapper does with a delay queue: append a block, take as much from its head.
void RunThrough(ZArrayQueue<float>& q, const std::vector<float>& block) {
    std::vector<float> out(block.size());
    q.Append(block.data(), int32_t(block.size()));
    q.Read(out.data(), int32_t(out.size()));
}

} // namespace

TEST(Prepare, LatencyIsReportedOnceWithTheFilterTerms) {
    // Effect latency at the processing rate, factor, host rate, FIR filters -> host latency.
    struct Case {
        int32_t latency, factor, rate;
        bool fft;
        int32_t expected;
    } cases[] = {
        {100, 2, 44100, true, 50 + 768}, {100, 2, 44100, false, 50}, {101, 2, 44100, false, 50},
        {0, 2, 44100, true, 768},        {0, 8, 44100, true, 768},   {0, 4, 96000, true, 1536},
        {300, 1, 48000, true, 300},
    };
    for (const Case& c : cases) {
        auto p = MakePlugin(1, 1);
        LatencyHost host;
        p->SetHostAdapter(&host);
        p->latency = c.latency;
        p->oversamplingFactor = c.factor;
        p->fftOversamplingFilters = c.fft;
        p->hostSampleRate = c.rate;
        p->InitProcessing();
        EXPECT_EQ(p->GetTotalLatency(), c.expected) << c.latency << " at " << c.factor << "x " << c.rate;
        EXPECT_EQ(p->lastReportedLatency, c.expected);
        EXPECT_EQ(p->bypassLatency, c.expected);
        EXPECT_EQ(p->processingSampleRate, c.rate * c.factor);
        EXPECT_EQ(host.reports, 1);
        p->InitProcessing(); // nothing changed: nothing to tell
        EXPECT_EQ(host.reports, 1);
        p->latency += 2 * c.factor;
        p->InitProcessing();
        EXPECT_EQ(host.reports, 2);
        EXPECT_EQ(p->lastReportedLatency, c.expected + 2);
    }
    // Latency 0 without up-sampling equals the initial report: the host hears nothing.
    auto p = MakePlugin(1, 1);
    LatencyHost host;
    p->SetHostAdapter(&host);
    p->InitProcessing();
    EXPECT_EQ(host.reports, 0);
    EXPECT_EQ(p->bypassLatency, 0);
}

TEST(Prepare, ChannelModeCounts) {
    // Mode -> effect channels, bus channels, P on 2-channel buses.
    struct Case {
        int32_t mode, effect, bus;
    } cases[] = {{0, 2, 2}, {1, 1, 2}, {2, 1, 2}, {3, 1, 2}, {4, 1, 2}, {5, 2, 2}, {6, 2, 2}};
    for (const Case& c : cases) {
        auto p = MakePlugin(1, 1);
        p->requestedChannelMode = c.mode;
        p->InitProcessing();
        EXPECT_EQ(p->channelMode, c.mode);
        EXPECT_EQ(p->effectChannelCount, c.effect) << "mode " << c.mode;
        EXPECT_EQ(p->busChannelCount, c.bus);
        EXPECT_EQ(p->processedChannelsPerBus, 2);
        EXPECT_EQ(p->outputChannelsPerBus, 2);
        EXPECT_EQ(p->inputChannelCount, c.effect);
    }
    // Mode 7 takes the requested surround flags; the effect gets the enabled channels only.
    auto p = MakePlugin(1, 1, 8);
    p->requestedChannelMode = 7;
    p->requestedSurroundFlags[2] = p->requestedSurroundFlags[3] = false;
    p->InitProcessing();
    EXPECT_EQ(p->enabledSurroundCount, 6);
    EXPECT_EQ(p->effectChannelCount, 6);
    EXPECT_EQ(p->busChannelCount, 8);
    EXPECT_EQ(p->outputChannelsPerBus, 8);
    EXPECT_FALSE(p->activeSurroundFlags[2]);
    EXPECT_TRUE(p->activeSurroundFlags[4]);
    // Without input buses P is 0, Q stays.
    auto out = MakePlugin(0, 1);
    out->InitProcessing();
    EXPECT_EQ(out->processedChannelsPerBus, 0);
    EXPECT_EQ(out->outputChannelsPerBus, 2);
}

TEST(Prepare, BypassQueuesKeepTheirNewestSamples) {
    // Two input buses, one output bus: only the first bus has a bypass road.
    auto p = MakePlugin(2, 1);
    p->latency = 300;
    p->InitProcessing();
    ZArrayQueue<float>& left = p->bypassQueues[0];
    ZArrayQueue<float>& right = p->bypassQueues[1];
    EXPECT_EQ(Contents(left), std::vector<float>(300, 0.0f));
    EXPECT_EQ(right.GetStored(), 300);
    EXPECT_EQ(p->bypassQueues[8].GetStored(), 0);
    EXPECT_EQ(p->bypassQueues[2].GetStored(), 0);

    std::vector<float> ramp(300);
    for (int i = 0; i < 300; ++i)
        ramp[i] = float(i + 1);
    RunThrough(left, ramp);

    p->latency = 200; // the 100 oldest go
    p->InitProcessing();
    std::vector<float> expected(ramp.begin() + 100, ramp.end());
    EXPECT_EQ(Contents(left), expected);

    p->latency = 300; // 100 zeros behind the held samples
    p->InitProcessing();
    expected.insert(expected.end(), 100, 0.0f);
    EXPECT_EQ(Contents(left), expected);

    p->latency = 0; // unused at latency 0: left as they are
    p->InitProcessing();
    EXPECT_EQ(p->bypassLatency, 0);
    EXPECT_EQ(Contents(left), expected);
}

TEST(Prepare, PassThroughQueueForEveryOutputBus) {
    // Mode 1 with latency 0: nothing to delay, the queue stays empty.
    auto p = MakePlugin(2, 2);
    p->requestedChannelMode = 1;
    p->InitProcessing();
    EXPECT_EQ(p->passThroughLatency, 0);
    EXPECT_EQ(p->GetPassThroughQueue(0).GetStored(), 0);

    // Each output bus gets its own queue of exactly the effect's latency, in zeros, whatever it
    // held before.
    p->latency = 64;
    p->InitProcessing();
    RunThrough(p->GetPassThroughQueue(1), std::vector<float>(64, 0.5f));
    p->InitProcessing();
    for (int b = 0; b < 2; ++b)
        EXPECT_EQ(Contents(p->GetPassThroughQueue(b)), std::vector<float>(64, 0.0f)) << "bus " << b;
    EXPECT_EQ(p->passThroughLatency, 64);
    EXPECT_EQ(&p->GetPassThroughQueue(1), &p->surroundQueues[9]);

    // Stereo modes that process both channels delay nothing beside the effect.
    for (int mode : {0, 5, 6}) {
        p->requestedChannelMode = mode;
        p->InitProcessing();
        EXPECT_EQ(p->passThroughLatency, 0) << "mode " << mode;
    }
}

TEST(Prepare, SurroundQueuesInMode7) {
    struct Case {
        std::vector<int> disabled;
        int32_t queued; // samples in every surround queue of the first 8 channels of both buses
    } cases[] = {{{2, 3}, 40}, {{}, 0}, {{0, 2, 3, 4, 5, 6, 7}, 40}};
    for (const Case& c : cases) {
        auto p = MakePlugin(1, 2, 8);
        p->latency = 40;
        p->requestedChannelMode = 7;
        for (int d : c.disabled)
            p->requestedSurroundFlags[d] = false;
        p->InitProcessing();
        EXPECT_EQ(p->passThroughLatency, c.queued);
        for (int slot : {0, 3, 7, 8, 15})
            EXPECT_EQ(p->surroundQueues[slot].GetStored(), c.queued) << "slot " << slot;
        EXPECT_EQ(p->surroundQueues[16].GetStored(), 0);
    }
}

TEST(Prepare, OversamplersAndGainCompensationFollowTheSettings) {
    auto p = MakePlugin(1, 2);
    p->oversamplingFactor = 4;
    p->hostSampleRate = 48000;
    p->fftOversamplingFilters = false;
    p->gainCompensationRequested = true;
    p->latency = 400;
    p->InitProcessing();
    for (int slot : {0, 1, 8, 9}) {
        ZOversampler* o = p->GetOversampler(slot, false);
        EXPECT_EQ(o->factor, 4) << "slot " << slot;
        EXPECT_EQ(o->sampleRate, 48000);
        EXPECT_FALSE(o->fftFilters);
    }
    EXPECT_EQ(p->GetOversampler(2, false)->factor, 1); // beyond the bus's channels
    EXPECT_TRUE(p->gainCompensationRunning);
    EXPECT_EQ(p->gainCompensationDelay, 100);
    EXPECT_EQ(p->gainCompensation.GetDelay(), 100);

    p->gainCompensationRequested = false;
    p->InitProcessing();
    EXPECT_FALSE(p->gainCompensationRunning);
}

TEST(Prepare, FailuresEndQuietlyAndReleaseTheLocks) {
    for (int failure : {1, 2}) {
        auto p = MakePlugin(1, 1);
        p->failure = failure;
        EXPECT_NO_THROW(p->InitProcessing());
        bool taken = false;
        std::thread other([&] {
            taken = p->GetProcessingLock().Lock(0) == 0 && p->GetEditorLock().Lock(0) == 0;
            if (taken) {
                p->GetEditorLock().Unlock();
                p->GetProcessingLock().Unlock();
            }
        });
        other.join();
        EXPECT_TRUE(taken) << "failure " << failure;
    }
}
