#pragma once
// A whole audio file decoded into memory: 32-bit float samples, one array per channel.
//
// Each channel array holds frame count + 2 floats; the data pointer of a channel points at
// the second one, so data[c][-1] and data[c][frames] are readable guard samples that are 0.
// Readers for WAV, AIFF, zaf, FLAC and MPEG audio fill the sample through SetSize and
// SetFromInterleaved; LoadFromFile picks the reader by extension or tries them all.

#include <cstdint>

#include "core/ZString.h"

class ZStream;

class ZAudioSample {
public:
    static constexpr int32_t MaxChannels = 8;

    // 1 channel, 44100 Hz, width 16, float flag set, zaf scale 0, no channel arrays.
    ZAudioSample();
    ~ZAudioSample();
    ZAudioSample(const ZAudioSample&) = delete;
    ZAudioSample& operator=(const ZAudioSample& other);

    // Frees every channel array; frame count 0. Channel count, rate, width, float flag and
    // scale stay.
    void Clear();
    // Nothing when both equal the current values; otherwise Clear, then one block of
    // frames + 2 floats per channel with both guards 0 (the samples are left to the caller).
    // Throws "Invalid channel count." (code 256) outside 1..8, "Invalid file contents. Invalid
    // frame count." for a negative count, and "Out of memory." (code 0) when a block cannot
    // be had; the sample is empty after a throw.
    void SetSize(int32_t channels, int32_t frames);
    // Interleaved little-endian samples of the given width into floats (see the .cpp for the
    // table); sizes the sample to byteCount / (channels * width / 8) frames. Throws "Invalid
    // source bitrate." (code 0) for a width other than 8, 16, 24 or 32.
    void SetFromInterleaved(const void* data, int32_t byteCount, int32_t bitsPerSample, int32_t channels,
                            bool isFloat);

    // Stream readers, one per format; each fills the sample or throws ZException.
    void ReadWav(ZStream& stream);
    void ReadZaf(ZStream& stream);
    void ReadAiff(ZStream& stream);
    void ReadFlac(ZStream& stream);
    void ReadMpeg(ZStream& stream);

    // The same on a file opened for reading; the file is closed also when the reader throws.
    void LoadWavFile(const ZString& path);
    void LoadAiffFile(const ZString& path);
    void LoadZafFile(const ZString& path);
    void LoadFlacFile(const ZString& path);
    void LoadMpegFile(const ZString& path);
    // By extension (mp3, flac, wav, aif*, zaf), else WAV, AIFF, zaf, FLAC and MPEG audio in
    // turn; "Unknown audio format {0}." when none reads it, "Empty audio file." for 0 frames.
    void LoadFromFile(const ZString& path);

    int32_t GetChannelCount() const { return channels_; }
    int32_t GetFrameCount() const { return frames_; }
    int32_t GetSampleRate() const { return rate_; }
    int32_t GetSourceWidth() const { return width_; }
    bool IsSourceFloat() const { return isFloat_ != 0; }
    float GetZafScale() const { return zafScale_; }
    // Channel c's samples (null before SetSize); [-1] and [frames] are the guards.
    float* GetData(int32_t channel) const { return data_[channel]; }

    void SetSampleRate(int32_t rate) { rate_ = rate; }
    void SetSourceWidth(int32_t width) { width_ = width; }
    void SetSourceFloat(bool isFloat) { isFloat_ = isFloat ? 1 : 0; }
    void SetZafScale(float scale) { zafScale_ = scale; }
    // Only the count; the arrays are not touched (readers that take it from a header).
    void SetChannelCount(int32_t channels) { channels_ = channels; }

private:
    int32_t channels_ = 1;
    int32_t frames_ = 0;
    int32_t rate_ = 44100;
    int32_t width_ = 16;
    uint8_t isFloat_ = 1;
    float zafScale_ = 0.0f;
    float* data_[MaxChannels] = {};
};

// Display mappings of one sample value, chosen by the waveform painters' mode 0 to 4.
double ZSampleValueIdentity(double x);
double ZSampleValueAbs(double x);
double ZSampleValueSquare(double x);
// -90 dB .. 0 dB onto 0 .. 1; 0 below -90 dB.
double ZSampleValueDb90(double x);
// -120 dB .. 0 dB onto 0 .. 1; 0 below -120 dB.
double ZSampleValueDb120(double x);

// Reverses the byte order of every sample in place (2, 3 or 4 bytes per sample; any other
// size leaves the block as it is).
void ZSwapSampleBytes(void* block, int32_t byteCount, int32_t bytesPerSample);
// The 80-bit IEEE extended number of ten big-endian bytes as a double.
double ZExtendedToDouble(const uint8_t bytes[10]);
// Splits n interleaved stereo frames into two arrays.
void ZDeinterleaveStereo(const float* source, float* left, float* right, int32_t frames);
