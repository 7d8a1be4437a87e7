#pragma once
// The modulators' side-chain filter: its settings with their stored form, the filter designs
// (band limits, the loudness prefilter, the three-phase network and the side-chain equalizer) and
// the chain that runs them over one channel's block.

#include <cstdint>
#include <vector>

#include "analyzer/ZSideChainChannelState.h"
#include "equalizer/engine/TorvaneProcessor.h"
#include "equalizer/filters/ZBiquadCascade.h"

struct ZStoreArchive;

class ZSideChainSettings {
public:
    // The running filters of one channel.
    using ChannelState = ZSideChainChannelState;

    // One row of the prefilter table: a section type, log10 of its frequency, Q and gain (dB).
    struct PrefilterRow {
        int32_t type;
        double logFrequency;
        double q;
        double gain;
    };
    // An equal-loudness weighting (close to the inverse of the 40-phon contour): the ear's low
    // end roll-off as a high-pass pair, the rise to 1 kHz, the fall above 12 kHz and the gain
    // that puts 1 kHz at 0 dB.
    static constexpr int32_t PrefilterCount = ZSideChainChannelState::PrefilterCount;
    static const PrefilterRow PrefilterTable[PrefilterCount];

    // One stage of the three-phase network: an all-pass section of each chain (frequency in Hz,
    // Q). Each section holds two real poles; the outputs of the two chains stay within half a
    // degree of 90 degrees apart from 20 Hz to 20 kHz at 44.1 to 192 kHz. The network is one
    // band split record of eight sections: stage i is its sections 2i (first chain) and 2i + 1
    // (second chain).
    struct PhaseStage {
        double frequency1, q1;
        double frequency2, q2;
    };
    static constexpr int32_t PhaseStageCount = ZSideChainChannelState::PhaseStageCount;
    static const PhaseStage ThreePhaseTable[PhaseStageCount];

    ZSideChainSettings();
    ZSideChainSettings(const ZSideChainSettings&) = delete;
    ZSideChainSettings& operator=(const ZSideChainSettings&) = delete;

    // The defaults of the settings (the filter designs stay as they are).
    void Reset();
    // Frees the channel's states, in order: the two band-limit sections, the equalizer's band
    // sections, the prefilter sections and the eight states of the three-phase band split; the
    // next block starts them from zero memory.
    void Reset(ChannelState& state);

    // "EnabledSideChain", with the filter also the four frequency and Q keys, then the three
    // switches: always written, kept when absent; then the "SideChainEq" child with the
    // equalizer's bands.
    void Store(const ZStoreArchive& archive, bool withFilter);
    // Runs the equalizer's update (after loading).
    void UpdateEqualizer();

    // Stores the rate and designs the band limits: each is active when the side chain is on and
    // its frequency lies at least 1 Hz from its neutral value (20 Hz, 20000 Hz).
    void Prepare(double rate);
    // Stores the rate, designs the prefilter and the three-phase network and prepares the
    // equalizer for the rate.
    void SetSampleRate(double rate);
    void DesignPrefilter();
    void DesignThreePhaseNetwork();
    bool NeedsProcessing() const;

    // Filters n samples of one channel, in and out possibly the same block: prefilter, low-pass,
    // high-pass, equalizer, three-phase rectifier, each while on; a copy when none runs.
    void Process(ChannelState& state, const float* in, float* out, int32_t n);
    // The equalizer's part: its band sections, then its high-pass and low-pass stage (a copy when
    // neither runs).
    void ProcessEqualizer(ZSideChainEqChannelState& state, const float* in, float* out, int32_t n);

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
    ZAudioFilters::BiquadCascade4 prefilter;
    ZAudioFilters::BiquadSplit threePhase;

private:
    // Grows a work buffer to the next power of two at or above n; it never shrinks.
    static float* Grow(std::vector<float>& buffer, int32_t n);
    std::vector<float> a_, b_, c_;
};
