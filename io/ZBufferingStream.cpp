/*
 * Cuts a byte stream into blocks, passes each through the processor and the subclass's coder, and
 * keeps what does not fit for the next call. Writing runs PrepareEncode, EncodeBlock, FinishEncode
 * and then the target's Write; reading runs PrepareDecode, DecodeBlock and FinishDecode on each
 * block fetched. The processor carries the chaining state from block to block, so blocks must pass
 * in stream order. Both directions share the buffers and fill_, so one object serves one direction
 * at a time.
 */
#include "io/ZBufferingStream.h"

#include <algorithm>
#include <cstring>

#include "core/ZException.h"
#include "core/ZTranslate.h"

ZBufferingStream::BlockModificationProcessor::~BlockModificationProcessor() = default;

void ZBufferingStream::BlockModificationProcessor::SetBlockSizes(int32_t plainSize, int32_t codedSize) {
    plainSize_ = plainSize;
    codedSize_ = codedSize;
}

// Pads in place and leaves length unchanged; the buffer must hold plainSize_ bytes.
bool ZBufferingStream::BlockModificationProcessor::PrepareEncode(uint8_t* plain, int32_t& length) {
    if (length < plainSize_) std::memset(plain + length, 0, size_t(plainSize_ - length));
    return true;
}

void ZBufferingStream::BlockModificationProcessor::FinishEncode(const uint8_t*) {}
bool ZBufferingStream::BlockModificationProcessor::PrepareDecode(uint8_t*, int32_t&) {
    return true;
}
void ZBufferingStream::BlockModificationProcessor::FinishDecode(uint8_t*) {}

// Also restarts the chain with zeros. The smaller size is used because the same bytes are copied
// from coded blocks and XORed onto plain ones, and must fit both.
void ZBufferingStream::CBCBlockModification::SetBlockSizes(int32_t plainSize, int32_t codedSize) {
    BlockModificationProcessor::SetBlockSizes(plainSize, codedSize);
    size_t size = size_t(std::min(plainSize, codedSize));
    previousPlain_.assign(size, 0);
    previousCoded_.assign(size, 0);
    pendingCoded_.assign(size, 0);
}

bool ZBufferingStream::CBCBlockModification::PrepareEncode(uint8_t* plain, int32_t& length) {
    size_t size = previousPlain_.size();
    if (length >= plainSize_) {
        // Saved before the XOR, because a final partial block is masked with the unmasked plain
        // text.
        std::memcpy(previousPlain_.data(), plain, size);
        for (size_t i = 0; i < size; ++i)
            plain[i] ^= previousCoded_[i];
        return true;
    }
    // No coder runs on the tail, so its length survives: with 8-byte blocks, 20 bytes become two
    // coded blocks and 4 masked bytes, 20 in all.
    for (int32_t i = 0; i < length && size_t(i) < size; ++i)
        plain[i] ^= previousPlain_[size_t(i)];
    return false;
}

void ZBufferingStream::CBCBlockModification::FinishEncode(const uint8_t* coded) {
    std::memcpy(previousCoded_.data(), coded, previousCoded_.size());
}

bool ZBufferingStream::CBCBlockModification::PrepareDecode(uint8_t* coded, int32_t& length) {
    size_t size = previousPlain_.size();
    if (length >= codedSize_) {
        // FinishDecode is not given the coded block, yet the next block needs it for its XOR, so
        // it is kept here.
        std::memcpy(pendingCoded_.data(), coded, size);
        return true;
    }
    for (int32_t i = 0; i < length && size_t(i) < size; ++i)
        coded[i] ^= previousPlain_[size_t(i)];
    return false;
}

// The XOR needs the coded block before this one, so previousCoded_ moves on only afterwards.
// previousPlain_ is taken last, when plain holds the real text that masks a tail.
void ZBufferingStream::CBCBlockModification::FinishDecode(uint8_t* plain) {
    size_t size = previousPlain_.size();
    for (size_t i = 0; i < size; ++i)
        plain[i] ^= previousCoded_[i];
    std::memcpy(previousCoded_.data(), pendingCoded_.data(), size);
    std::memcpy(previousPlain_.data(), plain, size);
}

// Takes ownership of processor, while target must outlive this object. The sizes stay 0, and Read
// and Write throw, until the subclass calls SetBlockSizes.
ZBufferingStream::ZBufferingStream(ZStream& target, BlockModificationProcessor* processor)
    : target_(&target), processor_(processor ? processor : new BlockModificationProcessor) {}

ZBufferingStream::~ZBufferingStream() = default;

// The new processor has no sizes yet, so it is given the current ones; its chain starts afresh.
void ZBufferingStream::SetProcessor(BlockModificationProcessor* processor) {
    processor_.reset(processor ? processor : new BlockModificationProcessor);
    processor_->SetBlockSizes(plainSize_, codedSize_);
}

// Discards bytes collected or not yet handed out, and restarts the chain in the processor.
void ZBufferingStream::SetBlockSizes(int32_t plainSize, int32_t codedSize) {
    plainSize_ = plainSize;
    codedSize_ = codedSize;
    plain_.assign(size_t(std::max(plainSize, 0)), 0);
    coded_.assign(size_t(std::max(codedSize, 0)), 0);
    fill_ = plainCount_ = rawPosition_ = rawCount_ = 0;
    processor_->SetBlockSizes(plainSize, codedSize);
}

void ZBufferingStream::CheckInitialized() const {
    if (plainSize_ <= 0 || codedSize_ <= 0)
        ZThrow(ZTranslate("Buffering stream has not been initialized."), ZException::NotInitialized);
}

void ZBufferingStream::WriteFullBlock() {
    int32_t length = plainSize_;
    // The answer is not needed: both processors here return true for a full block.
    processor_->PrepareEncode(plain_.data(), length);
    EncodeBlock(plain_.data(), coded_.data());
    processor_->FinishEncode(coded_.data());
    target_->Write(coded_.data(), codedSize_);
    fill_ = 0;
}

// With 8-byte blocks and 5 bytes waiting, writing 12 takes 3 and sends a block, takes 8 and sends
// another, then keeps 1. A full block goes out at once, so Close finds less than one block.
void ZBufferingStream::Write(const void* data, int32_t count) {
    CheckInitialized();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (count > 0) {
        int32_t take = std::min(count, plainSize_ - fill_);
        std::memcpy(plain_.data() + fill_, bytes, size_t(take));
        fill_ += take;
        bytes += take;
        count -= take;
        if (fill_ == plainSize_) WriteFullBlock();
    }
}

void ZBufferingStream::Close() {
    if (fill_ > 0 && plainSize_ > 0) {
        int32_t length = fill_;
        // With 5 bytes pending and 8-byte blocks, the base processor pads and 8 coded bytes go
        // out, while CBC masks them and 5 go out.
        if (processor_->PrepareEncode(plain_.data(), length)) {
            EncodeBlock(plain_.data(), coded_.data());
            processor_->FinishEncode(coded_.data());
            target_->Write(coded_.data(), codedSize_);
        } else if (length > 0) {
            target_->Write(plain_.data(), length);
        }
    }
    // With nothing pending any more, a second Close writes nothing.
    fill_ = 0;
    rawPosition_ = 0;
}

int32_t ZBufferingStream::Read(void* buffer, int32_t count) {
    CheckInitialized();
    if (count <= 0) return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int32_t delivered = 0;
    // Advances the caller's position by reference, so bytes that do not fit stay for the next
    // Read.
    auto handOut = [&](const uint8_t* from, int32_t& position, int32_t available) {
        int32_t take = std::min(count - delivered, available - position);
        if (take <= 0) return;
        std::memcpy(out + delivered, from + position, size_t(take));
        position += take;
        delivered += take;
    };
    // Leftovers come first: with 8-byte blocks, a Read of 3 leaves 5, and a following Read of 8
    // takes those and 3 from the next block. Only one of the two sources can hold any, since both
    // are cleared before each new block.
    handOut(plain_.data(), fill_, plainCount_);
    handOut(coded_.data(), rawPosition_, rawCount_);
    while (delivered < count) {
        // A whole coded block, however the target hands it out; less only at its end.
        int32_t got = 0;
        while (got < codedSize_) {
            int32_t n = target_->Read(coded_.data() + got, codedSize_ - got);
            if (n <= 0) break;
            got += n;
        }
        // The target is at its end, so the caller gets fewer than count bytes, or 0.
        if (got == 0) break;
        // A cut-off block is decoded from known bytes, not from the previous block's rest.
        if (got < codedSize_) std::memset(coded_.data() + got, 0, size_t(codedSize_ - got));
        int32_t length = got;
        plainCount_ = fill_ = rawCount_ = rawPosition_ = 0;
        if (processor_->PrepareDecode(coded_.data(), length)) {
            DecodeBlock(coded_.data(), plain_.data());
            processor_->FinishDecode(plain_.data());
            // A cut-off block that the processor accepts also counts as a full one, so its padding
            // is handed out too.
            plainCount_ = plainSize_;
            handOut(plain_.data(), fill_, plainCount_);
        } else {
            // PrepareDecode has unmasked the tail in place, so it is handed out from coded_.
            rawCount_ = length;
            handOut(coded_.data(), rawPosition_, rawCount_);
        }
    }
    return delivered;
}
