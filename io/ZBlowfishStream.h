#pragma once
// Blowfish in cipher-block chaining over 8-byte blocks, each block read as two 32-bit
// little-endian words, the first one the left half. The key buffer always holds 56 bytes; a
// shorter key acts as that key padded with zeros.

#include <cstdint>

#include "io/ZCryptoStream.h"

class ZBlowfishStream : public ZCryptoStream {
public:
    static constexpr int32_t KeyBytes = 56;

    explicit ZBlowfishStream(ZStream& target);

    void EncodeBlock(const uint8_t* plain, uint8_t* coded) override;
    void DecodeBlock(const uint8_t* coded, uint8_t* plain) override;

    // 56 random key bytes.
    void GenerateKeys(bool flag) override;
    void WriteKey(ZStream& stream, bool privateKey) override;
    // Up to 56 bytes; a short read leaves the rest of the key as it was.
    void ReadKey(ZStream& stream, bool privateKey) override;
    // The low 8 bits of the first 56 characters, the rest zero.
    void SetKeyText(const ZString& text) override;

    const uint8_t* GetKey() const { return key_; }

private:
    void ScheduleKey();
    uint32_t F(uint32_t x) const {
        return ((s_[0][x >> 24] + s_[1][(x >> 16) & 0xFF]) ^ s_[2][(x >> 8) & 0xFF]) + s_[3][x & 0xFF];
    }
    void EncryptWords(uint32_t& left, uint32_t& right) const;
    void DecryptWords(uint32_t& left, uint32_t& right) const;

    uint8_t key_[KeyBytes] = {};
    uint32_t p_[18];
    uint32_t s_[4][256];
};
