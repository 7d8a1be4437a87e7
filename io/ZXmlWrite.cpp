// Writing, loading and binary data of XML items.

#include <cstring>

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

} // namespace

// ---- writing -------------------------------------------------------------------------

void ZXmlItem::WriteToStream(ZStream& stream, bool compact, const ZString& encoding) const {
    ZTextWriter writer(stream, encoding);
    writer.WriteLine(ZString("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>");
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
    ClearContent();
    ZTextReader reader(stream, "utf-8", 1024);
    ZTextTokenizer tokenizer(&reader);
    ZSetMarkupClasses(tokenizer);
    ZLibraryInternals::ZXMLParser parser(this);
    bool parsed = parser.Parse(tokenizer);
    reader.Close();
    if (!parsed) return false;
    if (name_.IsEmpty()) ZThrow(ZTranslate("The XML does not contain any elements."), ZException::General);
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
