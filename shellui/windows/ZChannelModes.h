#pragma once
// The channel modes and the modulator protection levels as the editor shows them: the rich-text
// help of each mode (the caption of its box in the Settings window and of its item in the
// channel-mode menu), the short label of the header's channel-mode label, and the longest block
// between two parameter updates each protection level stands for.

#include <cstdint>

#include "core/ZString.h"

struct ZChannelModeInfo {
    const char* name;
    const char* description;
    const char* label; // the header's short label
    int32_t channels;
};

struct ZProtectionInfo {
    const char* name;
    const char* description;
    int32_t maxBlockSize; // samples
};

constexpr int32_t ZChannelModeCount = 8;
constexpr int32_t ZSurroundChannelMode = 7;
constexpr int32_t ZProtectionCount = 5;

// Mode 0 "Left + Right" to 7 "Surround".
const ZChannelModeInfo& ZGetChannelModeInfo(int32_t mode);
// Row 0 "Minimal protection" (2048 samples) to 4 "Extreme protection" (1 sample).
const ZProtectionInfo& ZGetProtectionInfo(int32_t row);

// "<p><b>" + name + "</b><p>" + the translated description.
ZString ZChannelModeHelp(int32_t mode);
// "<p><b>" + name + "</b><p>" + description of the protection row.
ZString ZProtectionHelp(int32_t row);
// The short label of a mode; the first mode's for a mode outside the table.
ZString ZChannelModeLabel(int32_t mode);
// The protection row of a block size, -1 when no row has it.
int32_t ZProtectionRowOf(int32_t maxBlockSize);
