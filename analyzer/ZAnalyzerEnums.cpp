/*
 * Looks up setting names in each enumeration's table, passing the raw value on without a range
 * check.
 */
#include "analyzer/ZAnalyzerEnums.h"

ZString ZSpectralAnalyzerChannelModeName(int32_t value) {
    return ZEnumNameTable<ZSpectralAnalyzerChannelMode>::GetName(value);
}

ZString ZSpectralAnalyzerFFTSizeName(int32_t value) {
    return ZEnumNameTable<ZSpectralAnalyzerFFTSize>::GetName(value);
}
