/*
 * Computes an MD5 digest over the bytes written to it. Write gathers input into 64-byte blocks and
 * passes each full one to Transform, which folds it into the four state words. count_ holds the
 * message length in bits, low word first, and also tells how full buffer_ is. Call Write as often
 * as needed, then Finish once, then WriteDigest; Reset starts a new message.
 */
#include "io/ZMD5Stream.h"

#include <cstring>

namespace {

// n must lie in 1..31, as a shift by 32 is undefined; kShift holds 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

inline uint32_t LoadLE(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void StoreLE(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Per-step shift amounts and the sine-derived additive constants of the four rounds.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

} // namespace

ZMD5Stream::ZMD5Stream(int32_t variant) : ZHashStream(0), variant_(variant) {
    Reset();
}

void ZMD5Stream::Reset() {
    ZHashStream::Reset();
    count_[0] = count_[1] = 0;
    uint32_t v = uint32_t(variant_);
    // Variant 0 adds nothing and so keeps the standard MD5 start words.
    state_[0] = 0x67452301u + 3u * v;
    state_[1] = 0xefcdab89u + 5u * v;
    state_[2] = 0x98badcfeu + 7u * v;
    state_[3] = 0x10325476u + 11u * v;
    std::memset(buffer_, 0, sizeof(buffer_));
}

void ZMD5Stream::Transform(const uint8_t* block) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = LoadLE(block + 4 * i);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // Each round visits the 16 words in another order; i = 17 gives 86 & 15 = word 6.
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        uint32_t next = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The result is added to the state the block started from, which chains the blocks together.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void ZMD5Stream::Write(const void* data, int32_t count) {
    if (count <= 0) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Bytes waiting in buffer_: a count of 560 bits is 70 bytes, so 6 are used.
    uint32_t used = (count_[0] >> 3) & 63;
    uint32_t bits = uint32_t(count) << 3;
    count_[0] += bits;
    // A sum below its addend means the low word wrapped, so one is carried; the next line adds the
    // top three bits that the shift lost.
    if (count_[0] < bits) ++count_[1];
    count_[1] += uint32_t(count) >> 29;
    uint32_t length = uint32_t(count);
    uint32_t room = 64 - used;
    uint32_t i = 0;
    if (length >= room) {
        std::memcpy(buffer_ + used, bytes, room);
        Transform(buffer_);
        // Further full blocks are hashed straight from the caller's memory. With 10 used and 150
        // bytes given, room is 54, one block starts at 54 and the last 32 bytes are kept.
        for (i = room; i + 63 < length; i += 64)
            Transform(bytes + i);
        used = 0;
    }
    std::memcpy(buffer_ + used, bytes + i, length - i);
}

void ZMD5Stream::Finish() {
    uint8_t length[8];
    // The length is saved first because writing the padding changes count_.
    StoreLE(length, count_[0]);
    StoreLE(length + 4, count_[1]);
    uint32_t used = (count_[0] >> 3) & 63;
    // Fills up to byte 56 so that the 8 length bytes end a block, with at least one byte for the
    // 0x80: 3 used gives 53, 56 used gives 64.
    uint32_t padding = used < 56 ? 56 - used : 120 - used;
    static const uint8_t kPadding[64] = {0x80};
    Write(kPadding, int32_t(padding));
    Write(length, 8);
}

void ZMD5Stream::WriteDigest(ZStream& target) {
    uint8_t digest[16];
    for (int i = 0; i < 4; ++i)
        StoreLE(digest + 4 * i, state_[i]);
    target.Write(digest, 16);
}
