/*
 * Cuts the written bytes into blocks of blockSize_ for a subclass's TransformBlock, carrying an
 * unfinished block from one Write to the next in block_ and fill_. Finish pads that last block
 * with zeros, so it must run before the digest is read. Reset drops only the buffered bytes.
 */
#include "io/ZHashStream.h"

#include <cstdlib>
#include <cstring>

#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "io/ZMemoryStream.h"

ZHashStream::ZHashStream(int32_t blockSize) : blockSize_(blockSize) {
    if (blockSize_ > 0) block_ = static_cast<uint8_t*>(std::calloc(1, blockSize_));
    if (blockSize_ > 0 && !block_) ZThrow(ZTranslate("Out of memory."));
}

ZHashStream::~ZHashStream() {
    std::free(block_);
}

void ZHashStream::Write(const void* data, int32_t count) {
    if (blockSize_ <= 0 || !block_) ZThrow(ZTranslate("Cryptographic hash stream has not been initialized."));
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // With 64-byte blocks and fill_ at 60, a write of 10 bytes completes one block with 4 and
    // leaves 6; fill_ thus stays below blockSize_.
    while (count > 0 && count >= blockSize_ - fill_) {
        int32_t take = blockSize_ - fill_;
        std::memcpy(block_ + fill_, bytes, take);
        TransformBlock(block_);
        fill_ = 0;
        bytes += take;
        count -= take;
    }
    if (count > 0) {
        std::memcpy(block_ + fill_, bytes, count);
        fill_ += count;
    }
}

void ZHashStream::Reset() {
    fill_ = 0;
}

void ZHashStream::Finish() {
    if (fill_ > 0 && block_) {
        std::memset(block_ + fill_, 0, blockSize_ - fill_);
        TransformBlock(block_);
    }
    fill_ = 0;
}

void ZHashStream::TransformBlock(const uint8_t*) {}

ZString ZHashStream::GetDigestAsHex() {
    ZMemoryStream digest;
    WriteDigest(digest);
    return digest.ReadAllAsHex(true);
}
