#pragma once
// Compiled format pattern with numbered placeholders ("{0;.2} dB"), filled by chained
// Arg calls. Copies of a handle share one record.
//
// Pattern syntax: "{n" then flag characters then "}" is a placeholder (n in 0..31);
// " " pads with spaces and reads up to two width digits, "0" pads with zeros and reads up
// to two width digits, "." reads up to two precision digits, "+" signs positive values,
// "x" writes integers in hexadecimal, anything else (";", ":") is skipped. "{{" is a
// literal "{"; a "}" outside a placeholder makes the character behind it literal.

#include <atomic>
#include <cstdint>

#include "core/ZString.h"

class ZFormat {
public:
    enum : uint8_t { FlagHex = 1, FlagPlus = 2 };
    static constexpr int32_t MaxSlots = 32;

    struct Slot {
        int32_t position = -1; // where the argument goes in the result; -1: no such placeholder
        uint8_t flags = 0;
        uint8_t width = 0;
        uint8_t pad = ' ';
        uint8_t precision = 4;
        uint8_t order = 0; // rank among placeholders that share one position
    };

    // Compiles the pattern; a pattern ending inside a placeholder throws
    // the unterminated-placeholder error (code 0).
    explicit ZFormat(const ZString& pattern);
    explicit ZFormat(const char* pattern) : ZFormat(ZString(pattern)) {}
    ZFormat(const ZFormat& other) noexcept;
    ZFormat& operator=(const ZFormat& other) noexcept;
    ~ZFormat();

    // Insert the argument at the current slot and advance to the next index.
    ZFormat& Arg(const ZString& text);
    ZFormat& Arg(const char* text); // inserted as a literal
    ZFormat& Arg(int64_t value);
    ZFormat& Arg(uint64_t value);
    ZFormat& Arg(double value);
    ZFormat& Arg(int value) { return Arg(int64_t(value)); }
    ZFormat& Arg(unsigned value) { return Arg(uint64_t(value)); }
    ZFormat& Arg(long long value) { return Arg(int64_t(value)); }
    ZFormat& Arg(unsigned long long value) { return Arg(uint64_t(value)); }
    ZFormat& Arg(float value) { return Arg(double(value)); }

    // The text built so far; placeholders not yet filled are absent.
    ZString ToString() const;

    // Inspection of the compiled record.
    const Slot& GetSlot(int32_t index) const;
    int32_t GetSlotCount() const;
    int32_t GetCurrent() const;

private:
    struct Record;
    void Compile(const ZString& pattern);
    void Advance(int32_t length);
    void Insert(const ZString& text);

    Record* record_;
};

// Reads a placeholder of a pattern starting at the "{" at p (p < length, the character
// behind is not "{"): index and flags. Sets p just behind the closing "}". Shared by the
// compiler and the scanner. Throws when the pattern ends inside the placeholder.
void ZFormatReadPlaceholder(const ZString& pattern, int32_t& p, int32_t& index, ZFormat::Slot& slot);

struct ZIntPair {
    int32_t first = 0;
    int32_t second = 0;
};
struct ZRealPair {
    double first = 0;
    double second = 0;
};

// "{0.6},{1.6}" filled with the two integers: '600,580'.
ZString ZIntPairToText(const ZIntPair& pair);
