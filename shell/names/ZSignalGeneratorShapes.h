#pragma once
// The signal generator's shape catalogue: the 16 shape names and the split of a shape position.
// A base of ZSignalGenerator, kept in a target of its own (core only) so that the values can name
// shapes without linking the generator.

#include <cstdint>

#include "core/ZString.h"

struct ZSignalGeneratorShapes {
    static constexpr int32_t ShapeCount = 16;

    // The name of shape i ("Exponencial" .. "Mess"); empty outside 0..15.
    static ZString GetShapeName(int32_t i);

    // Splits a shape position into the lower shape index and the share of the next one:
    // below 0 (or not a number) gives (0, 0), 15 and above gives (14, 1), otherwise the integer
    // part and the rest.
    static void SplitIndexFraction(double x, int32_t& index, double& fraction);
};
