// The zaf reader: a 60-byte header ("ZAF1", rate, channels, frames, amplitude scale), then
// planar signed 32-bit samples, channel after channel.

#include <cstring>

#include "core/ZStream.h"
#include "io/ZAudioReaderSupport.h"
#include "io/ZAudioSample.h"

void ZAudioSample::ReadZaf(ZStream& stream) {
    Clear();
    uint8_t header[60];
    if (ZReadFully(stream, header, 60) < 60) ZThrowInvalidFileContents("No ZAF header found.");
    const int32_t rate = int32_t(ZReadLE32(header + 36));
    const int32_t channels = int32_t(ZReadLE32(header + 40));
    const int32_t frames = int32_t(ZReadLE32(header + 44));
    float scale;
    std::memcpy(&scale, header + 48, 4);
    if (std::memcmp(header, "ZAF1", 4) != 0 || rate <= 0 || channels <= 0 || frames <= 0 ||
        channels > MaxChannels)
        ZThrowInvalidFileContents("Invalid ZAF header.");
    // Samples beyond the end of a stream of known size are refused before anything is sized.
    const int64_t left = ZStreamBytesLeft(stream);
    if (left >= 0 && int64_t(frames) * channels * 4 > left)
        ZThrowInvalidFileContents("Could not load samples.");

    SetZafScale(scale);
    SetSampleRate(rate);
    SetSourceWidth(32);
    const double factor = double(scale) / 2147483647.0;
    SetSize(channels, frames);

    // Read in pieces into the channel array itself, then convert in place.
    constexpr int32_t kPiece = 16384;
    for (int32_t c = 0; c < channels; ++c) {
        float* data = GetData(c);
        for (int32_t i = 0; i < frames; i += kPiece) {
            const int32_t n = frames - i < kPiece ? frames - i : kPiece;
            if (ZReadFully(stream, data + i, n * 4) < n * 4)
                ZThrowInvalidFileContents("Could not load samples.");
            for (int32_t j = i; j < i + n; ++j) {
                int32_t v;
                std::memcpy(&v, data + j, 4);
                data[j] = float(double(v) * factor);
            }
        }
    }
}
