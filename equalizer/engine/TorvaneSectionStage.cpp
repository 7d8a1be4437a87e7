/*
 * Runs the section table and the graph's high-pass and low-pass over blocks of audio.
 * ProcessChannel takes one channel a section at a time; ProcessChannels groups channels into lanes
 * and gives each group to RunLanes, which loads taps and delay lines into a shared program, runs
 * it in short passes and stores the delay lines back. Both routes keep the order bands, high-pass,
 * low-pass. The scratch memory belongs to the stage, so one stage must not process two blocks at
 * the same time.
 */
#include "equalizer/engine/TorvaneSectionStage.h"

#include <algorithm>

#include "core/ZCPUFeatures.h"
#include "core/ZVec.h"

namespace {

// The ranges are half open: with n = 64, b = a + 64 only touches a and gives false, while b = a +
// 63 gives true.
bool Overlap(const float* a, const float* b, int n) {
    return a < b + n && b < a + n;
}

// Whether channels [0, lanes) can run side by side with the results of one after the other: no
// channel writes where another one reads or writes, and each channel's output is its input or
// apart from it.
bool LanesApart(const float* const* inputs, float* const* outputs, int lanes, int n) {
    for (int i = 0; i < lanes; ++i) {
        if (!inputs[i] || !outputs[i]) return false;
        // Exact in-place use is fine, but a shifted overlap is not: RunLanes writes one pass
        // before it reads the next, so it would overwrite input still to come.
        if (inputs[i] != outputs[i] && Overlap(inputs[i], outputs[i], n)) return false;
        for (int j = 0; j < lanes; ++j)
            if (j != i && (Overlap(outputs[i], outputs[j], n) || Overlap(outputs[i], inputs[j], n)))
                return false;
    }
    return true;
}

} // namespace

void TorvaneSectionStage::ProcessChannel(TorvaneChannelState& state, const float* input, float* output,
                                         int n) {
    if (n <= 0) return;
    // Points to wherever the newest signal is, so each later stage reads the right buffer even
    // when earlier ones are off.
    const float* result = input;
    int k = activeSections;
    if (k > TorvaneSectionCapacity) k = TorvaneSectionCapacity;
    if (enabled && k > 0) {
        if (parallelMode == Serial) {
            // The first section moves the signal from input to output; the rest work in place on
            // output.
            for (int i = 0; i < k; ++i)
                state.sections[i].RunSection(sections[i], i == 0 ? input : output, output, n);
        } else {
            if (scratch1_.size() < size_t(n)) scratch1_.resize(n);
            if (scratch2_.size() < size_t(n)) scratch2_.resize(n);
            float* s1 = scratch1_.data();
            // With input and output in one buffer the sum collects in scratch 2, so that every
            // branch still reads the unfiltered input.
            float* sum = input == output ? scratch2_.data() : output;
            // The first branch writes the sum instead of adding to it, so the buffer needs no
            // clearing.
            state.sections[0].RunSection(sections[0], input, sum, n);
            for (int i = 1; i < k; ++i) {
                state.sections[i].RunSection(sections[i], input, s1, n);
                ZVecAddProductC(sum, s1, n, 1.0f);
            }
            // Copied only now, after the last branch has read the input.
            if (sum != output) std::copy(sum, sum + n, output);
            // Compensated mode averages the branches: four are scaled by 0.25. The other parallel
            // mode keeps the plain sum.
            if (parallelMode == Parallel) ZVecMulC(output, n, 1.0f / float(k));
        }
        result = output;
    }
    bool ran = false;
    if (highPassOn) {
        highPass.Run(state.highPass, result, output, n);
        result = output;
        ran = true;
    }
    if (lowPassOn) {
        lowPass.Run(state.lowPass, result, output, n);
        result = output;
        ran = true;
    }
    if (!ran && result != output) std::copy(result, result + n, output);
}

// Default-initialised: the pages stay untouched until a pass uses them.
TorvaneSectionStage::TorvaneSectionStage() : lanes_(new Lanes) {}

TorvaneSectionStage::~TorvaneSectionStage() = default;

// Delegates to the default constructor to get its own Lanes, then assigns the settings.
TorvaneSectionStage::TorvaneSectionStage(const TorvaneSectionStage& other) : TorvaneSectionStage() {
    *this = other;
}

// Leaves out lanes_ and the scratch vectors: they are working memory, and lanes_ holds pointers to
// the channel states of the last run.
TorvaneSectionStage& TorvaneSectionStage::operator=(const TorvaneSectionStage& other) {
    if (this == &other) return *this;
    enabled = other.enabled;
    std::copy(other.sections, other.sections + TorvaneSectionCapacity, sections);
    activeSections = other.activeSections;
    parallelMode = other.parallelMode;
    highPassOn = other.highPassOn;
    lowPassOn = other.lowPassOn;
    highPass = other.highPass;
    lowPass = other.lowPass;
    skipPassThrough = other.skipPassThrough;
    return *this;
}

void TorvaneSectionStage::ProcessChannels(TorvaneChannelState* states, const float* const* inputs,
                                          float* const* outputs, int count, int n) {
    if (n <= 0 || count <= 0) return;
    if (ZCPUFeatures::PlainPathsForced()) {
        for (int c = 0; c < count; ++c)
            ProcessChannel(states[c], inputs[c], outputs[c], n);
        return;
    }
    for (int c = 0; c < count;) {
        // Seven channels go as 4, 2 and 1 where four lanes are available, otherwise as 2, 2, 2 and
        // 1.
        int lanes = count - c >= 4 && ZVecSectionsHaveLanes(4) ? 4 : count - c >= 2 ? 2 : 1;
        // A group whose buffers collide is halved until it fits; the channels dropped from it are
        // tried again in the next round.
        while (lanes > 1 && !LanesApart(inputs + c, outputs + c, lanes, n))
            lanes /= 2;
        if (lanes == 1 && !LanesApart(inputs + c, outputs + c, 1, n))
            ProcessChannel(states[c], inputs[c], outputs[c], n);
        else
            RunLanes(states + c, inputs + c, outputs + c, lanes, n);
        c += lanes;
    }
}

void TorvaneSectionStage::RunLanes(TorvaneChannelState* states, const float* const* inputs,
                                   float* const* outputs, int lanes, int n) {
    int bands = activeSections;
    if (bands > TorvaneSectionCapacity) bands = TorvaneSectionCapacity;
    // Turns off the band sections only; the graph's cascades below still run, as in
    // ProcessChannel.
    if (!enabled) bands = 0;
    int count = 0;
    // Adds one program entry: a section's taps with the delay lines of each lane's channel. The
    // capped counts below keep the entries within ProgramCapacity.
    auto add = [&](const ZAudioFilters::Filter<double>& section, auto stateOf) {
        for (int l = 0; l < lanes; ++l) {
            ZFilterState& state = stateOf(states[l]);
            lanes_->states[count][l] = &state;
            state.Load(section, lanes_->program[count], l);
        }
        lanes_->skipped[count] = skipPassThrough && section.passThrough;
        ++count;
    };
    for (int i = 0; i < bands; ++i)
        add(sections[i], [i](TorvaneChannelState& s) -> ZFilterState& { return s.sections[i]; });
    if (highPassOn) {
        const int k = highPass.count < highPass.Capacity ? highPass.count : highPass.Capacity;
        for (int i = 0; i < k; ++i)
            add(highPass.sections[i], [i](TorvaneChannelState& s) -> ZFilterState& { return s.highPass[i]; });
    }
    if (lowPassOn) {
        const int k = lowPass.count < lowPass.Capacity ? lowPass.count : lowPass.Capacity;
        for (int i = 0; i < k; ++i)
            add(lowPass.sections[i], [i](TorvaneChannelState& s) -> ZFilterState& { return s.lowPass[i]; });
    }

    bool anyRunning = false;
    for (int j = 0; j < count && !anyRunning; ++j)
        anyRunning = !lanes_->skipped[j];
    // Parallel pass-throughs are no identity as a whole: three of them uncompensated give three
    // times the input, so the shortcut below must not take them.
    const bool parallel = bands > 0 && parallelMode != Serial;
    if (!anyRunning && !parallel) {
        // Nothing but pass-throughs: the block is copied (nothing at all in place) and the delay
        // lines follow its last two frames.
        for (int l = 0; l < lanes; ++l)
            if (inputs[l] != outputs[l]) std::copy(inputs[l], inputs[l] + n, outputs[l]);
        const int tail = n < 2 ? n : 2;
        // Reads from frame n - tail: for n = 512 these are frames 510 and 511, all that a section
        // with two delays remembers.
        ZVecSectionsWiden(inputs, n - tail, lanes, lanes_->block, tail);
        for (int j = 0; j < count; ++j) {
            ZVecSectionsFollowIdentity(lanes_->program[j], lanes, lanes_->block, tail);
            for (int l = 0; l < lanes; ++l)
                lanes_->states[j][l]->Keep(lanes_->program[j], l);
        }
        return;
    }

    // A block of 600 frames runs as 256, 256 and 88; between passes the delay lines stay in the
    // program.
    for (int done = 0; done < n; done += PassFrames) {
        const int m = n - done < PassFrames ? n - done : PassFrames;
        // Parallel branches need the input intact while the sum grows in block, so it gets a
        // buffer of its own.
        double* block = parallel ? lanes_->input : lanes_->block;
        ZVecSectionsWiden(inputs, done, lanes, block, m);
        int serialFrom = 0;
        if (parallel) {
            // Every branch reads the widened input; the sum collects in single precision, branch
            // by branch in their order.
            for (int j = 0; j < bands;) {
                // Branches are taken in runs: with only the third of six skipped, these are 0 to
                // 1, 2, and 3 to 5. Nothing clears the sum block beforehand, so j == 0 marks the
                // run that begins the sum.
                int end = j;
                if (lanes_->skipped[j]) {
                    ZVecSectionsAddInput(lanes_->input, lanes_->block, m * lanes, j == 0);
                    ZVecSectionsFollowIdentity(lanes_->program[j], lanes, lanes_->input, m);
                    ++end;
                } else {
                    while (end < bands && !lanes_->skipped[end])
                        ++end;
                    ZVecSectionsParallel(lanes_->program + j, end - j, lanes, lanes_->input, lanes_->block, m,
                                         j == 0);
                }
                j = end;
            }
            // Divides by all bands, skipped ones included, since each of those added the input to
            // the sum.
            if (parallelMode == Parallel) ZVecSectionsScale(lanes_->block, m * lanes, 1.0f / float(bands));
            // The band entries are done, so only the graph's cascades are left for the serial run.
            serialFrom = bands;
        }
        RunSerial(serialFrom, count, lanes, lanes_->block, m);
        ZVecSectionsNarrow(lanes_->block, lanes, outputs, done, m);
    }
    // Skipped sections are stored too, because their delay lines have moved on with the signal.
    for (int j = 0; j < count; ++j)
        for (int l = 0; l < lanes; ++l)
            lanes_->states[j][l]->Keep(lanes_->program[j], l);
}

// Works in place on block, so each section reads what the one before it wrote; an empty range
// leaves the block as it is.
void TorvaneSectionStage::RunSerial(int first, int last, int lanes, double* block, int n) {
    for (int j = first; j < last;) {
        if (lanes_->skipped[j]) {
            // The samples stay as they are; only the section's delay lines take them in.
            ZVecSectionsFollowIdentity(lanes_->program[j], lanes, block, n);
            ++j;
            continue;
        }
        int end = j;
        // Neighbouring running sections are collected and handed over in one call.
        while (end < last && !lanes_->skipped[end])
            ++end;
        ZVecSectionsSerial(lanes_->program + j, end - j, lanes, block, n);
        j = end;
    }
}

void TorvaneSectionStage::FreeFilterStates(TorvaneChannelState& state) {
    // Goes through the whole table, so states of sections no longer active are freed as well.
    for (ZFilterState& s : state.sections)
        s.Free();
}
