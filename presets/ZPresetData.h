#pragma once
// Reading the XML of stored presets and received documents within a size limit.

#include <cstdint>

#include "core/ZString.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

// Parses out from the bytes of the stream (from its start): inflated when they are one complete zlib
// stream, else as plain XML text. An inflated document larger than limit bytes throws "The preset data is
// too large.", one without any element "The XML does not contain any elements.".
void ZLoadPresetXml(ZMemoryStream& bytes, ZXmlItem& out, int64_t limit);
// Whether a compressed preset's body is even-length hexadecimal that decodes within the limit to
// one "preset" element.
bool ZIsValidPresetBody(const ZString& hex, int64_t limit);
// Whether the element names a (case-insensitive) "preset" or "Directory".
bool ZIsPresetItem(const ZXmlItem& item);
bool ZIsDirectoryItem(const ZXmlItem& item);
// The exchange round of a stored preset: its own "ExchangeIndex", or for a compressed preset
// without one the "ExchangeIndex" kept inside its body (compression moves it there). False when
// it has none (or its body cannot be read).
bool ZFindExchangeIndex(ZXmlItem& preset, ZString& value);
