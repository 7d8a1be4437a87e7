#pragma once
// The UTF-8 bytes of a text, for comparing framework texts with expected ones in tests.

#include <string>

#include "core/ZString.h"

inline std::string Utf8(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}
