/*
 * Narrows another stream to a stretch of size_ bytes from start_, keeping its own position_ beside
 * the inner stream's. Only Seek moves the inner stream; SetWindow merely stores the numbers, so
 * the caller must have put the inner stream at start before the first Read or Write. Nobody else
 * may move the inner stream in between, as Read and Write do not reposition it.
 */
#include "installer/ZSizeStream.h"

#include "core/ZException.h"
#include "core/ZTranslate.h"

ZSizeStream::ZSizeStream(ZStream* inner, bool ownsInner, bool seekable, int64_t start, int64_t size) {
    SetWindow(inner, ownsInner, seekable, start, size);
}

ZSizeStream::~ZSizeStream() {
    ReleaseStream();
}

void ZSizeStream::SetWindow(ZStream* inner, bool ownsInner, bool seekable, int64_t start, int64_t size) {
    // Passing the current inner stream again moves the window without deleting that stream.
    if (inner != inner_) ReleaseStream();
    inner_ = inner;
    ownsInner_ = ownsInner;
    seekable_ = seekable;
    start_ = start;
    position_ = 0;
    size_ = size < 0 ? 0 : size;
}

void ZSizeStream::ReleaseStream() {
    if (ownsInner_) delete inner_;
    inner_ = nullptr;
    ownsInner_ = false;
}

int32_t ZSizeStream::Read(void* buffer, int32_t count) {
    if (!inner_ || count <= 0) return 0;
    int64_t left = size_ - position_;
    if (left <= 0) return 0;
    // With size 10 and position 7, a request for 5 bytes is cut to 3.
    if (int64_t(count) > left) count = int32_t(left);
    int32_t got = inner_->Read(buffer, count);
    if (got > 0) position_ += got;
    return got;
}

void ZSizeStream::Write(const void* data, int32_t count) {
    if (count <= 0) return;
    int64_t left = size_ - position_;
    int32_t fits = left <= 0 ? 0 : (int64_t(count) > left ? int32_t(left) : count);
    if (fits > 0 && inner_) {
        inner_->Write(data, fits);
        position_ += fits;
    }
    if (fits < count)
        ZThrow(ZTranslate("The stream cannot be written, because its size is out of range."),
               ZException::InvalidData);
}

void ZSizeStream::Seek(int64_t offset, int32_t origin) {
    if (!seekable_)
        ZThrow(ZTranslate("Seeking operation is forbidden for the size-stream."), ZException::InvalidData);
    int64_t target;
    switch (origin) {
    case FromStart:
        target = offset;
        break;
    case FromCurrent:
        target = position_ + offset;
        break;
    case FromEnd:
        target = size_ + offset;
        break;
    default:
        ZThrow(ZTranslate("Invalid seek origin."), ZException::InvalidArgument);
    }
    // In a window of 100 bytes, -130 from the end lands on 0 and +5 from the end on 100.
    if (target < 0) target = 0;
    if (target > size_) target = size_;
    position_ = target;
    if (inner_) inner_->Seek(start_ + position_, FromStart);
}

void ZSizeStream::Flush() {
    if (inner_) inner_->Flush();
}
