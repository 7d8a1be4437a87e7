/*
 * Builds line, text, hexadecimal and copying services on a few virtual operations. The services
 * move their data through the virtual Read and Write, so a derived stream that overrides these two
 * gains most of them, while seeking to an absolute place or measuring also needs GetPosition and
 * GetSize. Operations left to the throwing base functions end in a NotImplemented exception. The
 * base keeps no data between calls, so the position belongs to the derived stream.
 */
#include "core/ZStream.h"

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"

ZStream::~ZStream() = default;

void ZStream::ThrowNotImplemented(const char* words) {
    ZThrow(ZFormat(ZTranslate("Service \"{0}\" is not implemented.")).Arg(words).ToString(),
           ZException::NotImplemented);
}

ZStream* ZStream::GetSubStream() {
    ThrowNotImplemented("return substream");
}

void ZStream::Write(const void*, int32_t) {
    ThrowNotImplemented("write to stream");
}

void ZStream::WriteZeros(int32_t count) {
    static const uint8_t zeros[1024] = {};
    while (count > 0) {
        int32_t piece = count < 1024 ? count : 1024;
        Write(zeros, piece);
        count -= piece;
    }
}

int32_t ZStream::Read(void*, int32_t) {
    ThrowNotImplemented("read from stream");
}

// Fetches single bytes so that nothing behind the line end is consumed. size counts the free
// places including the terminator, which is why the loop stops at 1.
int32_t ZStream::ReadLine(char* buffer, int32_t size) {
    int32_t result = LineNoData;
    if (size <= 1) {
        if (size == 1) buffer[0] = 0;
        return LineBufferFull;
    }
    char* out = buffer;
    while (size > 1) {
        uint8_t byte;
        if (Read(&byte, 1) < 1) {
            *out = 0;
            // A last line without a line feed gives LineRead once a byte was stored. A lone CR
            // before the end stores nothing and still gives LineNoData.
            return result;
        }
        if (byte == 0 || byte == 10) {
            *out = 0;
            return LineRead;
        }
        if (byte == 13) continue;
        *out++ = char(byte);
        --size;
        result = LineRead;
    }
    *out = 0;
    // The line end has not been looked at yet: with size 4, "abc" and its LF give LineBufferFull,
    // and the next call gives LineRead with an empty buffer.
    return LineBufferFull;
}

void ZStream::WriteString(const ZString& text) {
    ZBuffer bytes = text.ToUTF8(false);
    // An empty text has no block to hand over.
    if (bytes.GetSize() > 0) Write(bytes.GetData(), bytes.GetSize());
}

void ZStream::WriteLine(const ZString& text) {
    WriteString(text);
    static const uint8_t lineFeed = 10;
    Write(&lineFeed, 1);
}

void ZStream::Seek(int64_t offset, int32_t origin) {
    int64_t distance;
    switch (origin) {
    case FromStart:
        distance = offset - GetPosition();
        break;
    case FromCurrent:
        distance = offset;
        break;
    case FromEnd:
        // With size 100, position 40 and offset -10 the distance is 50 bytes forward.
        distance = offset + GetSize() - GetPosition();
        break;
    default:
        ZThrow(ZTranslate("Invalid seek origin."), ZException::InvalidArgument);
    }
    // Skipping works by reading, so a target before the current position cannot be reached here.
    if (distance < 0) ThrowNotImplemented("backward seek in a stream");
    uint8_t scratch[1024];
    while (distance > 0) {
        int32_t piece = distance < 1024 ? int32_t(distance) : 1024;
        // A short read means the end: the stream stays there, without an error.
        if (Read(scratch, piece) < piece) return;
        distance -= piece;
    }
}

int64_t ZStream::GetPosition() {
    ThrowNotImplemented("get stream position");
}

void ZStream::Flush() {
    ThrowNotImplemented("flush stream");
}

bool ZStream::IsEndOfStream() {
    ThrowNotImplemented("end of stream test");
}

void ZStream::Truncate() {
    ThrowNotImplemented("truncate stream");
}

int64_t ZStream::GetSize() {
    ThrowNotImplemented("stream size detection");
}

bool ZStream::IsOpen() {
    return true;
}

// Joins pieces of up to 255 bytes until one ends the line. When exactly 255 bytes precede the end
// of the data, the second call gives LineNoData, but the text is not empty and the result is true.
bool ZStream::ReadLine(ZString& line) {
    line.Clear();
    char piece[256];
    int32_t result;
    do {
        result = ReadLine(piece, int32_t(sizeof(piece)));
        line.Append(piece);
    } while (result == LineBufferFull);
    return !(result == LineNoData && line.IsEmpty());
}

ZString ZStream::ReadRequiredLine() {
    ZString line;
    if (!ReadLine(line)) ZThrow(ZTranslate("Could not load a line from stream."), ZException::InvalidData);
    return line;
}

ZString ZStream::ReadAllText(bool fromStart) {
    if (fromStart) Seek(0, FromStart);
    ZString text;
    uint8_t piece[256];
    char16_t units[256];
    for (;;) {
        int32_t n = Read(piece, int32_t(sizeof(piece)));
        if (n <= 0) break;
        // Bytes are sign-extended as ZString does for literals: 0xE9 becomes 0xFFE9.
        for (int32_t i = 0; i < n; ++i)
            units[i] = piece[i] == 0 ? char16_t(10) : char16_t(int16_t(int8_t(piece[i])));
        text.AppendWide(units, n);
    }
    // Runs after the NUL bytes became line feeds; it also drops CR, so CR LF pairs end as one LF.
    text.RemoveControlChars();
    return text;
}

ZString ZStream::ReadAllAsHex(bool fromStart) {
    if (fromStart) Seek(0, FromStart);
    static const char digits[] = "0123456789ABCDEF";
    ZString text;
    uint8_t piece[128];
    char16_t units[256];
    for (;;) {
        int32_t n = Read(piece, int32_t(sizeof(piece)));
        if (n <= 0) break;
        // Each byte gives two units, high half first: 0x3F becomes "3F". That is why units has
        // twice the size of piece.
        for (int32_t i = 0; i < n; ++i) {
            units[2 * i] = char16_t(digits[piece[i] >> 4]);
            units[2 * i + 1] = char16_t(digits[piece[i] & 15]);
        }
        text.AppendWide(units, 2 * n);
    }
    return text;
}

void ZStream::WriteHexText(const ZString& hex) {
    int32_t pairs = hex.GetLength() / 2;
    for (int32_t i = 0; i < pairs; ++i) {
        int32_t high = ZString::HexDigitValue(hex.GetChar(2 * i));
        int32_t low = ZString::HexDigitValue(hex.GetChar(2 * i + 1));
        uint8_t byte = uint8_t((high << 4) | low);
        Write(&byte, 1);
    }
}

void ZCopyStream(ZStream& source, ZStream& target) {
    uint8_t piece[4096];
    for (;;) {
        int32_t n = source.Read(piece, int32_t(sizeof(piece)));
        if (n > 0) target.Write(piece, n);
        // Tested after the write so that a short last piece is still copied. The source has to
        // fill each request while it has data; ZReadFully is the one that continues after short
        // reads.
        if (n != int32_t(sizeof(piece))) break;
    }
}

void ZThrowStreamReadError() {
    ZThrow(ZTranslate("Could not read required data from stream."), ZException::InvalidData);
}

void ZThrowInvalidFileContents(const char* specific) {
    ZThrow(ZTranslate("Invalid file contents. ") + ZTranslate(specific), ZException::InvalidData);
}

int32_t ZReadFully(ZStream& stream, void* buffer, int32_t count) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    while (done < count) {
        const int32_t n = stream.Read(p + done, count - done);
        if (n <= 0) break;
        done += n;
    }
    return done;
}

void ZReadRequired(ZStream& stream, void* buffer, int32_t count) {
    if (ZReadFully(stream, buffer, count) < count) ZThrowStreamReadError();
}

int64_t ZStreamBytesLeft(ZStream& stream) {
    try {
        const int64_t size = stream.GetSize();
        const int64_t position = stream.GetPosition();
        // A size of 0 also counts as unknown. The base GetSize and GetPosition throw, which the
        // handler below turns into the same -1.
        if (size <= 0 || position < 0) return -1;
        return size > position ? size - position : 0;
    } catch (const ZException&) {
        return -1;
    }
}
