#pragma once
// The signal generator's shape catalogue: the names of the 16 basic shapes by shape index and
// the split of a shape position into two neighbouring shapes and a mix between them.
//
// Unfinished: the generator itself (wave table, step sequencer, harmonics, its settings and
// their storage, rendering) is left for the owner of the modulation engine, who extends this
// class rather than adding a second one.

#include <cstdint>

#include "core/ZString.h"

class ZSignalGenerator {
public:
    static constexpr int32_t ShapeCount = 16;

    // The name of shape i ("Exponencial" .. "Mess"); empty outside 0..15.
    static ZString GetShapeName(int32_t i);

    // Splits a shape position into the lower shape index and the share of the next one:
    // below 0 (or not a number) gives (0, 0), 15 and above gives (14, 1), otherwise the integer
    // part and the rest.
    static void SplitIndexFraction(double x, int32_t& index, double& fraction);
};
