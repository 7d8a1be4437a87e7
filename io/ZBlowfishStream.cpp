/*
 * Encrypts and decrypts single 8-byte blocks with tables derived from the key; chaining is left to
 * the CBC processor handed to the base class. ScheduleKey turns key_ into p_ and s_, and the block
 * methods read only those tables, so each method that changes key_ ends by calling it. A key
 * change leaves the chaining state as it is, so the key belongs before the first block.
 */
#include "io/ZBlowfishStream.h"

#include <cstring>

#include "io/ZBigInteger.h"
#include "io/ZBlowfishTables.h"

namespace {

uint32_t LoadLE(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLE(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

} // namespace

ZBlowfishStream::ZBlowfishStream(ZStream& target) : ZCryptoStream(target, new CBCBlockModification) {
    SetBlockSizes(8, 8);
    ScheduleKey();
}

// Sixteen rounds, two per pass, so the halves take turns instead of being swapped. The crossed
// assignment at the end makes up for that.
void ZBlowfishStream::EncryptWords(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; i += 2) {
        l ^= p_[i];
        r ^= F(l);
        r ^= p_[i + 1];
        l ^= F(r);
    }
    l ^= p_[16];
    r ^= p_[17];
    left = r;
    right = l;
}

// The same network with p_ taken from 17 down to 0, which undoes EncryptWords for the same tables.
void ZBlowfishStream::DecryptWords(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 17; i > 1; i -= 2) {
        l ^= p_[i];
        r ^= F(l);
        r ^= p_[i - 1];
        l ^= F(r);
    }
    l ^= p_[1];
    r ^= p_[0];
    left = r;
    right = l;
}

void ZBlowfishStream::ScheduleKey() {
    // Starts again from the initial tables, or the new key would be mixed into the old schedule.
    std::memcpy(p_, ZBlowfishInitialP, sizeof(p_));
    std::memcpy(s_, ZBlowfishInitialS, sizeof(s_));
    int32_t j = 0;
    for (int i = 0; i < 18; ++i) {
        uint32_t word = 0;
        for (int k = 0; k < 4; ++k) {
            // Key bytes go in high byte first, unlike the data words. The 18 words need 72 bytes,
            // so the key wraps: p_[14] starts again at key_[0].
            word = (word << 8) | key_[j];
            j = (j + 1) % KeyBytes;
        }
        p_[i] ^= word;
    }
    // l and r carry over through both loops, and each call already uses the entries replaced so
    // far, so the order is fixed: 9 calls fill p_, then 512 fill s_.
    uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        EncryptWords(l, r);
        p_[i] = l;
        p_[i + 1] = r;
    }
    for (int box = 0; box < 4; ++box) {
        for (int i = 0; i < 256; i += 2) {
            EncryptWords(l, r);
            s_[box][i] = l;
            s_[box][i + 1] = r;
        }
    }
}

void ZBlowfishStream::EncodeBlock(const uint8_t* plain, uint8_t* coded) {
    uint32_t l = LoadLE(plain), r = LoadLE(plain + 4);
    EncryptWords(l, r);
    StoreLE(coded, l);
    StoreLE(coded + 4, r);
}

void ZBlowfishStream::DecodeBlock(const uint8_t* coded, uint8_t* plain) {
    uint32_t l = LoadLE(coded), r = LoadLE(coded + 4);
    DecryptWords(l, r);
    StoreLE(plain, l);
    StoreLE(plain + 4, r);
}

void ZBlowfishStream::GenerateKeys(bool) {
    ZCryptoRandom random(TakeSeed());
    for (int32_t i = 0; i < KeyBytes; i += 4) {
        uint32_t word = random.Next();
        for (int k = 0; k < 4 && i + k < KeyBytes; ++k)
            key_[i + k] = uint8_t(word >> (8 * k));
    }
    ScheduleKey();
}

void ZBlowfishStream::WriteKey(ZStream& stream, bool) {
    stream.Write(key_, KeyBytes);
}

void ZBlowfishStream::ReadKey(ZStream& stream, bool) {
    uint8_t read[KeyBytes];
    int32_t got = 0;
    // Read may deliver less than asked, so this loops until the key is full or the stream ends.
    while (got < KeyBytes) {
        int32_t n = stream.Read(read + got, KeyBytes - got);
        if (n <= 0) break;
        got += n;
    }
    std::memcpy(key_, read, size_t(got));
    ScheduleKey();
}

void ZBlowfishStream::SetKeyText(const ZString& text) {
    std::memset(key_, 0, sizeof(key_));
    int32_t count = text.GetLength() < KeyBytes ? text.GetLength() : KeyBytes;
    for (int32_t i = 0; i < count; ++i)
        key_[i] = uint8_t(text[i] & 0xFF);
    ScheduleKey();
}
