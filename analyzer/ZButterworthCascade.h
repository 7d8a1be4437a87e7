#pragma once
// The analyzer's low passes: Butterworth cascades of single-precision section designs. The
// cascade keeps only the designs; every filtered signal keeps its own running states, so one
// design serves several inputs. The sections run in double precision over float blocks.

#include <cstdint>

#include "equalizer/filters/ZAudioFilters.h"
#include "equalizer/filters/ZFilterState.h"

// The running states of one signal through a cascade, one per section.
using ZButterworthStates = ZFilterStatesT<4>;

class ZButterworthCascade {
public:
    static constexpr int Capacity = 4;

    // Designs the row's sections (an order-2 row Butterworth filter of row sections, 1..4),
    // all of the given type with gain 0 and the same frequency and rate, highest Q first.
    // Every Setup steps the sections' change counters, even with unchanged values.
    void Setup(int type, double frequency, double rate, int row);

    // Filters count samples from source to destination (may be the same block) through the
    // sections in use, each with the signal's state of that section and 1e-15 added after it.
    // Allocates nothing.
    void Process(ZButterworthStates& states, const float* source, float* destination, int count);

    // Brings a signal's state up to a section design: creates the running filter with the
    // design's taps and an empty delay line, or sets the new taps (the delay line stays) when
    // the design changed since; nothing when it is the same.
    static void PrepareSection(ZFilterState& state, const ZAudioFilters::Filter<float>& design);

    const ZAudioFilters::Filter<float>& GetSection(int i) const { return sections_[i]; }
    int GetCount() const { return count_; }

private:
    ZAudioFilters::Filter<float> sections_[Capacity];
    int32_t count_ = 0;
};
