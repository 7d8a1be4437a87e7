#pragma once
// The fixed entity table of the XML reader and writers, and the escaper built from it.

#include <cstdint>

#include "core/ZString.h"

struct ZXmlEntity {
    char16_t character;
    const char* name; // written "&" + name + ";"
};

// Ampersand, less-than, greater-than, apostrophe, double quote, line feed, in this order.
inline constexpr int32_t ZXmlEntityCount = 6;
extern const ZXmlEntity ZXmlEntities[ZXmlEntityCount];

// Decodes the entities of the table in place. An ampersand followed by an entity name
// (any case) and one more character (taken to be the semicolon) becomes the entity's
// character; scanning goes on behind it, so a decoded ampersand is never decoded again.
// Anything else, other numeric references included, stays as written.
void ZXmlDecodeEntities(ZString& text);

// Replacement texts by character code for one write: "&name;" for the six entities.
class ZXmlEscaper {
public:
    ZXmlEscaper();
    // The text with every character of the table replaced; the text itself when none is.
    ZString Escape(const ZString& text) const;

private:
    ZString table_[256];
};
