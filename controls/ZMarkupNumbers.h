#pragma once
// Reading the numbers of a markup or state item: an attribute that is present replaces the value;
// a real that is not a finite number is not taken.

#include <cmath>
#include <cstdint>

#include "io/ZXmlItem.h"

// A decimal integer; true when the attribute is there.
inline bool ZReadItemInt(ZXmlItem& item, const char* key, int32_t& value) {
    const ZString name(key);
    if (!item.HasAttribute(name)) return false;
    value = int32_t(ZString::ToInt64(item.GetAttribute(name, ZString()), 10));
    return true;
}

// A real; true when the attribute is there and holds a finite number.
inline bool ZReadItemReal(ZXmlItem& item, const char* key, double& value) {
    const ZString name(key);
    if (!item.HasAttribute(name)) return false;
    const double read = ZString::ToDouble(item.GetAttribute(name, ZString()));
    if (!std::isfinite(read)) return false;
    value = read;
    return true;
}
