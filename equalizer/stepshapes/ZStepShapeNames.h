#pragma once
// The names of the signal generator's step shapes, positions 0 to 36. The shapes themselves (their
// curves in the shape table) are built by the signal generator (shell/ZSignalGenerator.cpp); the
// names stand here, apart from the shell, for the parameter texts of the values library.

#include <cstdint>

#include "core/ZString.h"

constexpr int32_t ZStepShapeCount = 37;

// The name of step shape i ("Default" .. "Wobble 4 mirror"); empty outside 0..36.
ZString ZStepShapeName(int32_t i);
