#pragma once
// The processing members of the equalizer engine: the band section table, the graph's high- and
// low-pass cascades and the channel cascade that runs them over one channel's block. The engine
// (TorvaneBase) holds one stage; TorvaneProcessor::ProcessChannel forwards to ProcessChannel here.

#include <memory>
#include <vector>

#include "equalizer/filters/ZBiquadCascade.h"
#include "equalizer/vec/ZVecSections.h"

// Six bands of at most 17 sections fit with room to spare.
constexpr int TorvaneSectionCapacity = 104;
constexpr int TorvaneMaxChannels = 8;

// One channel's filter states: one per entry of the section table, then the graph cascades'.
struct TorvaneChannelState {
    ZFilterState sections[TorvaneSectionCapacity];
    ZFilterStates highPass;
    ZFilterStates lowPass;
};

class TorvaneSectionStage {
public:
    enum ParallelMode : int { Serial = 0, Parallel = 1, ParallelNotCompensated = 2 };

    bool enabled = true;
    ZAudioFilters::Filter<double> sections[TorvaneSectionCapacity];
    int activeSections = 0;
    int parallelMode = Serial;
    bool highPassOn = false;
    bool lowPassOn = false;
    ZAudioFilters::BiquadCascade highPass;
    ZAudioFilters::BiquadCascade lowPass;

    // Sections that pass their input unchanged (passThrough) are skipped by ProcessChannels; their
    // delay lines follow the signal, so a change away from the identity continues smoothly.
    bool skipPassThrough = true;

    TorvaneSectionStage();
    ~TorvaneSectionStage();
    // A copy has the settings and the sections, with scratch of its own.
    TorvaneSectionStage(const TorvaneSectionStage& other);
    TorvaneSectionStage& operator=(const TorvaneSectionStage& other);

    // Runs one channel (input may be output): the band sections serially or in parallel, then the
    // graph's high-pass and low-pass when on; with nothing to run, output is a copy of input.
    // This is the one-channel road, one section at a time; ProcessChannels gives the same bits.
    void ProcessChannel(TorvaneChannelState& state, const float* input, float* output, int n);
    // Runs channels 0 to count - 1 (states[c] for channel c) as ProcessChannel would one after the
    // other, with the channels side by side in vector registers and every sample widened once for
    // the whole cascade. With the plain paths forced (ZCPUFeatures) it takes ProcessChannel.
    // Never allocates.
    void ProcessChannels(TorvaneChannelState* states, const float* const* inputs, float* const* outputs,
                         int count, int n);
    // Frees the channel's band-section states (the next block starts them from zero memory); the
    // graph cascades keep theirs.
    static void FreeFilterStates(TorvaneChannelState& state);

private:
    // Frames per pass of ProcessChannels: its blocks stay in the first-level cache.
    static constexpr int PassFrames = 256;
    static constexpr int ProgramCapacity =
        TorvaneSectionCapacity + 2 * ZAudioFilters::BiquadCascade::Capacity;

    // Runs `lanes` channels side by side.
    void RunLanes(TorvaneChannelState* states, const float* const* inputs, float* const* outputs, int lanes,
                  int n);
    // Serial sections [first, last) of the program on the block, skipping the pass-throughs.
    void RunSerial(int first, int last, int lanes, double* block, int n);

    // The program of one ProcessChannels pass (each section's taps and delay lines per lane, and
    // whether it is skipped) and its blocks. Made with the stage, on the heap: the stage is part
    // of larger objects.
    struct Lanes {
        ZVecSection program[ProgramCapacity];
        bool skipped[ProgramCapacity];
        ZFilterState* states[ProgramCapacity][ZVecSectionMaxLanes];
        alignas(32) double block[PassFrames * ZVecSectionMaxLanes];
        alignas(32) double input[PassFrames * ZVecSectionMaxLanes];
    };
    std::unique_ptr<Lanes> lanes_;

    // The parallel mode's scratch blocks, grown when a longer block arrives.
    std::vector<float> scratch1_;
    std::vector<float> scratch2_;
};
