#pragma once
// How values read typed and stored texts.
//
// Numbers scan the text with their format (the stored form with "{0}") and read one field with
// the reader of their type; the text is taken only when exactly one field was captured. So with
// "{0;.2} dB" the texts "3.5 dB", "3.5" and "3.5dB" all read 3.5, a real reader cannot fail (no
// number reads 0) while an integer reader fails on a field without digits, and a leading blank
// captures an empty field. Unit values read the leading number of the whole text and convert it
// by their unit; unit words are never interpreted ("1.5 kHz" is 1.5).

#include <cstdint>

#include "core/ZString.h"

class ZValueParse {
public:
    // One field of the text scanned with the pattern, read into the destination; false (the
    // destination unchanged) unless exactly one field was captured. A pattern that ends inside a
    // placeholder throws the unterminated-placeholder error of ZFormat (code 0).
    static bool Scan(const ZString& pattern, const ZString& text, double& value);
    static bool Scan(const ZString& pattern, const ZString& text, int32_t& value);
    static bool Scan(const ZString& pattern, const ZString& text, int16_t& value);
    static bool Scan(const ZString& pattern, const ZString& text, int64_t& value);

    // The leading number of a typed text, what follows it ignored; 0 when there is none.
    static double Number(const ZString& text) { return ZString::ToDouble(text); }
};
