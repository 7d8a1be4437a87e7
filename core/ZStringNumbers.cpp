// Numbers to text and back, and conversions into byte blocks.

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "core/ZException.h"
#include "core/ZString.h"
#include "core/ZTranslate.h"

namespace {

// The C locale, whatever the host process set: numbers always use "." as decimal point.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

const char Digits[] = "0123456789ABCDEF";

// Digits of a magnitude, padded, with an optional minus sign in front of the padding.
ZString DigitsText(uint64_t magnitude, bool negative, int32_t base, int32_t width, char16_t pad) {
    if (base < 2 || base > 16) base = 10;
    char16_t digits[64];
    int32_t n = 0;
    do {
        digits[n++] = char16_t(Digits[magnitude % uint64_t(base)]);
        magnitude /= uint64_t(base);
    } while (magnitude);
    // The width counts digits and padding only. Widths beyond the digit buffer are honoured
    // too: the result is built in its own block, never in a fixed buffer.
    const int32_t padding = width > n ? width - n : 0;
    ZString result;
    result.Reserve((negative ? 1 : 0) + padding + n + 1);
    if (negative) result += char16_t('-');
    if (padding) result.AppendFill(pad, padding);
    for (int32_t i = n - 1; i >= 0; --i)
        result += digits[i];
    return result;
}

} // namespace

ZString ZString::FromInt64(int64_t value, int32_t base, int32_t width, char16_t pad) {
    // The magnitude is taken in unsigned arithmetic so the most negative value has one too.
    const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    return DigitsText(magnitude, value < 0, base, width, pad);
}

ZString ZString::FromUInt64(uint64_t value, int32_t base, int32_t width, char16_t pad) {
    return DigitsText(value, false, base, width, pad);
}

ZString ZString::ToHex8(int32_t value) {
    return FromInt64(value, 16, 8, '0');
}

ZString ZString::FromDouble(double value, int32_t precision) {
    if (precision < 0) precision = 0;
    char pattern[16];
    if (precision < 10)
        std::snprintf(pattern, sizeof pattern, "%%.0%df", int(precision));
    else
        std::snprintf(pattern, sizeof pattern, "%%.0%dg", int(precision));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return PrintF(pattern, value);
#pragma GCC diagnostic pop
}

ZString ZString::PrintF(const char* pattern, ...) {
    char buffer[8192];
    va_list args;
    va_start(args, pattern);
    const locale_t previous = uselocale(CLocale());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int written = std::vsnprintf(buffer, sizeof buffer, pattern, args);
#pragma GCC diagnostic pop
    uselocale(previous);
    va_end(args);
    if (written < 0) buffer[0] = 0;
    return Copy8Bit(buffer);
}

int64_t ZString::ToInt64(const ZString& text, int32_t base, int32_t* count) {
    const int32_t length = text.GetLength();
    int32_t i = 0;
    bool negative = false;
    if (length > 0 && text.GetChar(0) == '-') {
        negative = true;
        i = 1;
    }
    uint64_t value = 0; // wraps on overflow, as documented
    for (; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        int32_t digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base != 10 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (base != 10 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        if (digit >= base) break;
        value = value * uint64_t(base) + uint64_t(digit);
    }
    if (count) *count = i;
    return int64_t(negative ? 0 - value : value);
}

double ZString::ToDouble(const ZString& text) {
    const ZBuffer ascii = text.ToAscii(true);
    const char* s = reinterpret_cast<const char*>(ascii.GetData());
    if (!s) return 0;
    // Only the plain decimal form is read: blanks, sign, digits with ".", exponent. Hexadecimal
    // floats and the words inf and nan are not numbers here.
    const char* p = s;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    while (*p >= '0' && *p <= '9')
        ++p, digits = true;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9')
            ++p, digits = true;
    }
    if (!digits) return 0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9')
                ++e;
            p = e;
        }
    }
    char number[512];
    const size_t n = size_t(p - start) < sizeof number - 1 ? size_t(p - start) : 0;
    if (n == 0) return strtod_l(start, nullptr, CLocale()); // a very long number: read in place
    std::memcpy(number, start, n);
    number[n] = 0;
    return strtod_l(number, nullptr, CLocale());
}

int32_t ZString::HexDigitValue(char16_t ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    ZThrow(ZTranslate("Invalid character to be converted to a number."));
}

ZBuffer ZString::ToAscii(bool terminate) const {
    if (const char* literal = GetLiteral()) return ZBuffer::Borrowed(literal, length_ + (terminate ? 1 : 0));
    ZBuffer buffer = ZBuffer::WithSize(length_ + (terminate ? 1 : 0));
    uint8_t* out = buffer.GetData();
    const char16_t* units = GetUnits();
    for (int32_t i = 0; i < length_; ++i)
        out[i] = uint8_t(FoldChar(units[i]) & 0xFF);
    if (terminate) out[length_] = 0;
    return buffer;
}

ZBuffer ZString::ToUTF16(bool terminate) const {
    const int32_t units = length_ + (terminate ? 1 : 0);
    if (!IsLiteral()) return ZBuffer::Borrowed(GetUnits(), units * 2);
    ZBuffer buffer = ZBuffer::WithSize(units * 2);
    char16_t* out = reinterpret_cast<char16_t*>(buffer.GetData());
    for (int32_t i = 0; i < length_; ++i)
        out[i] = GetChar(i);
    if (terminate) out[length_] = 0;
    return buffer;
}
