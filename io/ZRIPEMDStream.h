#pragma once

#include <cstdint>

#include "io/ZHashStream.h"

// RIPEMD-160 over the block machinery of ZHashStream (64-byte blocks).
class ZRIPEMDStream : public ZHashStream {
public:
    ZRIPEMDStream();

    void Reset() override;
    void Finish() override;
    void WriteDigest(ZStream& target) override;
    int32_t GetDigestSize() override { return 20; }
    void TransformBlock(const uint8_t* block) override;

private:
    uint32_t state_[5];
    uint32_t count_[2]; // bytes, low word first
};
