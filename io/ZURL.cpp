/*
 * Splits URLs for a request and escapes text for its parts. The three escaping functions differ in
 * what they keep and in whether they work on the low byte of each character or on UTF-8 bytes, so
 * they are not interchangeable. All of them build "%XX" through AppendEscaped.
 */
#include "io/ZURL.h"

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void AppendEscaped(ZString& out, uint8_t byte) {
    out += char16_t('%');
    out += char16_t(kHexDigits[byte >> 4]);
    out += char16_t(kHexDigits[byte & 15]);
}

bool IsAlphaNumeric(char16_t ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

} // namespace

void ZParseURL(const ZString& url, ZString& host, ZString& path, uint16_t& port) {
    ZString rest = url;
    int32_t scheme = rest.FindNoCase(ZString("://"));
    if (scheme >= 0) rest = rest.Mid(scheme + 3);
    int32_t slash = rest.Find(char16_t('/'));
    if (slash >= 0) {
        host = rest.Mid(0, slash);
        path = rest.Mid(slash);
    } else {
        host = rest;
        path = ZString("/");
    }
    int32_t colon = host.Find(char16_t(':'));
    if (colon >= 0) {
        // Decimal digits only, at most 65535; none or 0 gives 80. Anything else would wrap
        // into another port or read a sign or a suffix as part of the number.
        int64_t value = 0;
        for (int32_t i = colon + 1; i < host.GetLength(); ++i) {
            const char16_t ch = host[i];
            if (ch < '0' || ch > '9') ZThrow(ZTranslate("Invalid URL port."), ZException::HTTP);
            value = value * 10 + (ch - '0');
            // Checking after each digit keeps value at 655359 or less before the throw, so a long
            // run of digits cannot overflow it.
            if (value > 65535) ZThrow(ZTranslate("Invalid URL port."), ZException::HTTP);
        }
        port = value == 0 ? uint16_t(80) : uint16_t(value);
        host = host.Mid(0, colon);
    } else {
        port = 80;
    }
}

ZString ZEscapeURLPath(const ZString& text) {
    ZString out;
    int32_t length = text.GetLength();
    for (int32_t i = 0; i < length; ++i) {
        char16_t ch = text[i];
        // Read as signed, bytes 128 to 255 are negative and fall under the limit with the controls
        // and the space: 0xE9 is -23 and becomes "%E9". A "%" is 37 and stays, so existing escapes
        // are not escaped again.
        int8_t low = int8_t(uint8_t(ch & 0xFF));
        if (low <= 32)
            AppendEscaped(out, uint8_t(ch & 0xFF));
        else
            out += ch;
    }
    return out;
}

ZString ZURLEncode(const ZString& text) {
    ZString out;
    int32_t length = text.GetLength();
    for (int32_t i = 0; i < length; ++i) {
        char16_t ch = text[i];
        if (IsAlphaNumeric(ch))
            out += ch;
        else
            AppendEscaped(out, uint8_t(ch & 0xFF));
    }
    return out;
}

ZString ZURLEncodeFormValue(const ZString& text) {
    // U+00E9 is the bytes C3 A9 here and gives "%C3%A9", where ZURLEncode gives "%E9".
    ZBuffer utf8 = text.ToUTF8();
    const uint8_t* bytes = utf8.GetData();
    int32_t count = utf8.GetSize();
    ZString out;
    for (int32_t i = 0; i < count; ++i) {
        if (IsAlphaNumeric(bytes[i]))
            out += char16_t(bytes[i]);
        else
            AppendEscaped(out, bytes[i]);
    }
    return out;
}

bool ZSameURLHost(const ZString& a, const ZString& b) {
    int32_t length = a.GetLength();
    if (length != b.GetLength()) return false;
    for (int32_t i = 0; i < length; ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char16_t(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char16_t(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
