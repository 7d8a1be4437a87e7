#pragma once
// File filters: named lists of extensions that file listings and the file dialog accept.

#include "core/ZList.h"
#include "core/ZString.h"
#include "core/ZStringList.h"

class ZFileFilter {
public:
    ZFileFilter() = default;
    // extensions: one text of extensions without the dot, separated by ";" ("wav;aif;flac");
    // empty parts are skipped and the list is kept sorted.
    ZFileFilter(const ZString& description, const ZString& extensions);
    // patterns as the dialog shows them ("*.txt"), kept in their order; those of the form
    // "*.ext" give the extensions the listings accept.
    ZFileFilter(const ZString& description, const ZStringList& patterns);

    // "Texts (*.txt;*.log)": the description and the patterns joined by ";", or the description
    // alone when there are no patterns.
    ZString GetDisplayText() const;
    const ZStringList& GetPatterns() const { return patterns_; }

    const ZString& GetDescription() const { return description_; }
    const ZStringList& GetExtensions() const { return extensions_; }
    // Whether the extension (without the dot) is one of the filter's, letter case and
    // accents aside.
    bool Accepts(const ZString& extension) const;
    // The first extension; "" when the filter has none.
    ZString GetFirstExtension() const;

private:
    ZString description_;
    ZStringList extensions_;
    ZStringList patterns_;
};

// The filters of one listing or dialog; deleting the list deletes its filters.
class ZFileFilterList : public ZList<ZFileFilter> {
public:
    // Whether any filter accepts the extension.
    bool Accepts(const ZString& extension) const;
    // The display text of filter number index; "" for an index outside the list.
    ZString GetFilterText(int32_t index) const;
    // The first extension of the first filter that has one; "" when none has.
    ZString GetFirstExtension() const;
    // The number of extensions of all filters together.
    int32_t CountExtensions() const;
};
