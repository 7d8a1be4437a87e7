/*
 * Runs float blocks through a chain of filter sections, with the designs held here and the running
 * memory held by the caller. Setup comes first: until then count_ is 0 and Process leaves the
 * destination unwritten.
 */
#include "analyzer/ZButterworthCascade.h"

#include <algorithm>
#include <iterator>

void ZButterworthCascade::Setup(int type, double frequency, double rate, int row) {
    // A row of 0 becomes 1 and a row of 6 becomes 4, so the loop stays inside sections_.
    row = std::clamp(row, 1, Capacity);
    for (int i = 0; i < row; ++i)
        sections_[i].Design(type, 0.0f, static_cast<float>(frequency), static_cast<float>(rate),
                            static_cast<float>(ZAudioFilters::ButterworthQ(row, i)));
    count_ = row;
}

void ZButterworthCascade::PrepareSection(ZFilterState& state, const ZAudioFilters::Filter<float>& design) {
    // The double-precision slot: float taps widened, arithmetic and memory in double.
    auto& slot = state.doubled;
    if (slot.filter && slot.version == design.version) return;
    const double taps[6] = {design.b0, design.b1, design.b2, 1.0, -double(design.c1), -double(design.c2)};
    if (!slot.filter) {
        slot.storage = ZFilterState::DoubleFilter();
        slot.filter = &slot.storage;
        std::fill(std::begin(state.delayLine), std::end(state.delayLine), 0.0);
    }
    slot.filter->SetTaps(taps);
    slot.version = design.version;
}

void ZButterworthCascade::Process(ZButterworthStates& states, const float* source, float* destination,
                                  int count) {
    if (count <= 0) return;
    for (int i = 0; i < count_; ++i) {
        ZFilterState& state = states[i];
        PrepareSection(state, sections_[i]);
        // Section 0 alone reads the source; later ones filter the destination in place, so no
        // further block is needed.
        state.doubled.filter->Filter<true>(i == 0 ? source : destination, destination, count,
                                           state.delayLine);
    }
}
