#pragma once
// File filters: named lists of extensions that file listings and the file dialog accept.
//
// Unfinished: only the data and the extension test the listings need are here; the
// dialog's operations on filters (display texts, first extension, the copy handed to the
// file selector) come with the file dialogs (dialogs/).

#include "core/ZList.h"
#include "core/ZString.h"
#include "core/ZStringList.h"

class ZFileFilter {
public:
    ZFileFilter() = default;
    // extensions: one text of extensions without the dot, separated by ";" ("wav;aif;flac");
    // empty parts are skipped and the list is kept sorted.
    ZFileFilter(const ZString& description, const ZString& extensions);

    const ZString& GetDescription() const { return description_; }
    const ZStringList& GetExtensions() const { return extensions_; }
    // Whether the extension (without the dot) is one of the filter's, letter case and
    // accents aside.
    bool Accepts(const ZString& extension) const;

private:
    ZString description_;
    ZStringList extensions_;
};

// The filters of one listing or dialog; deleting the list deletes its filters.
class ZFileFilterList : public ZList<ZFileFilter> {
public:
    // Whether any filter accepts the extension.
    bool Accepts(const ZString& extension) const;
};
