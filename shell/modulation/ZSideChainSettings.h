#pragma once
// The modulators' input filter: a band limit (high-pass and low-pass section), a prefilter cascade,
// the second equalizer engine and a band split of eight all-pass sections.
//
// Unfinished: Store, Prepare, SetSampleRate, NeedsProcessing and the prefilter and all-pass tables
// come with the modulators; here are the construction, the defaults and the channel reset.

#include <cstdint>

#include "equalizer/engine/TorvaneProcessor.h"
#include "equalizer/filters/ZBiquadCascade.h"

class ZSideChainSettings {
public:
    // The running filters of one channel.
    struct ChannelState {
        ZFilterState lowPass;
        ZFilterState highPass;
        TorvaneChannelState equalizer;
        ZFilterStatesT<4> prefilter;
        ZFilterStatesT<8> bandSplit;
    };

    // The engine without parallel modes and with its graph cascades off, four prefilter sections,
    // the band split, and the defaults.
    ZSideChainSettings();
    ZSideChainSettings(const ZSideChainSettings&) = delete;
    ZSideChainSettings& operator=(const ZSideChainSettings&) = delete;

    // The defaults of the settings (the filters stay as they are).
    void SetDefaults();
    // Frees the channel's states, in order: the two sections, the engine's band sections, the
    // prefilter cascade and the band split; the next block starts them from zero memory.
    void Reset(ChannelState& state);

    uint8_t EnabledSideChain = 0;
    double SideChainMinF = 20;
    double SideChainMaxF = 20000;
    double SideChainResonance = 0.707;
    double SideChainMaxQ = 0.5;
    uint8_t DynamicsPsychoAcousticPrefiltering = 0;
    uint8_t ThreePhaseFiltering = 0;
    uint8_t SideChainEqEnabled = 0;
    TorvaneProcessor equalizer{false};

    double sampleRate = 0;
    ZAudioFilters::Filter<double> lowPass;
    ZAudioFilters::Filter<double> highPass;
    bool lowPassActive = false;
    bool highPassActive = false;
    ZAudioFilters::BiquadCascadeT<4> prefilter;
    ZAudioFilters::BiquadCascadeT<8> bandSplit;
};
