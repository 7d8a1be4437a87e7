#pragma once
// The texts of the MIDI settings window's switchers: the 132 controller sources ("0 - Bank
// select" ... "127 - Poly on", a number alone where the controller has no name, then aftertouch,
// pitch-bend and the two velocities) and the 17 channels ("All", "1" ... "16").

#include <cstdint>
#include <vector>

#include "core/ZString.h"

constexpr int32_t ZControllerSourceCount = 132;
constexpr int32_t ZControllerChannelCount = 17;

// Built once; index = the controller entry's source.
const std::vector<ZString>& ZGetControllerSourceNames();
// Index = the entry's channel (0 all, 1-16).
const std::vector<ZString>& ZGetControllerChannelNames();
