// Channel modes and sub-blocks: what the effect sees of a block, and in which pieces.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/ZException.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZMidSide.h"

namespace {

// Turns one block into the calls of Process that the effect sees. The channel mode first
// rearranges samples or pointers: mid/side conversion, a swap of the pair, or packing of the
// enabled surround channels. The block is then cut into pieces, and between them changed
// parameters move along a linear ramp that is prepared before the first piece and finished after
// the last. Finally the rearrangement is undone in reverse order, with bypassed channels sent
// through delay queues. Pointer arrays hold Stride slots per bus, so channel c of bus b is slot b
// * Stride + c.
constexpr int Stride = 8;

// A channel that bypasses the effect, delayed by its queue so that it stays aligned with the
// processed ones. An empty queue (no latency) copies straight through.
void PassThrough(ZArrayQueue<float>& queue, const float* in, float* out, int32_t count) {
    if (!in || !out) return;
    if (queue.GetStored() == 0) {
        if (in != out) std::memcpy(out, in, sizeof(float) * size_t(count));
        return;
    }
    // The fill of the queue is the delay, and appending and reading the same count keeps it
    // constant. With 64 samples stored, a block of 256 puts out those 64 and then the first 192
    // new ones.
    queue.Append(in, count);
    queue.Read(out, count);
}

void SwapPair(float** slots, int bus) {
    std::swap(slots[bus * Stride], slots[bus * Stride + 1]);
}

int32_t Buses(int32_t n) {
    return std::clamp<int32_t>(n, 0, ZAudioPlugin::MaxBuses);
}

} // namespace

void ZAudioPlugin::ProcessChannels(float** inputs, float** outputs, int32_t count) {
    if (count < 1) return;
    const int32_t inputBuses = Buses(GetInputBusCount());
    const int32_t outputBuses = Buses(GetOutputBusCount());
    PrepareForProcessingOnce(inputs, outputs, count);

    const int32_t p = std::clamp<int32_t>(processedChannelsPerBus, 0, Stride);
    const int32_t q = std::clamp<int32_t>(outputChannelsPerBus, 0, Stride);
    const int32_t channels = std::max(p, q);
    const int mode = channelMode;

    // The stereo modes need two distinct channels on both sides.
    const bool stereo = mode != 0 && p == 2 && inputs[0] != inputs[1] && outputs[0] != outputs[1];
    // Modes 2 and 4 exchange the pointers so that the channel to process is always in slot 0 and
    // the bypassed one in slot 1. Modes 1 to 4 can then share one pass-through step.
    const bool swapped = stereo && (mode == 2 || mode == 4);
    if (stereo) {
        for (int b = 0; b < inputBuses; ++b) {
            float* left = inputs[b * Stride];
            float* right = inputs[b * Stride + 1];
            if (!left || !right) continue;
            // The conversion writes into the input buffers themselves, so the samples the caller
            // passed in are overwritten.
            if (mode == 3 || mode == 4 || mode == 5) ZStereoToMidSide(left, right, left, right, count);
            if (mode == 6)
                for (int32_t i = 0; i < count; ++i)
                    right[i] = -right[i];
        }
        if (swapped) {
            for (int b = 0; b < inputBuses; ++b)
                SwapPair(inputs, b);
            for (int b = 0; b < outputBuses; ++b)
                SwapPair(outputs, b);
        }
    } else if (mode == 7 && enabledSurroundCount != channels) {
        // The effect sees the enabled channels side by side; the others are delayed past it.
        std::fill(packedInputs, packedInputs + SlotCount, nullptr);
        std::fill(packedOutputs, packedOutputs + SlotCount, nullptr);
        for (int b = 0; b < inputBuses; ++b) {
            // k advances only on enabled channels: with channels 0, 2 and 3 enabled, they land in
            // packed slots 0, 1 and 2, and the slots behind them stay null.
            int k = 0;
            for (int c = 0; c < channels; ++c) {
                const int slot = b * Stride + c;
                if (activeSurroundFlags[c])
                    packedInputs[b * Stride + k++] = inputs[slot];
                else if (b < outputBuses && inputs[slot] != outputs[slot])
                    PassThrough(surroundQueues[slot], inputs[slot], outputs[slot], count);
            }
        }
        // Output buses beyond the last input bus have nothing to delay, so their disabled channels
        // are zeroed instead.
        for (int b = 0; b < outputBuses; ++b) {
            int k = 0;
            for (int c = 0; c < channels; ++c) {
                const int slot = b * Stride + c;
                if (activeSurroundFlags[c])
                    packedOutputs[b * Stride + k++] = outputs[slot];
                else if (b >= inputBuses && outputs[slot] && outputs[slot] != inputs[slot])
                    std::memset(outputs[slot], 0, sizeof(float) * size_t(count));
            }
        }
        inputs = packedInputs;
        outputs = packedOutputs;
    }

    // Sub-blocks: short while parameters ramp, otherwise only the effect's limit.
    int32_t limit = subBlockLimit;
    bool interpolating = false;
    // Blocks of at most maxLFOBlockSize samples run without a ramp, and this path leaves the
    // change marks untouched.
    if (count > maxLFOBlockSize) {
        interpolating = InterpolationPrepare(count);
        if (interpolating) limit = std::min(limit, maxLFOBlockSize);
    }
    // A limit below 1 would give pieces of no samples and the loop below would never end.
    if (limit < 1) limit = 256;
    if (count <= limit) {
        Process(inputs, outputs, count);
    } else {
        // Only these copies advance. The pass-through and the swaps after the loop need the
        // original pointers, still at the start of the block.
        float* localInputs[SlotCount];
        float* localOutputs[SlotCount];
        std::copy(inputs, inputs + SlotCount, localInputs);
        std::copy(outputs, outputs + SlotCount, localOutputs);
        // Beats per sample at the processing rate, because count is in those samples: 120 beats
        // per minute at 48000 give 1/24000, so a piece of 256 moves the position by about 0.0107.
        const double beatStep = tempo / (60.0 * double(processingSampleRate));
        double position = beatPosition;
        for (int32_t remaining = count;;) {
            const int32_t n = std::min(limit, remaining);
            beatPosition = position;
            Process(localInputs, localOutputs, n);
            remaining -= n;
            // Leaves before another ramp step, as InterpolationFinish sets the exact target. With
            // count 100, limit 40 and a parameter going from 0 to 1, the pieces of 40, 40 and 20
            // run at 0, 0.4 and 0.8.
            if (remaining <= 0) break;
            position += n * beatStep;
            if (interpolating) InterpolationProcess(n);
            for (int b = 0; b < inputBuses; ++b)
                for (int c = 0; c < p; ++c)
                    if (float*& ptr = localInputs[b * Stride + c]) ptr += n;
            for (int b = 0; b < outputBuses; ++b)
                for (int c = 0; c < q; ++c)
                    if (float*& ptr = localOutputs[b * Stride + c]) ptr += n;
        }
    }
    if (interpolating) InterpolationFinish();

    if (!stereo) return;
    for (int b = 0; b < outputBuses; ++b) {
        float* right = outputs[b * Stride + 1];
        // In modes 5 and 6 the effect processes both channels, so the right output stays as it was
        // written.
        if (mode >= 1 && mode <= 4) {
            // Channel 1 (after the swap: the unprocessed one) bypasses the effect, each bus
            // through its own queue.
            PassThrough(GetPassThroughQueue(b), inputs[b * Stride + 1], right, count);
            if (right) ProcessPassThroughChannel(right, count, true);
        }
    }
    // Must come before the decoding below, which expects the pair in its original order; it also
    // hands the caller's pointer arrays back as they were.
    if (swapped) {
        for (int b = 0; b < inputBuses; ++b)
            SwapPair(inputs, b);
        for (int b = 0; b < outputBuses; ++b)
            SwapPair(outputs, b);
    }
    if (mode == 3 || mode == 4 || mode == 5)
        for (int b = 0; b < outputBuses; ++b) {
            float* left = outputs[b * Stride];
            float* right = outputs[b * Stride + 1];
            if (left && right) ZMidSideToStereo(left, right, left, right, count);
        }
}

// Compares each interpolated parameter with the value its last ramp ended on and starts a linear
// ramp over count samples if one has moved far enough. After true, the caller has to run
// InterpolationFinish once the pieces are done.
bool ZAudioPlugin::InterpolationPrepare(int32_t count) {
    try {
        std::atomic<uint8_t>* const marks = changeMarks_.load(std::memory_order_acquire);
        const int32_t markCount = changeMarkCount_.load(std::memory_order_acquire);
        // After a reset the present values only become the baseline; ramping here would glide from
        // values that no longer apply.
        if (interpolationReset) {
            interpolationReset = false;
            // Marks taken before the values are read: a write after the read marks again.
            allParametersChanged_.store(false, std::memory_order_relaxed);
            anyParameterChanged_.store(false, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            for (int32_t g : interpolated_) {
                if (marks && g < markCount) marks[g].store(0, std::memory_order_relaxed);
                InterpolationRecord& r = interpolation_[size_t(g)];
                r.previous = adapters_[size_t(r.adapter)]->GetValue(r.local);
                r.current = r.previous;
                r.changed = false;
            }
            return false;
        }
        // A parameter nobody marked still has the value it was last read with, so only the
        // marked ones (and those of adapters that do not mark) are read again; nothing to read
        // means no ramp, as reading them all would find.
        const bool all =
            parameterPolling || allParametersChanged_.exchange(false, std::memory_order_acq_rel) || !marks;
        const bool some = anyParameterChanged_.exchange(false, std::memory_order_acq_rel);
        if (!all && !some && polledCount_ == 0) return false;
        bool any = false;
        for (int32_t g : interpolated_) {
            InterpolationRecord& r = interpolation_[size_t(g)];
            const bool marked =
                marks && g < markCount && marks[g].exchange(0, std::memory_order_acq_rel) != 0;
            if (all || marked || r.polled) r.current = adapters_[size_t(r.adapter)]->GetValue(r.local);
            r.step = r.current - r.previous;
            r.changed = std::fabs(r.step) > 0.00001;
            any = any || r.changed;
        }
        if (!any || count <= 1) {
            // The previous values stay, so that a slow drift adds up until it ramps.
            for (int32_t g : interpolated_)
                interpolation_[size_t(g)].changed = false;
            return false;
        }
        for (int32_t g : interpolated_) {
            InterpolationRecord& r = interpolation_[size_t(g)];
            AutomationAdapter* a = adapters_[size_t(r.adapter)];
            if (r.changed) {
                // Until here step is the whole difference; now it becomes the slope per sample, so
                // 0 to 0.5 over 500 samples gives 0.001.
                r.step /= count;
                r.running = r.previous;
                a->SetInterpolating(r.local, true);
                // The parameter itself goes back to the start of the ramp, so from here on only
                // current holds the target.
                a->SetValue(r.local, r.running, false);
            } else {
                // Once another parameter ramps, a difference below the threshold is absorbed
                // instead of adding up further.
                r.previous = r.current;
            }
        }
        OnParametersChanged();
        return true;
    } catch (ZException&) {
    } catch (...) {
        ZReportSystemException("ZAudioPlugin::InterpolationPrepare");
    }
    return false;
}

// Runs between two pieces with the length of the one just processed, which brings each ramping
// parameter to its value for the start of the next.
void ZAudioPlugin::InterpolationProcess(int32_t count) {
    try {
        for (int32_t g : interpolated_) {
            InterpolationRecord& r = interpolation_[size_t(g)];
            if (!r.changed) continue;
            r.running += count * r.step;
            adapters_[size_t(r.adapter)]->SetValue(r.local, r.running, false);
        }
        OnParametersChanged();
    } catch (ZException&) {
    } catch (...) {
        ZReportSystemException("ZAudioPlugin::InterpolationProcess");
    }
}

void ZAudioPlugin::InterpolationFinish() {
    try {
        for (int32_t g : interpolated_) {
            InterpolationRecord& r = interpolation_[size_t(g)];
            // Done for unchanged records too, so that the next preparation measures every
            // difference from here.
            r.previous = r.current;
            if (!r.changed) continue;
            AutomationAdapter* a = adapters_[size_t(r.adapter)];
            a->SetInterpolating(r.local, false);
            // Writes the stored target, not running, which still lacks the last piece and may
            // carry rounding errors. The interpolating flag is already off, unlike for the writes
            // during the ramp.
            a->SetValue(r.local, r.current, false);
            r.changed = false;
        }
        OnParametersChanged();
    } catch (ZException&) {
    } catch (...) {
        ZReportSystemException("ZAudioPlugin::InterpolationFinish");
    }
}
