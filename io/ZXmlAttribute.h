#pragma once
// One name/value pair of an XML element (also the record of other name/value lists).
//
// A loaded tree makes its attributes in the tree's arena (ZArena.h) with borrowed texts; such
// an attribute is marked, so a list deleting it runs its destructor and frees nothing. A copy
// of an attribute is always an ordinary one of its own.

#include "core/ZList.h"
#include "core/ZString.h"

struct ZAttribute {
    ZAttribute() = default;
    ZAttribute(const ZString& attributeName, const ZString& attributeValue)
        : name(attributeName), value(attributeValue) {}
    ZAttribute(const ZAttribute& other) : name(other.name), value(other.value) {}
    ZAttribute& operator=(const ZAttribute& other) {
        name = other.name;
        value = other.value;
        return *this;
    }

    ZString name;
    ZString value;
    // Made in an arena: set by the one who made it there, never copied.
    bool inArena = false;
};

template <>
struct ZListElementDeleter<ZAttribute> {
    static void Delete(ZAttribute* attribute) {
        if (attribute->inArena)
            attribute->~ZAttribute();
        else
            delete attribute;
    }
};

using ZAttributeList = ZList<ZAttribute, 2>;
