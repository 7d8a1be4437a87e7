/*
 * Feeds a codec with bytes from a stream through one sliding window, whose unread bytes lie from
 * position_ up to count_. ReadLine hands the reader itself to the codec, which pulls in more bytes
 * through Require or Refill. Running dry is an exception in those two and a false result in their
 * Try forms.
 */
#include "core/ZTextReader.h"

#include <algorithm>
#include <cstring>

#include "core/ZException.h"
#include "core/ZStream.h"

namespace {
// Enough room for the widest unit a codec asks for at once.
constexpr int32_t kMinimumWindow = 16;
} // namespace

ZTextReader::ZTextReader(ZStream& stream, const ZString& encoding, int32_t bufferSize)
    : stream_(&stream), codec_(ZEncoding::GetCodec(encoding)), data_(nullptr), capacity_(0), count_(0),
      position_(0) {
    codec_->ReadHeader(stream);
    capacity_ = std::max(bufferSize, kMinimumWindow);
    block_ = ZBuffer::WithSize(capacity_);
    data_ = block_.GetData();
}

ZTextReader::~ZTextReader() = default;

bool ZTextReader::ReadLine(ZString& line) {
    if (!stream_ || !codec_) {
        line.Clear();
        return false;
    }
    return codec_->ReadLine(*this, line);
}

void ZTextReader::Close() {
    stream_ = nullptr;
    codec_ = nullptr;
    count_ = 0;
    position_ = 0;
}

bool ZTextReader::TryRequire(int32_t n) {
    if (count_ - position_ >= n) return true;
    if (!stream_) return false;
    int32_t rest = count_ - position_;
    // With 2 unread bytes at position 1022 of 1024, they move to 0 and 1, and 1022 bytes become
    // free behind them.
    if (rest > 0 && position_ > 0) std::memmove(data_, data_ + position_, size_t(rest));
    count_ = rest;
    position_ = 0;
    // A stream may hand out fewer bytes than asked; read until n are there or it ends.
    while (count_ < n) {
        int32_t got = stream_->Read(data_ + count_, capacity_ - count_);
        // Bytes gathered so far stay in the window, so a smaller request can still succeed.
        if (got <= 0) return false;
        count_ += got;
    }
    return true;
}

bool ZTextReader::TryRefill() {
    if (!stream_) return false;
    count_ = 0;
    position_ = 0;
    int32_t got = stream_->Read(data_, capacity_);
    if (got <= 0) return false;
    count_ = got;
    return true;
}

void ZTextReader::Require(int32_t n) {
    if (!TryRequire(n)) ThrowEndOfData();
}

void ZTextReader::Refill() {
    if (!TryRefill()) ThrowEndOfData();
}

void ZTextReader::ThrowEndOfData() {
    ZThrow(ZString("No more data in source stream."), ZException::InvalidData);
}
