#pragma once
// Which filter types show and read their Q as a plain percentage: a byte table over the type
// indexes 0..21. The engine's band types (0 to 8, with per-type flags for 0 to 10) are none of
// them, so every band shows its Q as a Q; the table's percentage types lie above that range.

#include <cstdint>

// True for the types 12, 13, 15, 17, 19 and 21; false for every other type, inside the table
// (0..21) or not.
bool ZFilterTypeHasPercentQ(int32_t type);
