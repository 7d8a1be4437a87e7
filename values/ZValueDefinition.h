#pragma once
// Values defined by markup: the value tags of the markup loader, each creating its value class
// with a fixed starting state and letting it read the item, and the attribute helpers the
// values' LoadDefinition operations share.

#include <cstdint>

#include "core/ZString.h"

class ZValue;
class ZXmlItem;

class ZValueDefinition {
public:
    // Whether the markup tag names a value ("double", "frequency", "stdfont", ...; any case).
    static bool IsValueTag(const ZString& tag);
    // Creates the value of the tag in its starting state and loads the item's definition into
    // it; null when the tag names no value. The caller owns the value.
    static ZValue* Create(const ZString& tag, ZXmlItem& item);
    // The value tags in their fixed order ("int", "int32", ... "checkboxstate"), for the markup
    // loader's registry: the count, the name of one (a static text) and Create by position.
    static int32_t GetTagCount();
    static const char* GetTagName(int32_t index);
    static ZValue* CreateAt(int32_t index, ZXmlItem& item);

    // The attribute's text, when the item has the attribute.
    static bool GetAttribute(ZXmlItem& item, const char* name, ZString& text);
    // "id": becomes the value's name.
    static void ReadId(ZValue& value, ZXmlItem& item);
};
