#pragma once
// The system clipboard: named formats, byte blocks, memory streams and text.
//
// Each call opens and closes the clipboard itself. Failures throw ZException (code 0)
// with a message that ends in the system's error text.

#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZString.h"

class ZMemoryStream;

class ZClipboard {
public:
    enum : int32_t { FormatText = 1, FormatUnicodeText = 13 };

    // The number of a named format: the same for the same name; 0 when refused.
    static int32_t RegisterFormat(const ZString& name);

    // Puts a copy of the bytes under format; an empty buffer changes nothing.
    static void SetData(int32_t format, const ZBuffer& data);
    // The stream's bytes, without the capacity beyond its size.
    static void SetStream(int32_t format, ZMemoryStream& stream);
    // Empties the clipboard and puts the text as UTF-16 with a terminating NUL.
    static void SetText(const ZString& text);

    // Copies the bytes of format into data (a buffer shared with others gets a copy of
    // its own first).
    static void GetData(int32_t format, ZBuffer& data);
    // The bytes of format in stream, at position 0.
    static void GetStream(int32_t format, ZMemoryStream& stream);
    // The UTF-16 text, or else the 8-bit text, up to its first NUL.
    static ZString GetText();
};
