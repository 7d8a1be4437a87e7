#pragma once
// The bzip2 filter stream: decompresses what is read from an inner stream, or compresses what
// is written into it. Laid out like ZZLibStream so that the library reader uses either; the
// inner stream is never closed or deleted by it.
//
// Writers call Finish before the stream is closed or destroyed; readers just close.

#include <cstdint>

#include "core/ZStream.h"

class ZBZIPStream : public ZStream {
public:
    ZBZIPStream();
    // Constructs closed, then Open.
    ZBZIPStream(ZStream* inner, bool compress, int32_t quality = 100);
    // Closes; an unfinished compressing stream is released without an error.
    ~ZBZIPStream() override;
    ZBZIPStream(const ZBZIPStream&) = delete;
    ZBZIPStream& operator=(const ZBZIPStream&) = delete;

    ZStream* GetSubStream() override { return inner_; }
    // Compresses count bytes into the inner stream.
    void Write(const void* data, int32_t count) override;
    // Decompressed bytes placed in the buffer; 0 at the end.
    int32_t Read(void* buffer, int32_t count) override;
    // Bytes delivered to the reader (decompressing) or accepted from the writer (compressing).
    int64_t GetPosition() override { return total_; }
    void Flush() override;
    bool IsEndOfStream() override { return ended_; }
    bool IsOpen() override { return true; }

    // Closes first, then binds the inner stream: compressing with block size
    // (quality - 1) / 10 (limited to 0..9, and 0 fails), or decompressing. A null inner stream
    // leaves the stream closed. Throws "Could not initialize deflating." or "Could not
    // initialize inflating." (code 257).
    virtual void Open(ZStream* inner, bool compress, int32_t quality = 100);
    // Detaches. Throws "BZIP2 stream has not been terminated." (code 256) for a compressing
    // stream that was not finished, and stays attached then.
    virtual void Close();
    // Ends a compressed stream and releases the compressor; the inner stream stays attached.
    virtual void Finish();

private:
    void Release();

    bool compress_ = false;
    ZStream* inner_ = nullptr;
    void* state_ = nullptr; // the libbz2 state (bz_stream), null when none
    int64_t total_ = 0;
    bool ended_ = false;
    // The first 4096 bytes take decompression input, the rest compression output.
    static constexpr int32_t InputSize = 4096;
    static constexpr int32_t OutputSize = 16384;
    char work_[InputSize + OutputSize];
};
