#pragma once
// Helpers shared by the audio-file readers.

#include <cstdint>

#include "core/ZStream.h"

// Forward skip from the current position.
void ZAudioSkip(ZStream& stream, int64_t count);

inline uint32_t ZReadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t ZReadLE16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t ZReadBE32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint16_t ZReadBE16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
