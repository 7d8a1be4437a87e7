#pragma once
// Small pieces of the equalizer's band panels that sit with the standard controls: the band time
// text, the "Bands" parameter description, the release of a band filter's states and the band
// window's descriptor.
//
// Each is one step of a larger operation of the band parameters, the band window or the peak
// meters; nothing in the product calls them, and they keep the exact behaviour of those steps.

#include <cstdint>

#include "core/ZString.h"

class ZFilterState;
class ZPluginParameterInfo;

// "Auto" for a time within 1e-50 of 0, else the time in milliseconds.
ZString ZFormatBandTime(double seconds);

// The description of the "Bands" parameter: a byte that lives in the effect (kind 5, the value
// pointer at the byte).
void ZDescribeBandsParameter(uint8_t* bandByte, ZPluginParameterInfo& description);

// A band filter's three states (single, wide and double precision, each made on first use) and
// the four words of its bookkeeping that follow them.
struct ZBandFilter {
    ZFilterState* states[3] = {};
    uint32_t words[4] = {};
};
// Frees each present state, nulls its pointer and clears the four words; a second release frees
// nothing.
void ZReleaseBandFilter(ZBandFilter& filter);

// What the band window is opened with: an integer, two texts, a second integer, two further texts
// and a flag byte; the integer after the first is cleared whenever it is filled.
struct ZBandWindowDescriptor {
    int32_t first = 0;
    int32_t cleared = 0;
    ZString text1, text2;
    int32_t second = 0;
    ZString text3, text4;
    uint8_t flags = 0;

    void Fill(int32_t aFirst, const ZString& aText1, const ZString& aText2, int32_t aSecond,
              const ZString& aText3, const ZString& aText4, uint8_t aFlags);
};
