#pragma once
// URL helpers of the HTTP client.

#include <cstdint>

#include "core/ZString.h"

// Splits a URL into host, path (with its query) and port. Any scheme is dropped; no path
// gives "/", no port or port 0 gives 80. A port of anything but decimal digits, or above
// 65535, throws "Invalid URL port." (code 513).
void ZParseURL(const ZString& url, ZString& host, ZString& path, uint16_t& port);
// Escapes the characters of a path that cannot stand in a request line: every character
// whose low 8 bits, read as a signed byte, are 32 or less becomes "%XX" of those bits.
ZString ZEscapeURLPath(const ZString& text);
// Query values: letters and digits stay, every other character becomes "%XX" of its low 8
// bits (so characters above 255 lose their high byte; the system's queries are ASCII).
ZString ZURLEncode(const ZString& text);
// Form values: the UTF-8 bytes of the text, letters and digits as they are, every other
// byte as "%XX".
ZString ZURLEncodeFormValue(const ZString& text);
// Whether two host names name the same host: equal but for the case of ASCII letters. (The
// framework's text comparisons also fold accents, which would make other hosts match.)
bool ZSameURLHost(const ZString& a, const ZString& b);
