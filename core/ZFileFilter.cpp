/*
 * Each filter keeps two lists, and each constructor derives one from the other: patterns in their
 * given order for display, and extensions sorted for matching. Accepts searches the sorted list,
 * so whatever fills it must sort it before the first query. The list class answers by walking its
 * filters in order and skipping null entries.
 */
#include "core/ZFileFilter.h"

ZFileFilter::ZFileFilter(const ZString& description, const ZString& extensions) : description_(description) {
    ZStringList parts;
    extensions.Split(';', parts);
    for (const ZString& part : parts)
        if (!part.IsEmpty()) {
            extensions_.Add(part);
            patterns_.Add(ZString("*.") + part);
        }
    // The patterns stay unsorted: "wav;aif" displays as "*.wav;*.aif", while GetFirstExtension
    // gives "aif".
    extensions_.Sort();
}

ZFileFilter::ZFileFilter(const ZString& description, const ZStringList& patterns)
    : description_(description), patterns_(patterns) {
    for (const ZString& pattern : patterns_) {
        const ZString extension = pattern.Mid(2);
        // "*.txt" yields "txt". "*.*", "*.t?t" and "readme" remain patterns for display but add no
        // extension.
        if (pattern.GetLength() > 2 && ZString::Compare(pattern.Mid(0, 2), ZString("*.")) == 0 &&
            extension.Find('*') < 0 && extension.Find('?') < 0)
            extensions_.Add(extension);
    }
    extensions_.Sort();
}

ZString ZFileFilter::GetDisplayText() const {
    const ZString joined = patterns_.Join(ZString(";"));
    if (joined.IsEmpty()) return description_;
    return description_ + ZString(" (") + joined + ZString(")");
}

bool ZFileFilter::Accepts(const ZString& extension) const {
    return extensions_.FindSorted(extension) >= 0;
}

bool ZFileFilterList::Accepts(const ZString& extension) const {
    for (const ZFileFilter* filter : *this)
        if (filter && filter->Accepts(extension)) return true;
    return false;
}

ZString ZFileFilterList::GetFilterText(int32_t index) const {
    if (index < 0 || index >= GetCount() || !(*this)[index]) return ZString();
    return (*this)[index]->GetDisplayText();
}

ZString ZFileFilter::GetFirstExtension() const {
    return extensions_.GetCount() > 0 ? extensions_[0] : ZString();
}

ZString ZFileFilterList::GetFirstExtension() const {
    for (const ZFileFilter* filter : *this)
        if (filter && filter->GetExtensions().GetCount() > 0) return filter->GetFirstExtension();
    return ZString();
}

int32_t ZFileFilterList::CountExtensions() const {
    int32_t count = 0;
    for (const ZFileFilter* filter : *this)
        if (filter) count += filter->GetExtensions().GetCount();
    return count;
}
