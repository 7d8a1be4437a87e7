/*
 * Turns a step shape's position into its display text by a lookup in a constant table. Names
 * repeat, so a text does not identify a position: "Wobble 1" stands at both 21 and 25.
 */
#include "equalizer/stepshapes/ZStepShapeNames.h"

namespace {

// Stored presets and the editors show these texts by position; the wobble names repeat.
const char* const StepShapeNames[ZStepShapeCount] = {
    "Default",         "Linear up",        "Linear down",
    "Sqr up",          "Sqr down",         "4th up",
    "4th down",        "SqrRoot up",       "SqrRoot down",
    "1/4th up",        "1/4th down",       "Sine up",
    "Sine down",       "Step left smooth", "Step right smooth",
    "Step left",       "Step right",       "Saw",
    "Saw down",        "Sine saw",         "Sine saw down",
    "Wobble 1",        "Wobble 2",         "Wobble 3",
    "Wobble 4",        "Wobble 1",         "Wobble 2",
    "Wobble 3",        "Wobble 4",         "Wobble 1 mirror",
    "Wobble 2 mirror", "Wobble 3 mirror",  "Wobble 4 mirror",
    "Wobble 1 mirror", "Wobble 2 mirror",  "Wobble 3 mirror",
    "Wobble 4 mirror",
};

} // namespace

ZString ZStepShapeName(int32_t i) {
    // Guards the array read: 36 gives "Wobble 4 mirror", while -1 and 37 give an empty string.
    if (i < 0 || i >= ZStepShapeCount) return ZString();
    return ZString(StepShapeNames[i]);
}
