/*
 * Turns the names of colour operations into values and back. Both directions use one table built
 * from the list of names. The table answers an unknown text with its fallback, so parsing has to
 * tell that answer from a real match.
 */
#include "graphics/ZColorOp.h"

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"

// The position in the list is the operation's number, so a new name must go in at the place of its
// enumerator; "Copy" is entry 3.
static const char* const ZColorOpNames[] = {"None",
                                            "Alphablend",
                                            "Modulate",
                                            "Copy",
                                            "Overlay",
                                            "Color",
                                            "Invert",
                                            "Add",
                                            "Subtract",
                                            "Lighten",
                                            "Darken",
                                            "Difference",
                                            "IncContrast",
                                            "DecContrast",
                                            "LightenByContrast",
                                            "DarkenByContrast",
                                            "AddAndOverflow"};
ZENUM_NAMES_DEFINE(ZColorOp, ZColorOpNames);

ZColorOp ZParseColorOp(const ZString& text) {
    using Table = ZEnumNameTable<ZColorOp>;
    if (text.IsEmpty()) return Table::Fallback;
    // The table answers its fallback for an unknown text too: only a text that is the
    // fallback's own name may give it.
    const ZColorOp op = Table::Find(text);
    // Ignoring case lets "alphablend" through as the fallback's own name, while an unknown word
    // ends in the exception.
    if (op == Table::Fallback && ZString::CompareNoCase(text, Table::GetName(int32_t(op))) != 0)
        ZThrow(ZFormat(ZTranslate("Invalid ZColorOp identifier to parse ({0}).")).Arg(text).ToString());
    return op;
}

ZString ZColorOpName(int32_t value) {
    return ZEnumNameTable<ZColorOp>::GetName(value);
}
