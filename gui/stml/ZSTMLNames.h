#pragma once
// The enumeration names STML markup reads. Lookups fold case and accents; unknown or empty
// names give 0.
//
// The lists are the values' (values/names/ZStyleNameLists.h); the markup keeps lookup tables of
// its own because the enumerations' tables are declared with the values, above the window system.

#include <cstdint>

#include "core/ZString.h"

namespace ZSTMLNames {

int32_t FindStdIcon(const ZString& name);   // 53 names, "left" to "phone"
int32_t FindStdBitmap(const ZString& name); // "yes", "no", "notice", "question", "exclamation"
int32_t FindStdColor(const ZString& name);  // "text" to "blue"
int32_t FindMetric(const ZString& name);    // the style's 27 metric names
int32_t FindStdFont(const ZString& name);   // "normal", "bold", "italic", "small", "large1" to "large4"
ZString GetStdIconName(int32_t value);      // empty outside 0..52

} // namespace ZSTMLNames
