#pragma once
// The RIFF WAVE reader that ZAudioSample::ReadWav runs for one read.

#include <cstdint>

class ZStream;
class ZAudioSample;

class ZWavReader {
public:
    ZWavReader() = default;
    // Frees the read buffer and forgets the stream.
    ~ZWavReader();
    ZWavReader(const ZWavReader&) = delete;
    ZWavReader& operator=(const ZWavReader&) = delete;

    // Leaves the stream at the first byte of the data chunk's contents.
    void ReadHeader(ZStream& stream);
    // Reads the data chunk into a sample already sized by the caller.
    void ReadSamples(ZAudioSample& sample);

    int32_t GetChannels() const { return channels_; }
    int32_t GetBitsPerSample() const { return bitsPerSample_; }
    int32_t GetSampleRate() const { return sampleRate_; }
    int32_t GetDataLength() const { return dataLength_; }
    bool IsFloat() const { return isFloat_ != 0; }

private:
    int32_t sampleFormat_ = 0; // 0 integer PCM, 1 float
    ZStream* stream_ = nullptr;
    int32_t channels_ = 0;
    int32_t bitsPerSample_ = 0;
    int32_t dataLength_ = 0;
    int32_t dataBytesLeft_ = 0;
    int32_t sampleRate_ = 0;
    uint8_t* buffer_ = nullptr;
    int32_t bufferSize_ = 0;
    uint8_t isFloat_ = 0;
    bool haveFormat_ = false;
};
