/*
 * Turns a channel mode or protection row number into the texts and numbers the editor shows, from
 * two constant tables. Each lookup by number goes through Limited, so a number outside its table
 * gives row 0 instead of reading past the end. The reverse search, from a block size to its row,
 * answers -1 when nothing matches.
 */
#include "shellui/windows/ZChannelModes.h"

#include "core/ZTranslate.h"

namespace {

// The position is the mode number, and ZSurroundChannelMode (7) must stay the row of "Surround";
// reordering the rows would change what a mode number held by the plug-in means.
const ZChannelModeInfo Modes[ZChannelModeCount] = {
    {"Left + Right", "Default setting for stereo (or mono) processing.", "L+R", 2},
    {"Left", "Processes the left channel only.", "L", 1},
    {"Right", "Processes the right channel only.", "R", 1},
    {"Mid", "Processes mono content.", "M", 1},
    {"Side", "Processes stereo content.", "S", 1},
    {"Mid + Side", "Processes mono & stereo contents separately.", "M+S", 2},
    {"Left + Right (neg)", "Processes both channels, but inverts the right one.", "L+R-", 2},
    {"Surround", "Surround processing of up to 8 channels.", "7.1", 8},
};

const ZProtectionInfo Protections[ZProtectionCount] = {
    {"Minimal protection", "Minimal quality, minimal CPU hit.", 2048},
    {"Normal protection", "Normal quality, average CPU hit, usually good enough.", 256},
    {"High protection", "High quality, higher CPU hit.", 32},
    {"Very high protection", "Very high quality, very high CPU hit, artifacts very rare.", 8},
    {"Extreme protection",
     "Maximum quality, extreme CPU hit, artifacts caused only by digital audio limitations.", 1},
};

int32_t Limited(int32_t index, int32_t count) {
    return index >= 0 && index < count ? index : 0;
}

} // namespace

const ZChannelModeInfo& ZGetChannelModeInfo(int32_t mode) {
    return Modes[Limited(mode, ZChannelModeCount)];
}

const ZProtectionInfo& ZGetProtectionInfo(int32_t row) {
    return Protections[Limited(row, ZProtectionCount)];
}

ZString ZChannelModeHelp(int32_t mode) {
    const ZChannelModeInfo& info = ZGetChannelModeInfo(mode);
    return ZString("<p><b>") + ZString(info.name) + ZString("</b><p>") +
           ZTranslate(ZString(info.description));
}

ZString ZProtectionHelp(int32_t row) {
    const ZProtectionInfo& info = ZGetProtectionInfo(row);
    return ZString("<p><b>") + ZString(info.name) + ZString("</b><p>") + ZString(info.description);
}

ZString ZChannelModeLabel(int32_t mode) {
    return ZString(ZGetChannelModeInfo(mode).label);
}

// Exact matches only: 256 gives row 1, 100 gives -1. Check for -1 before using the result as a
// row, since ZGetProtectionInfo(-1) answers with row 0, 2048 samples.
int32_t ZProtectionRowOf(int32_t maxBlockSize) {
    for (int32_t row = 0; row < ZProtectionCount; ++row)
        if (Protections[row].maxBlockSize == maxBlockSize) return row;
    return -1;
}
