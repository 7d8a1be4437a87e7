#pragma once
// The stream bound to the process's standard input and standard output. It never
// closes them; text goes out as UTF-8.

#include <cstdint>

#include "io/ZStdFileStream.h"

class ZConsoleStream : public ZStdFileStream {
public:
    ZConsoleStream();
    // Forgets both handles without closing them.
    ~ZConsoleStream() override;

    using ZStream::ReadLine;

    void Write(const void* data, int32_t count) override;
    // Takes bytes from standard input until count are read or the input ends.
    int32_t Read(void* buffer, int32_t count) override;
    // One line of standard input (at most size - 1 bytes; the rest of a longer line comes
    // with the next call), without its line feed and a carriage return before it.
    int32_t ReadLine(char* buffer, int32_t size) override;
    void WriteString(const ZString& text) override;
    void WriteLine(const ZString& text) override;
};
