#pragma once
// A whole document: the archive that owns its root item.

#include "core/ZString.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"

class ZXmlDocument : public ZStoreArchive {
public:
    // A document to be built and written: direction save, root named name.
    explicit ZXmlDocument(const ZString& name);
    // A document to be loaded into: direction load, root without a name.
    ZXmlDocument();
    ZXmlDocument(const ZXmlDocument&) = delete;
    ZXmlDocument& operator=(const ZXmlDocument&) = delete;

    ZXmlItem& GetRoot() { return root; }
    const ZXmlItem& GetRoot() const { return root; }

    // Compact XML through zlib at level 9, replacing the file only once it is complete.
    void Save(const ZString& path) const;

    ZXmlItem root;
};
