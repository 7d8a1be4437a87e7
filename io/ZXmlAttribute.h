#pragma once
// One name/value pair of an XML element (also the record of other name/value lists).

#include "core/ZList.h"
#include "core/ZString.h"

struct ZAttribute {
    ZAttribute() = default;
    ZAttribute(const ZString& attributeName, const ZString& attributeValue)
        : name(attributeName), value(attributeValue) {}

    ZString name;
    ZString value;
};

using ZAttributeList = ZList<ZAttribute, 2>;
