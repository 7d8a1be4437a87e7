#pragma once
// What the clipboard managers' file commands share: reading an object's file within a size limit
// and the dialog that chooses the file.

#include <cstdint>

#include "core/ZString.h"

class ZControl;
class ZXmlItem;

// Parses the XML file at path into document. Throws ZException when the path is no regular file,
// cannot be read, holds more than limit bytes, no XML element or ends inside one; document is
// then undefined.
void ZLoadXmlFileWithin(const ZString& path, ZXmlItem& document, int64_t limit);

// The file dialog of a clipboard manager: window state "name", one filter of the description
// with the ";"-separated extensions. True with the chosen path when the user confirmed one.
bool ZChooseObjectFile(ZControl* owner, const ZString& name, bool save, const ZString& caption,
                       const ZString& description, const ZString& extensions, ZString& path);
