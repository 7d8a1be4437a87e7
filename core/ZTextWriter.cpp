/*
 * Encodes text into a byte buffer that reaches the stream when it fills up, at Close or at
 * destruction. The codec's header bypasses the buffer.
 */
#include "core/ZTextWriter.h"

#include "core/ZException.h"
#include "core/ZStream.h"

// At least two bytes, since PutPair needs room for a whole pair after a flush.
ZWriteBuffer::ZWriteBuffer(ZStream* target, int32_t capacity)
    : target_(target), block_(ZBuffer::WithSize(capacity < 2 ? 2 : capacity)), data_(block_.GetData()),
      capacity_(block_.GetSize()), pending_(0) {}

ZWriteBuffer::~ZWriteBuffer() {
    // A destructor must not throw; an explicit close reports the error instead.
    try {
        FlushPending();
    } catch (...) {
    }
}

void ZWriteBuffer::FlushPending() {
    if (pending_ <= 0 || !target_) return;
    target_->Write(data_, pending_);
    pending_ = 0;
}

ZTextWriter::ZTextWriter(ZStream& stream, const ZString& encoding)
    : stream_(&stream), codec_(ZEncoding::GetCodec(encoding)), buffer_(&stream) {
    codec_->WriteHeader(stream);
}

ZTextWriter::~ZTextWriter() {
    try {
        Close();
    } catch (...) {
    }
}

void ZTextWriter::Write(const ZString& text) {
    if (codec_) codec_->Write(buffer_, text);
}

void ZTextWriter::WriteLine(const ZString& text) {
    if (codec_) codec_->WriteLine(buffer_, text);
}

void ZTextWriter::Close() {
    if (!stream_) return;
    // Flushing comes first: if the stream throws, stream_ and the buffer's target are still set,
    // so a second Close tries the same bytes again.
    buffer_.FlushPending();
    stream_ = nullptr;
    codec_ = nullptr;
    buffer_.DetachTarget();
}
