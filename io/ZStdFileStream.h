#pragma once
// The stream over a file, on the runtime library's buffered files with 64-bit positions.
//
// Opening with OpenWrite + OpenCreate never touches the existing file until the new one
// is complete: the content goes to a temporary file beside it, which Close flushes,
// syncs and renames over the target only when nothing failed. After a failed write, or
// when the stream is destroyed while an exception unwinds, the temporary file goes and
// the old file stays as it was.

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/ZStream.h"

class ZStdFileStream : public ZStream {
public:
    // Open flags (combined in one byte).
    enum : uint8_t {
        OpenRead = 1,   // read an existing file
        OpenWrite = 2,  // read and write an existing file, from its start
        OpenCreate = 4, // with OpenWrite: create or replace the file
    };

    // Closed: no path, no handles.
    ZStdFileStream();
    ZStdFileStream(const ZString& path, uint8_t flags);
    // Closes; a replacement is committed unless a write failed or an exception is
    // unwinding, and no error leaves the destructor.
    ~ZStdFileStream() override;
    ZStdFileStream(const ZStdFileStream&) = delete;
    ZStdFileStream& operator=(const ZStdFileStream&) = delete;

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override;
    void Flush() override;
    // Position >= the size measured at opening.
    bool IsEndOfStream() override;
    // Cuts the file at the current position.
    void Truncate() override;
    int64_t GetSize() override;
    bool IsOpen() override { return read_ || write_; }

    // Closes, then opens path (an empty path reopens the stored one). Throws code 257
    // when the file cannot be opened or created.
    virtual void Open(const ZString& path, uint8_t flags);
    // Closes the handles. A replacement is renamed over its target here; when that
    // fails, or when a write to it failed before, the temporary file goes and "Error
    // writing to file "{0}". Probably disk full." (code 256) is thrown.
    virtual void Close();

    const ZString& GetPath() const { return path_; }

protected:
    // Throws "File stream is not initialized." (code 258) without a handle.
    void RequireOpen() const;
    [[noreturn]] void ThrowWriteError();

    ZString path_;
    FILE* read_ = nullptr;
    FILE* write_ = nullptr;
    int64_t sizeAtOpen_ = 0;

private:
    // Switching between reading and writing one handle needs a seek or flush between.
    void PrepareRead();
    void PrepareWrite();
    // Ends a pending replacement: renames the temporary file over the target, or drops it.
    // Returns false when the commit failed (the temporary file is gone then too).
    bool Finalize(bool commit);

    enum class LastOp : uint8_t { None, Read, Write };
    LastOp last_ = LastOp::None;
    std::string temporary_; // the replacement being written, empty when none
    std::string target_;    // the file it replaces
    bool failed_ = false;
    int unwinding_ = 0; // exceptions in flight when the replacement began
};
