#pragma once
// Helpers shared by the audio-file readers.

#include <cstdint>

class ZStream;

// Throws ZException code 256: "Invalid file contents. " and the specific text, both translated.
[[noreturn]] void ZThrowInvalidAudioFile(const char* specific);
// Bytes between the stream's position and its end, or -1 when the stream cannot tell.
int64_t ZAudioBytesLeft(ZStream& stream);
// Reads until count bytes arrived or the stream gives no more; returns the bytes read.
int32_t ZAudioReadFully(ZStream& stream, void* buffer, int32_t count);
// Reads exactly count bytes or throws "Could not read required data from stream.".
void ZAudioReadRequired(ZStream& stream, void* buffer, int32_t count);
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
