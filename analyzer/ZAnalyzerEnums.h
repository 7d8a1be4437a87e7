#pragma once
// The analyzer's enumerated settings as typed values: the channel mode, the FFT size and the window
// type, each edited through a ZValueEnum over its enumeration's name table (stored and shown by name,
// one step per member). The FFT size steps through its five sizes and the window type through its nine
// types; a text that names no member gives "Mix", "4096" and "Rectangular".

#include <cstdint>

#include "core/ZString.h"
#include "values/ZEnumNames.h"
#include "values/ZValueEnum.h"

using ZValueSpectralAnalyzerChannelMode = ZValueEnum<ZSpectralAnalyzerChannelMode>;
using ZValueSpectralAnalyzerFFTSize = ZValueEnum<ZSpectralAnalyzerFFTSize>;
using ZValueSignalWindowType = ZValueEnum<ZSignalWindowType>;

// The name of a channel mode ("Left", "Right", "Mix", "Left and right"); empty outside 0..3.
ZString ZSpectralAnalyzerChannelModeName(int32_t value);
// The name of an FFT size ("1024" .. "16384"); empty outside 0..4.
ZString ZSpectralAnalyzerFFTSizeName(int32_t value);
