#pragma once
// The editor's stored style choice: "Style.cfg" in the module's data folder, root
// "StyleConfiguration" with "Style" and "maincolor0" to "maincolor3". The plug-in only reads it;
// the style configuration writes it.

#include "core/ZString.h"

class ZXmlItem;

class ZMakerStyle {
public:
    static constexpr const char* FileName = "Style.cfg";

    // The style configuration of the file in folder, or the defaults ("Silver" and the four main
    // colours) when it is missing or cannot be read. True when the file's own was taken; a file
    // that exists but cannot be read is reported and left as it is.
    static bool ReadConfiguration(const ZString& folder, ZXmlItem& item);
    // "StyleConfiguration" with "Style" = "Silver" and the four default main colours.
    static void SetDefaults(ZXmlItem& item);
};
