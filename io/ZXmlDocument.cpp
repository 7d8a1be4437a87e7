/*
 * Ties the archive base to root by address before root is constructed, so the name is set only in
 * the constructor's body.
 */
#include "io/ZXmlDocument.h"

ZXmlDocument::ZXmlDocument(const ZString& name) : ZStoreArchive(ZStoreArchive::Save, &root) {
    root.SetName(name);
}

ZXmlDocument::ZXmlDocument() : ZStoreArchive(ZStoreArchive::Load, &root) {}

void ZXmlDocument::Save(const ZString& path) const {
    root.SaveCompressedToFile(path, "utf-8");
}
