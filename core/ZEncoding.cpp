#include "core/ZEncoding.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/ZCodePages.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZStream.h"
#include "core/ZStringMap.h"
#include "core/ZTextReader.h"
#include "core/ZTextWriter.h"
#include "core/ZTranslate.h"

// ---------------------------------------------------------------------------
// Code-page tables and their reverse lookup

struct ZEncoding::CodePageTable {
    struct Entry {
        uint16_t value;
        uint8_t byte;
    };
    const ZCodePage* page;
    // The reverse lookup: 32 buckets (value & 31) of entries sorted by value, stored one
    // after the other in entries; bucket b is entries[start[b]] .. entries[start[b + 1] - 1].
    std::once_flag built;
    int32_t reverseCount;
    uint8_t start[33];
    Entry entries[128];
};

namespace {

#define ZCP_TABLE(i)                                                                                         \
    ZEncoding::CodePageTable {                                                                               \
        &ZBuiltinCodePages[i], {}, 0, {}, {}                                                                 \
    }
ZEncoding::CodePageTable gCodePageTables[ZBuiltinCodePageCount] = {
    ZCP_TABLE(0),  ZCP_TABLE(1),  ZCP_TABLE(2),  ZCP_TABLE(3),  ZCP_TABLE(4),  ZCP_TABLE(5),  ZCP_TABLE(6),
    ZCP_TABLE(7),  ZCP_TABLE(8),  ZCP_TABLE(9),  ZCP_TABLE(10), ZCP_TABLE(11), ZCP_TABLE(12), ZCP_TABLE(13),
    ZCP_TABLE(14), ZCP_TABLE(15), ZCP_TABLE(16), ZCP_TABLE(17), ZCP_TABLE(18), ZCP_TABLE(19), ZCP_TABLE(20),
    ZCP_TABLE(21), ZCP_TABLE(22), ZCP_TABLE(23), ZCP_TABLE(24), ZCP_TABLE(25), ZCP_TABLE(26), ZCP_TABLE(27),
};
#undef ZCP_TABLE

#define ZCP_CODEC(i) ZEncoding::TableCodec(&gCodePageTables[i])
const ZEncoding::TableCodec gTableCodecs[ZBuiltinCodePageCount] = {
    ZCP_CODEC(0),  ZCP_CODEC(1),  ZCP_CODEC(2),  ZCP_CODEC(3),  ZCP_CODEC(4),  ZCP_CODEC(5),  ZCP_CODEC(6),
    ZCP_CODEC(7),  ZCP_CODEC(8),  ZCP_CODEC(9),  ZCP_CODEC(10), ZCP_CODEC(11), ZCP_CODEC(12), ZCP_CODEC(13),
    ZCP_CODEC(14), ZCP_CODEC(15), ZCP_CODEC(16), ZCP_CODEC(17), ZCP_CODEC(18), ZCP_CODEC(19), ZCP_CODEC(20),
    ZCP_CODEC(21), ZCP_CODEC(22), ZCP_CODEC(23), ZCP_CODEC(24), ZCP_CODEC(25), ZCP_CODEC(26), ZCP_CODEC(27),
};
#undef ZCP_CODEC

// A code unit of a literal byte: sign extension.
inline char16_t Widen(uint8_t byte) {
    return char16_t(int16_t(int8_t(byte)));
}

// Collects decoded units of one line in 64-unit chunks before they reach the string.
class LineGatherer {
public:
    explicit LineGatherer(ZString& line) : line_(line) {
        // The line starts empty; a block the caller alone holds is kept for the new text.
        if (!line_.IsLiteral() && line_.GetRefCount() == 1)
            line_.SetLength(0);
        else
            line_.Clear();
    }
    void Put(char16_t unit) {
        if (n_ == kChunk) {
            line_.AppendWide(chunk_, n_);
            n_ = 0;
        }
        chunk_[n_++] = unit;
        any_ = true;
    }
    // Bytes below 0x80, each one unit.
    void PutRun(const uint8_t* bytes, int32_t count) {
        if (count > 0) any_ = true;
        while (count > 0) {
            if (n_ == kChunk) {
                line_.AppendWide(chunk_, n_);
                n_ = 0;
            }
            int32_t m = count < kChunk - n_ ? count : kChunk - n_;
            for (int32_t i = 0; i < m; ++i)
                chunk_[n_ + i] = bytes[i];
            n_ += m;
            bytes += m;
            count -= m;
        }
    }
    // Appends what is gathered; true when the line holds any character.
    bool Finish() {
        if (n_ > 0) line_.AppendWide(chunk_, n_);
        n_ = 0;
        return any_;
    }

private:
    static constexpr int32_t kChunk = 64;
    ZString& line_;
    char16_t chunk_[kChunk];
    int32_t n_ = 0;
    bool any_ = false;
};

// The frame that every single-byte codec's ReadLine shares: decode(byte, put) turns one byte
// into zero or more units, returning false for the byte that ends the line.
template <class Decoder>
bool ReadByteLine(ZTextReader& window, ZString& line, Decoder& decode) {
    LineGatherer gather(line);
    const uint8_t* data = window.GetWindowData();
    int32_t pos = window.GetWindowPosition();
    int32_t count = window.GetWindowCount();
    for (;;) {
        if (pos >= count) {
            window.SetWindowPosition(pos);
            // The end of the data ends the last line; it is no error for the reader's user.
            if (!window.TryRefill()) return gather.Finish();
            data = window.GetWindowData();
            pos = window.GetWindowPosition();
            count = window.GetWindowCount();
        }
        uint8_t b = data[pos++];
        if (!decode(b, gather)) break;
    }
    window.SetWindowPosition(pos);
    gather.Finish();
    return true;
}

// UTF-8 decoding state: pending continuation count and accumulated value.
struct UTF8Decoder {
    int32_t k = 0;
    uint32_t v = 0;

    // Emits the units of one byte; true for a NUL character, which ends the text or line.
    template <class Put>
    inline bool Step(uint8_t b, Put&& put) {
        if (k == 0) {
            if (b < 0x80) {
                if (b == 0) return true;
                put(char16_t(b));
            } else if ((b & 0xE0) == 0xC0) {
                k = 1;
                v = b & 0x1F;
            } else if ((b & 0xF0) == 0xE0) {
                k = 2;
                v = b & 0x0F;
            } else if ((b & 0xF8) == 0xF0) {
                k = 3;
                v = b & 0x07;
            }
            // Stray continuation bytes and F8-FF are ignored.
            return false;
        }
        if ((b & 0xC0) == 0x80) {
            v = (v << 6) | (b & 0x3F);
            if (--k == 0) {
                if (v > 0xFFFF) {
                    put(char16_t(0xD800 + ((v - 0x10000) >> 10)));
                    put(char16_t(0xDC00 + ((v - 0x10000) & 0x3FF)));
                } else if (v != 0xFEFF) {
                    put(char16_t(v));
                }
            }
            return false;
        }
        // A broken sequence: one U+0001, and the byte goes with it.
        put(char16_t(1));
        k = 0;
        return false;
    }
};

// UTF-8 encoding of a run of units, with the pending high surrogate carried across units.
// put(byte) receives the bytes.
template <class Unit, class Put>
inline void EncodeUTF8(Unit unitAt, int32_t length, bool appendLineFeed, Put&& put) {
    uint32_t high = 0; // pending high surrogate, 0 for none
    int32_t total = length + (appendLineFeed ? 1 : 0);
    for (int32_t i = 0; i < total; ++i) {
        uint32_t u = i < length ? uint32_t(unitAt(i)) : 10u;
        uint32_t cp;
        if (high) {
            uint32_t h = high;
            high = 0;
            if (u < 0xDC00 || u > 0xDFFF) continue; // both dropped
            cp = ((h - 0xD800) << 10) + (u - 0xDC00) + 0x10000;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            continue;
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            high = u;
            continue;
        } else {
            cp = u;
        }
        if (cp < 0x80) {
            put(uint8_t(cp));
        } else if (cp < 0x800) {
            put(uint8_t(0xC0 | (cp >> 6)));
            put(uint8_t(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            put(uint8_t(0xE0 | (cp >> 12)));
            put(uint8_t(0x80 | ((cp >> 6) & 0x3F)));
            put(uint8_t(0x80 | (cp & 0x3F)));
        } else if (cp >= 0x10FE01 && cp <= 0x10FEFF) {
            // Kept as stored files expect: these code points travel as one raw byte.
            put(uint8_t(cp - 0x10FE00));
        } else {
            put(uint8_t(0xF0 | (cp >> 18)));
            put(uint8_t(0x80 | ((cp >> 12) & 0x3F)));
            put(uint8_t(0x80 | ((cp >> 6) & 0x3F)));
            put(uint8_t(0x80 | (cp & 0x3F)));
        }
    }
}

// Runs f with an accessor for the text's units (literal bytes widened).
template <class F>
inline void WithUnits(const ZString& text, F&& f) {
    if (const char* bytes = text.GetLiteral()) {
        f([bytes](int32_t i) { return Widen(uint8_t(bytes[i])); });
    } else {
        const char16_t* units = text.GetUnits();
        f([units](int32_t i) { return units[i]; });
    }
}

// A block of at most capacity bytes filled by fill(out) -> bytes written, then cut.
template <class Fill>
ZBuffer MakeBlock(int64_t capacity, bool terminate, int32_t terminatorBytes, Fill&& fill) {
    int64_t size = capacity + (terminate ? terminatorBytes : 0);
    if (size > 0x7FFFFFFF) ZThrow(ZTranslate("Out of memory."));
    ZBuffer block = ZBuffer::WithSize(int32_t(std::max<int64_t>(size, 1)));
    uint8_t* out = block.GetData();
    int32_t written = fill(out);
    if (terminate)
        for (int32_t i = 0; i < terminatorBytes; ++i)
            out[written++] = 0;
    if (written != block.GetSize()) block.Resize(written);
    return block;
}

} // namespace

const ZEncoding::ASCIICodec ZEncoding::ASCIICodec::Instance;
const ZEncoding::UTF8Codec ZEncoding::UTF8Codec::Instance;
const ZEncoding::UTF16Codec ZEncoding::UTF16Codec::Instance;

// ---------------------------------------------------------------------------
// Shared

void ZEncoding::Codec::WriteLine(ZWriteBuffer& buffer, const ZString& text) const {
    // The same bytes as writing a copy of the text with a line feed appended.
    Write(buffer, text);
    Write(buffer, ZString("\n"));
}

// ---------------------------------------------------------------------------
// ASCII

ZString ZEncoding::ASCIICodec::GetName() const {
    return ZString("ascii");
}

ZString ZEncoding::ASCIICodec::Decode(const ZBuffer& bytes) const {
    ZString text;
    text.AssignBytes(bytes);
    return text;
}

ZBuffer ZEncoding::ASCIICodec::Encode(const ZString& text, bool terminate) const {
    int32_t n = text.GetLength();
    return MakeBlock(n, terminate, 1, [&](uint8_t* out) {
        if (const char* bytes = text.GetLiteral()) {
            if (n > 0) std::memcpy(out, bytes, size_t(n));
        } else {
            const char16_t* units = text.GetUnits();
            for (int32_t i = 0; i < n; ++i)
                out[i] = uint8_t(ZString::FoldChar(units[i]));
        }
        return n;
    });
}

void ZEncoding::ASCIICodec::ReadHeader(ZStream&) const {}
void ZEncoding::ASCIICodec::WriteHeader(ZStream&) const {}

bool ZEncoding::ASCIICodec::ReadLine(ZTextReader& window, ZString& line) const {
    auto decode = [](uint8_t b, LineGatherer& out) {
        if (b == 10 || b == 0) return false;
        if (b != 13) out.Put(Widen(b));
        return true;
    };
    return ReadByteLine(window, line, decode);
}

void ZEncoding::ASCIICodec::Write(ZWriteBuffer& buffer, const ZString& text) const {
    int32_t n = text.GetLength();
    WithUnits(text, [&](auto unitAt) {
        for (int32_t i = 0; i < n; ++i)
            buffer.PutByte(uint8_t(unitAt(i)));
    });
}

// ---------------------------------------------------------------------------
// UTF-8

ZString ZEncoding::UTF8Codec::GetName() const {
    return ZString("utf8");
}

ZString ZEncoding::UTF8Codec::Decode(const ZBuffer& bytes) const {
    int32_t n = bytes.GetSize();
    const uint8_t* data = bytes.GetData();
    ZString text;
    if (n <= 0 || !data) return text;
    // Every byte gives at most one unit (four bytes give two).
    text.Reserve(n + 1);
    char16_t* out = text.GetBuffer();
    int32_t written = 0;
    UTF8Decoder decoder;
    auto put = [&](char16_t u) { out[written++] = u; };
    for (int32_t i = 0; i < n; ++i)
        if (decoder.Step(data[i], put)) break;
    text.SetLength(written);
    if (written == 0) text.Clear();
    return text;
}

ZBuffer ZEncoding::UTF8Codec::Encode(const ZString& text, bool terminate) const {
    int32_t n = text.GetLength();
    return MakeBlock(int64_t(n) * 3, terminate, 1, [&](uint8_t* out) {
        int32_t written = 0;
        WithUnits(text,
                  [&](auto unitAt) { EncodeUTF8(unitAt, n, false, [&](uint8_t b) { out[written++] = b; }); });
        return written;
    });
}

void ZEncoding::UTF8Codec::ReadHeader(ZStream&) const {}
void ZEncoding::UTF8Codec::WriteHeader(ZStream&) const {}

bool ZEncoding::UTF8Codec::ReadLine(ZTextReader& window, ZString& line) const {
    // The units go straight into the line's own block: before each window of bytes the line
    // gets room for one unit per byte (four bytes give two units, and a sequence split over
    // two windows can give its two units in the second), so the loops below never check.
    char16_t* out = nullptr;
    int32_t length = 0;
    int32_t room = 0;
    if (!line.IsLiteral() && line.GetRefCount() == 1) {
        // The caller alone holds the block: its room serves without asking again.
        line.SetLength(0);
        out = const_cast<char16_t*>(line.GetUnits());
        room = (line.GetCapacity() - int32_t(sizeof(ZString::BlockHeader))) / 2 - 1;
    } else {
        line.Clear();
    }
    auto makeRoom = [&](int32_t units) {
        if (length + units <= room) return;
        line.SetLength(length);
        int32_t wanted = length + units;
        if (wanted < 2 * room) wanted = 2 * room;
        line.Reserve(wanted + 1);
        out = line.GetBuffer();
        room = (line.GetCapacity() - int32_t(sizeof(ZString::BlockHeader))) / 2 - 1;
    };
    UTF8Decoder decoder;
    auto put = [&](char16_t u) { out[length++] = u; };
    const uint8_t* data = window.GetWindowData();
    int32_t pos = window.GetWindowPosition();
    int32_t count = window.GetWindowCount();
    makeRoom(count - pos + 2);
    for (;;) {
        if (pos >= count) {
            window.SetWindowPosition(pos);
            // The end of the data ends the last line; it is no error for the reader's user.
            if (!window.TryRefill()) {
                if (length > 0) line.SetLength(length);
                return length > 0;
            }
            data = window.GetWindowData();
            pos = window.GetWindowPosition();
            count = window.GetWindowCount();
            makeRoom(count - pos + 2);
        }
        if (decoder.k == 0) {
            // Plain characters in one run: everything below 128 but NUL, line feed and return.
#ifdef __SSE2__
            const __m128i zero = _mm_setzero_si128();
            const __m128i lineFeed = _mm_set1_epi8(10);
            const __m128i carriageReturn = _mm_set1_epi8(13);
            while (pos + 16 <= count) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
                // Bytes of 0x80 and more are negative as signed bytes.
                const __m128i ends = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmplt_epi8(bytes, zero)),
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn)));
                const int stop = _mm_movemask_epi8(ends);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + length), _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + length + 8),
                                 _mm_unpackhi_epi8(bytes, zero));
                if (stop != 0) {
                    const int run = __builtin_ctz(unsigned(stop));
                    length += run;
                    pos += run;
                    break;
                }
                length += 16;
                pos += 16;
            }
#endif
            while (pos < count && data[pos] != 0 && data[pos] != 10 && data[pos] != 13 && data[pos] < 0x80)
                out[length++] = data[pos++];
            if (pos >= count) continue;
        }
        uint8_t b = data[pos++];
        if (decoder.k == 0) {
            if (b == 10) break;
            if (b == 13) continue;
        }
        if (decoder.Step(b, put)) break;
    }
    window.SetWindowPosition(pos);
    line.SetLength(length);
    return true;
}

void ZEncoding::UTF8Codec::Write(ZWriteBuffer& buffer, const ZString& text) const {
    int32_t n = text.GetLength();
    WithUnits(text,
              [&](auto unitAt) { EncodeUTF8(unitAt, n, false, [&](uint8_t b) { buffer.PutByte(b); }); });
}

void ZEncoding::UTF8Codec::WriteLine(ZWriteBuffer& buffer, const ZString& text) const {
    // The line feed goes through the same surrogate state as the text, as if appended to it.
    int32_t n = text.GetLength();
    WithUnits(text, [&](auto unitAt) { EncodeUTF8(unitAt, n, true, [&](uint8_t b) { buffer.PutByte(b); }); });
}

// ---------------------------------------------------------------------------
// UTF-16

ZString ZEncoding::UTF16Codec::GetName() const {
    return ZString("utf16");
}

ZString ZEncoding::UTF16Codec::Decode(const ZBuffer& bytes) const {
    ZString text;
    text.AssignUTF16(bytes);
    return text;
}

ZBuffer ZEncoding::UTF16Codec::Encode(const ZString& text, bool terminate) const {
    int32_t n = text.GetLength();
    return MakeBlock(int64_t(n) * 2, terminate, 2, [&](uint8_t* out) {
        WithUnits(text, [&](auto unitAt) {
            for (int32_t i = 0; i < n; ++i) {
                char16_t u = unitAt(i);
                out[2 * i] = uint8_t(u);
                out[2 * i + 1] = uint8_t(u >> 8);
            }
        });
        return n * 2;
    });
}

void ZEncoding::UTF16Codec::ReadHeader(ZStream& stream) const {
    uint8_t mark[2];
    int32_t got = 0;
    while (got < 2) {
        int32_t n = stream.Read(mark + got, 2 - got);
        if (n <= 0) ZThrowStreamReadError();
        got += n;
    }
    // The message is stored this way; callers and files may look for it.
    if (mark[0] != 0xFF || mark[1] != 0xFE) ZThrow(ZString("Invalid UTF8 header."), ZException::General);
}

void ZEncoding::UTF16Codec::WriteHeader(ZStream& stream) const {
    static const uint8_t mark[2] = {0xFF, 0xFE};
    stream.Write(mark, 2);
}

bool ZEncoding::UTF16Codec::ReadLine(ZTextReader& window, ZString& line) const {
    LineGatherer gather(line);
    for (;;) {
        // Two bytes per unit; an odd byte at the very end is dropped with the end of the data.
        if (!window.TryRequire(2)) return gather.Finish();
        const uint8_t* data = window.GetWindowData();
        int32_t pos = window.GetWindowPosition();
        int32_t count = window.GetWindowCount();
        bool ended = false;
        while (pos + 2 <= count) {
            char16_t u = char16_t(data[pos] | (data[pos + 1] << 8));
            pos += 2;
            if (u == 10 || u == 0) {
                ended = true;
                break;
            }
            if (u != 13) gather.Put(u);
        }
        window.SetWindowPosition(pos);
        if (ended) break;
    }
    gather.Finish();
    return true;
}

void ZEncoding::UTF16Codec::Write(ZWriteBuffer& buffer, const ZString& text) const {
    int32_t n = text.GetLength();
    WithUnits(text, [&](auto unitAt) {
        for (int32_t i = 0; i < n; ++i) {
            char16_t u = unitAt(i);
            buffer.PutPair(uint8_t(u), uint8_t(u >> 8));
        }
    });
}

// ---------------------------------------------------------------------------
// Code pages

const ZCodePage& ZEncoding::TableCodec::GetCodePage() const {
    return *table_->page;
}

ZString ZEncoding::TableCodec::GetName() const {
    return ZString(table_->page->names[0]);
}

void ZEncoding::TableCodec::BuildReverseTable() const {
    // Once per code page, whichever thread encodes first; the others wait for it.
    std::call_once(table_->built, [t = table_] {
        std::vector<CodePageTable::Entry> buckets[32];
        for (int32_t j = 0; j < 128; ++j) {
            CodePageTable::Entry entry{t->page->upper[j], uint8_t(0x80 + j)};
            auto& bucket = buckets[entry.value & 31];
            auto at = std::find_if(bucket.begin(), bucket.end(),
                                   [&](const CodePageTable::Entry& e) { return e.value >= entry.value; });
            bucket.insert(at, entry);
        }
        int32_t n = 0;
        for (int32_t b = 0; b < 32; ++b) {
            t->start[b] = uint8_t(n);
            for (const auto& e : buckets[b])
                t->entries[n++] = e;
        }
        t->start[32] = uint8_t(n);
        t->reverseCount = n;
    });
}

namespace {
// Binary search in the unit's bucket of a built reverse table.
inline int32_t LookupByte(const ZEncoding::CodePageTable& t, char16_t unit) {
    int32_t lo = t.start[unit & 31];
    int32_t hi = t.start[(unit & 31) + 1] - 1;
    while (lo <= hi) {
        int32_t mid = (lo + hi) >> 1;
        uint16_t v = t.entries[mid].value;
        if (v == unit) return t.entries[mid].byte;
        if (v < unit)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}
} // namespace

int32_t ZEncoding::TableCodec::FindByte(char16_t unit) const {
    BuildReverseTable();
    return LookupByte(*table_, unit);
}

ZString ZEncoding::TableCodec::Decode(const ZBuffer& bytes) const {
    int32_t n = bytes.GetSize();
    const uint8_t* data = bytes.GetData();
    ZString text;
    if (n <= 0 || !data) return text;
    int32_t len = 0;
    while (len < n && data[len] != 0)
        ++len;
    if (len == 0) return text;
    text.Reserve(len + 1);
    char16_t* out = text.GetBuffer();
    const uint16_t* upper = table_->page->upper;
    for (int32_t i = 0; i < len; ++i) {
        uint8_t b = data[i];
        out[i] = b < 0x80 ? char16_t(b) : char16_t(upper[b - 0x80]);
    }
    text.SetLength(len);
    return text;
}

ZBuffer ZEncoding::TableCodec::Encode(const ZString& text, bool terminate) const {
    int32_t n = text.GetLength();
    BuildReverseTable();
    return MakeBlock(n, terminate, 1, [&](uint8_t* out) {
        int32_t written = 0;
        WithUnits(text, [&](auto unitAt) {
            for (int32_t i = 0; i < n; ++i) {
                char16_t u = unitAt(i);
                if (u < 0x80) {
                    out[written++] = uint8_t(u);
                } else {
                    int32_t b = LookupByte(*table_, u);
                    if (b >= 0) out[written++] = uint8_t(b);
                }
            }
        });
        return written;
    });
}

void ZEncoding::TableCodec::ReadHeader(ZStream&) const {}
void ZEncoding::TableCodec::WriteHeader(ZStream&) const {}

bool ZEncoding::TableCodec::ReadLine(ZTextReader& window, ZString& line) const {
    const uint16_t* upper = table_->page->upper;
    auto decode = [upper](uint8_t b, LineGatherer& out) {
        if (b == 10 || b == 0) return false;
        if (b != 13) out.Put(b < 0x80 ? char16_t(b) : char16_t(upper[b - 0x80]));
        return true;
    };
    return ReadByteLine(window, line, decode);
}

void ZEncoding::TableCodec::Write(ZWriteBuffer& buffer, const ZString& text) const {
    int32_t n = text.GetLength();
    BuildReverseTable();
    WithUnits(text, [&](auto unitAt) {
        for (int32_t i = 0; i < n; ++i) {
            char16_t u = unitAt(i);
            if (u < 0x80) {
                buffer.PutByte(uint8_t(u));
            } else {
                int32_t b = LookupByte(*table_, u);
                if (b >= 0) buffer.PutByte(uint8_t(b));
            }
        }
    });
}

// ---------------------------------------------------------------------------
// Lookup by name

namespace {

// Every name and alias of the table codecs: 32 buckets by the low five bits of
// HashNoCase, each a sorted string map searched by binary search.
struct CodecNameMap {
    ZStringMap buckets[32];

    CodecNameMap() {
        for (int32_t i = 0; i < ZBuiltinCodePageCount; ++i)
            for (const char* name : ZBuiltinCodePages[i].names) {
                if (!name) break;
                ZString key(name);
                buckets[key.HashNoCase() & 31].Add(key, reinterpret_cast<intptr_t>(&gTableCodecs[i]));
            }
    }

    const ZEncoding::Codec* Find(const ZString& name) const {
        const ZStringMap& bucket = buckets[name.HashNoCase() & 31];
        int32_t index = bucket.Find(name);
        return index < 0 ? nullptr : reinterpret_cast<const ZEncoding::Codec*>(bucket.GetValue(index));
    }
};

const CodecNameMap& GetCodecNameMap() {
    // Filled once, on the first lookup of a code-page name; concurrent first callers wait.
    static const CodecNameMap map;
    return map;
}

} // namespace

const ZEncoding::Codec* ZEncoding::GetCodec(const ZString& name) {
    if (name.IsEmpty()) return &ASCIICodec::Instance;
    if (ZString::CompareNoCase(name, ZString("utf8")) == 0 ||
        ZString::CompareNoCase(name, ZString("utf-8")) == 0)
        return &UTF8Codec::Instance;
    if (ZString::CompareNoCase(name, ZString("utf16")) == 0 ||
        ZString::CompareNoCase(name, ZString("utf-16")) == 0)
        return &UTF16Codec::Instance;
    if (const Codec* codec = GetCodecNameMap().Find(name)) return codec;
    ZThrow(ZFormat("No codec found for encoding {0}.").Arg(name).ToString(), ZException::General);
}

int32_t ZEncoding::GetTableCodecCount() {
    return ZBuiltinCodePageCount;
}

const ZEncoding::TableCodec* ZEncoding::GetTableCodec(int32_t index) {
    if (index < 0 || index >= ZBuiltinCodePageCount) return nullptr;
    return &gTableCodecs[index];
}
