/*
 * Passes an XML item through a memory stream in both directions, so the clipboard only handles
 * bytes and the item only a document.
 */
#include "io/ZXmlClipboard.h"

#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

void ZCopyXMLToClipboard(int32_t format, const ZXmlItem& item) {
    ZMemoryStream stream;
    item.WriteToStream(stream, false, "utf-8");
    ZClipboard::SetStream(format, stream);
}

void ZPasteXMLFromClipboard(int32_t format, ZXmlItem& item) {
    ZMemoryStream stream;
    ZClipboard::GetStream(format, stream);
    item.LoadFromStream(stream);
}
