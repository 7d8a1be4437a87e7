/*
 * Four typed overloads share one template and differ just in the ZFormatScanner reader they hand
 * it, so reals and integers are accepted by the same rule.
 */
#include "values/ZValueParse.h"

#include "core/ZFormatScanner.h"

namespace {

template <class T, class Read>
bool ScanOne(const ZString& pattern, const ZString& text, T& value, Read read) {
    ZFormatScanner scanner(pattern, text);
    // The reader works on a copy, so a failed scan cannot leave a half-read number in the caller's
    // variable; it is written after the count check.
    T v = value;
    (scanner.*read)(v);
    if (scanner.GetMatched() != 1) return false;
    value = v;
    return true;
}

} // namespace

bool ZValueParse::Scan(const ZString& pattern, const ZString& text, double& value) {
    return ScanOne(pattern, text, value, &ZFormatScanner::ReadDouble);
}

bool ZValueParse::Scan(const ZString& pattern, const ZString& text, int32_t& value) {
    return ScanOne(pattern, text, value, &ZFormatScanner::ReadInt);
}

bool ZValueParse::Scan(const ZString& pattern, const ZString& text, int16_t& value) {
    return ScanOne(pattern, text, value, &ZFormatScanner::ReadShort);
}

bool ZValueParse::Scan(const ZString& pattern, const ZString& text, int64_t& value) {
    return ScanOne(pattern, text, value, &ZFormatScanner::ReadInt64);
}
