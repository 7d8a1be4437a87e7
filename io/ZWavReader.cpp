/*
 * Loads RIFF/WAVE audio into a sample object. ReadHeader walks the chunks, keeps the format fields
 * and stops at the first byte of the data chunk; ReadSamples then takes frames from that same
 * position. ZAudioSample::ReadWav drives both, checking the header's values and sizing the sample
 * in between. The reader keeps only a pointer to the stream, which must therefore outlive its use.
 */
#include "io/ZWavReader.h"

#include <cstdlib>
#include <cstring>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZTranslate.h"
#include "io/ZAudioReaderSupport.h"
#include "io/ZAudioSample.h"

namespace {

// Skipped chunks of 2^31 bytes or more would seek backwards in the 32-bit form and could
// repeat the same chunk forever.
void CheckChunkLength(uint32_t length) {
    if (length >= 0x80000000u) ZThrowInvalidFileContents("Invalid chunk length.");
}

} // namespace

ZWavReader::~ZWavReader() {
    std::free(buffer_);
    stream_ = nullptr;
}

void ZWavReader::ReadHeader(ZStream& stream) {
    uint8_t header[20];
    if (ZReadFully(stream, header, 12) < 12) ZThrowInvalidFileContents("No WAVe header found.");
    if (std::memcmp(header, "RIFF", 4) != 0)
        ZThrowInvalidFileContents("The stream is not a RIFF standard file.");
    if (std::memcmp(header + 8, "WAVE", 4) != 0) ZThrowInvalidFileContents("Note a WAVe file.");

    for (;;) {
        uint8_t id[4];
        if (ZReadFully(stream, id, 4) < 4) ZThrowInvalidFileContents("No chunk identifier found.");
        if (std::memcmp(id, "fmt ", 4) == 0) {
            // The 20 bytes are the 4-byte chunk length and the 16 bytes of basic fields, so the
            // tag is at offset 4, channels at 6, rate at 8 and bits at 18.
            if (ZReadFully(stream, header, 20) < 20) ZThrowInvalidFileContents("No format chunk found.");
            const uint32_t length = ZReadLE32(header);
            if (length < 16) ZThrowInvalidFileContents("Invalid format chunk length.");
            CheckChunkLength(length);
            const uint16_t tag = ZReadLE16(header + 4);
            if (tag == 1)
                sampleFormat_ = 0;
            else if (tag == 3)
                sampleFormat_ = 1;
            else
                ZThrowInvalidFileContents("Invalid WAVe file format tag contents.");
            channels_ = int16_t(ZReadLE16(header + 6));
            sampleRate_ = int32_t(ZReadLE32(header + 8));
            bitsPerSample_ = int16_t(ZReadLE16(header + 18));
            isFloat_ = sampleFormat_ == 1;
            haveFormat_ = true;
            // Skips what follows the 16 bytes already read, plus the pad byte after an odd length:
            // 18 skips 2, and 17 skips 1 + 1.
            ZAudioSkip(stream, int64_t(length) - 16 + (length & 1));
        } else if (std::memcmp(id, "data", 4) == 0) {
            uint8_t field[4];
            if (ZReadFully(stream, field, 4) < 4) ZThrowInvalidFileContents("No data chunk length found.");
            // Read as signed, a length of 2^31 or more turns negative and is refused together with
            // 0.
            const int32_t length = int32_t(ZReadLE32(field));
            if (length <= 0) ZThrowInvalidFileContents("Invalid data chunk length.");
            // Channels, width and rate come from the format chunk: without one there is
            // nothing to divide the data by.
            if (!haveFormat_) ZThrowInvalidFileContents("No format chunk found.");
            dataLength_ = length;
            dataBytesLeft_ = length;
            stream_ = &stream;
            return;
        } else {
            uint8_t field[4];
            if (ZReadFully(stream, field, 4) < 4) ZThrowInvalidFileContents("No unknown chunk length found.");
            const uint32_t length = ZReadLE32(field);
            CheckChunkLength(length);
            // Rounds up to the even chunk boundary, 5 to 6 while 4 stays 4; the 64-bit sum cannot
            // wrap.
            ZAudioSkip(stream, (int64_t(length) + 1) & ~int64_t(1));
        }
    }
}

void ZWavReader::ReadSamples(ZAudioSample& sample) {
    const int32_t bytes = bitsPerSample_ / 8;
    // 100 frames of 16-bit stereo want 100 * 2 * 2 = 400 bytes. The smaller of this and the unread
    // data is taken, so successive calls continue through the chunk without running past it.
    const int64_t wanted = int64_t(sample.GetFrameCount()) * channels_ * bytes;
    const int32_t count = int32_t(dataBytesLeft_ < wanted ? dataBytesLeft_ : wanted);
    if (count <= 0) return;

    if (isFloat_ && bitsPerSample_ == 32 && channels_ == 1) {
        if (ZReadFully(*stream_, sample.GetData(0), count) < count)
            ZThrowInvalidFileContents("Could not load WAV samples.");
    } else if (isFloat_ && bitsPerSample_ == 32 && channels_ == 2) {
        float block[1024];
        float* left = sample.GetData(0);
        float* right = sample.GetData(1);
        int32_t frame = 0;
        int32_t left_bytes = count;
        while (left_bytes > 0) {
            // The block holds 4096 bytes, or 512 stereo frames of two 4-byte floats. A count of
            // 5000 goes in pieces of 4096 and 904 bytes, giving 512 and 113 frames.
            const int32_t piece = left_bytes < int32_t(sizeof(block)) ? left_bytes : int32_t(sizeof(block));
            if (ZReadFully(*stream_, block, piece) < piece)
                ZThrowInvalidFileContents("Could not load WAV samples.");
            const int32_t frames = piece / 8;
            ZDeinterleaveStereo(block, left + frame, right + frame, frames);
            frame += frames;
            left_bytes -= piece;
        }
    } else {
        if (bufferSize_ < count) {
            // The result goes to a separate pointer because a failed realloc leaves the old block
            // allocated; buffer_ still owns it and the destructor frees it.
            void* grown = std::realloc(buffer_, size_t(count));
            if (!grown) ZThrow(ZTranslate("Out of memory."), ZException::General);
            buffer_ = static_cast<uint8_t*>(grown);
            bufferSize_ = count;
        }
        if (ZReadFully(*stream_, buffer_, count) < count)
            ZThrowInvalidFileContents("Could not load WAV samples.");
        sample.SetFromInterleaved(buffer_, count, bitsPerSample_, channels_, isFloat_ != 0);
    }
    dataBytesLeft_ -= count;
}

void ZAudioSample::ReadWav(ZStream& stream) {
    Clear();
    ZWavReader reader;
    reader.ReadHeader(stream);

    const int32_t channels = reader.GetChannels();
    const int32_t bits = reader.GetBitsPerSample();
    if (channels < 1 || channels > MaxChannels) ZThrowInvalidFileContents("Invalid channel count.");
    // Below 8 bits the bytes per sample would come to 0, and the frame count further down would
    // divide by zero.
    if (bits < 8) ZThrowInvalidFileContents("Invalid sample width.");
    // A data chunk longer than the rest of a stream of known size cannot be read whole.
    const int64_t left = ZStreamBytesLeft(stream);
    // Compared before SetSize, so a header claiming more data than the stream holds is refused
    // before the sample is sized for it. A negative left skips the test.
    if (left >= 0 && reader.GetDataLength() > left) ZThrowInvalidFileContents("Could not load WAV samples.");

    SetSourceWidth(bits);
    SetSourceFloat(reader.IsFloat());
    // 1002 bytes of 16-bit stereo make 1002 / 4 = 250 frames; the division drops an incomplete
    // last frame.
    const int32_t frames = reader.GetDataLength() / (channels * (bits / 8));
    // The sample is sized again only when its shape or rate differs or it has no data, so
    // ReadSamples finds channel memory matching the header.
    if (channels != GetChannelCount() || reader.GetSampleRate() != GetSampleRate() ||
        frames != GetFrameCount() || !GetData(0)) {
        Clear();
        SetSampleRate(reader.GetSampleRate());
        SetSize(channels, frames);
    }
    reader.ReadSamples(*this);
}
