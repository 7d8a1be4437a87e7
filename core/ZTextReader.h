#pragma once
// Reads lines of text from a stream through a codec.
//
// The reader owns a byte window over the stream: a block of bytes, the number of valid
// bytes in it and the read position. The codec's ReadLine takes bytes at the position and
// refills the window through Require (several bytes at once) or Refill (single-byte
// codecs); both throw through ThrowEndOfData when the stream has nothing more, which the
// codec turns into the end of the last line. The reader never owns or closes its stream.

#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZEncoding.h"
#include "core/ZString.h"

class ZStream;

class ZTextReader {
public:
    // codec = ZEncoding::GetCodec(encoding), whose header reader then runs directly on the
    // stream; then the window gets a block of bufferSize bytes.
    ZTextReader(ZStream& stream, const ZString& encoding, int32_t bufferSize = 1024);
    ZTextReader(const ZTextReader&) = delete;
    ZTextReader& operator=(const ZTextReader&) = delete;
    ~ZTextReader();

    // The next line without its line end; false when no more text is available (or the
    // reader is closed).
    bool ReadLine(ZString& line);
    // Forgets stream and codec; bytes buffered but not decoded are dropped.
    void Close();

    ZStream* GetStream() const { return stream_; }
    const ZEncoding::Codec* GetCodec() const { return codec_; }
    // Switches the codec; bytes already in the window are decoded with the new one.
    void SetCodec(const ZEncoding::Codec* codec) { codec_ = codec; }

    // The byte window, for codecs.
    const uint8_t* GetWindowData() const { return data_; }
    int32_t GetWindowCount() const { return count_; }
    int32_t GetWindowPosition() const { return position_; }
    void SetWindowPosition(int32_t position) { position_ = position; }
    int32_t GetWindowCapacity() const { return capacity_; }
    // Makes at least n unread bytes available: moves the unread rest to the start of the
    // block and reads behind it; position becomes 0. Throws through ThrowEndOfData when
    // the stream ends first.
    void Require(int32_t n);
    // For single-byte codecs, once every valid byte is read: one read over the whole block,
    // position 0. Throws through ThrowEndOfData when the stream gives nothing.
    void Refill();
    // Require and Refill without the throw: false at the end of the data.
    bool TryRequire(int32_t n);
    bool TryRefill();
    // Throws ZException code 256, "No more data in source stream.".
    [[noreturn]] static void ThrowEndOfData();

private:
    ZStream* stream_;
    const ZEncoding::Codec* codec_;
    ZBuffer block_;
    uint8_t* data_;
    int32_t capacity_;
    int32_t count_;
    int32_t position_;
};
