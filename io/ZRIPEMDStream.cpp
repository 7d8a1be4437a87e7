/*
 * Computes a RIPEMD-160 digest from 64-byte blocks. TransformBlock loads a block as sixteen
 * little-endian words, mixes it into state_ through Compress and counts its bytes. Finish adds the
 * bytes still waiting in block_, the padding and the message length, after which WriteDigest can
 * write state_ out. Reset must come before the next message, since Finish leaves the digest in
 * state_.
 */
#include "io/ZRIPEMDStream.h"

#include <cstring>

namespace {

// n must be 1 to 31, because a shift by 32 is undefined for n = 0; the tables hold 5 to 15.
inline uint32_t RotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// Building the word from single bytes gives the same value on hosts of either byte order and needs
// no alignment.
inline uint32_t LoadLE(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The five boolean functions, by round.
inline uint32_t Mix(int round, uint32_t x, uint32_t y, uint32_t z) {
    switch (round) {
    case 0:
        return x ^ y ^ z;
    case 1:
        return (x & y) | (~x & z);
    case 2:
        return (x | ~y) ^ z;
    case 3:
        return (x & z) | (y & ~z);
    default:
        return x ^ (y | ~z);
    }
}

// Message word order and rotation of each step, left line then right line.
constexpr uint8_t kWordLeft[80] = {
    0,  1, 2,  3,  4, 5,  6,  7,  8, 9, 10, 11, 12, 13, 14, 15, 7, 4,  13, 1, 10, 6, 15, 3,  12, 0, 9,
    5,  2, 14, 11, 8, 3,  10, 14, 4, 9, 15, 8,  1,  2,  7,  0,  6, 13, 11, 5, 12, 1, 9,  11, 10, 0, 8,
    12, 4, 13, 3,  7, 15, 14, 5,  6, 2, 4,  0,  5,  9,  7,  12, 2, 10, 14, 1, 3,  8, 11, 6,  15, 13};
constexpr uint8_t kWordRight[80] = {
    5,  14, 7, 0,  9, 2,  11, 4, 13, 6,  15, 8,  1,  10, 3, 12, 6, 11, 3, 7, 0,  13, 5, 10, 14, 15, 8,
    12, 4,  9, 1,  2, 15, 5,  1, 3,  7,  14, 6,  9,  11, 8, 12, 2, 10, 0, 4, 13, 8,  6, 4,  1,  3,  11,
    15, 0,  5, 12, 2, 13, 9,  7, 10, 14, 12, 15, 10, 4,  1, 5,  8, 7,  6, 2, 13, 14, 0, 3,  9,  11};
constexpr uint8_t kRotLeft[80] = {
    11, 14, 15, 12, 5,  8,  7,  9, 11, 13, 14, 15, 6,  7,  9, 8,  7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15,
    9,  11, 7,  13, 12, 11, 13, 6, 7,  14, 9,  13, 15, 14, 8, 13, 6,  5,  12, 7,  5,  11, 12, 14, 15, 14, 15,
    9,  8,  9,  14, 5,  6,  8,  6, 5,  12, 9,  15, 5,  11, 6, 8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr uint8_t kRotRight[80] = {
    8, 9,  9,  11, 13, 15, 15, 5,  7,  7, 8, 11, 14, 14, 12, 6, 9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12,
    7, 6,  15, 13, 11, 9,  7,  15, 11, 8, 6, 6,  14, 12, 13, 5, 14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14,
    6, 14, 6,  9,  12, 9,  12, 5,  15, 8, 8, 5,  12, 9,  12, 5, 14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
constexpr uint32_t kAddLeft[5] = {0x00000000, 0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xa953fd4e};
constexpr uint32_t kAddRight[5] = {0x50a28be6, 0x5c4dd124, 0x6d703ef3, 0x7a6d76e9, 0x00000000};

// Runs two independent lines of 80 steps from the same state, the right one taking the boolean
// functions in reverse order, and then adds both crosswise into the old state.
void Compress(uint32_t* state, const uint32_t* x) {
    uint32_t al = state[0], bl = state[1], cl = state[2], dl = state[3], el = state[4];
    uint32_t ar = al, br = bl, cr = cl, dr = dl, er = el;
    for (int j = 0; j < 80; ++j) {
        int round = j / 16;
        // t reads all five registers, so it is computed before they shift along.
        uint32_t t =
            RotateLeft(al + Mix(round, bl, cl, dl) + x[kWordLeft[j]] + kAddLeft[round], kRotLeft[j]) + el;
        al = el;
        el = dl;
        dl = RotateLeft(cl, 10);
        cl = bl;
        bl = t;
        t = RotateLeft(ar + Mix(4 - round, br, cr, dr) + x[kWordRight[j]] + kAddRight[round], kRotRight[j]) +
            er;
        ar = er;
        er = dr;
        dr = RotateLeft(cr, 10);
        cr = br;
        br = t;
    }
    // The new first word waits in t because the last sum still needs the old state[0].
    uint32_t t = state[1] + cl + dr;
    state[1] = state[2] + dl + er;
    state[2] = state[3] + el + ar;
    state[3] = state[4] + al + br;
    state[4] = state[0] + bl + cr;
    state[0] = t;
}

} // namespace

ZRIPEMDStream::ZRIPEMDStream() : ZHashStream(64) {
    Reset();
}

void ZRIPEMDStream::Reset() {
    ZHashStream::Reset();
    state_[0] = 0x67452301u;
    state_[1] = 0xefcdab89u;
    state_[2] = 0x98badcfeu;
    state_[3] = 0x10325476u;
    state_[4] = 0xc3d2e1f0u;
    count_[0] = count_[1] = 0;
}

void ZRIPEMDStream::TransformBlock(const uint8_t* block) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLE(block + 4 * i);
    Compress(state_, x);
    count_[0] += 64;
    // A sum below 64 means the low word wrapped: 0xffffffc0 + 64 gives 0 and carries one.
    if (count_[0] < 64) ++count_[1];
}

// Expects fewer than 64 waiting bytes and runs once per message, as a second call would mix
// another padding block into the state.
void ZRIPEMDStream::Finish() {
    uint32_t before = count_[0];
    count_[0] += uint32_t(fill_);
    if (count_[0] < before) ++count_[1];
    uint32_t x[16] = {};
    for (int32_t i = 0; i < fill_; ++i)
        x[i >> 2] ^= uint32_t(block_[i]) << (8 * (i & 3));
    // Sets the 0x80 byte right after the data: with 3 bytes waiting it is bit 31 of word 0.
    x[(fill_ >> 2) & 15] ^= uint32_t(1) << (8 * (fill_ & 3) + 7);
    // The length takes bytes 56 to 63. With 55 bytes the marker still fits at byte 55; with 56 it
    // lands in the length field, so the length moves to a block of its own.
    if (fill_ > 55) {
        Compress(state_, x);
        std::memset(x, 0, sizeof(x));
    }
    // The length is stored in bits, so the three bits shifted out of the low word move into the
    // high one.
    x[14] = count_[0] << 3;
    x[15] = (count_[0] >> 29) | (count_[1] << 3);
    Compress(state_, x);
    fill_ = 0;
}

void ZRIPEMDStream::WriteDigest(ZStream& target) {
    uint8_t digest[20];
    // Writes each word low byte first: 0x67452301 becomes 01 23 45 67.
    for (int i = 0; i < 5; ++i)
        for (int b = 0; b < 4; ++b)
            digest[4 * i + b] = uint8_t(state_[i] >> (8 * b));
    target.Write(digest, 20);
}
