// The ZString conversions that go through the codecs and streams.
#include "core/ZCharFilter.h"
#include "core/ZEncoding.h"
#include "core/ZStream.h"
#include "core/ZString.h"

ZBuffer ZString::ToUTF8(bool terminate) const {
    return ZEncoding::UTF8Codec::Instance.Encode(*this, terminate);
}

ZBuffer ZString::ToUTF8OrBytes(bool terminate) const {
    // A literal already has a NUL behind its bytes, so counting one byte more gives the terminated
    // form without a copy.
    if (const char* bytes = GetLiteral()) return ZBuffer::Borrowed(bytes, GetLength() + (terminate ? 1 : 0));
    return ToUTF8(terminate);
}

void ZString::WriteToStream(ZStream& stream) const {
    ZBuffer bytes = ToUTF8OrBytes(false);
    // Longer text is cut at 65535 bytes, the most the two count bytes can hold, so count and data
    // agree.
    int32_t n = bytes.GetSize() < 65535 ? bytes.GetSize() : 65535;
    // Low byte first on every machine: 300 bytes are written as 0x2C, 0x01.
    uint8_t count[2] = {uint8_t(n), uint8_t(n >> 8)};
    stream.Write(count, 2);
    if (n > 0) stream.Write(bytes.GetData(), n);
}

void ZString::Filter(const ZCharFilter::Interface& filter) {
    int32_t n = GetLength();
    int32_t i = 0;
    while (i < n && filter.Accept(GetChar(i)))
        ++i;
    if (i == n) return; // everything passes: nothing changes, a literal stays a literal
    // Fetched only now, since GetBuffer may move the text to a new block. Unit i is the first one
    // refused; kept never passes the read index, so packing in place overwrites no unread unit.
    char16_t* units = GetBuffer();
    int32_t kept = i;
    for (++i; i < n; ++i)
        if (filter.Accept(units[i])) units[kept++] = units[i];
    if (kept == 0)
        Clear();
    else
        SetLength(kept);
}
