/*
 * Runs libbz2 in one direction per Open: Read pulls packed bytes from the inner stream and unpacks
 * them, Write packs bytes and passes on what the compressor gives out. One work buffer serves both
 * directions, input in front and output behind. The libbz2 state exists from a successful Open
 * until Finish or Release, and Read, Write and Finish test it before they run. A writer goes
 * through Open, Write, Finish and Close; a reader can close at any point.
 */
#include "installer/ZBZIPStream.h"

#include <bzlib.h>

#include <cstdlib>

#include "core/ZException.h"
#include "core/ZTranslate.h"

namespace {

[[noreturn]] void ThrowInvalidContent() {
    ZThrow(ZTranslate("Source compressed stream has invalid content."), ZException::InvalidData);
}

[[noreturn]] void ThrowNotCompressed(int32_t code) {
    ZThrow(ZTranslate("Data could not be compressed."), code);
}

bz_stream* Bz(void* state) {
    return static_cast<bz_stream*>(state);
}

} // namespace

ZBZIPStream::ZBZIPStream() = default;

// Open frees the state itself before it throws, since no destructor runs for a half-built object.
ZBZIPStream::ZBZIPStream(ZStream* inner, bool compress, int32_t quality) {
    Open(inner, compress, quality);
}

ZBZIPStream::~ZBZIPStream() {
    Release();
}

void ZBZIPStream::Release() {
    if (state_) {
        if (compress_)
            BZ2_bzCompressEnd(Bz(state_));
        else
            BZ2_bzDecompressEnd(Bz(state_));
        std::free(state_);
        state_ = nullptr;
    }
    inner_ = nullptr;
}

void ZBZIPStream::Open(ZStream* inner, bool compress, int32_t quality) {
    // Close has to come before compress_ changes, because Release picks the matching libbz2 end
    // call by the old direction.
    Close();
    compress_ = compress;
    total_ = 0;
    ended_ = false;
    if (!inner) return;
    inner_ = inner;
    // Zeroed memory leaves the allocator hooks null, which makes libbz2 use its default malloc and
    // free.
    state_ = std::calloc(1, sizeof(bz_stream));
    if (!state_) {
        inner_ = nullptr;
        ZThrow(ZTranslate(compress ? "Could not initialize deflating." : "Could not initialize inflating."),
               ZException::CannotOpen);
    }
    int result;
    if (compress) {
        // Quality 100 gives block 9 and 55 gives 5; 10 or less gives 0, which libbz2 refuses, so
        // Open throws.
        int32_t block = (quality - 1) / 10;
        if (block < 0) block = 0;
        if (block > 9) block = 9;
        result = BZ2_bzCompressInit(Bz(state_), block, 0, 30);
    } else {
        result = BZ2_bzDecompressInit(Bz(state_), 0, 0);
    }
    if (result != BZ_OK) {
        std::free(state_);
        state_ = nullptr;
        inner_ = nullptr;
        ZThrow(ZTranslate(compress ? "Could not initialize deflating." : "Could not initialize inflating."),
               ZException::CannotOpen);
    }
}

void ZBZIPStream::Close() {
    if (!inner_) return;
    if (compress_ && state_)
        ZThrow(ZTranslate("BZIP2 stream has not been terminated."), ZException::InvalidData);
    Release();
}

int32_t ZBZIPStream::Read(void* buffer, int32_t count) {
    if (count <= 0 || ended_ || !state_ || compress_) return 0;
    Bz(state_)->next_out = static_cast<char*>(buffer);
    Bz(state_)->avail_out = unsigned(count);
    for (;;) {
        if (Bz(state_)->avail_in == 0) {
            // This reads up to 4096 bytes ahead, so the inner stream may end up past the last
            // packed byte.
            int32_t got = inner_->Read(work_, InputSize);
            if (got <= 0) ThrowInvalidContent();
            Bz(state_)->next_in = work_;
            Bz(state_)->avail_in = unsigned(got);
        }
        int result = BZ2_bzDecompress(Bz(state_));
        if (result == BZ_STREAM_END) break;
        if (result < 0) ThrowInvalidContent();
        // When the last data fills the buffer exactly, the end mark may still be unread; the next
        // call then finds it and returns 0.
        if (Bz(state_)->avail_out == 0) {
            total_ += count;
            return count;
        }
    }
    int32_t produced = count - int32_t(Bz(state_)->avail_out);
    total_ += produced;
    ended_ = true;
    return produced;
}

void ZBZIPStream::Write(const void* data, int32_t count) {
    if (count <= 0) return;
    if (!state_ || !compress_) ThrowNotCompressed(ZException::InvalidData);
    char* output = work_ + InputSize;
    Bz(state_)->next_in = const_cast<char*>(static_cast<const char*>(data));
    Bz(state_)->avail_in = unsigned(count);
    do {
        Bz(state_)->next_out = output;
        Bz(state_)->avail_out = OutputSize;
        if (BZ2_bzCompress(Bz(state_), BZ_RUN) < 0) ThrowNotCompressed(ZException::InvalidData);
        int32_t produced = OutputSize - int32_t(Bz(state_)->avail_out);
        if (produced > 0) inner_->Write(output, produced);
    } while (Bz(state_)->avail_in > 0);
    total_ += count;
}

void ZBZIPStream::Finish() {
    if (!state_ || !compress_) return;
    char* output = work_ + InputSize;
    Bz(state_)->next_in = nullptr;
    Bz(state_)->avail_in = 0;
    for (;;) {
        Bz(state_)->next_out = output;
        Bz(state_)->avail_out = OutputSize;
        // BZ_FINISH is repeated until BZ_STREAM_END, as the remaining data may need more than one
        // output buffer.
        int result = BZ2_bzCompress(Bz(state_), BZ_FINISH);
        if (result < 0) ThrowNotCompressed(ZException::General);
        int32_t produced = OutputSize - int32_t(Bz(state_)->avail_out);
        if (produced > 0) inner_->Write(output, produced);
        if (result == BZ_STREAM_END) break;
    }
    BZ2_bzCompressEnd(Bz(state_));
    std::free(state_);
    state_ = nullptr;
}

// Reaches only the inner stream; bytes the compressor still holds come out in a later Write or in
// Finish.
void ZBZIPStream::Flush() {
    if (inner_) inner_->Flush();
}
