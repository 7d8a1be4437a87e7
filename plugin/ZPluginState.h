#pragma once
// The plug-in's whole state as hosts keep it: the item "settings" the plug-in stores itself into,
// written as compact UTF-8 XML through zlib at level 9 (bytes 78 DA ...). Reading takes the bytes
// as zlib-compressed XML or, failing that, as plain XML, and never believes the host: sizes above
// the limit are refused before and after inflating, and the document is parsed completely before
// anything of it reaches the plug-in.

#include <cstdint>

#include "core/ZBuffer.h"

class ZAudioPlugin;
class ZXmlItem;

class ZPluginState {
public:
    static constexpr int64_t DefaultLimit = int64_t(64) << 20;

    // The stored state; size gets its byte count (the buffer may be larger).
    static ZBuffer Save(ZAudioPlugin& plugin, int32_t& size);
    // Parses the bytes into root. Throws ZException (code 256) when they are no state document:
    // too many bytes, a zlib stream that inflates past the limit, no XML, or a root other than
    // "settings".
    static void Parse(const void* data, int64_t size, ZXmlItem& root, int64_t limit = DefaultLimit);
    // Parse, then the plug-in loads the item. Throws like Parse; the plug-in is untouched then.
    static void Load(ZAudioPlugin& plugin, const void* data, int64_t size, int64_t limit = DefaultLimit);
};
