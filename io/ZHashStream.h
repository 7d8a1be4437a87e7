#pragma once
// Write-only streams that feed every byte written into a message digest.
//
// ZHashStream cuts the input into fixed-size blocks for its subclass; a digest is read
// after Finish. Reading, positions, sizes, flushing and truncating are not offered.

#include <cstdint>

#include "core/ZStream.h"

class ZHashStream : public ZStream {
public:
    // blockSize 0: the subclass does its own buffering and overrides Write.
    explicit ZHashStream(int32_t blockSize = 0);
    ~ZHashStream() override;
    ZHashStream(const ZHashStream&) = delete;
    ZHashStream& operator=(const ZHashStream&) = delete;

    void Write(const void* data, int32_t count) override;

    // Starts a new digest with the same object.
    virtual void Reset();
    // Completes the digest after the last write.
    virtual void Finish();
    // Writes the digest bytes to target with one Write.
    virtual void WriteDigest(ZStream& target) = 0;
    virtual int32_t GetDigestSize() = 0;
    // Consumes one full block.
    virtual void TransformBlock(const uint8_t* block);

    // The digest as upper-case hexadecimal, two digits per byte in digest order.
    ZString GetDigestAsHex();

protected:
    int32_t blockSize_;
    int32_t fill_ = 0;
    uint8_t* block_ = nullptr;
};
