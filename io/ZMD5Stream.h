#pragma once

#include <cstdint>

#include "io/ZHashStream.h"

// MD5 as published in RFC 1321 (variant 0). A non-zero variant starts from other initial
// words and gives a digest of its own; every digest of the system uses variant 0.
class ZMD5Stream : public ZHashStream {
public:
    explicit ZMD5Stream(int32_t variant = 0);

    void Write(const void* data, int32_t count) override;
    void Reset() override;
    void Finish() override;
    void WriteDigest(ZStream& target) override;
    int32_t GetDigestSize() override { return 16; }

private:
    void Transform(const uint8_t* block);

    int32_t variant_;
    uint32_t count_[2];
    uint32_t state_[4];
    uint8_t buffer_[64];
};
