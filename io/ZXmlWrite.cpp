// Writing, loading and binary data of XML items.

#include <cstdio>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/ZEncoding.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTextReader.h"
#include "core/ZTextTokenizer.h"
#include "core/ZTextWriter.h"
#include "core/ZTranslate.h"
#include "io/ZMemoryStream.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlEntities.h"
#include "io/ZXmlItem.h"
#include "io/ZXmlParser.h"
#include "io/ZXmlTreeReader.h"
#include "io/ZZLibStream.h"

namespace {

constexpr int32_t WrapColumn = 60;
constexpr int32_t MaxIndent = 32;
constexpr int32_t CompressQuality = 100;

ZString Tabs(int32_t count) {
    ZString tabs;
    tabs.AppendFill(u'\t', count);
    return tabs;
}

void WriteStartTag(const ZXmlItem& item, ZTextWriter& writer, const ZXmlEscaper& escaper,
                   const ZString& indent) {
    if (item.Name().IsEmpty()) ZThrow(ZTranslate("XML entity cannot have empty name."), ZException::General);
    ZString tag(indent);
    tag += "<";
    tag += item.Name();
    for (const ZAttribute* attribute : item.GetAttributes()) {
        tag += " ";
        tag += attribute->name;
        tag += "=\"";
        tag += escaper.Escape(attribute->value);
        tag += "\"";
    }
    writer.Write(tag);
}

// Reads every byte the source still delivers into target (ZCopyStream stops at the first
// short read, which filter streams give long before their end).
void CopyAll(ZStream& source, ZStream& target) {
    uint8_t piece[4096];
    for (;;) {
        int32_t got = source.Read(piece, sizeof piece);
        if (got <= 0) return;
        target.Write(piece, got);
    }
}

// The bytes that hexadecimal text encodes, in a memory stream at position 0.
void HexToStream(const ZString& hex, ZMemoryStream& bytes) {
    bytes.WriteHexText(hex);
    bytes.Seek(0, ZStream::FromStart);
}

void ThrowBadValue() {
    ZThrow(ZTranslate("Value doesn't have correct format."), ZException::General);
}

// ---- the UTF-8 road --------------------------------------------------------------------
//
// Documents in UTF-8 are encoded straight from the items' texts into one large byte block,
// with the same bytes as the text writer road above gives: each piece that road hands to
// the codec in one call (a whole start tag, one line, one escaped text) is a "segment" here,
// and a high surrogate waiting for its low half never crosses into the next segment.

// The entity text of an escaped ASCII character, or null.
struct EscapeTable {
    const char* of[128] = {};
    EscapeTable() {
        static char texts[ZXmlEntityCount][8];
        for (int32_t i = 0; i < ZXmlEntityCount; ++i) {
            std::snprintf(texts[i], sizeof texts[i], "&%s;", ZXmlEntities[i].name);
            of[ZXmlEntities[i].character] = texts[i];
        }
    }
};

const EscapeTable& Escapes() {
    static const EscapeTable table;
    return table;
}

class Utf8Output {
public:
    explicit Utf8Output(ZStream& stream) : stream_(stream), block_(ZBuffer::WithSize(Capacity)) {
        data_ = block_.GetData();
    }
    Utf8Output(const Utf8Output&) = delete;
    Utf8Output& operator=(const Utf8Output&) = delete;
    // What was encoded reaches the stream even when writing stopped on an error, as the
    // text writer's buffer does; an error of the stream itself is dropped here.
    ~Utf8Output() {
        try {
            Flush();
        } catch (...) {
        }
    }

    void Flush() {
        if (used_ > 0) {
            const int32_t used = used_;
            used_ = 0;
            stream_.Write(data_, used);
        }
    }

    // A new segment: no high surrogate waits.
    void Begin() { high_ = 0; }

    void Ascii(const char* text, int32_t count) {
        if (count <= 0) return;
        if (high_) {
            // A waiting high surrogate and the unit after it are both dropped.
            high_ = 0;
            ++text;
            --count;
        }
        Room(count);
        std::memcpy(data_ + used_, text, size_t(count));
        used_ += count;
    }
    void Ascii(const char* text) { Ascii(text, int32_t(std::strlen(text))); }
    void Tabs(int32_t count) {
        static const char tabs[] =
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
        Ascii(tabs, count);
    }

    // Units [from, from + count) of the text, escaped or not.
    void Text(const ZString& text, int32_t from, int32_t count, bool escape) {
        if (count <= 0) return;
        if (const char* bytes = text.GetLiteral())
            Units(reinterpret_cast<const signed char*>(bytes) + from, count, escape);
        else
            Units(text.GetUnits() + from, count, escape);
    }
    void Text(const ZString& text, bool escape) { Text(text, 0, text.GetLength(), escape); }

    template <class Unit>
    void Units(const Unit* units, int32_t count, bool escape) {
        const EscapeTable& escapes = Escapes();
        while (count > 0) {
            // An escaped unit takes at most six bytes, any other at most three.
            const int32_t chunk = count < ChunkUnits ? count : ChunkUnits;
            Room(6 * chunk);
            uint8_t* out = data_ + used_;
            for (int32_t i = 0; i < chunk; ++i) {
                if (high_ == 0) {
                    i += PlainRun(units + i, chunk - i, escape, out);
                    if (i >= chunk) break;
                }
                // A literal's byte of 0x80 or more reads as 0xFF00 plus the byte.
                const uint32_t u = char16_t(units[i]);
                if (u < 0x80 && high_ == 0) {
                    const char* entity = escape ? escapes.of[u] : nullptr;
                    if (!entity) {
                        *out++ = uint8_t(u);
                        continue;
                    }
                    while (*entity)
                        *out++ = uint8_t(*entity++);
                    continue;
                }
                if (u < 0x80 && escape && escapes.of[u]) {
                    const char* entity = escapes.of[u];
                    high_ = 0; // dropped together with the entity's first character
                    ++entity;
                    while (*entity)
                        *out++ = uint8_t(*entity++);
                    continue;
                }
                out = Encode(u, out);
            }
            used_ = int32_t(out - data_);
            units += chunk;
            count -= chunk;
        }
    }

private:
    static constexpr int32_t Capacity = 1 << 16;

    // Copies the leading run of ASCII units that need no escape as bytes; its length. The
    // block has room for six bytes per unit, so whole vectors may be stored past the run.
    static int32_t PlainRun(const char16_t* units, int32_t count, bool escape, uint8_t*& out) {
        int32_t i = 0;
#ifdef __SSE2__
        const __m128i high = _mm_set1_epi16(int16_t(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= count; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            __m128i good = _mm_cmpeq_epi16(_mm_and_si128(v, high), zero);
            if (escape) {
                __m128i special = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('&')),
                                               _mm_cmpeq_epi16(v, _mm_set1_epi16('<')));
                special = _mm_or_si128(special, _mm_cmpeq_epi16(v, _mm_set1_epi16('>')));
                special = _mm_or_si128(special, _mm_cmpeq_epi16(v, _mm_set1_epi16('\'')));
                special = _mm_or_si128(special, _mm_cmpeq_epi16(v, _mm_set1_epi16('"')));
                special = _mm_or_si128(special, _mm_cmpeq_epi16(v, _mm_set1_epi16('\n')));
                good = _mm_andnot_si128(special, good);
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
            const unsigned mask = unsigned(_mm_movemask_epi8(good));
            if (mask != 0xFFFFu) {
                const int32_t run = __builtin_ctz(~mask) / 2;
                out += run;
                return i + run;
            }
            out += 8;
        }
#endif
        for (; i < count; ++i) {
            const char16_t u = units[i];
            if (u >= 0x80 || (escape && Escapes().of[u])) break;
            *out++ = uint8_t(u);
        }
        return i;
    }
    static int32_t PlainRun(const signed char* bytes, int32_t count, bool escape, uint8_t*& out) {
        int32_t i = 0;
#ifdef __SSE2__
        for (; i + 16 <= count; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            // Bytes of 0x80 and more have their sign bit set.
            __m128i bad = _mm_cmplt_epi8(v, _mm_setzero_si128());
            if (escape) {
                bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
                bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
                bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
                bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('\'')));
                bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
                bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            const unsigned mask = unsigned(_mm_movemask_epi8(bad));
            if (mask != 0) {
                const int32_t run = __builtin_ctz(mask);
                out += run;
                return i + run;
            }
            out += 16;
        }
#endif
        for (; i < count; ++i) {
            const signed char b = bytes[i];
            if (b < 0 || (escape && Escapes().of[b])) break;
            *out++ = uint8_t(b);
        }
        return i;
    }
    static constexpr int32_t ChunkUnits = 4096;

    void Room(int32_t bytes) {
        if (Capacity - used_ < bytes) Flush();
    }

    uint8_t* Encode(uint32_t u, uint8_t* out) {
        uint32_t cp;
        if (high_) {
            const uint32_t h = high_;
            high_ = 0;
            if (u < 0xDC00 || u > 0xDFFF) return out; // both dropped
            cp = ((h - 0xD800) << 10) + (u - 0xDC00) + 0x10000;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return out;
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            high_ = u;
            return out;
        } else {
            cp = u;
        }
        if (cp < 0x80) {
            *out++ = uint8_t(cp);
        } else if (cp < 0x800) {
            *out++ = uint8_t(0xC0 | (cp >> 6));
            *out++ = uint8_t(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out++ = uint8_t(0xE0 | (cp >> 12));
            *out++ = uint8_t(0x80 | ((cp >> 6) & 0x3F));
            *out++ = uint8_t(0x80 | (cp & 0x3F));
        } else if (cp >= 0x10FE01 && cp <= 0x10FEFF) {
            // Kept as stored files expect: these code points travel as one raw byte.
            *out++ = uint8_t(cp - 0x10FE00);
        } else {
            *out++ = uint8_t(0xF0 | (cp >> 18));
            *out++ = uint8_t(0x80 | ((cp >> 12) & 0x3F));
            *out++ = uint8_t(0x80 | ((cp >> 6) & 0x3F));
            *out++ = uint8_t(0x80 | (cp & 0x3F));
        }
        return out;
    }

    ZStream& stream_;
    ZBuffer block_;
    uint8_t* data_;
    int32_t used_ = 0;
    uint32_t high_ = 0;
};

void ThrowEmptyName() {
    ZThrow(ZTranslate("XML entity cannot have empty name."), ZException::General);
}

// The start tag up to its attributes' end, one segment.
void PutStartTag(Utf8Output& out, const ZXmlItem& item, int32_t tabs) {
    if (item.Name().IsEmpty()) ThrowEmptyName();
    out.Begin();
    out.Tabs(tabs);
    out.Ascii("<", 1);
    out.Text(item.Name(), false);
    // Attributes and their texts lie apart in memory: their loads are started together.
    const ZAttributeList& attributes = item.GetAttributes();
    for (const ZAttribute* attribute : attributes)
        __builtin_prefetch(attribute);
    for (const ZAttribute* attribute : attributes) {
        __builtin_prefetch(attribute->name.GetTextPointer());
        __builtin_prefetch(attribute->value.GetTextPointer());
    }
    for (const ZAttribute* attribute : attributes) {
        out.Ascii(" ", 1);
        out.Text(attribute->name, false);
        out.Ascii("=\"", 2);
        out.Text(attribute->value, true);
        out.Ascii("\"", 1);
    }
}

void PutIndented(Utf8Output& out, const ZXmlItem& item, int32_t depth, std::vector<char16_t>& escaped) {
    PutStartTag(out, item, depth);
    const ZString& text = item.Text();
    if (item.GetSubItemCount() == 0 && text.IsEmpty()) {
        out.Begin();
        out.Ascii("/>\n", 3);
        return;
    }
    out.Begin();
    out.Ascii(">\n", 2);
    if (!text.IsEmpty()) {
        // Lines break at the first space at or after 60 characters of the escaped text; the
        // space is dropped. Each line is one segment with its line feed.
        const EscapeTable& escapes = Escapes();
        const int32_t length = text.GetLength();
        int32_t first = 0; // the first unit that needs an escape
        while (first < length) {
            const char16_t c = text.GetChar(first);
            if (c < 0x80 && escapes.of[c]) break;
            ++first;
        }
        if (first == length) {
            // Nothing to escape: the lines are cut from the text itself.
            int32_t w = 0;
            while (w < length) {
                int32_t v = -1;
                for (int32_t i = w + WrapColumn; i < length; ++i)
                    if (text.GetChar(i) == u' ') {
                        v = i;
                        break;
                    }
                const int32_t end = v < 0 ? length : v;
                out.Begin();
                out.Tabs(depth + 1);
                out.Text(text, w, end - w, false);
                out.Ascii("\n", 1);
                if (v < 0) break;
                w = v + 1;
            }
        } else {
            escaped.clear();
            escaped.reserve(size_t(length) + 64);
            for (int32_t i = 0; i < length; ++i) {
                const char16_t c = text.GetChar(i);
                const char* entity = c < 0x80 ? escapes.of[c] : nullptr;
                if (!entity)
                    escaped.push_back(c);
                else
                    while (*entity)
                        escaped.push_back(char16_t(*entity++));
            }
            const int32_t escapedLength = int32_t(escaped.size());
            int32_t w = 0;
            while (w < escapedLength) {
                int32_t v = -1;
                for (int32_t i = w + WrapColumn; i < escapedLength; ++i)
                    if (escaped[size_t(i)] == u' ') {
                        v = i;
                        break;
                    }
                const int32_t end = v < 0 ? escapedLength : v;
                out.Begin();
                out.Tabs(depth + 1);
                out.Units(escaped.data() + w, end - w, false);
                out.Ascii("\n", 1);
                if (v < 0) break;
                w = v + 1;
            }
        }
    }
    const int32_t childDepth = depth + 1 < MaxIndent ? depth + 1 : MaxIndent;
    const ZXmlItem::SubItemList& subItems = item.GetSubItems();
    const int32_t count = subItems.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        if (i + 1 < count) __builtin_prefetch(subItems[i + 1]);
        PutIndented(out, *subItems[i], childDepth, escaped);
    }
    out.Begin();
    out.Tabs(depth);
    out.Ascii("</", 2);
    out.Text(item.Name(), false);
    out.Ascii(">\n", 2);
}

void PutCompact(Utf8Output& out, const ZXmlItem& item, int32_t depth) {
    PutStartTag(out, item, 0);
    const ZString& text = item.Text();
    if (item.GetSubItemCount() == 0 && text.IsEmpty()) {
        out.Begin();
        out.Ascii("/>", 2);
    } else {
        out.Begin();
        out.Ascii(">", 1);
        if (!text.IsEmpty()) {
            out.Begin();
            out.Text(text, true);
        }
        const ZXmlItem::SubItemList& subItems = item.GetSubItems();
        const int32_t count = subItems.GetCount();
        for (int32_t i = 0; i < count; ++i) {
            if (i + 1 < count) __builtin_prefetch(subItems[i + 1]);
            PutCompact(out, *subItems[i], depth + 1);
        }
        out.Begin();
        out.Ascii("</", 2);
        out.Text(item.Name(), false);
        out.Ascii(">", 1);
    }
    if (depth <= 1) {
        out.Begin();
        out.Ascii("\n", 1);
    }
}

} // namespace

// ---- writing -------------------------------------------------------------------------

void ZXmlItem::WriteToStream(ZStream& stream, bool compact, const ZString& encoding) const {
    const ZString declaration = ZString("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>";
    if (ZEncoding::GetCodec(encoding) == &ZEncoding::UTF8Codec::Instance) {
        Utf8Output out(stream);
        out.Begin();
        out.Text(declaration, false);
        out.Ascii("\n", 1);
        if (compact) {
            PutCompact(out, *this, 0);
        } else {
            std::vector<char16_t> escaped;
            PutIndented(out, *this, 0, escaped);
        }
        out.Flush();
        return;
    }
    ZTextWriter writer(stream, encoding);
    writer.WriteLine(declaration);
    ZXmlEscaper escaper;
    if (compact)
        WriteCompact(writer, escaper, 0);
    else
        WriteIndented(writer, escaper, 0);
    writer.Close();
}

void ZXmlItem::WriteIndented(ZTextWriter& writer, const ZXmlEscaper& escaper, int32_t depth) const {
    ZString indent = Tabs(depth);
    WriteStartTag(*this, writer, escaper, indent);
    if (subItems_.GetCount() == 0 && text_.IsEmpty()) {
        writer.WriteLine("/>");
        return;
    }
    writer.WriteLine(">");
    if (!text_.IsEmpty()) {
        // Lines break at the first space at or after 60 characters; the space is dropped.
        ZString escaped = escaper.Escape(text_);
        ZString lineIndent = Tabs(depth + 1);
        int32_t length = escaped.GetLength();
        int32_t w = 0;
        while (w < length) {
            int32_t v = escaped.Find(u' ', w + WrapColumn);
            if (v < 0) {
                writer.WriteLine(lineIndent + escaped.Mid(w));
                break;
            }
            writer.WriteLine(lineIndent + escaped.Mid(w, v - w));
            w = v + 1;
        }
    }
    int32_t childDepth = depth + 1 < MaxIndent ? depth + 1 : MaxIndent;
    for (const ZXmlItem* sub : subItems_)
        sub->WriteIndented(writer, escaper, childDepth);
    writer.WriteLine(indent + "</" + name_ + ">");
}

void ZXmlItem::WriteCompact(ZTextWriter& writer, const ZXmlEscaper& escaper, int32_t depth) const {
    WriteStartTag(*this, writer, escaper, ZString());
    if (subItems_.GetCount() == 0 && text_.IsEmpty()) {
        writer.Write("/>");
    } else {
        writer.Write(">");
        if (!text_.IsEmpty()) writer.Write(escaper.Escape(text_));
        for (const ZXmlItem* sub : subItems_)
            sub->WriteCompact(writer, escaper, depth + 1);
        writer.Write(ZString("</") + name_ + ">");
    }
    if (depth <= 1) writer.Write("\n");
}

void ZXmlItem::SaveToFile(const ZString& path, bool compact, const ZString& encoding) const {
    // The stream writes a file beside the target and renames it over the target at Close,
    // so a failed save leaves the old file as it was.
    ZStdFileStream file(path, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
    WriteToStream(file, compact, encoding);
    file.Close();
}

void ZXmlItem::WriteCompressedToStream(ZStream& stream, const ZString& encoding) const {
    ZZLibStream zlib(&stream, true, CompressQuality);
    WriteToStream(zlib, true, encoding);
    zlib.Finish();
    zlib.Close();
}

void ZXmlItem::SaveCompressedToFile(const ZString& path, const ZString& encoding) const {
    ZStdFileStream file(path, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
    WriteCompressedToStream(file, encoding);
    file.Close();
}

// ---- loading -------------------------------------------------------------------------

bool ZXmlItem::LoadFromStream(ZStream& stream) {
    return ParseStream(stream, nullptr);
}

bool ZXmlItem::LoadWholeFromStream(ZStream& stream) {
    bool whole = false;
    return ParseStream(stream, &whole) && whole;
}

bool ZXmlItem::ParseStream(ZStream& stream, bool* whole) {
    ClearContent();
    ZTextReader reader(stream, "utf-8", 16384);
    ZLibraryInternals::ZXmlTreeReader parser(reader, this, LoadArena());
    bool parsed = parser.Parse();
    reader.Close();
    if (!parsed) return false;
    if (name_.IsEmpty()) ZThrow(ZTranslate("The XML does not contain any elements."), ZException::General);
    if (whole) *whole = !parser.EndedInsideElement();
    return true;
}

void ZXmlItem::LoadFromFile(const ZString& path) {
    ZStdFileStream file(path, ZStdFileStream::OpenRead);
    LoadFromStream(file);
}

void ZXmlItem::LoadFromCompressedStream(ZStream& stream) {
    int64_t start = stream.GetPosition();
    try {
        ZZLibStream zlib(&stream, false, CompressQuality);
        if (!LoadFromStream(zlib)) ZThrow(ZString(), ZException::General);
        return;
    } catch (const ZException&) {
        // Not compressed (or not loadable so): read the same bytes as plain XML.
    }
    stream.Seek(start, ZStream::FromStart);
    LoadFromStream(stream);
}

// ---- binary data ---------------------------------------------------------------------

void ZXmlItem::SetTextFromStream(ZStream& source, bool compressed) {
    NoteChange();
    if (!compressed) {
        text_ = source.ReadAllAsHex(true);
        return;
    }
    source.Seek(0, ZStream::FromStart);
    ZMemoryStream packed;
    {
        ZZLibStream zlib(&packed, true, CompressQuality);
        CopyAll(source, zlib);
        zlib.Finish();
        zlib.Close();
    }
    text_ = packed.ReadAllAsHex(true);
}

void ZXmlItem::SetTextFromData(const void* bytes, int32_t count, bool compressed) {
    ZMemoryStream source;
    if (count > 0) source.Attach(const_cast<void*>(bytes), count); // only read
    SetTextFromStream(source, compressed);
}

void ZXmlItem::GetTextToStream(ZStream& target, bool compressed) const {
    int64_t start = target.GetPosition();
    if (!compressed) {
        target.WriteHexText(text_);
    } else {
        ZMemoryStream packed;
        HexToStream(text_, packed);
        ZZLibStream zlib(&packed, false, CompressQuality);
        uint8_t piece[4096];
        bool full = false;
        for (;;) {
            int32_t got;
            try {
                got = zlib.Read(piece, sizeof piece);
            } catch (const ZException&) {
                // The data ended exactly with the last full piece: the next read finds
                // the source used up. Anything else is damaged data.
                if (full && packed.IsEndOfStream()) break;
                throw;
            }
            if (got > 0) target.Write(piece, got);
            full = got == int32_t(sizeof piece);
            if (!full) break;
        }
    }
    target.Seek(start, ZStream::FromStart);
}

void ZXmlItem::GetTextAsData(void* bytes, int32_t count, bool compressed) const {
    if (count <= 0) return;
    uint8_t* out = static_cast<uint8_t*>(bytes);
    if (!compressed) {
        int32_t pairs = text_.GetLength() / 2;
        if (pairs > count) pairs = count;
        for (int32_t i = 0; i < pairs; ++i)
            out[i] = uint8_t(ZString::HexDigitValue(text_.GetChar(2 * i)) << 4 |
                             ZString::HexDigitValue(text_.GetChar(2 * i + 1)));
        return;
    }
    ZMemoryStream packed;
    HexToStream(text_, packed);
    ZZLibStream zlib(&packed, false, CompressQuality);
    int32_t got;
    try {
        got = zlib.Read(out, count);
    } catch (const ZException&) {
        ThrowBadValue(); // cut short or damaged: not the bytes asked for
    }
    if (got != count) ThrowBadValue();
}

void ZXmlItem::SetTextFromItem(const ZXmlItem& other, bool compressed) {
    ZMemoryStream document;
    other.WriteToStream(document, false, "utf-8");
    SetTextFromStream(document, compressed);
}
