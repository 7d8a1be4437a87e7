#include "io/ZXmlTreeReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/ZArena.h"
#include "core/ZEncoding.h"
#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZTextReader.h"
#include "core/ZTranslate.h"
#include "io/ZXmlEntities.h"
#include "io/ZXmlItem.h"
#include "io/ZXmlParser.h"

namespace ZLibraryInternals {

namespace {

// The markup classes of ZSetMarkupClasses: codes 0 to 32 separate, < > " / ! = are special,
// everything else (units of 128 and above included) belongs to tokens. On the bytes of a line,
// every byte of 128 and above is part of a character of 128 and above.
enum : uint8_t { TokenChar = 0, Separator = 1, Special = 2 };

struct MarkupClasses {
    uint8_t of[256];
    constexpr MarkupClasses() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = c <= 32 ? Separator : TokenChar;
        for (char c : {'<', '>', '"', '/', '!', '='})
            of[int(c)] = Special;
    }
};
constexpr MarkupClasses Classes;

inline uint8_t ClassOf(uint8_t c) {
    return Classes.of[c];
}

inline char16_t AsciiLower(char16_t c) {
    return char16_t(c + (char16_t(c - 'A') < 26 ? 32 : 0));
}

// One unit of a text against one unit of an ASCII name as ZString::CompareNoCase sees them.
inline bool SameUnitNoCase(char16_t unit, char16_t name) {
    if (unit == name) return true;
    if (unit >= 192) unit = ZString::FoldChar(unit);
    return AsciiLower(unit) == AsciiLower(name);
}

ZString FromUnits(const char16_t* units, int32_t length) {
    ZString text;
    if (length <= 0) return text;
    text.Reserve(length + 1);
    text.AppendWide(units, length);
    return text;
}

// ZString::CompareNoCase of two names, with the ASCII units that names mostly have compared
// here and the rest left to it.
int32_t CompareNamesNoCase(const ZString& a, const ZString& b) {
    const char16_t* ua = a.GetUnits();
    const char16_t* ub = b.GetUnits();
    if (!ua || !ub) return ZString::CompareNoCase(a, b);
    for (int32_t i = 0;; ++i) {
        const char16_t ca = ua[i];
        const char16_t cb = ub[i];
        if (ca == cb) {
            if (ca == 0) return 0;
            continue;
        }
        if (ca >= 192 || cb >= 192) return ZString::CompareNoCase(a, i, b, i, ZString::WholeText);
        const char16_t la = AsciiLower(ca);
        const char16_t lb = AsciiLower(cb);
        if (la != lb) return int32_t(la) - int32_t(lb);
    }
}

int32_t FindUnit(const char16_t* units, int32_t from, int32_t length, char16_t unit) {
    for (int32_t i = from; i < length; ++i)
        if (units[i] == unit) return i;
    return -1;
}

[[gnu::always_inline]] inline int32_t FindByte(const uint8_t* bytes, int32_t from, int32_t length,
                                               uint8_t byte) {
    // Values are mostly short: their first bytes without a call.
    const int32_t near = length - from < 16 ? length : from + 16;
    for (; from < near; ++from)
        if (bytes[from] == byte) return from;
    if (from >= length) return -1;
    const void* at = std::memchr(bytes + from, byte, size_t(length - from));
    return at ? int32_t(static_cast<const uint8_t*>(at) - bytes) : -1;
}

// ---- UTF-8 -------------------------------------------------------------------------------

// The first byte from i on that no line can hold as it stands (NUL, carriage return, a byte of
// 128 and above) or, when asked, a line feed; count when there is none.
template <bool LineFeedToo>
inline int32_t ScanStops(const uint8_t* data, int32_t i, int32_t count) {
#ifdef __SSE2__
    const __m128i carriageReturn = _mm_set1_epi8(13);
    const __m128i lineFeed = _mm_set1_epi8(10);
    while (i + 16 <= count) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // NUL and the bytes of 0x80 and more (negative as signed bytes) are below 1.
        __m128i stops =
            _mm_or_si128(_mm_cmpgt_epi8(_mm_set1_epi8(1), bytes), _mm_cmpeq_epi8(bytes, carriageReturn));
        if (LineFeedToo) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(bytes, lineFeed));
        const int mask = _mm_movemask_epi8(stops);
        if (mask != 0) return i + __builtin_ctz(unsigned(mask));
        i += 16;
    }
#endif
    while (i < count) {
        const uint8_t b = data[i];
        if (b == 0 || b == 13 || b >= 0x80 || (LineFeedToo && b == 10)) return i;
        ++i;
    }
    return count;
}

// The length of the well-formed character at s (at most available bytes), or 0 for anything
// the codec would not give back as it stands: overlong forms, code points past U+10FFFF, the
// byte-order mark (which the codec drops), cut or broken sequences. An encoded surrogate
// stands for its own unit, as Decode reads it.
inline int32_t WellFormedLength(const uint8_t* s, int32_t available) {
    const uint8_t b = s[0];
    if (b >= 0xC2 && b <= 0xDF) return available >= 2 && (s[1] & 0xC0) == 0x80 ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (available < 3) return 0;
        const uint8_t c = s[1];
        if ((c & 0xC0) != 0x80 || (s[2] & 0xC0) != 0x80) return 0;
        if (b == 0xE0 && c < 0xA0) return 0;
        if (b == 0xEF && c == 0xBB && s[2] == 0xBF) return 0;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (available < 4) return 0;
        const uint8_t c = s[1];
        if ((c & 0xC0) != 0x80 || (s[2] & 0xC0) != 0x80 || (s[3] & 0xC0) != 0x80) return 0;
        if (b == 0xF0 && c < 0x90) return 0;
        if (b == 0xF4 && c >= 0x90) return 0;
        return 4;
    }
    return 0;
}

// One unit as bytes: below 128 as itself, the rest in two or three bytes (surrogates one by
// one), which Decode turns back into the same unit.
inline void PutUnit(std::vector<uint8_t>& out, char16_t u) {
    if (u < 0x80) {
        out.push_back(uint8_t(u));
    } else if (u < 0x800) {
        const uint8_t bytes[2] = {uint8_t(0xC0 | (u >> 6)), uint8_t(0x80 | (u & 0x3F))};
        out.insert(out.end(), bytes, bytes + 2);
    } else {
        const uint8_t bytes[3] = {uint8_t(0xE0 | (u >> 12)), uint8_t(0x80 | ((u >> 6) & 0x3F)),
                                  uint8_t(0x80 | (u & 0x3F))};
        out.insert(out.end(), bytes, bytes + 3);
    }
}

// The units of a line's bytes (well-formed characters and what PutUnit writes, cut only
// between characters); out has room for one unit per byte. The number of units.
[[gnu::always_inline]] inline int32_t Decode(const uint8_t* s, int32_t n, char16_t* out) {
    int32_t i = 0;
    int32_t w = 0;
    while (i < n) {
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= n) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + w), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + w + 8), _mm_unpackhi_epi8(bytes, zero));
            const int high = _mm_movemask_epi8(bytes);
            if (high != 0) {
                const int run = __builtin_ctz(unsigned(high));
                i += run;
                w += run;
                break;
            }
            i += 16;
            w += 16;
        }
#endif
        while (i < n && s[i] < 0x80)
            out[w++] = s[i++];
        if (i >= n) break;
        const uint32_t b = s[i];
        // A sequence cut short (which the reader never makes) ends the units.
        if (b < 0xE0) {
            if (i + 2 > n) break;
            out[w++] = char16_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
        } else if (b < 0xF0) {
            if (i + 3 > n) break;
            out[w++] = char16_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
            i += 3;
        } else {
            if (i + 4 > n) break;
            const uint32_t v =
                ((b & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            out[w++] = char16_t(0xD800 + ((v - 0x10000) >> 10));
            out[w++] = char16_t(0xDC00 + ((v - 0x10000) & 0x3FF));
            i += 4;
        }
    }
    return w;
}

} // namespace

int32_t ZXmlDecodeEntityUnits(char16_t* units, int32_t length) {
    int32_t p = 0;
    for (;;) {
        int32_t i = FindUnit(units, p, length, u'&');
        if (i < 0) return length;
        for (const ZXmlEntity& entity : ZXmlEntities) {
            const char* name = entity.name;
            const int32_t nameLength = int32_t(std::strlen(name));
            bool same = true;
            for (int32_t k = 0; k < nameLength && same; ++k) {
                // Past the end the text reads as its terminating NUL, which matches no name.
                const int32_t at = i + 1 + k;
                same = at < length && SameUnitNoCase(units[at], char16_t(uint8_t(name[k])));
            }
            if (!same) continue;
            // The ampersand, the name and the one unit behind it (if any) become the character.
            int32_t removed = nameLength + 2;
            if (removed > length - i) removed = length - i;
            units[i] = entity.character;
            std::memmove(units + i + 1, units + i + removed, size_t(length - i - removed) * sizeof(char16_t));
            length -= removed - 1;
            break;
        }
        p = i + 1;
    }
}

ZXmlTreeReader::ZXmlTreeReader(ZTextReader& reader, ZXmlItem* root, ZArena& arena)
    : reader_(reader), arena_(arena), builder_(root, &arena) {
    buffer_.reserve(256);
    line_.reserve(256);
}

// ---- lines and tokens ------------------------------------------------------------------

bool ZXmlTreeReader::Fill(bool& crossed) {
    while (position_ >= length_) {
        if (end_ || !NextLine()) {
            bytes_ = nullptr;
            length_ = 0;
            position_ = 0;
            end_ = true;
            return false;
        }
        if (started_) crossed = true;
        started_ = true;
        position_ = 0;
    }
    return true;
}

bool ZXmlTreeReader::NextLine() {
    const ZEncoding::Codec* codec = reader_.GetCodec();
    if (codec == &ZEncoding::UTF8Codec::Instance) return NextUtf8Line();
    // Another codec decodes the line (and may move the window); its units go back to bytes.
    plainEnd_ = 0;
    if (!reader_.ReadLine(wideLine_)) return false;
    line_.clear();
    const int32_t n = wideLine_.GetLength();
    for (int32_t i = 0; i < n; ++i)
        PutUnit(line_, wideLine_.GetChar(i));
    return UseGatheredLine();
}

bool ZXmlTreeReader::UseGatheredLine() {
    // A line feed behind the line, as a line in the window has, ends every token there.
    length_ = int32_t(line_.size());
    line_.push_back(10);
    bytes_ = line_.data();
    return true;
}

bool ZXmlTreeReader::NextUtf8Line() {
    // As ZEncoding::UTF8Codec::ReadLine: CR skipped anywhere, LF or NUL ends the line, broken
    // sequences one U+0001 each (the breaking byte with it), byte-order marks dropped, the end
    // of the data ends a last line that holds a character. Runs of plain bytes and well-formed
    // characters are taken as they are; a line that is nothing else and lies in the window is
    // used where it lies.
    const uint8_t* data = reader_.GetWindowData();
    int32_t pos = reader_.GetWindowPosition();
    int32_t count = reader_.GetWindowCount();
    if (pos < count) {
        // Mostly the window holds plain bytes for many lines on: found once, then each line is
        // just the search for its line feed.
        if (plainEnd_ <= pos) plainEnd_ = ScanStops<false>(data, pos, count);
        if (plainEnd_ > pos) {
            const void* lineFeed = std::memchr(data + pos, 10, size_t(plainEnd_ - pos));
            if (lineFeed) {
                const int32_t i = int32_t(static_cast<const uint8_t*>(lineFeed) - data);
                bytes_ = data + pos;
                length_ = i - pos;
                reader_.SetWindowPosition(i + 1);
                return true;
            }
        }
    }
    bool gathered = false;
    int32_t pending = 0; // continuation bytes the character being decoded still needs
    uint32_t value = 0;
    line_.clear();
    for (;;) {
        if (pos >= count) {
            reader_.SetWindowPosition(pos);
            plainEnd_ = 0;
            if (!reader_.TryRefill()) return !line_.empty() && UseGatheredLine();
            data = reader_.GetWindowData();
            pos = reader_.GetWindowPosition();
            count = reader_.GetWindowCount();
        }
        if (pending == 0) {
            int32_t i = pos;
            for (;;) {
                i = ScanStops<true>(data, i, count);
                if (i >= count || data[i] < 0x80) break;
                const int32_t n = WellFormedLength(data + i, count - i);
                if (n == 0) break;
                i += n;
            }
            if (i < count && data[i] == 10 && !gathered) {
                bytes_ = data + pos;
                length_ = i - pos;
                reader_.SetWindowPosition(i + 1);
                return true;
            }
            line_.insert(line_.end(), data + pos, data + i);
            gathered = true;
            pos = i;
            if (pos >= count) continue;
        }
        const uint8_t b = data[pos++];
        if (pending == 0) {
            if (b == 10 || b == 0) break;
            if (b == 13) continue;
            if (b < 0x80) {
                line_.push_back(b);
            } else if ((b & 0xE0) == 0xC0) {
                pending = 1;
                value = b & 0x1F;
            } else if ((b & 0xF0) == 0xE0) {
                pending = 2;
                value = b & 0x0F;
            } else if ((b & 0xF8) == 0xF0) {
                pending = 3;
                value = b & 0x07;
            }
            // Stray continuation bytes and F8-FF are dropped.
            continue;
        }
        if ((b & 0xC0) == 0x80) {
            value = (value << 6) | (b & 0x3F);
            if (--pending == 0) {
                if (value > 0xFFFF) {
                    PutUnit(line_, char16_t(0xD800 + ((value - 0x10000) >> 10)));
                    PutUnit(line_, char16_t(0xDC00 + ((value - 0x10000) & 0x3FF)));
                } else if (value != 0xFEFF) {
                    PutUnit(line_, char16_t(value));
                }
            }
            continue;
        }
        line_.push_back(1);
        pending = 0;
    }
    reader_.SetWindowPosition(pos);
    return UseGatheredLine();
}

bool ZXmlTreeReader::SkipBlanks(bool& skipped) {
    for (;;) {
        if (!Fill(skipped)) return false;
        const uint8_t* bytes = bytes_;
        const int32_t n = length_;
        const int32_t start = position_;
        int32_t i = start;
        while (i < n && bytes[i] <= 32)
            ++i;
        if (i > start) skipped = true;
        position_ = i;
        if (i < n) return true;
    }
}

[[gnu::always_inline]] inline ZXmlTreeReader::View ZXmlTreeReader::NextToken() {
    for (;;) {
        if (!HasData()) return View{nullptr, 0};
        const uint8_t* bytes = bytes_;
        int32_t i = position_;
        const int32_t n = length_;
        while (i < n && ClassOf(bytes[i]) == Separator)
            ++i;
        position_ = i;
        if (i < n) break;
    }
    const uint8_t* bytes = bytes_;
    int32_t i = position_;
    // A special character comes back as itself and stays unread.
    if (ClassOf(bytes[i]) == Special) return View{bytes + i, 1};
    const int32_t start = i;
    // The line's end marker separates.
    while (ClassOf(bytes[i]) == TokenChar)
        ++i;
    View token{bytes + start, i - start};
    if (i < length_ && ClassOf(bytes[i]) == Separator) ++i;
    position_ = i;
    return token;
}

[[gnu::always_inline]] inline uint8_t ZXmlTreeReader::NextSpecial() {
    for (;;) {
        if (!HasData()) return 0;
        const uint8_t* bytes = bytes_;
        int32_t i = position_;
        const int32_t n = length_;
        while (i < n) {
            const uint8_t c = bytes[i];
            const uint8_t cls = ClassOf(c);
            if (cls == Special) {
                position_ = i + 1;
                return c;
            }
            if (cls == TokenChar) {
                position_ = i;
                return 0;
            }
            ++i;
        }
        position_ = i;
    }
}

uint8_t ZXmlTreeReader::NextNonBlank() {
    bool skipped = false;
    if (!SkipBlanks(skipped)) return 0;
    return bytes_[position_++];
}

void ZXmlTreeReader::WordsUntil(uint8_t delimiter, bool throwAtEnd, bool skipped) {
    buffer_.clear();
    for (;; skipped = false) {
        if (!SkipBlanks(skipped)) {
            if (throwAtEnd) ThrowNoDelimiter();
            return;
        }
        if (bytes_[position_] == delimiter) {
            ++position_;
            if (skipped) buffer_.push_back(' ');
            return;
        }
        // Words parted by single spaces are taken as one run: they would be joined so.
        const uint8_t* bytes = bytes_;
        const int32_t start = position_;
        int32_t i = start;
        for (;; ++i) {
            const uint8_t c = bytes[i];
            if (c > 32 && c != delimiter) continue;
            // A space is inside the line: the line feed behind it ends the run.
            if (c == ' ' && bytes[i + 1] > 32 && bytes[i + 1] != delimiter) continue;
            break;
        }
        position_ = i;
        if (skipped || !buffer_.empty()) buffer_.push_back(' ');
        buffer_.insert(buffer_.end(), bytes + start, bytes + i);
        if (position_ < length_ && bytes_[position_] == delimiter) {
            ++position_;
            return;
        }
    }
}

[[gnu::always_inline]] inline void ZXmlTreeReader::ReadWordsUntil(uint8_t delimiter) {
    // A line end passed on the way counts as a blank, as blanks inside a line do.
    bool crossed = false;
    if (!Fill(crossed)) {
        buffer_.clear();
        return;
    }
    // Mostly the indentation before the next tag: blanks on this line, then the delimiter.
    const uint8_t* bytes = bytes_;
    const int32_t n = length_;
    int32_t i = position_;
    while (i < n && bytes[i] <= 32)
        ++i;
    if (i < n && bytes[i] == delimiter) {
        buffer_.clear();
        if (crossed || i > position_) buffer_.push_back(' ');
        position_ = i + 1;
        return;
    }
    WordsUntil(delimiter, false, crossed);
}

[[gnu::always_inline]] inline ZXmlTreeReader::View ZXmlTreeReader::ReadQuoted(uint8_t delimiter) {
    bool crossed = false;
    if (!Fill(crossed)) return View{nullptr, 0};
    int32_t at = FindByte(bytes_, position_, length_, delimiter);
    if (at >= 0) {
        View value{bytes_ + position_, at - position_};
        position_ = at + 1;
        return value;
    }
    buffer_.assign(bytes_ + position_, bytes_ + length_);
    position_ = length_;
    for (;;) {
        if (!HasData()) ThrowNoDelimiter();
        at = FindByte(bytes_, position_, length_, delimiter);
        if (at >= 0) {
            buffer_.insert(buffer_.end(), bytes_ + position_, bytes_ + at);
            position_ = at + 1;
            return View{buffer_.data(), int32_t(buffer_.size())};
        }
        buffer_.insert(buffer_.end(), bytes_ + position_, bytes_ + length_);
        position_ = length_;
    }
}

void ZXmlTreeReader::ReadUntilText(const char* delimiter) {
    // The delimiters are "-->" and "]]>", which no other unit matches without case.
    const int32_t delimiterLength = 3;
    buffer_.clear();
    for (;;) {
        bool skipped = false;
        if (!SkipBlanks(skipped)) ThrowNoDelimiter();
        const int32_t start = position_;
        while (position_ < length_ && bytes_[position_] > 32)
            ++position_;
        const int32_t wordLength = position_ - start;
        int32_t h = -1;
        for (int32_t i = 0; i + delimiterLength <= wordLength && h < 0; ++i)
            if (std::memcmp(bytes_ + start + i, delimiter, size_t(delimiterLength)) == 0) h = i;
        if (h < 0) {
            if (!buffer_.empty()) buffer_.push_back(' ');
            buffer_.insert(buffer_.end(), bytes_ + start, bytes_ + position_);
            continue;
        }
        position_ = start + h + delimiterLength;
        if (h >= 1) {
            if (!buffer_.empty()) buffer_.push_back(' ');
            buffer_.insert(buffer_.end(), bytes_ + start, bytes_ + start + h);
        }
        return;
    }
}

void ZXmlTreeReader::ThrowNoDelimiter() {
    end_ = true;
    ZString message = ZTranslate("Invalid file contents. ");
    message.Append(ZTranslate("No ending delimiter found."));
    ZThrow(message, ZException::InvalidData);
}

// ---- values and names ------------------------------------------------------------------

[[gnu::always_inline]] inline int32_t ZXmlTreeReader::UnitsInArena(View bytes, char16_t*& units) {
    // No more units than bytes.
    units = static_cast<char16_t*>(
        arena_.Allocate(sizeof(char16_t) * (size_t(bytes.length) + 1), alignof(char16_t)));
    return Decode(bytes.bytes, bytes.length, units);
}

void ZXmlTreeReader::Widen(View bytes) {
    wide_.resize(size_t(bytes.length) + 1);
    wide_.resize(size_t(Decode(bytes.bytes, bytes.length, wide_.data())));
}

[[gnu::always_inline]] inline ZString ZXmlTreeReader::MakeValue(View value) {
    if (value.length <= 0) return ZString();
    char16_t* units = nullptr;
    int32_t length = UnitsInArena(value, units);
    if (FindByte(value.bytes, 0, value.length, '&') >= 0) length = ZXmlDecodeEntityUnits(units, length);
    units[length] = 0;
    return ZString::Borrow(units, length);
}

[[gnu::always_inline]] inline ZString ZXmlTreeReader::MakeName(View name) {
    const int32_t n = name.length;
    if (n <= 0) return ZString();
    // The first 16 bytes as two words, the rest zero: read whole where the line (and the line
    // feed behind it) holds them.
    uint64_t head[2] = {0, 0};
    const int32_t headLength = n < 16 ? n : 16;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (name.bytes >= bytes_ && name.bytes + 16 <= bytes_ + length_ + 1) {
        std::memcpy(head, name.bytes, 16);
        if (headLength < 8) {
            head[0] &= (uint64_t(1) << (8 * headLength)) - 1;
            head[1] = 0;
        } else if (headLength < 16) {
            head[1] &= (uint64_t(1) << (8 * (headLength - 8))) - 1;
        }
    } else
#endif
        std::memcpy(head, name.bytes, size_t(headLength));
    const uint64_t mixed = (head[0] ^ (head[1] * 0x9E3779B97F4A7C15u) ^ uint64_t(n)) * 0xC2B2AE3D27D4EB4Fu;
    Name& slot = names_[(mixed >> 58) & uint32_t(NameSlots - 1)];
    if (slot.length != n || slot.head[0] != head[0] || slot.head[1] != head[1] ||
        (n > 16 && std::memcmp(slot.bytes + 16, name.bytes + 16, size_t(n - 16)) != 0)) {
        uint8_t* bytes = static_cast<uint8_t*>(arena_.Allocate(size_t(n), 1));
        std::memcpy(bytes, name.bytes, size_t(n));
        char16_t* units = nullptr;
        const int32_t unitCount = UnitsInArena(name, units);
        units[unitCount] = 0;
        slot = Name{{head[0], head[1]}, bytes, n, units, unitCount};
    }
    return ZString::Borrow(slot.units, slot.unitCount);
}

// ---- the tree --------------------------------------------------------------------------

ZXmlTreeReader::~ZXmlTreeReader() {
    ClearAttributes();
}

[[gnu::always_inline]] inline void ZXmlTreeReader::AddAttribute(ZString&& name, ZString&& value) {
    // Appended: the list stays sorted while each name compares greater than the last, and is
    // sorted once the element's attributes are read otherwise (OrderAttributes), so an element
    // of many attributes costs n log n rather than n squared.
    const size_t count = attributes_.size();
    if (count > 0 && CompareNamesNoCase(attributes_[count - 1]->name, name) >= 0) unordered_ = true;
    builder_.CountNodes(1);
    ZAttribute* attribute = arena_.Make<ZAttribute>();
    attribute->inArena = true;
    attribute->name.TakeView(std::move(name));
    attribute->value.TakeView(std::move(value));
    attributes_.push_back(attribute);
}

void ZXmlTreeReader::OrderAttributes() {
    if (!unordered_) return;
    unordered_ = false;
    // By name, a repeated name in front of the earlier ones: reversed, then sorted stably.
    std::reverse(attributes_.begin(), attributes_.end());
    std::stable_sort(attributes_.begin(), attributes_.end(), [](const ZAttribute* a, const ZAttribute* b) {
        return CompareNamesNoCase(a->name, b->name) < 0;
    });
}

void ZXmlTreeReader::ClearAttributes() {
    for (ZAttribute* attribute : attributes_)
        ZListElementDeleter<ZAttribute>::Delete(attribute);
    attributes_.clear();
    unordered_ = false;
}

void ZXmlTreeReader::OpenElement(ZString&& name) {
    // The element takes the attributes in a list of just their number, in the arena.
    OrderAttributes();
    const int32_t count = int32_t(attributes_.size());
    ZAttribute** storage = nullptr;
    int32_t capacity = 0;
    if (count > 0) {
        capacity = ZContainerCapacity(count);
        storage = static_cast<ZAttribute**>(
            arena_.Allocate(sizeof(ZAttribute*) * size_t(capacity), alignof(ZAttribute*)));
        std::memcpy(storage, attributes_.data(), sizeof(ZAttribute*) * size_t(count));
        attributes_.clear();
    }
    builder_.Open(std::move(name), storage, capacity, count);
}

bool ZXmlTreeReader::CloseElement(const ZString& name) {
    // "<b ?>" closes without having opened.
    const ZXmlItem* current = builder_.GetCurrent();
    bool same = false;
    if (current) {
        const ZString& open = current->Name();
        same =
            open.GetUnits() && open.GetLength() == name.GetLength() &&
            std::memcmp(open.GetUnits(), name.GetUnits(), sizeof(char16_t) * size_t(name.GetLength())) == 0;
        if (!same) same = ZString::CompareNoCase(open, name) == 0;
    }
    if (!same) ZThrowInvalidFileContents("Invalid closing element name.");
    return builder_.CloseCurrent();
}

bool ZXmlTreeReader::CloseElement(View name) {
    const ZXmlItem* current = builder_.GetCurrent();
    bool same = false;
    if (current) {
        const ZString& open = current->Name();
        const char16_t* units = open.GetUnits();
        // Names mostly repeat the opening one byte for unit.
        same = units && open.GetLength() == name.length;
        for (int32_t i = 0; same && i < name.length; ++i)
            same = name.bytes[i] < 0x80 && units[i] == name.bytes[i];
        if (!same) {
            Widen(name);
            same = ZString::CompareNoCase(open, FromUnits(wide_.data(), int32_t(wide_.size()))) == 0;
        }
    }
    if (!same) ZThrowInvalidFileContents("Invalid closing element name.");
    return builder_.CloseCurrent();
}

void ZXmlTreeReader::AddText(View bytes, bool decodeEntities) {
    if (bytes.length <= 0) return;
    char16_t* units = nullptr;
    int32_t length = UnitsInArena(bytes, units);
    if (decodeEntities && FindByte(bytes.bytes, 0, bytes.length, '&') >= 0)
        length = ZXmlDecodeEntityUnits(units, length);
    int32_t first = 0;
    while (first < length && units[first] <= 32)
        ++first;
    while (length > first && units[length - 1] <= 32)
        --length;
    if (first >= length) return;
    units[length] = 0;
    builder_.AddText(ZString::Borrow(units + first, length - first));
}

// ---- the grammar -----------------------------------------------------------------------

namespace {

bool IsQuestionMark(const uint8_t* bytes, int32_t length) {
    if (length == 1) return SameUnitNoCase(bytes[0], u'?');
    // One character of two or three bytes (a four-byte one is two units).
    if (length < 2 || length > 3) return false;
    char16_t units[4];
    return Decode(bytes, length, units) == 1 && SameUnitNoCase(units[0], u'?');
}

} // namespace

bool ZXmlTreeReader::Parse() {
    int32_t constructs = 0;
    std::vector<uint8_t> closing;
    for (;;) {
        ReadWordsUntil('<');
        // A lone blank (the indentation between two tags) trims to nothing.
        if (!buffer_.empty() && !(buffer_.size() == 1 && buffer_[0] == ' '))
            AddText(View{buffer_.data(), int32_t(buffer_.size())}, true);
        if (end_) return constructs > 0;

        const uint8_t c = NextSpecial();
        ++constructs;
        if (c == 0) {
            View nameView = NextToken();
            if (nameView.length == 0) ZThrowInvalidFileContents("No element name found.");
            const ZString name = MakeName(nameView);
            bool selfClosed = false;
            for (;;) {
                const uint8_t s = NextSpecial();
                if (s == '/') {
                    if (NextSpecial() != '>')
                        ZThrowInvalidFileContents("Invalid element finishing sequence.");
                    OpenElement(ZString::Borrow(name.GetUnits(), name.GetLength()));
                    selfClosed = true;
                    break;
                }
                if (s == '>') break;
                if (s != 0) ZThrowInvalidFileContents("Special character found where attribute expected.");
                View attributeView = NextToken();
                if (IsQuestionMark(attributeView.bytes, attributeView.length)) {
                    if (NextSpecial() != '>') ZThrowInvalidFileContents("Invalid special element sequence.");
                    selfClosed = true;
                    break;
                }
                ZString attributeName = MakeName(attributeView);
                if (NextSpecial() != '=')
                    ZThrowInvalidFileContents("Invalid character found where attribute expected.");
                ZString value = NextSpecial() == '"' ? MakeValue(ReadQuoted('"'))
                                                     : MakeValue(NextToken()); // a bare value
                AddAttribute(std::move(attributeName), std::move(value));
            }
            if (name.GetChar(0) == u'?') {
                // A declaration reaches no element: its encoding applies from the next line.
                OrderAttributes();
                for (const ZAttribute* attribute : attributes_) {
                    if (ZString::CompareNoCase(attribute->name, "encoding") != 0) continue;
                    reader_.SetCodec(ZEncoding::GetCodec(attribute->value));
                    break;
                }
            } else if (selfClosed) {
                if (CloseElement(name)) return true;
            } else {
                OpenElement(ZString::Borrow(name.GetUnits(), name.GetLength()));
            }
            ClearAttributes();
        } else if (c == '/') {
            View nameView = NextToken();
            closing.assign(nameView.bytes, nameView.bytes + nameView.length);
            if (NextSpecial() != '>') ZThrowInvalidFileContents("Invalid closing element syntax.");
            ClearAttributes();
            if (CloseElement(View{closing.data(), int32_t(closing.size())})) return true;
        } else if (c == '!') {
            const uint8_t d = NextNonBlank();
            if (d == '-') {
                ReadUntilText("-->");
            } else if (d == '[') {
                ReadWordsUntil('[');
                Widen(View{buffer_.data(), int32_t(buffer_.size())});
                const ZString kind = FromUnits(wide_.data(), int32_t(wide_.size()));
                ReadUntilText("]]>");
                if (ZString::CompareNoCase(kind, "CDATA") == 0)
                    AddText(View{buffer_.data(), int32_t(buffer_.size())}, false);
            } else {
                // Read past up to ">", as a collapsed run that must end.
                bool crossed = false;
                if (Fill(crossed)) WordsUntil('>', true, crossed);
            }
        }
        // Any other special right after "<" is read past.
    }
}

} // namespace ZLibraryInternals
