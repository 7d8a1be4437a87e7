#include "equalizer/engine/TorvaneSectionStage.h"

#include <algorithm>

#include "core/ZVec.h"

void TorvaneSectionStage::ProcessChannel(TorvaneChannelState& state, const float* input, float* output,
                                         int n) {
    if (n <= 0) return;
    const float* result = input;
    int k = activeSections;
    if (k > TorvaneSectionCapacity) k = TorvaneSectionCapacity;
    if (enabled && k > 0) {
        if (parallelMode == Serial) {
            for (int i = 0; i < k; ++i)
                state.sections[i].RunSection(sections[i], i == 0 ? input : output, output, n);
        } else {
            if (scratch1_.size() < size_t(n)) scratch1_.resize(n);
            if (scratch2_.size() < size_t(n)) scratch2_.resize(n);
            float* s1 = scratch1_.data();
            // With input and output in one buffer the sum collects in scratch 2, so that every
            // branch still reads the unfiltered input.
            float* sum = input == output ? scratch2_.data() : output;
            state.sections[0].RunSection(sections[0], input, sum, n);
            for (int i = 1; i < k; ++i) {
                state.sections[i].RunSection(sections[i], input, s1, n);
                ZVecAddProductC(sum, s1, n, 1.0f);
            }
            if (sum != output) std::copy(sum, sum + n, output);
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

void TorvaneSectionStage::FreeFilterStates(TorvaneChannelState& state) {
    for (ZFilterState& s : state.sections)
        s.Free();
}
