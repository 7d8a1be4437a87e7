#pragma once
// RSA over the stream's blocks: plain blocks of K/2 bytes become coded blocks of K bytes
// (c = m^e mod n), decoding uses the private exponent. No padding scheme is applied and the
// keys come from a clock-seeded generator unless seeded: the stream keeps a data format
// readable and protects nothing secret.

#include <cstdint>

#include "io/ZBigInteger.h"
#include "io/ZCryptoStream.h"

class ZRSAStream : public ZCryptoStream {
public:
    static constexpr int32_t MaxKeyBits = ZBigInteger::MaxWords * 32;

    // bits 0: no key size yet (the stream refuses to code until SetKeyLength).
    explicit ZRSAStream(ZStream& target, int32_t bits = 0);

    // K = 8 × ceil(bits / 64) bytes; below 1 or above 6400 bits throws "Invalid key length."
    // (code 2).
    void SetKeyLength(int32_t bits) override;
    // A new key pair; with the flag a random prime public exponent, else 65537.
    void GenerateKeys(bool randomExponent) override;
    // The modulus, then the private or the public exponent, one 4-byte little-endian word at
    // a time.
    void WriteKey(ZStream& stream, bool privateKey) override;
    void ReadKey(ZStream& stream, bool privateKey) override;

    void EncodeBlock(const uint8_t* plain, uint8_t* coded) override;
    void DecodeBlock(const uint8_t* coded, uint8_t* plain) override;

    int32_t GetKeyBytes() const { return keyBytes_; }
    const ZBigInteger& GetModulus() const { return n_; }
    const ZBigInteger& GetPublicExponent() const { return e_; }
    const ZBigInteger& GetPrivateExponent() const { return d_; }
    // The primes of the last generation (for checking a key).
    const ZBigInteger& GetPrimeP() const { return p_; }
    const ZBigInteger& GetPrimeQ() const { return q_; }

private:
    int32_t keyBytes_ = 0;
    ZBigInteger n_, e_, d_, p_, q_;
};
