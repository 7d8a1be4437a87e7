#include "styles/ZBitmapFill.h"

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"

static const char* const ZBitmapFillNames[] = {"Stretch", "HPattern", "VPattern", "Pattern"};
ZENUM_NAMES_DEFINE(ZBitmapFill, ZBitmapFillNames);

ZBitmapFill ZParseBitmapFill(const ZString& text) {
    using Table = ZEnumNameTable<ZBitmapFill>;
    if (text.IsEmpty()) return Table::Fallback;
    // The table answers its fallback for an unknown text too: only the fallback's own name may
    // give it.
    const ZBitmapFill fill = Table::Find(text);
    if (fill == Table::Fallback && ZString::CompareNoCase(text, Table::GetName(int32_t(fill))) != 0)
        ZThrow(ZFormat(ZTranslate("Invalid ZBitmapFill identifier to parse ({0}).")).Arg(text).ToString());
    return fill;
}
