#pragma once
// The growable in-memory stream. Its bytes live in a shared ZBuffer box whose size is
// the stream's capacity; the stream copies them only when it must change them while
// they are shared (or while they are the caller's attached memory).

#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZStream.h"

class ZMemoryStream : public ZStream {
public:
    ZMemoryStream();
    ~ZMemoryStream() override;
    ZMemoryStream(const ZMemoryStream&) = delete;
    ZMemoryStream& operator=(const ZMemoryStream&) = delete;

    using ZStream::ReadLine;

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t ReadLine(char* buffer, int32_t size) override;
    // Only the low 32 bits of the offset count; the result is clamped to 0..size.
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override { return position_; }
    void Flush() override {}
    bool IsEndOfStream() override { return position_ >= size_; }
    int64_t GetSize() override { return size_; }

    // The byte at the position.
    virtual uint8_t* GetCurrentData();

    // Works on the caller's memory (not owned: never reallocated or freed by the
    // stream); size = count, position 0. The memory must outlive the stream's use.
    void Attach(void* data, int32_t count);
    // Shares the given box (no copy); size = its byte size, position 0.
    void SetBuffer(const ZBuffer& buffer);
    // Drops the bytes; size and position 0.
    void Clear();
    // Makes room for capacity bytes, doubling the current capacity; a smaller request
    // keeps the capacity but cuts size and position to it.
    void Reserve(int32_t capacity);
    // Shrinks the block to exactly size bytes.
    void Compact();
    // A new counted reference to the box; its byte size is the capacity.
    ZBuffer ShareBuffer() const { return buffer_; }

    int32_t GetCapacity() const { return buffer_.GetSize(); }
    const uint8_t* GetData() const { return buffer_.GetData(); }

private:
    ZBuffer buffer_;
    int32_t size_ = 0;
    int32_t position_ = 0;
};
