#pragma once
// The running filter states of one channel of a modulator's side-chain filter chain. The chain's
// filter designs are shared by all channels; each channel keeps its own block of states, used by the
// chain's stages in this order, each only while its switch is on: the psycho-acoustic prefilter
// cascade, the first and the second band-limit section, the side-chain equalizer, the three-phase
// filter. A block is touched only by the audio thread that runs the modulator for its channel.
//
// Every state starts without filter objects (versions -1) and from zero memory; the destructors free
// the filter objects in the reverse order of construction.

#include <cstdint>
#include <vector>

#include "equalizer/filters/ZFilterState.h"

// The side-chain equalizer's part of a channel block.
struct ZSideChainEqChannelState {
    static constexpr int SectionCount = 104;
    static constexpr int BandCount = 10;

    ZFilterState sections[SectionCount];
    ZFilterState first[BandCount];
    ZFilterState second[BandCount];
    int32_t counts[2] = {0, 0};
    std::vector<float> buffers[3]; // work buffers, empty until the stage sizes them

    ZSideChainEqChannelState() = default;
    ZSideChainEqChannelState(const ZSideChainEqChannelState&) = delete;
    ZSideChainEqChannelState& operator=(const ZSideChainEqChannelState&) = delete;
    ~ZSideChainEqChannelState() {
        for (int i = 2; i >= 0; --i)
            std::vector<float>().swap(buffers[i]);
        Free(second, BandCount);
        Free(first, BandCount);
        Free(sections, SectionCount);
    }

    static void Free(ZFilterState* states, int count) {
        for (int i = 0; i < count; ++i)
            states[i].Free();
    }
};

struct ZSideChainChannelState {
    static constexpr int PrefilterCount = 4;
    static constexpr int PhaseStageCount = 4;
    // The three-phase filter runs as a band split over eight sections: the even ones give its
    // first output, the odd ones its second.
    static constexpr int SplitSectionCount = 2 * PhaseStageCount;

    ZFilterState bandLimit1; // the section of the first band-limit filter
    ZFilterState bandLimit2; // the section of the second band-limit filter
    ZSideChainEqChannelState equalizer;
    ZFilterState prefilter[PrefilterCount];     // the psycho-acoustic prefilter cascade
    ZFilterState threePhase[SplitSectionCount]; // the eight states of the band split

    ZSideChainChannelState() = default;
    ZSideChainChannelState(const ZSideChainChannelState&) = delete;
    ZSideChainChannelState& operator=(const ZSideChainChannelState&) = delete;
    ~ZSideChainChannelState() {
        for (int i = SplitSectionCount - 1; i >= 0; --i)
            threePhase[i].Free();
        ZSideChainEqChannelState::Free(prefilter, PrefilterCount);
        // (the equalizer's destructor frees its states)
        bandLimit2.Free();
        bandLimit1.Free();
    }
};
