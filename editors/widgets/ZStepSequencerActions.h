#pragma once
// What the step-sequencer editor's buttons do: Cancel restores what the editor opened with,
// "Random values" and "Random shapes" draw new steps from the process-wide random sequence.
// The step sequencer's window (ZStepSequencerEditor) runs them from its buttons; the actions work
// on the fields below and count the step graph's repaints.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"

class ZSignalGenerator;

class ZStepSequencerActions : public ZEventTarget {
public:
    static constexpr int32_t MaxSteps = 32;

    // Takes the copy Cancel restores from.
    ZStepSequencerActions(float* values, int32_t* count, ZSignalGenerator* target);

    // The values, the count and (with a target) its step shapes as they were at the start.
    void OnCancel(ZOnClickParams* params);
    // Every step below the count: (r - 16383) / 16384 of the next 15-bit random number r.
    void OnRandomValues(ZOnClickParams* params);
    // With a target only: every step below the count gets shape s mod 37, s the upper 16 bits of
    // the next random state.
    void OnRandomShapes(ZOnClickParams* params);

    float* values;            // 32 step values, not owned
    int32_t* count;           // not owned
    ZSignalGenerator* target; // not owned; null: no shapes
    float savedValues[MaxSteps] = {};
    int32_t savedCount = 0;
    uint8_t savedShapes[MaxSteps] = {};
    int32_t graphRepaints = 0;
    ZEvent<ZOnNotifyParams> onChange;

private:
    // The count limited to 0 .. 32.
    int32_t Steps() const;
    void Changed();
};
