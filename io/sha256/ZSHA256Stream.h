#pragma once
// SHA-256 (FIPS 180-4) as a hash stream, computed by libsodium. Only the installer links it.

#include <cstdint>

#include "io/ZHashStream.h"

class ZSHA256Stream : public ZHashStream {
public:
    // Throws "Cryptographic library could not be initialized." when libsodium cannot start.
    ZSHA256Stream();
    ~ZSHA256Stream() override;

    void Write(const void* data, int32_t count) override;
    void Reset() override;
    // Completes the digest; further writes start nothing new until Reset.
    void Finish() override;
    // The 32 digest bytes; Finish is called first when it has not been.
    void WriteDigest(ZStream& target) override;
    int32_t GetDigestSize() override { return 32; }

    // The digest of a whole buffer in one call.
    static void Digest(const void* data, int64_t count, uint8_t digest[32]);

private:
    alignas(64) uint8_t state_[128]; // crypto_hash_sha256_state (checked against its size)
    uint8_t digest_[32];
    bool finished_ = false;
};
