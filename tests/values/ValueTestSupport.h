#pragma once
// Small helpers of the value tests.

#include <string>

#include "core/ZBuffer.h"
#include "core/ZString.h"
#include "io/ZXmlItem.h"

inline std::string Utf8(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// The attribute's text, or "<none>" when the item lacks it.
inline std::string AttributeOf(ZXmlItem& item, const char* name) {
    if (!item.HasAttribute(name)) return "<none>";
    return Utf8(item.GetAttribute(name, ZString()));
}
