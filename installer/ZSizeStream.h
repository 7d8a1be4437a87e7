#pragma once
// A window of known size onto another stream: reads and writes stay inside it, and positions
// count from the window's first byte.

#include <cstdint>

#include "core/ZStream.h"

class ZSizeStream : public ZStream {
public:
    // Closed: no inner stream.
    ZSizeStream() = default;
    ZSizeStream(ZStream* inner, bool ownsInner, bool seekable, int64_t start, int64_t size);
    // Deletes an owned inner stream.
    ~ZSizeStream() override;
    ZSizeStream(const ZSizeStream&) = delete;
    ZSizeStream& operator=(const ZSizeStream&) = delete;

    ZStream* GetSubStream() override { return inner_; }
    // Writes what fits; throws "The stream cannot be written, because its size is out of range."
    // (code 256) after writing it when not everything did.
    void Write(const void* data, int32_t count) override;
    // At most the bytes left in the window, read from the inner stream where it stands.
    int32_t Read(void* buffer, int32_t count) override;
    // Origin 0 from the window's start, 1 from the position, 2 from its end; the position is
    // clamped to 0..size. Throws "Seeking operation is forbidden for the size-stream." (code 256)
    // on a window that is not seekable and "Invalid seek origin." (code 2) for other origins.
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override { return position_; }
    void Flush() override;
    bool IsEndOfStream() override { return position_ == size_; }
    int64_t GetSize() override { return size_; }
    bool IsOpen() override { return inner_ != nullptr; }

    // Replaces the window (an owned previous inner stream is deleted first).
    void SetWindow(ZStream* inner, bool ownsInner, bool seekable, int64_t start, int64_t size);
    // Deletes an owned inner stream and forgets the inner stream.
    void ReleaseStream();

    int64_t GetStart() const { return start_; }

protected:
    ZStream* inner_ = nullptr;
    bool ownsInner_ = false;
    bool seekable_ = false;
    int64_t start_ = 0;
    int64_t position_ = 0;
    int64_t size_ = 0;
};
