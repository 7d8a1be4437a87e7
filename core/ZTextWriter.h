#pragma once
// Writes text to a stream through a codec, with a byte buffer of 1024 bytes.

#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZEncoding.h"
#include "core/ZString.h"

class ZStream;

// The writer's byte buffer. Codecs append encoded bytes; when the buffer is full before a
// byte is added (before a pair of bytes, with fewer than two free), the pending bytes go
// to the target with one Write and the buffer starts again at 0.
class ZWriteBuffer {
public:
    static constexpr int32_t DefaultCapacity = 1024;

    explicit ZWriteBuffer(ZStream* target, int32_t capacity = DefaultCapacity);
    ZWriteBuffer(const ZWriteBuffer&) = delete;
    ZWriteBuffer& operator=(const ZWriteBuffer&) = delete;
    // Writes the bytes still pending (an error of the target is dropped here; close the
    // writer first to see it) and frees the block.
    ~ZWriteBuffer();

    void PutByte(uint8_t byte) {
        if (pending_ >= capacity_) FlushPending();
        data_[pending_++] = byte;
    }
    // The two bytes of one UTF-16 unit, never split across two writes.
    void PutPair(uint8_t first, uint8_t second) {
        if (capacity_ - pending_ < 2) FlushPending();
        data_[pending_] = first;
        data_[pending_ + 1] = second;
        pending_ += 2;
    }
    // Writes the pending bytes to the target with one Write (nothing when none are pending);
    // they stay pending when the write throws.
    void FlushPending();
    // Forgets the target; pending bytes are kept.
    void DetachTarget() { target_ = nullptr; }

    ZStream* GetTarget() const { return target_; }
    int32_t GetPending() const { return pending_; }
    int32_t GetCapacity() const { return capacity_; }
    const uint8_t* GetData() const { return data_; }

private:
    ZStream* target_;
    ZBuffer block_;
    uint8_t* data_;
    int32_t capacity_;
    int32_t pending_;
};

class ZTextWriter {
public:
    // codec = ZEncoding::GetCodec(encoding), whose header writer then runs directly on
    // the stream (the UTF-16 byte-order mark lands at once).
    ZTextWriter(ZStream& stream, const ZString& encoding);
    ZTextWriter(const ZTextWriter&) = delete;
    ZTextWriter& operator=(const ZTextWriter&) = delete;
    ~ZTextWriter();

    // The text, encoded; nothing once the writer is closed.
    void Write(const ZString& text);
    // The text and one line feed.
    void WriteLine(const ZString& text);
    // Writes the pending bytes with one Write, then forgets stream and codec. Closing
    // twice does nothing more. Errors of the stream pass through.
    void Close();

    ZStream* GetStream() const { return stream_; }
    const ZEncoding::Codec* GetCodec() const { return codec_; }
    void SetCodec(const ZEncoding::Codec* codec) { codec_ = codec; }
    ZWriteBuffer& GetBuffer() { return buffer_; }

private:
    ZStream* stream_;
    const ZEncoding::Codec* codec_;
    ZWriteBuffer buffer_;
};
