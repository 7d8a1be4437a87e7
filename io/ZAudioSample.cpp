/*
 * Owns decoded audio as one float array per channel and converts raw file samples into it. A load
 * picks a format reader, which parses the stream and hands its sample bytes to SetFromInterleaved;
 * that sizes the arrays through SetSize and scales the values. Channel count, rate and width can
 * be set from a file header before arrays exist, so data_ rather than channels_ tells whether
 * there is storage. The free functions at the end serve the readers and the waveform display.
 */
#include "io/ZAudioSample.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/ZConvert.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZStream.h"
#include "core/ZTranslate.h"
#include "io/ZAudioReaderSupport.h"
#include "io/ZStdFileStream.h"

// ---- helpers of the readers ------------------------------------------------------------------

void ZAudioSkip(ZStream& stream, int64_t count) {
    // In pieces that every stream's offset arithmetic holds (memory streams take 32 bits).
    while (count > 0) {
        // A skip of 5,000,000,000 bytes becomes four seeks of 1,073,741,824 and one of
        // 705,032,704. A zero or negative count does not move the stream.
        const int64_t piece = count < (int64_t(1) << 30) ? count : (int64_t(1) << 30);
        stream.Seek(piece, ZStream::FromCurrent);
        count -= piece;
    }
}

// ---- the sample ------------------------------------------------------------------------------

ZAudioSample::ZAudioSample() = default;

ZAudioSample::~ZAudioSample() {
    Clear();
}

void ZAudioSample::Clear() {
    // All slots are visited, not just the first channels_, because SetChannelCount can change the
    // count without touching the arrays.
    for (float*& data : data_) {
        // The stored pointer is one float past the start of the block, behind the leading guard,
        // so free needs the address before it.
        if (data) std::free(data - 1);
        data = nullptr;
    }
    frames_ = 0;
}

void ZAudioSample::SetSize(int32_t channels, int32_t frames) {
    // The data_[0] test matters after Clear or SetChannelCount: the counts may already match while
    // no array exists. A sample of 0 frames still gets blocks, for its guards.
    if (channels == channels_ && frames == frames_ && data_[0]) return;
    Clear();
    if (channels < 1 || channels > MaxChannels) ZThrowInvalidFileContents("Invalid channel count.");
    if (frames < 0) ZThrowInvalidFileContents("Invalid frame count.");
    channels_ = channels;
    // Widening to size_t before adding the guards keeps a frame count near the int32 limit from
    // overflowing.
    const size_t bytes = (size_t(frames) + 2) * sizeof(float);
    for (int32_t c = 0; c < channels; ++c) {
        float* block = static_cast<float*>(std::malloc(bytes));
        if (!block) {
            // Frees the channels allocated so far; the slots not reached yet are still null from
            // the Clear above.
            Clear();
            ZThrow(ZTranslate("Out of memory."), ZException::General);
        }
        block[0] = 0.0f;
        block[size_t(frames) + 1] = 0.0f;
        data_[c] = block + 1;
    }
    frames_ = frames;
}

// Makes a deep copy. The old arrays go first, so if SetSize throws, the target is left empty but
// already carries the other sample's rate, width, flag and scale.
ZAudioSample& ZAudioSample::operator=(const ZAudioSample& other) {
    if (this == &other) return *this;
    Clear();
    rate_ = other.rate_;
    zafScale_ = other.zafScale_;
    width_ = other.width_;
    isFloat_ = other.isFloat_;
    // A source without arrays passes on only its channel count; calling SetSize here would
    // allocate arrays the source does not have.
    if (!other.data_[0]) {
        channels_ = other.channels_;
        return *this;
    }
    SetSize(other.channels_, other.frames_);
    // Only the frames are copied, as SetSize has already zeroed both guards.
    for (int32_t c = 0; c < channels_; ++c)
        std::memcpy(data_[c], other.data_[c], size_t(frames_) * sizeof(float));
    return *this;
}

namespace {

// The first three factors are 1/127, 1/32767 and 1/8388607, the reciprocals of the largest
// positive value at each width. Full positive scale thus becomes 1.0, and the most negative 16-bit
// value, -32768, lands slightly below -1.
constexpr float kFactor8 = 0.007874015718698502f;
constexpr float kFactor16 = 3.0518509447574615e-05f;
constexpr float kFactor24 = 1.1920930376163597e-07f;
constexpr float kFactor32Mono = 4.6566134e-10f;
constexpr double kFactor32 = 4.656613150633165e-10;

bool Aligned(const void* p, size_t alignment) {
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

} // namespace

// Each width has its own loop, and isFloat matters only at 32 bits. The source is only read and
// stays the caller's, so it can be freed right after the call.
void ZAudioSample::SetFromInterleaved(const void* data, int32_t byteCount, int32_t bits, int32_t channels,
                                      bool isFloat) {
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        ZThrow("Invalid source bitrate.", ZException::General);
    if (channels < 1 || channels > MaxChannels) ZThrowInvalidFileContents("Invalid channel count.");
    if (byteCount < 0) byteCount = 0;
    const int32_t bytes = bits / 8;
    // The channel check above keeps this divisor between 1 and 32. An incomplete last frame is
    // dropped: 10 bytes of 16-bit stereo give 2 frames and leave 2 bytes unused.
    const int32_t frames = byteCount / (channels * bytes);
    SetSize(channels, frames);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const int32_t n = frames;

    switch (bits) {
    case 8:
        // Bytes are unsigned here: 0 gives -1.0, 127 gives 0.0 and 255 gives about 1.008.
        for (int32_t i = 0; i < n; ++i)
            for (int32_t c = 0; c < channels; ++c)
                data_[c][i] = float(int32_t(*p++) - 127) * kFactor8;
        return;
    case 16:
        // The bulk converter reads through an int16_t pointer, which needs an even address; an odd
        // one falls through to the loop that assembles each value from bytes.
        if (channels == 1 && Aligned(p, 2)) {
            ZConvertInt16ToFloat(reinterpret_cast<const int16_t*>(p), data_[0], n, kFactor16);
        } else if (channels == 2) {
            float* left = data_[0];
            float* right = data_[1];
            for (int32_t i = 0; i < n; ++i, p += 4) {
                left[i] = float(int16_t(ZReadLE16(p))) * kFactor16;
                right[i] = float(int16_t(ZReadLE16(p + 2))) * kFactor16;
            }
        } else {
            for (int32_t i = 0; i < n; ++i)
                for (int32_t c = 0; c < channels; ++c, p += 2)
                    data_[c][i] = float(int16_t(ZReadLE16(p))) * kFactor16;
        }
        return;
    case 24:
        for (int32_t i = 0; i < n; ++i)
            for (int32_t c = 0; c < channels; ++c, p += 3) {
                // The three bytes go into the upper part of the word so that the shift back down
                // copies the sign bit. FF FF FF becomes 0xFFFFFF00 and then -1.
                int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
                data_[c][i] = float(v) * kFactor24;
            }
        return;
    default:
        break;
    }

    // 32 bits.
    if (isFloat) {
        if (channels == 1) {
            std::memcpy(data_[0], p, size_t(n) * 4);
        } else {
            // Copying bytes avoids reading a float from an address that may not be aligned for it.
            for (int32_t i = 0; i < n; ++i)
                for (int32_t c = 0; c < channels; ++c, p += 4)
                    std::memcpy(&data_[c][i], p, 4);
        }
    } else if (channels == 1 && Aligned(p, 4)) {
        ZConvertInt32ToFloat(reinterpret_cast<const int32_t*>(p), data_[0], n, kFactor32Mono);
    } else if (channels == 1) {
        for (int32_t i = 0; i < n; ++i, p += 4)
            data_[0][i] = float(int32_t(ZReadLE32(p))) * kFactor32Mono;
    } else {
        // The product is formed in double and rounded to float once; a float cannot hold every
        // 32-bit integer exactly.
        for (int32_t i = 0; i < n; ++i)
            for (int32_t c = 0; c < channels; ++c, p += 4)
                data_[c][i] = float(double(int32_t(ZReadLE32(p))) * kFactor32);
    }
}

// ---- files -----------------------------------------------------------------------------------

namespace {

// The reader is a template argument, so the per-format loaders below share one open, read and
// close sequence.
template <void (ZAudioSample::*Reader)(ZStream&)>
void LoadWith(ZAudioSample& sample, const ZString& path) {
    ZStdFileStream stream(path, ZStdFileStream::OpenRead);
    (sample.*Reader)(stream); // the stream closes as it goes out of scope, also on a throw
    stream.Close();
}

} // namespace

void ZAudioSample::LoadWavFile(const ZString& path) {
    LoadWith<&ZAudioSample::ReadWav>(*this, path);
}
void ZAudioSample::LoadAiffFile(const ZString& path) {
    LoadWith<&ZAudioSample::ReadAiff>(*this, path);
}
void ZAudioSample::LoadZafFile(const ZString& path) {
    LoadWith<&ZAudioSample::ReadZaf>(*this, path);
}
void ZAudioSample::LoadFlacFile(const ZString& path) {
    LoadWith<&ZAudioSample::ReadFlac>(*this, path);
}
void ZAudioSample::LoadMpegFile(const ZString& path) {
    LoadWith<&ZAudioSample::ReadMpeg>(*this, path);
}

// A recognised extension commits to its reader: if that one throws, the error reaches the caller
// and no other format is tried.
void ZAudioSample::LoadFromFile(const ZString& path) {
    const ZString extension = ZFile::GetExtension(path);
    typedef void (ZAudioSample::*Loader)(const ZString&);
    Loader chosen = nullptr;
    if (ZString::CompareNoCase(extension, "mp3") == 0)
        chosen = &ZAudioSample::LoadMpegFile;
    else if (ZString::CompareNoCase(extension, "flac") == 0)
        chosen = &ZAudioSample::LoadFlacFile;
    else if (ZString::CompareNoCase(extension, "wav") == 0)
        chosen = &ZAudioSample::LoadWavFile;
    else if (extension.GetLength() >= 3 && ZString::CompareNoCase(extension.Mid(0, 3), "aif") == 0)
        chosen = &ZAudioSample::LoadAiffFile;
    else if (ZString::CompareNoCase(extension, "zaf") == 0)
        chosen = &ZAudioSample::LoadZafFile;

    if (chosen) {
        (this->*chosen)(path);
    } else {
        static const Loader order[] = {&ZAudioSample::LoadWavFile, &ZAudioSample::LoadAiffFile,
                                       &ZAudioSample::LoadZafFile, &ZAudioSample::LoadFlacFile,
                                       &ZAudioSample::LoadMpegFile};
        bool loaded = false;
        // The first reader that does not throw wins, so the order of the table decides. Only
        // ZException counts as a failed attempt; any other exception leaves the function.
        for (Loader loader : order) {
            try {
                (this->*loader)(path);
                loaded = true;
                break;
            } catch (const ZException&) {
            }
        }
        if (!loaded) ZThrow(ZFormat(ZTranslate("Unknown audio format {0}.")).Arg(path).ToString());
    }
    // Applies to both paths, so a file that parses but holds no complete frame is still an error.
    if (frames_ < 1) ZThrow("Empty audio file.");
}

// ---- small functions -------------------------------------------------------------------------

double ZSampleValueIdentity(double x) {
    return x;
}
double ZSampleValueAbs(double x) {
    return std::fabs(x);
}
double ZSampleValueSquare(double x) {
    return x * x;
}

// The limit is 10^-4.5, which is -90 dB. Cutting there keeps log10 away from 0 and the result from
// going negative. An input of 0.01 is -40 dB and gives 1 - 40/90, about 0.556; inputs above 1 give
// more than 1.
double ZSampleValueDb90(double x) {
    const double a = std::fabs(x);
    if (a < 0.0000316227766) return 0.0;
    return 20.0 * std::log10(a) * 0.011111111111111112 + 1.0;
}

// Same mapping with the limit at -120 dB: 0.001 is -60 dB and gives 0.5.
double ZSampleValueDb120(double x) {
    const double a = std::fabs(x);
    if (a < 1e-6) return 0.0;
    return 20.0 * std::log10(a) * 0.008333333333333333 + 1.0;
}

void ZSwapSampleBytes(void* block, int32_t byteCount, int32_t bytesPerSample) {
    uint8_t* p = static_cast<uint8_t*>(block);
    if (bytesPerSample < 2 || bytesPerSample > 4 || byteCount <= 0) return;
    // Bytes after the last whole sample stay as they are: 7 bytes at 2 per sample swap three
    // pairs.
    const int32_t n = byteCount / bytesPerSample;
    for (int32_t i = 0; i < n; ++i, p += bytesPerSample) {
        if (bytesPerSample == 2) {
            std::swap(p[0], p[1]);
        } else if (bytesPerSample == 3) {
            // The middle byte of three keeps its place.
            std::swap(p[0], p[2]);
        } else {
            std::swap(p[0], p[3]);
            std::swap(p[1], p[2]);
        }
    }
}

// Layout: a sign bit, a 15-bit exponent biased by 16383, then a 64-bit mantissa whose top bit is
// the integer part. For 40 0E AC 44 followed by zeros, e is 16398 and h is 0xAC440000, so h is
// scaled by 2^-16 and gives 44100.
double ZExtendedToDouble(const uint8_t b[10]) {
    const bool negative = (b[0] & 0x80) != 0;
    const int32_t e = ((b[0] & 0x7F) << 8) | b[1];
    const uint32_t h = ZReadBE32(b + 2);
    const uint32_t l = ZReadBE32(b + 6);
    double value;
    if (e == 0 && h == 0 && l == 0)
        value = 0.0;
    else if (e == 0x7FFF)
        value = HUGE_VAL;
    else
        value = std::ldexp(double(h), e - 16383 - 31) + std::ldexp(double(l), e - 16383 - 63);
    return negative ? -value : value;
}

// The source must hold 2 * frames floats.
void ZDeinterleaveStereo(const float* source, float* left, float* right, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        left[i] = source[2 * i];
        right[i] = source[2 * i + 1];
    }
}
