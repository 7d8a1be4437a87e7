#pragma once
// The framework's abstract byte stream and the services every stream shares.
//
// A derived stream overrides the operations it offers; the others fall back to the
// base behaviour, which for most of them throws "Service "{0}" is not implemented."
// (code 1). A class that overrides the virtual ReadLine(char*, int32_t) should add
// `using ZStream::ReadLine;` so the ReadLine(ZString&) service stays visible.

#include <cstdint>

#include "core/ZObject.h"
#include "core/ZString.h"

class ZStream : public ZObject {
public:
    // Seek origins.
    enum : int32_t { FromStart = 0, FromCurrent = 1, FromEnd = 2 };
    // Results of the virtual ReadLine.
    enum : int32_t { LineRead = 0, LineBufferFull = 1, LineNoData = 2 };

    ZStream() = default;
    ~ZStream() override;

    // The stream a filter works on.
    virtual ZStream* GetSubStream();
    virtual void Write(const void* data, int32_t count);
    // count zero bytes through Write, in pieces of at most 1024; nothing for count <= 0.
    virtual void WriteZeros(int32_t count);
    // Bytes read; 0 or less means no more data.
    virtual int32_t Read(void* buffer, int32_t count);
    // One line of 8-bit bytes into buffer (NUL-terminated, at most size - 1 bytes stored);
    // CR is dropped, LF or NUL ends the line. Returns LineRead, LineBufferFull or LineNoData.
    virtual int32_t ReadLine(char* buffer, int32_t size);
    // The text's UTF-8 bytes, no terminator.
    virtual void WriteString(const ZString& text);
    // As WriteString, then one line feed.
    virtual void WriteLine(const ZString& text);
    // The base moves forward only, by reading.
    virtual void Seek(int64_t offset, int32_t origin);
    virtual int64_t GetPosition();
    virtual void Flush();
    virtual bool IsEndOfStream();
    virtual void Truncate();
    virtual int64_t GetSize();
    virtual bool IsOpen();

    // A whole line as text, each byte one character by the 8-bit rule of ZString::Append;
    // false only when no data was left and the text is empty.
    bool ReadLine(ZString& line);
    // ReadLine, throwing "Could not load a line from stream." (code 256) when none is left.
    ZString ReadRequiredLine();
    // Everything up to the end as 8-bit text: NUL bytes become line feeds, control
    // characters other than tab and line feed are removed.
    ZString ReadAllText(bool fromStart);
    // Everything up to the end as upper-case hexadecimal digits.
    ZString ReadAllAsHex(bool fromStart);
    // Writes one byte per pair of hexadecimal digits; an odd last digit is ignored.
    void WriteHexText(const ZString& hex);

protected:
    // Throws ZException code 1 with "Service "{0}" is not implemented." around words.
    [[noreturn]] static void ThrowNotImplemented(const char* words);
};

// Copies source to target in pieces of 4096 bytes, stopping after the first read that
// does not return exactly 4096.
void ZCopyStream(ZStream& source, ZStream& target);

// Throws "Could not read required data from stream." (code 256).
[[noreturn]] void ZThrowStreamReadError();

// Throws the file readers' error (code 256): "Invalid file contents. " and the specific text,
// both translated.
[[noreturn]] void ZThrowInvalidFileContents(const char* specific);
// Reads until count bytes arrived or the stream gives no more; returns the bytes read.
int32_t ZReadFully(ZStream& stream, void* buffer, int32_t count);
// Reads exactly count bytes or throws "Could not read required data from stream.".
void ZReadRequired(ZStream& stream, void* buffer, int32_t count);
// Bytes between the stream's position and its end, or -1 when the stream cannot tell.
int64_t ZStreamBytesLeft(ZStream& stream);
