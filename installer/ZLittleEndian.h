/*
 * Converts 32- and 64-bit integers to and from byte arrays, lowest byte first; working by shifts,
 * it depends on neither the host's byte order nor the pointer's alignment, and callers supply 4 or
 * 8 bytes.
 */
#pragma once
// Little-endian integers of the installer's container formats.

#include <cstdint>

inline int64_t ZReadInt64LE(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return int64_t(value);
}

inline uint32_t ZReadUInt32LE(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

inline void ZWriteInt64LE(uint8_t* bytes, int64_t value) {
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(uint64_t(value) >> (8 * i));
}

inline void ZWriteUInt32LE(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}
