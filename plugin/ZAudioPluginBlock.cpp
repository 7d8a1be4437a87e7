// The block wrapper: locks, completion of the channel pointers, the denormal offset, bypass with
// its latency, the hooks, gain compensation, the up-sampled road and in-place and accumulating
// host calls around the channel modes.

#include <algorithm>
#include <cstring>

#include "core/ZException.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZVector.h"
#include "plugin/ZAudioPlugin.h"

namespace {

// Grows a buffer to at least count samples: the next power of two at or above count (counts up
// to 2 as they are). New samples are zero; it never shrinks.
void Grow(std::vector<float>& buffer, int32_t count) {
    if (int32_t(buffer.size()) >= count) return;
    size_t size = size_t(count);
    if (count > 2) {
        size = 1;
        while (size < size_t(count))
            size <<= 1;
    }
    buffer.assign(size, 0.0f);
}

void Copy(float* dst, const float* src, int32_t count) {
    if (dst != src) std::memmove(dst, src, size_t(count) * sizeof(float));
}

void Zero(float* dst, int32_t count) {
    std::memset(dst, 0, size_t(count) * sizeof(float));
}

void Add(float* dst, const float* src, int32_t count) {
    ZVector::AddProductC(dst, src, count, 1.0f);
}

// Releases a lock taken by a try.
struct ZLockRelease {
    ZLock& lock;
    ~ZLockRelease() { lock.Unlock(); }
};

} // namespace

void ZAudioPlugin::FillChannelPointers(float** slots, int32_t hostPerBus, int32_t busCount, bool input,
                                       int32_t count) {
    if (hostPerBus == 0 || !slots) return;
    std::vector<float>& fillerBuffer = input ? silentInput_ : scratchOutput_;
    Grow(fillerBuffer, count);
    float* filler = fillerBuffer.data();
    const int32_t w = std::clamp<int32_t>(channelsPerBus, 1, 8);
    busCount = std::clamp<int32_t>(busCount, 0, MaxBuses);
    for (int32_t b = 0; b < busCount; ++b) {
        float** bus = slots + b * busStride;
        if (!bus[0]) {
            for (int32_t c = 0; c < w; ++c)
                bus[c] = filler;
            continue;
        }
        if (hostPerBus > 0 && hostPerBus < w) {
            for (int32_t c = 1; c < hostPerBus; ++c)
                if (!bus[c]) bus[c] = bus[c - 1];
            for (int32_t c = hostPerBus; c < w; ++c)
                bus[c] = filler;
            if (input && hostPerBus == 1 && w == 2) {
                // A mono input feeds both channels.
                Grow(monoCopies_[b], count);
                Copy(monoCopies_[b].data(), bus[0], count);
                bus[1] = monoCopies_[b].data();
            }
        } else {
            for (int32_t c = 1; c < w; ++c)
                if (!bus[c]) bus[c] = bus[c - 1];
        }
    }
}

void ZAudioPlugin::ReserveQueue(ZArrayQueue<float>& queue, int32_t count) {
    const int32_t held = queue.GetStored();
    if (held == 0 || queue.GetStorageCount() >= held + count) return;
    // Grows the storage by count keeping the held samples in order: they go out, count zeros go
    // in ahead of them and the zeros are read away again.
    Grow(queueScratch_, std::max(held, count));
    queue.Read(queueScratch_.data(), held);
    queue.AppendFill(0.0f, count);
    queue.Append(queueScratch_.data(), held);
    queue.Read(queueScratch_.data(), count);
}

void ZAudioPlugin::EnsureScratchBuffers(int32_t count) {
    const int32_t buses = std::max(blockInputBuses_, blockOutputBuses_);
    const int32_t channels =
        std::clamp<int32_t>(std::max(processedChannelsPerBus, outputChannelsPerBus), 0, 8);
    for (int32_t b = 0; b < buses; ++b)
        for (int32_t c = 0; c < channels; ++c) {
            const int32_t s = b * busStride + c;
            Grow(scratchChannels_[s], count);
            scratchPointers[s] = scratchChannels_[s].data();
        }
}

void ZAudioPlugin::SizeBlockBuffers(int32_t count, int32_t inputBuses, int32_t outputBuses,
                                    int32_t channels) {
    if (count < 1) return;
    inputBuses = std::clamp<int32_t>(inputBuses, 0, MaxBuses);
    outputBuses = std::clamp<int32_t>(outputBuses, 0, MaxBuses);
    channels = std::clamp<int32_t>(channels, 0, 8);
    Grow(silentInput_, count);
    Grow(scratchOutput_, count);
    for (int32_t b = 0; b < inputBuses; ++b)
        Grow(monoCopies_[b], count);
    for (int32_t b = 0; b < std::max(inputBuses, outputBuses); ++b)
        for (int32_t c = 0; c < channels; ++c) {
            const int32_t s = b * busStride + c;
            Grow(scratchChannels_[s], count);
            scratchPointers[s] = scratchChannels_[s].data();
        }
    if (bypassLatency > 0)
        for (int32_t b = 0; b < std::min(inputBuses, outputBuses); ++b)
            for (int32_t c = 0; c < channels; ++c)
                ReserveQueue(bypassQueues[b * busStride + c], count);
}

void ZAudioPlugin::ProcessBlock(float** inputs, float** outputs, int32_t count, bool replacing) {
    if (count < 1 || !outputs) return;
    try {
        // Only tried, so that the audio thread never waits behind a state load; a busy lock gives
        // the silent block below without throwing.
        if (stateLock_.Lock(0) != 0) {
            SilenceBlock(outputs, count, replacing);
            return;
        }
        ZLockRelease state{stateLock_};
        const BlockThreadMark mark(this); // lives until the processing lock is let go
        MarkAudioThread();
        processingLock_.LockSpinning();
        ZLockRelease processing{processingLock_};

        // The shape is read under the locks: a preparation on another thread rewrites it.
        const int32_t q = std::clamp<int32_t>(outputChannelsPerBus, 0, 8);
        const int32_t bi = std::clamp<int32_t>(GetInputBusCount(), 0, MaxBuses);
        const int32_t bo = std::clamp<int32_t>(GetOutputBusCount(), 0, MaxBuses);
        blockInputBuses_ = bi;
        blockOutputBuses_ = bo;
        if (!outputs[0]) return;
        const int32_t p = std::clamp<int32_t>(processedChannelsPerBus, 0, 8);
        const int32_t stride = busStride;
        const bool haveInputs = inputs != nullptr && bi > 0;

        Grow(silentInput_, count);
        float* silent = silentInput_.data();
        if (haveInputs) FillChannelPointers(inputs, hostInputChannelsPerBus, bi, true, count);
        FillChannelPointers(outputs, hostOutputChannelsPerBus, bo, false, count);

        // The denormal offset, once per buffer: a slot that repeats the one before it or the
        // silent filler is skipped, so that nothing gets it twice and silence stays silent.
        if (haveInputs)
            for (int32_t b = 0; b < bi; ++b)
                for (int32_t c = 0; c < p; ++c) {
                    float* x = inputs[b * stride + c];
                    if (!x || x == silent || (c > 0 && x == inputs[b * stride + c - 1])) continue;
                    for (int32_t i = 0; i < count; ++i)
                        x[i] += 1e-15f;
                }

        // Every block readies what bypass and accumulating calls need for its length, so that
        // after the largest block no later block allocates, whichever road it takes.
        EnsureScratchBuffers(count);
        if (bypassLatency > 0 && haveInputs)
            for (int32_t b = 0; b < std::min(bi, bo); ++b)
                for (int32_t c = 0; c < q; ++c)
                    ReserveQueue(bypassQueues[b * stride + c], count);

        // The editor's button writes the flag without a lock.
        if (ZRelaxedLoad(bypass)) {
            const int32_t shared = haveInputs ? std::min(bi, bo) : 0;
            for (int32_t b = 0; b < shared; ++b)
                for (int32_t c = 0; c < q; ++c) {
                    const int32_t s = b * stride + c;
                    float* in = inputs[s] ? inputs[s] : silent;
                    float* out = outputs[s];
                    if (!out) continue;
                    ZArrayQueue<float>& queue = bypassQueues[s];
                    if (bypassLatency <= 0 || queue.GetStored() == 0) {
                        if (replacing)
                            Copy(out, in, count);
                        else
                            Add(out, in, count);
                    } else {
                        queue.Append(in, count);
                        if (replacing) {
                            queue.Read(out, count);
                        } else {
                            queue.Read(scratchPointers[s], count);
                            Add(out, scratchPointers[s], count);
                        }
                    }
                }
            // Output buses without an input bus are silent; an accumulating call adds nothing.
            if (replacing)
                for (int32_t b = shared; b < bo; ++b)
                    for (int32_t c = 0; c < q; ++c)
                        if (outputs[b * stride + c]) Zero(outputs[b * stride + c], count);
            return;
        }

        PreProcess(inputs, outputs, count, replacing);

        if (gainCompensationRunning) {
            if (haveInputs)
                gainCompensation.AnalyseInput(inputs, count, p);
            else
                gainCompensation.SetFixedInputLevel();
        }

        float** effectInputs = inputs;
        const int32_t inputBuses = haveInputs ? bi : 0;
        const int32_t buses = std::max(bi, bo);
        if (oversamplingFactor > 1 && inputs) {
            // As the oversamplers take it: a stored factor is never trusted to size their buffers.
            const int32_t factor = ZOversampler::ClampFactor(oversamplingFactor);
            for (int32_t b = 0; b < buses; ++b)
                for (int32_t c = 0; c < q; ++c) {
                    const int32_t s = b * stride + c;
                    ZOversampler* oversampler = GetOversampler(s, true);
                    // Buses past the last input bus read silence.
                    const float* in = b < inputBuses && inputs[s] ? inputs[s] : silent;
                    oversampler->Upsample(in, count);
                    scratchPointers[s] = oversampler->GetHighRateInput();
                    highRateOutputs[s] = oversampler->GetHighRateOutput();
                }
            ProcessChannels(scratchPointers, highRateOutputs, count * factor);
            for (int32_t b = 0; b < bo; ++b)
                for (int32_t c = 0; c < q; ++c) {
                    const int32_t s = b * stride + c;
                    if (outputs[s]) GetOversampler(s, true)->Downsample(outputs[s], count, !replacing);
                }
            const double level = GetOutputGain();
            if (level >= 0.0)
                for (int32_t b = 0; b < bo; ++b)
                    for (int32_t c = 0; c < q; ++c) {
                        float* out = outputs[b * stride + c];
                        if (out) ZVector::Clamp(out, count, -float(level), float(level));
                    }
        } else if (replacing) {
            if (channelMode != 0 && inputs && inputs[0] == outputs[0]) {
                // In place: the modes rewrite the outputs while reading the inputs, so they read a
                // copy.
                EnsureScratchBuffers(count);
                const int32_t channels = std::clamp<int32_t>(std::max(p, q), 0, 8);
                for (int32_t b = 0; b < buses; ++b)
                    for (int32_t c = 0; c < channels; ++c) {
                        const int32_t s = b * stride + c;
                        if (b < inputBuses && inputs[s])
                            Copy(scratchPointers[s], inputs[s], count);
                        else
                            scratchPointers[s] = silent;
                    }
                effectInputs = scratchPointers;
            }
            ProcessChannels(effectInputs, outputs, count);
        } else {
            EnsureScratchBuffers(count);
            ProcessChannels(inputs, scratchPointers, count);
            for (int32_t b = 0; b < bo; ++b)
                for (int32_t c = 0; c < q; ++c) {
                    const int32_t s = b * stride + c;
                    if (outputs[s]) Add(outputs[s], scratchPointers[s], count);
                }
        }

        if (gainCompensationRunning) gainCompensation.ProcessOutput(outputs, count, q);

        PostProcess(effectInputs, outputs, count, replacing);
    } catch (const ZException&) {
        SilenceBlock(outputs, count, replacing);
    }
}

void ZAudioPlugin::SilenceBlock(float** outputs, int32_t count, bool replacing) {
    // An accumulating call leaves what the host mixed into the outputs.
    if (!replacing) return;
    const int32_t q = std::clamp<int32_t>(silentChannelsPerBus_.load(std::memory_order_relaxed), 0, 8);
    const int32_t bo = std::clamp<int32_t>(silentBuses_.load(std::memory_order_relaxed), 0, MaxBuses);
    for (int32_t b = 0; b < bo; ++b)
        for (int32_t c = 0; c < q; ++c)
            if (outputs[b * busStride + c]) Zero(outputs[b * busStride + c], count);
}
