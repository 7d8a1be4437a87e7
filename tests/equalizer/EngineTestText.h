#pragma once
// Texts of the engine tests as UTF-8, so that they compare and print.

#include <string>

#include "core/ZBuffer.h"
#include "core/ZString.h"

inline std::string Utf8(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}
