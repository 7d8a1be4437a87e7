// Processing preparation: the processing rate, the channel mode and its counts, the oversamplers,
// the reported latency and the queues that keep bypassed and unprocessed channels aligned.

#include <algorithm>

#include "core/ZException.h"
#include "core/ZRelaxedAtomic.h"
#include "plugin/ZAudioPlugin.h"

namespace {

// Takes the n oldest samples out of a queue, in pieces, without allocating.
void DropOldest(ZArrayQueue<float>& queue, int32_t n) {
    float scratch[256];
    while (n > 0) {
        const int32_t m = std::min<int32_t>(n, 256);
        queue.Read(scratch, m);
        n -= m;
    }
}

int32_t BusCount(int32_t channels, int32_t perBus) {
    if (perBus <= 0) return 0;
    return std::min<int32_t>(channels / perBus, ZAudioPlugin::MaxBuses);
}

} // namespace

void ZAudioPlugin::SetQueueToZeros(ZArrayQueue<float>& queue, int32_t n) {
    if (n < 0) n = 0;
    // Either way the queue ends as n zeros; emptying first keeps no stale audio.
    DropOldest(queue, queue.GetStored());
    queue.AppendFill(0.0f, n);
}

void ZAudioPlugin::SetQueueLength(ZArrayQueue<float>& queue, int32_t n) {
    if (n < 0) n = 0;
    const int32_t held = queue.GetStored();
    if (held > n)
        DropOldest(queue, held - n);
    else
        queue.AppendFill(0.0f, n - held);
}

void ZAudioPlugin::UpdateLatency() {
    const int32_t latency = GetTotalLatency();
    if (latency == lastReportedLatency) return;
    lastReportedLatency = latency;
    if (hostAdapter_) hostAdapter_->ReportLatency();
}

void ZAudioPlugin::SetMaxBlockFrames(int32_t frames) {
    maxBlockFrames_.store(std::clamp<int32_t>(frames, 1, 65536), std::memory_order_relaxed);
}

void ZAudioPlugin::InitProcessing() {
    static constexpr int32_t EffectChannels[8] = {2, 1, 1, 1, 1, 2, 2, 8};
    static constexpr int32_t BusChannels[8] = {2, 2, 2, 2, 2, 2, 2, 8};
    try {
        ZSynchronizerGuard editor(editorLock_, -1);
        ZSynchronizerGuard processing(processingLock_, -1);

        processingSampleRate = hostSampleRate * ZOversampler::ClampFactor(oversamplingFactor);

        // An unknown mode runs as plain stereo.
        // The settings write the requested mode and flags without a lock: one indivisible read each.
        const int32_t requested = ZRelaxedLoad(requestedChannelMode);
        channelMode = requested >= 0 && requested < 8 ? requested : 0;
        effectChannelCount = EffectChannels[channelMode];
        busChannelCount = BusChannels[channelMode];
        if (channelMode == 7) {
            enabledSurroundCount = 0;
            for (int c = 0; c < 8; ++c) {
                activeSurroundFlags[c] = ZRelaxedLoad(requestedSurroundFlags[c]);
                if (activeSurroundFlags[c]) ++enabledSurroundCount;
            }
            effectChannelCount = std::min(effectChannelCount, enabledSurroundCount);
        }

        processedChannelsPerBus = GetOutputChannelCountIfInputs();
        outputChannelsPerBus = GetOutputChannelCount();
        inputChannelCount = GetInputChannelCount();
        sideChainChannelCount = GetSideChainChannelCount();
        const int32_t channels =
            std::clamp<int32_t>(std::max(processedChannelsPerBus, outputChannelsPerBus), 0, 8);
        const int32_t inputBuses = BusCount(inputChannelNames.GetCount(), channelsPerBus);
        const int32_t outputBuses = BusCount(outputChannelNames.GetCount(), channelsPerBus);
        const int32_t buses = std::max(inputBuses, outputBuses);
        silentChannelsPerBus_.store(outputChannelsPerBus, std::memory_order_relaxed);
        silentBuses_.store(outputBuses, std::memory_order_relaxed);

        // Every filter in use restarts from silence. Without up-sampling no block uses them, and
        // they are made only once a factor above 1 asks for them.
        if (ZOversampler::ClampFactor(oversamplingFactor) > 1)
            for (int b = 0; b < buses; ++b)
                for (int c = 0; c < channels; ++c)
                    GetOversampler(b * 8 + c, true)->Configure();

        UpdateLatency();

        passThroughLatency = 0;
        if (channelMode >= 1 && channelMode <= 4) {
            // One queue for each output bus, so that buses never share a delay. (Mode 7 with a
            // single enabled channel also has one effect channel, but delays through its
            // surround queues below.)
            passThroughLatency = GetProcessingLatency();
            for (int b = 0; b < outputBuses; ++b)
                SetQueueToZeros(GetPassThroughQueue(b), passThroughLatency);
        } else if (channelMode == 7 && enabledSurroundCount != channels) {
            passThroughLatency = GetProcessingLatency();
            for (int b = 0; b < buses; ++b)
                for (int c = 0; c < channels; ++c)
                    SetQueueToZeros(surroundQueues[b * 8 + c], passThroughLatency);
        }

        bypassLatency = GetTotalLatency();
        if (bypassLatency > 0) {
            const int32_t bypassBuses = std::min(inputBuses, outputBuses);
            for (int b = 0; b < bypassBuses; ++b)
                for (int c = 0; c < channels; ++c)
                    SetQueueLength(bypassQueues[b * 8 + c], bypassLatency);
        }

        gainCompensationRunning = gainCompensationRequested;
        if (gainCompensationRunning) {
            gainCompensationDelay = bypassLatency;
            gainCompensation.SetDelay(gainCompensationDelay);
            gainCompensation.Initialize(hostSampleRate, channels);
        }

        // The blocks of the host's announced size find their buffers made.
        SizeBlockBuffers(GetMaxBlockFrames(), inputBuses, outputBuses, channels);
    } catch (ZException&) {
    } catch (...) {
        ZReportSystemException("ZAudioPlugin::InitProcessing");
    }
}
