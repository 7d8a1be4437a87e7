#pragma once
// A filter stream that compresses what is written to it, or decompresses what is read
// from it, in the zlib format, on a target stream it neither owns nor closes.
//
// Writers call Finish before the stream is closed or destroyed; readers just close.

#include <cstdint>

#include "core/ZStream.h"

struct z_stream_s;

class ZZLibStream : public ZStream {
public:
    ZZLibStream();
    // quality 100 gives level 9; see Open.
    ZZLibStream(ZStream* target, bool compress, int32_t quality = 100);
    // Ends the zlib state; an unfinished compressing stream is dropped silently.
    ~ZZLibStream() override;
    ZZLibStream(const ZZLibStream&) = delete;
    ZZLibStream& operator=(const ZZLibStream&) = delete;

    ZStream* GetSubStream() override { return target_; }
    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    // Uncompressed bytes written or delivered since Open.
    int64_t GetPosition() override { return total_; }
    void Flush() override;
    // Decompressing: true once the end of the zlib data was delivered (later reads give 0).
    bool IsEndOfStream() override;
    bool IsOpen() override { return true; }

    // Closes first, then works on target: compressing at level (quality - 1) / 10
    // (limited to 0..9), or decompressing. A null target leaves the stream closed.
    virtual void Open(ZStream* target, bool compress, int32_t quality = 100);
    // Ends the zlib state and detaches. Throws "ZLIB stream has not been terminated."
    // (code 256) for a compressing stream that was never finished.
    virtual void Close();
    // Writes what the compressor still holds and ends it; the target stays attached.
    virtual void Finish();

private:
    void Release();
    void WriteOutput(int32_t produced);

    bool compress_ = false;
    ZStream* target_ = nullptr;
    z_stream_s* zlib_ = nullptr;
    int64_t total_ = 0;
    bool ended_ = false; // a decompressing stream has delivered the end of the zlib data
    uint8_t work_[8192];
};
