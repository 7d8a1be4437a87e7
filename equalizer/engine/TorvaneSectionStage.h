#pragma once
// The processing members of the equalizer engine: the band section table, the graph's high- and
// low-pass cascades and the channel cascade that runs them over one channel's block. The engine
// (TorvaneBase) holds one stage; TorvaneProcessor::ProcessChannel forwards to ProcessChannel here.

#include <vector>

#include "equalizer/filters/ZBiquadCascade.h"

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

    // Runs one channel (input may be output): the band sections serially or in parallel, then the
    // graph's high-pass and low-pass when on; with nothing to run, output is a copy of input.
    void ProcessChannel(TorvaneChannelState& state, const float* input, float* output, int n);
    // Frees the channel's band-section states (the next block starts them from zero memory); the
    // graph cascades keep theirs.
    static void FreeFilterStates(TorvaneChannelState& state);

private:
    // The parallel mode's scratch blocks, grown when a longer block arrives.
    std::vector<float> scratch1_;
    std::vector<float> scratch2_;
};
