#pragma once
// Which filter types show and read their Q as a plain percentage.
//
// Unfinished: the filter types above the engine's 0..10 (12 to 21) belong to the equalizer's
// band model (equalizer/engine), which does not have them yet; this answers only from the table.

#include <cstdint>

// True for the types 12, 13, 15, 17, 19 and 21; false for every other type, inside the table
// (0..21) or not.
bool ZFilterTypeHasPercentQ(int32_t type);
