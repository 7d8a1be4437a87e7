#pragma once
// UTF-16 text, shared and reference counted with copy on write, plus a literal mode that
// wraps a NUL-terminated 8-bit text without copying it, and a borrowed mode that wraps
// NUL-terminated units kept elsewhere (an XML tree's arena) without owning or counting them.
// A copy or a move of a borrowed text owns its own units, so only the holder that was given
// the view (and what it hands it on to by TakeView) depends on the units' lifetime; changing
// it copies it first.
//
// Owned storage is one heap block: a 32-bit capacity (block size in bytes, header
// included), a 32-bit reference count, then the code units and a NUL unit. The text pointer
// points just behind the header. A literal byte of 0x80 or more reads as the code unit
// 0xFF00 + byte (sign extension), everywhere: searching, comparing, hashing, copying.

#include <atomic>
#include <cstdint>
#include <utility>

#include "core/ZBuffer.h"

#include "core/ZCharFilter.h"

class ZStream;
class ZStringList;

class ZString {
public:
    // Header of an owned block; the units follow it.
    struct BlockHeader {
        uint32_t capacity; // block size in bytes, header included
        std::atomic<int32_t> refs;
    };
    enum : uint8_t { FlagLiteral = 1, FlagBorrowed = 2 };
    static constexpr int32_t WholeText = 0x7FFFFFFF;

    // Construction, assignment and release.
    ZString() noexcept : text_(EmptyLiteral), length_(0), flags_(FlagLiteral) {}
    ZString(const char* literal) noexcept; // literal mode, no copy; null gives the empty string
    ZString(const char16_t* units);        // owned copy of a NUL-terminated UTF-16 text
    ZString(const ZString& other);         // shares (a borrowed text is copied)
    // A move leaves other empty; a borrowed text moved becomes one of its own (so it may go
    // anywhere, another thread included), which asks for memory: when there is none, the
    // process ends.
    ZString(ZString&& other) noexcept : text_(other.text_), length_(other.length_), flags_(other.flags_) {
        other.text_ = EmptyLiteral;
        other.length_ = 0;
        other.flags_ = FlagLiteral;
        if (flags_ & FlagBorrowed) CopyBorrowed();
    }
    ZString& operator=(const ZString& other);
    ZString& operator=(ZString&& other) noexcept {
        TakeView(std::move(other));
        if (flags_ & FlagBorrowed) CopyBorrowed();
        return *this;
    }
    ZString& operator=(const char* literal) noexcept; // becomes a literal over the text
    ~ZString() {
        if (flags_ == 0) ReleaseBlock(text_);
    }
    // A view of count units with a NUL unit behind them, which must outlive this string and
    // whatever it hands the view on to by TakeView.
    static ZString Borrow(const char16_t* units, int32_t count) noexcept {
        return count > 0 ? ZString(units, count, BorrowedUnits{}) : ZString();
    }
    // A move that hands a borrowed view on as it is: for holders that die before the units do
    // (the items of a loaded tree and the tree's arena).
    void TakeView(ZString&& other) noexcept {
        if (this == &other) return;
        if (flags_ == 0) ReleaseBlock(text_);
        text_ = other.text_;
        length_ = other.length_;
        flags_ = other.flags_;
        other.text_ = EmptyLiteral;
        other.length_ = 0;
        other.flags_ = FlagLiteral;
    }

    void AttachLiteral(const char* literal) noexcept;
    static ZString Copy8Bit(const char* text); // owned, bytes widened; null gives the empty string
    void CopyFrom8Bit(const char* text);       // the copying bodies of the constructors (no null check)
    void CopyFromWide(const char16_t* units);
    static ZString FromChar(char16_t ch);
    void AssignBytes(const ZBuffer& bytes); // widened, up to the first NUL byte or the end
    void AssignUTF16(const ZBuffer& units); // size / 2 units, up to the first NUL unit
    void Clear() noexcept;
    void ReleaseBuffer() noexcept;
    // Makes the text owned, unshared and able to hold a-1 characters plus the terminator.
    void Reserve(int32_t a);

    // Storage access.
    int32_t GetLength() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }
    bool IsLiteral() const { return (flags_ & FlagLiteral) != 0; }
    bool IsBorrowed() const { return (flags_ & FlagBorrowed) != 0; }
    // The character at i as a code unit (a literal byte sign-extended); i must be in range.
    char16_t GetChar(int32_t i) const {
        return IsLiteral() ? char16_t(int16_t(int8_t(static_cast<const char*>(text_)[i])))
                           : static_cast<const char16_t*>(text_)[i];
    }
    char16_t operator[](int32_t i) const { return GetChar(i); }
    // The literal's bytes, or null for an owned text.
    const char* GetLiteral() const { return IsLiteral() ? static_cast<const char*>(text_) : nullptr; }
    // The owned text's units (NUL-terminated), or null for a literal.
    const char16_t* GetUnits() const { return IsLiteral() ? nullptr : static_cast<const char16_t*>(text_); }
    // The raw text pointer (literal bytes or owned units).
    const void* GetTextPointer() const { return text_; }
    // Writable units: makes the text owned and unshared first (Reserve of length + 1).
    char16_t* GetBuffer();
    // Sets the length after writing into GetBuffer (or a Reserve) and terminates the text;
    // grows the block when the length is beyond it.
    void SetLength(int32_t length);
    // Block size in bytes, 0 for a literal or a borrowed text.
    int32_t GetCapacity() const;
    // References of the owned block, 0 for a literal or a borrowed text.
    int32_t GetRefCount() const;

    // Changing operations (each reserves first, so a literal or shared text is copied).
    ZString& Append(const char* text);
    ZString& Append(const ZString& text);
    ZString& operator+=(const char* text) { return Append(text); }
    ZString& operator+=(const ZString& text) { return Append(text); }
    ZString& operator+=(char16_t ch) { return AppendFill(ch, 1); }
    ZString& AppendNewLine();
    ZString& AppendFill(char16_t ch, int32_t count);
    ZString& AppendWide(const char16_t* units, int32_t count);
    void Insert(int32_t index, const ZString& text);
    void InsertChar(int32_t index, char16_t ch);
    void Remove(int32_t index, int32_t count);
    int32_t Replace(char16_t ch, const ZString& with);
    int32_t ReplaceNoCase(const ZString& text, const ZString& with);
    void TrimLeft();
    void TrimRight();
    void Trim();
    void TrimBlanksAndDigitsLeft();
    void TrimBlanksAndDigitsRight();
    void RemoveBlanks();
    void RemoveControlChars();
    void ControlsToSpaces();
    void Filter(const ZCharFilter::Interface& filter);

    // Reading operations.
    ZString Mid(int32_t index, int32_t count = WholeText) const;
    int32_t Find(char16_t ch, int32_t start = 0) const;
    int32_t ReverseFind(char16_t ch, int32_t pos = WholeText) const;
    int32_t Find(const ZString& text, int32_t start = 0) const;
    int32_t FindNoCase(const ZString& text, int32_t start = 0) const;
    bool IsDigits() const;
    uint32_t HashNoCase() const;
    // Accent-folding comparison (and ASCII case folding for CompareNoCase) of at most count
    // characters from the two start indexes; first minus second at the first difference.
    static int32_t Compare(const ZString& a, int32_t aStart, const ZString& b, int32_t bStart, int32_t count);
    static int32_t CompareNoCase(const ZString& a, int32_t aStart, const ZString& b, int32_t bStart,
                                 int32_t count);
    static int32_t Compare(const ZString& a, const ZString& b) { return Compare(a, 0, b, 0, WholeText); }
    static int32_t CompareNoCase(const ZString& a, const ZString& b) {
        return CompareNoCase(a, 0, b, 0, WholeText);
    }
    static ZString ToUpper(const ZString& text);
    static ZString ToLower(const ZString& text);
    uint32_t ToFourCC() const;
    static ZString JoinDash(const ZString& a, const ZString& b);
    static ZString JoinWithDot(const ZString& a, const ZString& b);
    // Maps a unit of 192 or more through the fold table; every other unit stays.
    static char16_t FoldChar(char16_t ch);

    // Numbers and text (C locale whatever the host set).
    static ZString FromInt64(int64_t value, int32_t base = 10, int32_t width = 0, char16_t pad = ' ');
    static ZString FromUInt64(uint64_t value, int32_t base = 10, int32_t width = 0, char16_t pad = ' ');
    static ZString ToHex8(int32_t value);
    static ZString FromDouble(double value, int32_t precision = 4);
    static ZString PrintF(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
    static int64_t ToInt64(const ZString& text, int32_t base = 10, int32_t* count = nullptr);
    static double ToDouble(const ZString& text);
    static int32_t HexDigitValue(char16_t ch);

    // Conversion into byte blocks; terminate adds one NUL character of the target width.
    // A borrowed block points into this string's storage and holds no reference to it.
    ZBuffer ToAscii(bool terminate = false) const;
    ZBuffer ToUTF8(bool terminate = false) const;        // through the UTF-8 codec
    ZBuffer ToUTF8OrBytes(bool terminate = false) const; // a literal's own bytes, else ToUTF8
    ZBuffer ToUTF16(bool terminate = false) const;
    // A 16-bit little-endian byte count (at most 65535) then the bytes of ToUTF8OrBytes.
    void WriteToStream(ZStream& stream) const;

    // Splitting and word similarity (string lists).
    void Split(char16_t separator, ZStringList& list) const;
    void SplitText(const ZString& separator, ZStringList& list) const;
    static int32_t WordSimilarity(const ZString& a, const ZString& b);

private:
    struct BorrowedUnits {};
    ZString(const char16_t* units, int32_t count, BorrowedUnits) noexcept
        : text_(units), length_(count), flags_(FlagBorrowed) {}

    static constexpr char EmptyLiteral[1] = {0};
    // Drops one reference of an owned block, freeing it with the last.
    static void ReleaseBlock(const void* units) noexcept;
    static BlockHeader* HeaderOf(const void* units) {
        return reinterpret_cast<BlockHeader*>(static_cast<char*>(const_cast<void*>(units)) -
                                              sizeof(BlockHeader));
    }
    static char16_t* NewBlock(uint32_t bytes);
    static uint32_t RoundBlockSize(uint64_t bytes);
    void ReplaceText(char16_t* units, int32_t length);
    void InsertUnits(int32_t index, const ZString& source, int32_t count, char16_t fill);
    void RemoveIf(bool (*test)(char16_t));
    // Turns a borrowed view into an owned copy of its units.
    void CopyBorrowed();

    const void* text_;
    int32_t length_;
    uint8_t flags_;
};

ZString operator+(const ZString& a, const ZString& b);
ZString operator+(const char* a, const ZString& b);
