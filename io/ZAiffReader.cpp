// The AIFF reader: a "FORM" container of type "AIFF" with "COMM" and "SSND" chunks, numbers
// and samples big-endian.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZTranslate.h"
#include "io/ZAudioReaderSupport.h"
#include "io/ZAudioSample.h"

namespace {

// Nearest integer, halves up; rates the int32 field cannot hold are clamped into it.
int32_t RoundRate(double x) {
    if (!(x > 0.0)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    const double f = std::floor(x);
    return int32_t(x - f >= 0.5 ? f + 1 : f);
}

void SkipChunk(ZStream& stream, int64_t size, uint32_t declared) {
    ZAudioSkip(stream, size + (declared & 1));
}

} // namespace

void ZAudioSample::ReadAiff(ZStream& stream) {
    Clear();
    uint8_t field[10];
    ZReadRequired(stream, field, 4);
    if (std::memcmp(field, "FORM", 4) != 0)
        ZThrowInvalidFileContents("The stream is not an AIFF standard file.");
    ZReadRequired(stream, field, 4);
    ZReadRequired(stream, field, 4);
    if (std::memcmp(field, "AIFF", 4) != 0)
        ZThrowInvalidFileContents("The stream is not an AIFF standard file.");

    for (;;) {
        uint8_t id[4];
        ZReadRequired(stream, id, 4);
        ZReadRequired(stream, field, 4);
        const uint32_t size = ZReadBE32(field);
        if (std::memcmp(id, "COMM", 4) == 0) {
            // The 18 bytes read below must lie inside the chunk; the rest is skipped.
            if (size < 18 || size >= 0x80000000u) ZThrowInvalidFileContents("Invalid chunk length.");
            ZReadRequired(stream, field, 2);
            const int32_t channels = int16_t(ZReadBE16(field));
            ZReadRequired(stream, field, 4); // frame count: follows from the sound data
            ZReadRequired(stream, field, 2);
            const int32_t width = int16_t(ZReadBE16(field));
            ZReadRequired(stream, field, 10);
            if (channels < 1 || channels > MaxChannels) ZThrowInvalidFileContents("Invalid channel count.");
            if (width < 8) ZThrowInvalidFileContents("Invalid sample width.");
            SetChannelCount(channels);
            SetSourceWidth(width);
            SetSampleRate(RoundRate(ZExtendedToDouble(field)));
            SetSourceFloat(false);
            SkipChunk(stream, int64_t(size) - 18, size);
        } else if (std::memcmp(id, "SSND", 4) == 0) {
            ZReadRequired(stream, field, 4);
            const uint32_t offset = ZReadBE32(field);
            ZReadRequired(stream, field, 4); // block size, not used
            const int64_t length = int64_t(size) - int64_t(offset) - 8;
            if (length < 0 || length > 0x7FFFFFFF) ZThrowInvalidFileContents("Invalid chunk length.");
            const int32_t channels = GetChannelCount();
            const int32_t width = GetSourceWidth();
            if (channels < 1 || channels > MaxChannels) ZThrowInvalidFileContents("Invalid channel count.");
            if (width < 8) ZThrowInvalidFileContents("Invalid sample width.");
            ZAudioSkip(stream, offset);
            const int64_t left = ZStreamBytesLeft(stream);
            if (left >= 0 && length > left) ZThrowInvalidFileContents("Could not load AIFF samples.");

            const int32_t count = int32_t(length);
            uint8_t* buffer = static_cast<uint8_t*>(std::malloc(size_t(count) + 1));
            if (!buffer) ZThrow(ZTranslate("Out of memory."), ZException::General);
            try {
                if (ZReadFully(stream, buffer, count) < count)
                    ZThrowInvalidFileContents("Could not load AIFF samples.");
                if (width == 8) {
                    // Signed bytes: flipping the top bit gives the unsigned form of the 8-bit rule,
                    // so AIFF silence reads as WAV silence does.
                    for (int32_t i = 0; i < count; ++i)
                        buffer[i] ^= 0x80;
                } else {
                    ZSwapSampleBytes(buffer, count, width / 8);
                }
                SetFromInterleaved(buffer, count, width, channels, false);
            } catch (...) {
                std::free(buffer);
                throw;
            }
            std::free(buffer);
            return;
        } else {
            if (size >= 0x80000000u) ZThrowInvalidFileContents("Invalid chunk length.");
            SkipChunk(stream, size, size);
        }
    }
}
