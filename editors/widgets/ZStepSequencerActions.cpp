/*
 * Edits the caller's step values, count and shapes in place, against a copy taken when the object
 * is made. Each action that changes them ends in Changed, which tells the listeners.
 */
#include "editors/widgets/ZStepSequencerActions.h"

#include <algorithm>
#include <cstring>

#include "core/ZEventTarget.h"
#include "core/ZRandomState.h"
#include "shell/ZSignalGenerator.h"

ZStepSequencerActions::ZStepSequencerActions(float* aValues, int32_t* aCount, ZSignalGenerator* aTarget)
    : values(aValues), count(aCount), target(aTarget) {
    // Copies all 32 values whatever the count says, so the caller's array must have that size.
    std::memcpy(savedValues, values, sizeof(savedValues));
    savedCount = *count;
    if (target) std::memcpy(savedShapes, target->stepShapes, sizeof(savedShapes));
}

int32_t ZStepSequencerActions::Steps() const {
    // Keeps the loops inside the 32-entry arrays when the caller's count is out of range.
    return std::clamp<int32_t>(*count, 0, MaxSteps);
}

void ZStepSequencerActions::Changed() {
    ZOnNotifyParams params;
    params.sender = nullptr;
    onChange.Post(&ZGlobalEventProcessor, params);
}

void ZStepSequencerActions::OnCancel(ZOnClickParams*) {
    std::memcpy(values, savedValues, sizeof(savedValues));
    *count = savedCount;
    if (target) std::memcpy(target->stepShapes, savedShapes, sizeof(savedShapes));
    Changed();
}

void ZStepSequencerActions::OnRandomValues(ZOnClickParams*) {
    for (int32_t i = 0; i < Steps(); ++i) {
        const int32_t r = int32_t((ZRandomState::Step() >> 16) & 0x7FFF);
        // r runs from 0 to 32767, so the results run from just above -1 (-16383 / 16384) to
        // exactly 1.
        values[i] = float(double(r - 16383) / 16384.0);
    }
    ++graphRepaints;
    Changed();
}

void ZStepSequencerActions::OnRandomShapes(ZOnClickParams*) {
    if (!target) return;
    for (int32_t i = 0; i < Steps(); ++i)
        target->stepShapes[i] = uint8_t((ZRandomState::Step() >> 16) % ZSignalGenerator::StepShapeCount);
    ++graphRepaints;
    Changed();
}
