#pragma once
// The plug-in's built-in resource block (drawn by tools/gen_builtin_block.py): the logo, the
// band-state icons, the filter-type icons and the band points, as a resource container.

#include <cstdint>

extern const int32_t ZBuiltinResourceBlockSize;
extern const uint8_t ZBuiltinResourceBlock[41958];
