#pragma once
// The names of the signal generator's step shapes, positions 0 to 36.
//
// Unfinished: the step shapes themselves (their curves in the shape table) are left for the owner
// of the equalizer engine, who keeps these names beside them.

#include <cstdint>

#include "core/ZString.h"

constexpr int32_t ZStepShapeCount = 37;

// The name of step shape i ("Default" .. "Wobble 4 mirror"); empty outside 0..36.
ZString ZStepShapeName(int32_t i);
