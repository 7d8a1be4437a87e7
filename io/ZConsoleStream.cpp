/*
 * Binds the base stream's two handles to stdin and stdout and carries bytes, lines and UTF-8 text
 * between them and the caller; line ends are stripped on input and a line feed is added by
 * WriteLine on output.
 */
#include "io/ZConsoleStream.h"

#include <cstring>

ZConsoleStream::ZConsoleStream() {
    read_ = stdin;
    write_ = stdout;
}

// Runs before the base destructor, which therefore finds null handles and cannot reach stdin or
// stdout through them.
ZConsoleStream::~ZConsoleStream() {
    read_ = write_ = nullptr;
}

void ZConsoleStream::Write(const void* data, int32_t count) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (int32_t i = 0; i < count; ++i)
        std::fputc(bytes[i], stdout);
}

int32_t ZConsoleStream::Read(void* buffer, int32_t count) {
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    int32_t got = 0;
    while (got < count) {
        int c = std::fgetc(stdin);
        if (c == EOF) break;
        bytes[got++] = static_cast<unsigned char>(c);
    }
    return got;
}

int32_t ZConsoleStream::ReadLine(char* buffer, int32_t size) {
    RequireOpen();
    if (size <= 1) {
        if (size == 1) buffer[0] = 0;
        return LineBufferFull;
    }
    // fgets keeps one byte for the NUL: with size 6, the line "abcdefgh" arrives as "abcde" and
    // then "fgh".
    if (!std::fgets(buffer, size, read_)) {
        buffer[0] = 0;
        return LineNoData;
    }
    // Only the line end goes: a carriage return inside the line is text.
    size_t length = std::strlen(buffer);
    if (length > 0 && buffer[length - 1] == '\n') buffer[--length] = 0;
    if (length > 0 && buffer[length - 1] == '\r') buffer[--length] = 0;
    return LineRead;
}

void ZConsoleStream::WriteString(const ZString& text) {
    ZBuffer bytes = text.ToUTF8(false);
    if (bytes.GetSize() > 0) std::fwrite(bytes.GetData(), 1, size_t(bytes.GetSize()), stdout);
}

void ZConsoleStream::WriteLine(const ZString& text) {
    WriteString(text);
    std::fputc('\n', stdout);
}
