#pragma once
// Copying an XML item to and from the system clipboard, as the UTF-8 bytes of its
// indented document under a format of the caller's.

#include <cstdint>

class ZXmlItem;

void ZCopyXMLToClipboard(int32_t format, const ZXmlItem& item);
// Loads the clipboard's document into item (see ZXmlItem::LoadFromStream).
void ZPasteXMLFromClipboard(int32_t format, ZXmlItem& item);
