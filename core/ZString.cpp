/*
 * Stores text in one of three modes and moves it to a private block when it has to change. A
 * literal is only pointed at and its bytes are widened on reading, an owned text (flags_ 0) is a
 * reference-counted block of 16-bit units behind a header, and a borrowed view points at units
 * held elsewhere. Copies share literals and owned blocks but duplicate borrowed units. Changing
 * methods call Reserve first, directly or through GetBuffer, which yields an owned, unshared
 * block; only then may units be written. New blocks are filled completely and then handed to
 * ReplaceText, which releases the old one.
 */
#include "core/ZString.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/ZException.h"
#include "core/ZFoldTable.h"
#include "core/ZTranslate.h"

namespace {

// Sign-extends whatever the platform's signedness of char: 0x41 stays 0x0041, 0xE9 becomes 0xFFE9.
// Literals and copied 8-bit texts have to use the same rule to compare equal.
inline char16_t Widen(char c) {
    return char16_t(int16_t(int8_t(c)));
}

// Takes in all control characters and NUL, but not U+00A0.
inline bool IsBlank(char16_t c) {
    return c <= 32;
}
inline bool IsDigit(char16_t c) {
    return c >= '0' && c <= '9';
}
// The subtraction wraps in 16 bits, so one comparison tests both ends: 'C' gives 2 and is raised
// by 32, '@' gives 0xFFFF and stays.
inline char16_t AsciiLower(char16_t c) {
    return char16_t(c + (char16_t(c - 'A') < 26 ? 32 : 0));
}
inline char16_t AsciiUpper(char16_t c) {
    return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
}

// Copies count characters of s from index from into dst, literal bytes widened.
void CopyChars(const ZString& s, int32_t from, int32_t count, char16_t* dst) {
    // The caller keeps from and count inside s; nothing is checked here and no terminator is
    // written.
    if (count <= 0) return;
    if (const char* lit = s.GetLiteral()) {
        for (int32_t i = 0; i < count; ++i)
            dst[i] = Widen(lit[from + i]);
    } else {
        std::memcpy(dst, s.GetUnits() + from, size_t(count) * sizeof(char16_t));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Blocks

uint32_t ZString::RoundBlockSize(uint64_t bytes) {
    if (bytes <= 2) return uint32_t(bytes);
    // Beyond 2^31 the next power of two no longer fits into 32 bits. Smaller requests round up,
    // for example 20 to 32.
    if (bytes > 0x80000000ull) ZThrow(ZTranslate("Out of memory."));
    return std::bit_ceil(uint32_t(bytes));
}

// bytes includes the header, and so does the stored capacity. The result points behind the header
// at uninitialised units, with one reference that belongs to the caller.
char16_t* ZString::NewBlock(uint32_t bytes) {
    void* block = std::malloc(bytes);
    if (!block) ZThrow(ZTranslate("Out of memory."));
    BlockHeader* header = static_cast<BlockHeader*>(block);
    header->capacity = bytes;
    // malloc gives raw memory, so the atomic counter has to be constructed in place.
    new (&header->refs) std::atomic<int32_t>(1);
    return reinterpret_cast<char16_t*>(header + 1);
}

void ZString::ReleaseBlock(const void* units) noexcept {
    BlockHeader* header = HeaderOf(units);
    // fetch_sub gives the count before the decrement, so 1 means the last holder. The
    // acquire-release order makes the other holders' earlier accesses complete before the block is
    // freed.
    if (header->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) std::free(header);
}

// Only mode 0 holds a reference; literals and borrowed units are simply let go. The string is left
// as a valid empty literal.
void ZString::ReleaseBuffer() noexcept {
    if (flags_ == 0) ReleaseBlock(text_);
    text_ = EmptyLiteral;
    length_ = 0;
    flags_ = FlagLiteral;
}

// Takes over the caller's reference to units, which must already hold length characters and a
// terminator. Anything needed from the old text has to be copied before this call, as the old
// block may be freed.
void ZString::ReplaceText(char16_t* units, int32_t length) {
    ReleaseBuffer();
    text_ = units;
    length_ = length;
    flags_ = 0;
}

// a counts units including the terminator; the 8 bytes are for the header. A text of 5 asks for a
// = 6, so 20 bytes, and gets a block of 32.
void ZString::Reserve(int32_t a) {
    if (a < 1) a = 1;
    const uint64_t wanted = 2ull * uint64_t(a) + 8;
    // Blocks are powers of two in size, so one at least as large as asked is as large as its
    // rounding: an owned, unshared block of that size needs nothing.
    if (flags_ == 0) {
        const BlockHeader* header = HeaderOf(text_);
        if (header->capacity >= wanted && header->refs.load(std::memory_order_acquire) == 1) return;
    }
    const uint32_t bytes = RoundBlockSize(wanted);
    if (flags_ != 0 || GetRefCount() > 1) {
        // When a new block is made, text beyond a - 1 characters is cut. Callers that want to keep
        // the text therefore pass at least length_ + 1.
        const int32_t keep = length_ < a - 1 ? length_ : a - 1;
        char16_t* units = NewBlock(bytes);
        CopyChars(*this, 0, keep, units);
        units[keep] = 0;
        ReplaceText(units, keep);
        return;
    }
    BlockHeader* header = HeaderOf(text_);
    // Another holder may have let go of the block since the first test, in which case the block
    // can already be large enough.
    if (header->capacity >= bytes) return;
    void* grown = std::realloc(header, bytes);
    // A failed realloc leaves the old block alive and text_ untouched, so the string is still
    // intact when this throws.
    if (!grown) ZThrow(ZTranslate("Out of memory."));
    header = static_cast<BlockHeader*>(grown);
    header->capacity = bytes;
    text_ = header + 1;
}

// In bytes with the header included, not in characters; 0 when no block is owned.
int32_t ZString::GetCapacity() const {
    return flags_ != 0 ? 0 : int32_t(HeaderOf(text_)->capacity);
}

int32_t ZString::GetRefCount() const {
    return flags_ != 0 ? 0 : HeaderOf(text_)->refs.load(std::memory_order_acquire);
}

// Makes the text owned and unshared, so writing through the pointer does not reach other strings.
// The pointer holds until the next operation that may move or release the block.
char16_t* ZString::GetBuffer() {
    Reserve(length_ + 1);
    return const_cast<char16_t*>(static_cast<const char16_t*>(text_));
}

void ZString::SetLength(int32_t length) {
    if (length < 0) length = 0;
    // Reserves for the longer of both lengths so that the old text survives a move. When the
    // string grows, the units between the old and the new length are not set and the caller has to
    // fill them.
    Reserve((length > length_ ? length : length_) + 1);
    char16_t* units = const_cast<char16_t*>(GetUnits());
    units[length] = 0;
    length_ = length;
}

// ---------------------------------------------------------------------------------------
// Construction and assignment

ZString::ZString(const char* literal) noexcept : ZString() {
    // Keeps the pointer without copying, so the characters must outlive this string and the copies
    // that share them. Copy8Bit is the way for temporary buffers.
    if (literal) AttachLiteral(literal);
}

ZString::ZString(const char16_t* units) : ZString() {
    if (units) CopyFromWide(units);
}

// The fields are taken over first and then put right by mode: an owned block gains a reference, a
// literal needs nothing, and borrowed units are duplicated so that the copy can outlive their
// holder. Relaxed order is enough because other already holds a reference.
ZString::ZString(const ZString& other) : text_(other.text_), length_(other.length_), flags_(other.flags_) {
    if (flags_ == 0)
        HeaderOf(text_)->refs.fetch_add(1, std::memory_order_relaxed);
    else if (IsBorrowed())
        CopyBorrowed();
}

ZString& ZString::operator=(const ZString& other) {
    if (this == &other) return *this;
    // The copy is finished before this string releases anything, so a view into this string's own
    // block is still readable and a failed allocation leaves the target unchanged.
    if (other.IsBorrowed()) {
        ZString copy(other);
        return *this = std::move(copy);
    }
    if (other.flags_ == 0) HeaderOf(other.text_)->refs.fetch_add(1, std::memory_order_relaxed);
    ReleaseBuffer();
    text_ = other.text_;
    length_ = other.length_;
    flags_ = other.flags_;
    return *this;
}

void ZString::CopyBorrowed() {
    // Called with the borrowed view's fields in place: replaces them by an owned copy.
    const char16_t* source = static_cast<const char16_t*>(text_);
    const int32_t n = length_;
    text_ = EmptyLiteral;
    length_ = 0;
    flags_ = FlagLiteral;
    // 10 bytes are 8 for the header and 2 for the terminator: 3 characters need 16 bytes.
    char16_t* units = NewBlock(RoundBlockSize(2ull * uint64_t(n) + 10));
    std::memcpy(units, source, size_t(n) * 2);
    units[n] = 0;
    ReplaceText(units, n);
}

ZString& ZString::operator=(const char* literal) noexcept {
    AttachLiteral(literal ? literal : EmptyLiteral);
    return *this;
}

void ZString::AttachLiteral(const char* literal) noexcept {
    ReleaseBuffer();
    if (!literal) return;
    text_ = literal;
    length_ = int32_t(std::strlen(literal));
    flags_ = FlagLiteral;
}

// Widens the characters into a block of its own, so text may be changed or freed afterwards. Null
// gives an empty string.
ZString ZString::Copy8Bit(const char* text) {
    ZString result;
    if (text) result.CopyFrom8Bit(text);
    return result;
}

void ZString::CopyFrom8Bit(const char* text) {
    const int32_t n = int32_t(std::strlen(text));
    char16_t* units = NewBlock(RoundBlockSize(2ull * uint64_t(n) + 10));
    for (int32_t i = 0; i < n; ++i)
        units[i] = Widen(text[i]);
    units[n] = 0;
    ReplaceText(units, n);
}

// The source is read completely before ReplaceText releases the old block, so it may lie inside
// this string's own text.
void ZString::CopyFromWide(const char16_t* source) {
    int32_t n = 0;
    while (source[n])
        ++n;
    char16_t* units = NewBlock(RoundBlockSize(2ull * uint64_t(n) + 10));
    std::memcpy(units, source, size_t(n) * 2);
    units[n] = 0;
    ReplaceText(units, n);
}

ZString ZString::FromChar(char16_t ch) {
    ZString result;
    char16_t* units = NewBlock(RoundBlockSize(12));
    units[0] = ch;
    units[1] = 0;
    result.ReplaceText(units, 1);
    return result;
}

// Ends at the first zero byte or at the end of the buffer, so the bytes need no terminator.
void ZString::AssignBytes(const ZBuffer& bytes) {
    const uint8_t* data = bytes.GetData();
    int32_t n = 0;
    while (n < bytes.GetSize() && data[n])
        ++n;
    char16_t* units = NewBlock(RoundBlockSize(2ull * uint64_t(n) + 10));
    for (int32_t i = 0; i < n; ++i)
        units[i] = Widen(char(data[i]));
    units[n] = 0;
    ReplaceText(units, n);
}

void ZString::AssignUTF16(const ZBuffer& buffer) {
    const uint8_t* data = buffer.GetData();
    // An odd last byte is ignored: 7 bytes give at most 3 units. The block is sized for all of
    // them even if a zero unit ends the text earlier.
    const int32_t total = buffer.GetSize() / 2;
    char16_t* units = NewBlock(RoundBlockSize(2ull * uint64_t(total) + 10));
    int32_t n = 0;
    for (; n < total; ++n) {
        char16_t unit;
        // memcpy reads the unit without requiring the data to be aligned; the bytes are taken in
        // the machine's own order.
        std::memcpy(&unit, data + 2 * n, 2);
        if (!unit) break;
        units[n] = unit;
    }
    units[n] = 0;
    ReplaceText(units, n);
}

void ZString::Clear() noexcept {
    ReleaseBuffer();
}

// ---------------------------------------------------------------------------------------
// Changing operations

void ZString::InsertUnits(int32_t index, const ZString& source, int32_t count, char16_t fill) {
    // Inserts count characters of source at index, or, when source is empty, count copies of
    // fill. The caller guarantees that source is not this string.
    if (count <= 0) return;
    if (index < 0) index = 0;
    if (index > length_) index = length_;
    // The limit keeps the 32-bit sum below, with its terminator, from overflowing.
    if (uint64_t(length_) + uint64_t(count) >= 0x7FFFFFF0ull) ZThrow(ZTranslate("Out of memory."));
    const int32_t oldLength = length_;
    Reserve(oldLength + count + 1);
    // Fetched after Reserve, which may have moved the block.
    char16_t* units = const_cast<char16_t*>(static_cast<const char16_t*>(text_));
    // Opens the gap before filling it: inserting 2 characters at 1 in "abcd" moves "bcd" to index
    // 3. The terminator is not moved but written again at the end.
    std::memmove(units + index + count, units + index, size_t(oldLength - index) * 2);
    if (source.IsEmpty()) {
        for (int32_t i = 0; i < count; ++i)
            units[index + i] = fill;
    } else {
        CopyChars(source, 0, count, units + index);
    }
    length_ = oldLength + count;
    units[length_] = 0;
}

ZString& ZString::Append(const char* text) {
    if (!text || !*text) {
        // Even an empty addition leaves the string with an owned block, as the other changing
        // methods do.
        Reserve(length_ + 1);
        return *this;
    }
    const ZString literal(text);
    InsertUnits(length_, literal, literal.length_, 0);
    return *this;
}

ZString& ZString::Append(const ZString& text) {
    if (&text == this) {
        // The copy shares an owned block and raises its count to 2, so Reserve must build a new
        // block and the old characters stay readable as the source.
        const ZString copy(text);
        InsertUnits(length_, copy, copy.length_, 0);
    } else if (text.IsEmpty()) {
        Reserve(length_ + 1);
    } else {
        InsertUnits(length_, text, text.length_, 0);
    }
    return *this;
}

ZString& ZString::AppendNewLine() {
    return AppendFill(10, 1);
}

ZString& ZString::AppendFill(char16_t ch, int32_t count) {
    Reserve(length_ + 1);
    // The empty source string is what selects the fill character in InsertUnits.
    InsertUnits(length_, ZString(), count, ch);
    return *this;
}

ZString& ZString::AppendWide(const char16_t* source, int32_t count) {
    Reserve(length_ + 1);
    if (count <= 0 || !source) return *this;
    if (uint64_t(length_) + uint64_t(count) >= 0x7FFFFFF0ull) ZThrow(ZTranslate("Out of memory."));
    const int32_t oldLength = length_;
    // The source may point into this string's own block, which Reserve may move.
    const bool inside = !IsLiteral() && source >= GetUnits() && source <= GetUnits() + length_;
    // Remembered as an index because the address goes stale once the block moves; the pointer is
    // rebuilt from it after Reserve.
    const ptrdiff_t offset = inside ? source - GetUnits() : 0;
    Reserve(oldLength + count + 1);
    char16_t* units = const_cast<char16_t*>(GetUnits());
    if (inside) source = units + offset;
    std::memmove(units + oldLength, source, size_t(count) * 2);
    length_ = oldLength + count;
    units[length_] = 0;
    return *this;
}

void ZString::Insert(int32_t index, const ZString& text) {
    if (&text == this) {
        const ZString copy(text);
        Insert(index, copy);
        return;
    }
    Reserve(length_ + 1);
    InsertUnits(index, text, text.length_, 0);
}

void ZString::InsertChar(int32_t index, char16_t ch) {
    Reserve(length_ + 1);
    InsertUnits(index, ZString(), 1, ch);
}

// An index outside the text or a count below 1 removes nothing, and a count that is too large is
// cut to the rest. Removing 2 at index 1 from "abcdef" moves "def" down and leaves "adef".
void ZString::Remove(int32_t index, int32_t count) {
    Reserve(length_ + 1);
    if (index < 0 || count <= 0 || index >= length_) return;
    if (count > length_ - index) count = length_ - index;
    char16_t* units = const_cast<char16_t*>(GetUnits());
    std::memmove(units + index, units + index + count, size_t(length_ - index - count) * 2);
    length_ -= count;
    units[length_] = 0;
}

int32_t ZString::Replace(char16_t ch, const ZString& with) {
    Reserve(length_ + 1);
    // A separate copy, because the text of with would change under the loop if it were this
    // string.
    const ZString replacement(&with == this ? ZString(with) : with);
    int32_t replaced = 0;
    int32_t i = 0;
    while (i < length_) {
        if (GetChar(i) != ch) {
            ++i;
            continue;
        }
        Remove(i, 1);
        Insert(i, replacement);
        // Steps over the inserted text, so replacing 'a' by "aa" does not meet its own result
        // again and the loop ends.
        i += replacement.length_;
        ++replaced;
    }
    return replaced;
}

int32_t ZString::ReplaceNoCase(const ZString& text, const ZString& with) {
    Reserve(length_ + 1);
    if (text.IsEmpty()) return 0;
    // Both arguments are copied because either may be this string, which the loop changes.
    const ZString pattern(text);
    const ZString replacement(with);
    int32_t replaced = 0;
    int32_t i = FindNoCase(pattern, 0);
    while (i >= 0) {
        Remove(i, pattern.length_);
        Insert(i, replacement);
        ++replaced;
        i = FindNoCase(pattern, i + replacement.length_);
    }
    return replaced;
}

void ZString::TrimLeft() {
    Reserve(length_ + 1);
    int32_t n = 0;
    while (n < length_ && IsBlank(GetChar(n)))
        ++n;
    Remove(0, n);
}

void ZString::TrimRight() {
    Reserve(length_ + 1);
    int32_t n = length_;
    while (n > 0 && IsBlank(GetChar(n - 1)))
        --n;
    Remove(n, length_ - n);
}

void ZString::Trim() {
    // The right end goes first, so TrimLeft has fewer characters to move.
    TrimRight();
    TrimLeft();
}

void ZString::TrimBlanksAndDigitsLeft() {
    Reserve(length_ + 1);
    int32_t n = 0;
    while (n < length_ && (IsBlank(GetChar(n)) || IsDigit(GetChar(n))))
        ++n;
    Remove(0, n);
}

void ZString::TrimBlanksAndDigitsRight() {
    Reserve(length_ + 1);
    int32_t n = length_;
    while (n > 0 && (IsBlank(GetChar(n - 1)) || IsDigit(GetChar(n - 1))))
        --n;
    Remove(n, length_ - n);
}

// Compacts in one pass within the block: kept never passes i, so a unit is read before its place
// can be overwritten.
void ZString::RemoveIf(bool (*test)(char16_t)) {
    char16_t* units = GetBuffer();
    int32_t kept = 0;
    for (int32_t i = 0; i < length_; ++i)
        if (!test(units[i])) units[kept++] = units[i];
    length_ = kept;
    units[kept] = 0;
}

void ZString::RemoveBlanks() {
    RemoveIf([](char16_t c) { return c <= 32; });
}

// Tab (9) and line feed (10) stay, CR (13) goes.
void ZString::RemoveControlChars() {
    RemoveIf([](char16_t c) { return (c >= 1 && c <= 8) || (c >= 11 && c <= 31); });
}

void ZString::ControlsToSpaces() {
    char16_t* units = GetBuffer();
    for (int32_t i = 0; i < length_; ++i)
        if (units[i] <= 32) units[i] = ' ';
}

// ---------------------------------------------------------------------------------------
// Reading operations

ZString ZString::Mid(int32_t index, int32_t count) const {
    if (index < 0 || index >= length_ || count <= 0) return ZString();
    if (count > length_ - index) count = length_ - index;
    // The whole text is returned as a copy, which shares an owned block or literal instead of
    // allocating.
    if (index == 0 && count == length_) return *this;
    ZString result;
    char16_t* units = NewBlock(RoundBlockSize(2ull * uint64_t(count) + 10));
    CopyChars(*this, index, count, units);
    units[count] = 0;
    result.ReplaceText(units, count);
    return result;
}

int32_t ZString::Find(char16_t ch, int32_t start) const {
    if (start < 0) start = 0;
    for (int32_t i = start; i < length_; ++i)
        if (GetChar(i) == ch) return i;
    return -1;
}

int32_t ZString::ReverseFind(char16_t ch, int32_t pos) const {
    if (pos < 0) return -1;
    // An empty text turns pos into -1, so the loop does not run.
    if (pos >= length_) pos = length_ - 1;
    for (int32_t i = pos; i >= 0; --i)
        if (GetChar(i) == ch) return i;
    return -1;
}

int32_t ZString::Find(const ZString& text, int32_t start) const {
    if (start < 0) start = 0;
    if (start > length_ || text.IsEmpty()) return -1;
    // Negative when text is longer than this string, and the loop then does not run. An empty text
    // counts as not found.
    const int32_t last = length_ - text.length_;
    for (int32_t i = start; i <= last; ++i) {
        int32_t k = 0;
        while (k < text.length_ && GetChar(i + k) == text.GetChar(k))
            ++k;
        if (k == text.length_) return i;
    }
    return -1;
}

// Only A to Z are matched without case; accented letters must be identical, unlike in
// CompareNoCase.
int32_t ZString::FindNoCase(const ZString& text, int32_t start) const {
    if (start < 0) start = 0;
    if (start > length_ || text.IsEmpty()) return -1;
    const int32_t last = length_ - text.length_;
    for (int32_t i = start; i <= last; ++i) {
        int32_t k = 0;
        while (k < text.length_ && AsciiLower(GetChar(i + k)) == AsciiLower(text.GetChar(k)))
            ++k;
        if (k == text.length_) return i;
    }
    return -1;
}

// An empty text gives true, so callers that need a number have to test for emptiness themselves.
bool ZString::IsDigits() const {
    for (int32_t i = 0; i < length_; ++i)
        if (!IsDigit(GetChar(i))) return false;
    return true;
}

uint32_t ZString::HashNoCase() const {
    auto f = [this](int32_t i) -> uint32_t {
        const char16_t c = AsciiLower(GetChar(i));
        return uint32_t(int32_t(int8_t(uint8_t(c & 0xFF))));
    };
    uint32_t h = 0;
    if (length_ < 16) {
        // Each character is shifted by its index, so order matters: "ab" gives 97 ^ (98 << 1) =
        // 165, and "AB" gives the same.
        for (int32_t i = 0; i < length_; ++i)
            h ^= f(i) << i;
    } else {
        const int32_t m = length_ / 4 < 8 ? length_ / 4 : 8;
        for (int32_t i = 0; i < m; i += 4)
            h ^= f(i) << i;
    }
    return h;
}

namespace {

// Binary search, so the table has to be sorted by ascending code. A character without an entry
// folds to itself.
char16_t SearchFoldTable(char16_t ch) {
    int lo = 0, hi = ZFoldTableCount - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) >> 1;
        const uint16_t code = ZFoldTable[mid].code;
        if (code == ch) return ZFoldTable[mid].base;
        if (code < ch)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return ch;
}

// Accented Latin letters are by far the most frequent folded characters in names, so the
// range U+00C0 to U+024F is looked up directly.
constexpr char16_t LatinFirst = 0xC0, LatinEnd = 0x250;

struct LatinFolds {
    char16_t base[LatinEnd - LatinFirst];
    LatinFolds() {
        for (char16_t c = LatinFirst; c < LatinEnd; ++c)
            base[c - LatinFirst] = SearchFoldTable(c);
    }
};

const LatinFolds& Latin() {
    // Built on the first call; the language guarantees that this happens once even when several
    // threads arrive together.
    static const LatinFolds folds;
    return folds;
}

} // namespace

char16_t ZString::FoldChar(char16_t ch) {
    if (ch < LatinFirst) return ch;
    if (ch < LatinEnd) return Latin().base[ch - LatinFirst];
    // Relies on the table's order as well: nothing above the last code can have an entry.
    if (ch > ZFoldTable[ZFoldTableCount - 1].code) return ch;
    return SearchFoldTable(ch);
}

namespace {

inline char16_t UnitAt(const char* p, int32_t i) {
    return Widen(p[i]);
}
inline char16_t UnitAt(const char16_t* p, int32_t i) {
    return p[i];
}

// The comparison loop for one pair of storage modes. Both texts are NUL-terminated, and the
// loop stops at the first difference or at a common NUL, so it never reads past either end.
template <bool NoCase, class A, class B>
int32_t CompareLoop(const A* a, const B* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        char16_t ca = UnitAt(a, i);
        char16_t cb = UnitAt(b, i);
        if (ca == cb) { // identical units fold alike
            if (ca == 0) return 0;
            continue;
        }
        // Folding happens in both variants, so an accented letter with a table entry equals its
        // base letter even when case matters. Below 192 FoldChar changes nothing, which saves the
        // call.
        if (ca >= 192) ca = ZString::FoldChar(ca);
        if (cb >= 192) cb = ZString::FoldChar(cb);
        if (NoCase) {
            ca = AsciiLower(ca);
            cb = AsciiLower(cb);
        }
        // The sign gives the order: 'Z' against 'a' is 90 - 97 = -7 with case, but 122 - 97 = 25
        // without.
        if (ca != cb) return int32_t(ca) - int32_t(cb);
        if (ca == 0) return 0;
    }
    return 0;
}

template <bool NoCase>
int32_t CompareTexts(const ZString& a, int32_t aStart, const ZString& b, int32_t bStart, int32_t count) {
    // A start behind the end is moved to the terminator, so that side compares as an empty text.
    aStart = aStart < 0 ? 0 : (aStart > a.GetLength() ? a.GetLength() : aStart);
    bStart = bStart < 0 ? 0 : (bStart > b.GetLength() ? b.GetLength() : bStart);
    const char* la = a.GetLiteral();
    const char* lb = b.GetLiteral();
    if (la) {
        if (lb) return CompareLoop<NoCase>(la + aStart, lb + bStart, count);
        return CompareLoop<NoCase>(la + aStart, b.GetUnits() + bStart, count);
    }
    if (lb) return CompareLoop<NoCase>(a.GetUnits() + aStart, lb + bStart, count);
    return CompareLoop<NoCase>(a.GetUnits() + aStart, b.GetUnits() + bStart, count);
}

} // namespace

int32_t ZString::Compare(const ZString& a, int32_t aStart, const ZString& b, int32_t bStart, int32_t count) {
    return CompareTexts<false>(a, aStart, b, bStart, count);
}

int32_t ZString::CompareNoCase(const ZString& a, int32_t aStart, const ZString& b, int32_t bStart,
                               int32_t count) {
    return CompareTexts<true>(a, aStart, b, bStart, count);
}

// The result shares the text until the first letter that changes, when GetBuffer separates it. A
// text without lower-case ASCII letters is therefore not duplicated unless it was borrowed.
ZString ZString::ToUpper(const ZString& text) {
    ZString result(text);
    for (int32_t i = 0; i < result.length_; ++i) {
        const char16_t c = result.GetChar(i);
        if (c >= 'a' && c <= 'z') result.GetBuffer()[i] = AsciiUpper(c);
    }
    return result;
}

ZString ZString::ToLower(const ZString& text) {
    ZString result(text);
    for (int32_t i = 0; i < result.length_; ++i) {
        const char16_t c = result.GetChar(i);
        if (c >= 'A' && c <= 'Z') result.GetBuffer()[i] = AsciiLower(c);
    }
    return result;
}

// The first character goes into the lowest byte: "RIFF" gives 0x46464952. Shorter texts leave the
// upper bytes zero.
uint32_t ZString::ToFourCC() const {
    uint32_t code = 0;
    for (int32_t i = 0; i < 4 && i < length_; ++i)
        code |= uint32_t(GetChar(i) & 0xFF) << (8 * i);
    return code;
}

ZString operator+(const ZString& a, const ZString& b) {
    ZString result;
    // Room for both texts and the terminator is made once, so the two appends need not grow the
    // block.
    result.Reserve(a.GetLength() + b.GetLength() + 1);
    result.Append(a);
    result.Append(b);
    return result;
}

ZString operator+(const char* a, const ZString& b) {
    return ZString(a) + b;
}

// The separator appears only between two non-empty texts; otherwise the non-empty one is returned
// alone, or an empty text when both are empty.
ZString ZString::JoinDash(const ZString& a, const ZString& b) {
    if (!a.IsEmpty() && !b.IsEmpty()) return a + ZString(" - ") + b;
    return b.IsEmpty() ? a : b;
}

// The dot is placed even beside an empty text, unlike the dash in JoinDash.
ZString ZString::JoinWithDot(const ZString& a, const ZString& b) {
    return a + ZString(".") + b;
}
