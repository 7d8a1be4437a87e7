#include "core/ZFileFilter.h"

ZFileFilter::ZFileFilter(const ZString& description, const ZString& extensions) : description_(description) {
    ZStringList parts;
    extensions.Split(';', parts);
    for (const ZString& part : parts)
        if (!part.IsEmpty()) extensions_.Add(part);
    extensions_.Sort();
}

bool ZFileFilter::Accepts(const ZString& extension) const {
    return extensions_.FindSorted(extension) >= 0;
}

bool ZFileFilterList::Accepts(const ZString& extension) const {
    for (const ZFileFilter* filter : *this)
        if (filter && filter->Accepts(extension)) return true;
    return false;
}
