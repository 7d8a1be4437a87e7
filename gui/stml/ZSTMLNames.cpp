/*
 * Turns markup names into list positions, and icon positions back into names, with each function
 * asking the table built over its own name list.
 */
#include "gui/stml/ZSTMLNames.h"

#include "values/names/ZEnumNameTable.h"
#include "values/names/ZStyleNameLists.h"

namespace {

// Takes the array by reference so that the compiler supplies N; a list that had decayed to a
// pointer would not compile.
template <int32_t N>
constexpr int32_t CountOf(const char* const (&)[N]) {
    return N;
}

ZEnumNameTableBase iconTable(ZStdIconNameList, CountOf(ZStdIconNameList), 0);
ZEnumNameTableBase bitmapTable(ZStdBitmapNameList, CountOf(ZStdBitmapNameList), 0);
ZEnumNameTableBase colorTable(ZStdColorNameList, CountOf(ZStdColorNameList), 0);
ZEnumNameTableBase metricTable(ZStyleMetricNameList, CountOf(ZStyleMetricNameList), 0);
ZEnumNameTableBase fontTable(ZStdFontNameList, CountOf(ZStdFontNameList), 0);

} // namespace

namespace ZSTMLNames {

int32_t FindStdIcon(const ZString& name) {
    return iconTable.Find(name);
}
int32_t FindStdBitmap(const ZString& name) {
    return bitmapTable.Find(name);
}
int32_t FindStdColor(const ZString& name) {
    return colorTable.Find(name);
}
int32_t FindMetric(const ZString& name) {
    return metricTable.Find(name);
}
int32_t FindStdFont(const ZString& name) {
    return fontTable.Find(name);
}
// Lets a caller tell the first icon from an unknown name, since FindStdIcon gives 0 for both.
ZString GetStdIconName(int32_t value) {
    return iconTable.GetName(value);
}

} // namespace ZSTMLNames
