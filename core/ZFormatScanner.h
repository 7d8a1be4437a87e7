#pragma once
// Reads placeholder fields back out of a text through a ZFormat pattern, and hands the
// captured fields out one by one, converted to the type the caller asks for.

#include <atomic>
#include <cstdint>

#include "core/ZFormat.h"
#include "core/ZString.h"

class ZFormatScanner {
public:
    static constexpr int32_t MaxFields = 32;

    struct Field {
        ZString text;
        uint8_t flags = 0; // ZFormat::FlagHex, ZFormat::FlagPlus
    };

    // Copies the text and scans it with the pattern. A pattern ending inside a placeholder
    // throws the unterminated-placeholder error of ZFormat (code 0).
    ZFormatScanner(const ZString& pattern, const ZString& text);
    ZFormatScanner(const ZFormatScanner& other) noexcept;
    ZFormatScanner& operator=(const ZFormatScanner& other) noexcept;
    ~ZFormatScanner();

    // Matches the pattern against the scanner's text, resetting matched, field count, cursor.
    void Scan(const ZString& pattern);

    // Each reads field `cursor` when cursor < matched and advances; otherwise does nothing.
    ZFormatScanner& ReadDouble(double& value);
    ZFormatScanner& ReadInt64(int64_t& value);
    // The integer readers below write 0, keep the cursor and set matched to the cursor when
    // the field holds no digit.
    ZFormatScanner& ReadInt(int32_t& value);
    ZFormatScanner& ReadShort(int16_t& value);
    ZFormatScanner& ReadByte(uint8_t& value);

    int32_t GetMatched() const;
    int32_t GetFieldCount() const;
    int32_t GetCursor() const;
    const Field& GetField(int32_t index) const;
    const ZString& GetText() const;

    // Drops this handle's reference (the destructor does this).
    void Release();

private:
    struct Record;
    bool ReadInteger(int64_t& value);

    Record* record_;
};

// Scans with "{0},{1}", then with "{0};{1}" when the two reads do not both succeed;
// fields that cannot be read leave 0.
ZIntPair ZIntPairFromText(const ZString& text);
// The same with reals; the second pattern is tried when the first matched fewer than two.
ZRealPair ZRealPairFromText(const ZString& text);
