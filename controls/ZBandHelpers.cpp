/*
 * Implements separate steps for equalizer bands: formatting a time, describing a parameter,
 * releasing filter states and filling a window descriptor.
 */
#include "controls/ZBandHelpers.h"

#include <cmath>

#include "equalizer/filters/ZFilterState.h"
#include "values/ZFormatUnits.h"
#include "values/ZPluginParameterInfo.h"

ZString ZFormatBandTime(double seconds) {
    if (std::fabs(seconds) < 1e-50) return ZString("Auto");
    return ZFormatTimeMS(seconds);
}

void ZDescribeBandsParameter(uint8_t* bandByte, ZPluginParameterInfo& description) {
    description.kind = ZPluginParameterInfo::KindGroup;
    description.name = ZString("Bands");
    // Stores the pointer, not the byte's value, so the byte must outlive the description's use.
    description.v.group.state = bandByte;
}

void ZReleaseBandFilter(ZBandFilter& filter) {
    // Iterating by reference makes the nulling reach the struct itself, which is what lets a
    // second release delete only null pointers.
    for (ZFilterState*& state : filter.states) {
        delete state; // its slots free their filter objects
        state = nullptr;
    }
    for (uint32_t& word : filter.words)
        word = 0;
}

void ZBandWindowDescriptor::Fill(int32_t aFirst, const ZString& aText1, const ZString& aText2,
                                 int32_t aSecond, const ZString& aText3, const ZString& aText4,
                                 uint8_t aFlags) {
    first = aFirst;
    text1 = aText1;
    text2 = aText2;
    second = aSecond;
    text3 = aText3;
    text4 = aText4;
    flags = aFlags;
    cleared = 0;
}
