/*
 * Compresses or decompresses zlib data on its way to or from a target stream, one direction per
 * Open. Open builds the zlib state, Write and Finish push compressed output to the target, and
 * Read pulls compressed input from it. A non-null zlib_ marks a running codec and compress_ says
 * which kind. A writer calls Open, Write, Finish and Close in that order; Finish drops zlib_ but
 * keeps target_, which is how Close recognises a completed stream.
 */
#include "io/ZZLibStream.h"

#include <algorithm>
#include <cstdlib>
#include <zlib.h>

#include "core/ZException.h"
#include "core/ZTranslate.h"

namespace {

// Splits work_: Read keeps compressed input in the lower 4096 bytes, Write and Finish collect
// compressed output in the upper 4096.
constexpr int32_t kHalf = 4096;

int LevelOfQuality(int32_t quality) {
    // Quality 100 gives 99 / 10 = 9, 55 gives 5, and 0 gives -1 / 10 = 0.
    int32_t level = (quality - 1) / 10; // C++ division rounds toward zero
    return std::clamp<int32_t>(level, 0, 9);
}

[[noreturn]] void ThrowInvalidContent(int32_t code) {
    ZThrow(ZTranslate("Source compressed stream has invalid content."), code);
}

} // namespace

ZZLibStream::ZZLibStream() = default;

ZZLibStream::ZZLibStream(ZStream* target, bool compress, int32_t quality) {
    Open(target, compress, quality);
}

ZZLibStream::~ZZLibStream() {
    Release();
}

void ZZLibStream::Release() {
    if (zlib_) {
        if (compress_)
            deflateEnd(zlib_);
        else
            inflateEnd(zlib_);
        std::free(zlib_);
        zlib_ = nullptr;
    }
    target_ = nullptr;
}

void ZZLibStream::Open(ZStream* target, bool compress, int32_t quality) {
    // Must run before compress_ changes, since Release picks deflateEnd or inflateEnd by the old
    // mode.
    Close();
    compress_ = compress;
    target_ = target;
    total_ = 0;
    ended_ = false;
    if (!target_) return;
    // Zeroed memory leaves zlib's allocator hooks null, which selects its default allocators, and
    // gives inflateInit_ an empty input.
    zlib_ = static_cast<z_stream_s*>(std::calloc(1, sizeof(z_stream)));
    if (!zlib_) {
        target_ = nullptr;
        ZThrow(ZTranslate("Out of memory."));
    }
    int result = compress_ ? deflateInit_(zlib_, LevelOfQuality(quality), ZLIB_VERSION, int(sizeof(z_stream)))
                           : inflateInit_(zlib_, ZLIB_VERSION, int(sizeof(z_stream)));
    if (result != Z_OK) {
        std::free(zlib_);
        zlib_ = nullptr;
        target_ = nullptr;
        ZThrow(ZTranslate(compress_ ? "Could not initialize deflating." : "Could not initialize inflating."),
               ZException::CannotOpen);
    }
}

void ZZLibStream::Close() {
    if (!target_) return;
    if (compress_ && zlib_) {
        // Release first, so the stream is closed even though the caller hears of it.
        Release();
        ZThrow(ZTranslate("ZLIB stream has not been terminated."), ZException::InvalidData);
    }
    Release();
}

void ZZLibStream::WriteOutput(int32_t produced) {
    if (produced > 0) target_->Write(work_ + kHalf, produced);
}

void ZZLibStream::Write(const void* data, int32_t count) {
    if (count <= 0) return;
    if (!compress_ || !zlib_) ThrowNotImplemented("write to stream");
    zlib_->next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zlib_->avail_in = uInt(count);
    // A full output half means more may be pending, so the loop repeats; room left over means
    // deflate has taken all the input.
    do {
        zlib_->next_out = work_ + kHalf;
        zlib_->avail_out = kHalf;
        deflate(zlib_, Z_NO_FLUSH);
        WriteOutput(kHalf - int32_t(zlib_->avail_out));
    } while (zlib_->avail_out == 0);
    total_ += count;
}

void ZZLibStream::Finish() {
    if (!compress_ || !zlib_) return;
    zlib_->next_in = nullptr;
    zlib_->avail_in = 0;
    do {
        zlib_->next_out = work_ + kHalf;
        zlib_->avail_out = kHalf;
        deflate(zlib_, Z_FINISH);
        WriteOutput(kHalf - int32_t(zlib_->avail_out));
    } while (zlib_->avail_out == 0);
    deflateEnd(zlib_);
    std::free(zlib_);
    zlib_ = nullptr;
}

int32_t ZZLibStream::Read(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    if (compress_ || !zlib_) ThrowNotImplemented("read from stream");
    // Past the end of the zlib data there is nothing more to deliver; the source is not read again.
    if (ended_) return 0;
    zlib_->next_out = static_cast<Bytef*>(buffer);
    zlib_->avail_out = uInt(count);
    // Fills the whole buffer unless the zlib data ends first: with 100 bytes of content, two reads
    // of 60 give 60 and 40. Unused input stays in work_ for the next call, so the target may
    // already stand past the end of the zlib data.
    while (zlib_->avail_out > 0) {
        if (zlib_->avail_in == 0) {
            int32_t got = target_->Read(work_, kHalf);
            if (got <= 0) ThrowInvalidContent(ZException::General);
            zlib_->next_in = work_;
            zlib_->avail_in = uInt(got);
        }
        int result = inflate(zlib_, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END) {
            ended_ = true;
            int32_t produced = count - int32_t(zlib_->avail_out);
            total_ += produced;
            return produced;
        }
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR)
            ThrowInvalidContent(ZException::InvalidData);
    }
    total_ += count;
    return count;
}

void ZZLibStream::Flush() {
    if (target_) target_->Flush();
}

bool ZZLibStream::IsEndOfStream() {
    if (!compress_ && zlib_) return ended_;
    return target_ ? target_->IsEndOfStream() : true;
}
