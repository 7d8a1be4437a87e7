// The MPEG audio reader: recognises the container (system stream, RIFF "data" chunk, "INFO"
// block, ID3v2 tag, leading junk), probes the first frame header and decodes the rest with
// libmpg123 over the byte sources of ZMpegSource.h into interleaved 16-bit samples.

#include <mpg123.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZTranslate.h"
#include "io/ZAudioReaderSupport.h"
#include "io/ZAudioSample.h"
#include "io/ZMpegSource.h"

namespace {

mpg123_ssize_t SourceRead(void* handle, void* buffer, size_t count) {
    auto* source = static_cast<mp3dec::binfile*>(handle);
    const int32_t n = count > 0x40000000u ? 0x40000000 : int32_t(count);
    try {
        return mpg123_ssize_t(source->Read(buffer, n));
    } catch (const ZException&) {
        return -1;
    }
}

// The sources are forward-only: no seeking is offered to the decoder.
off_t SourceSeek(void*, off_t, int) {
    return off_t(-1);
}

struct DecoderHandle {
    mpg123_handle* handle = nullptr;
    ~DecoderHandle() {
        if (handle) {
            mpg123_close(handle);
            mpg123_delete(handle);
        }
    }
};

// The decoded output, grown while decoding so that long and variable-rate files keep their end.
struct OutputBlock {
    uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t capacity = 0;
    ~OutputBlock() { std::free(data); }
    void Reserve(int64_t wanted) {
        if (wanted <= capacity) return;
        int64_t grown = capacity ? capacity * 2 : 1 << 20;
        while (grown < wanted)
            grown *= 2;
        void* block = std::realloc(data, size_t(grown));
        if (!block) ZThrow(ZTranslate("Out of memory."), ZException::General);
        data = static_cast<uint8_t*>(block);
        capacity = grown;
    }
};

void Decode(ZAudioSample& sample, mp3dec::binfile& source) {
    mp3dec::ZMpegFrameInfo info;
    if (!mp3dec::ZProbeMpegHeader(source, info))
        ZThrowInvalidFileContents("Error initializing MPEG decoder.");
    sample.SetSampleRate(info.sampleRate);

    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });

    DecoderHandle decoder;
    int error = MPG123_OK;
    decoder.handle = mpg123_new(nullptr, &error);
    if (!decoder.handle) ZThrowInvalidFileContents("Error decompressing MPEG stream.");
    mpg123_param(decoder.handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(decoder.handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder.handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(decoder.handle, SourceRead, SourceSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(decoder.handle, &source) != MPG123_OK)
        ZThrowInvalidFileContents("Error decompressing MPEG stream.");
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(decoder.handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels < 1)
        ZThrowInvalidFileContents("Error decompressing MPEG stream.");

    sample.SetSampleRate(int32_t(rate));
    sample.SetSourceWidth(16);
    const int32_t outChannels = channels == 2 ? 2 : 1;

    // The byte count of SetFromInterleaved is 32-bit: a longer result ends at that size.
    constexpr int64_t kLimit = 0x7FFFFFFF - (1 << 16);
    OutputBlock block;
    for (;;) {
        if (block.size >= kLimit) break;
        block.Reserve(block.size + (1 << 16));
        size_t done = 0;
        const int result =
            mpg123_read(decoder.handle, block.data + block.size, size_t(block.capacity - block.size), &done);
        block.size += int64_t(done);
        if (result == MPG123_NEW_FORMAT || (result == MPG123_OK && done > 0)) continue;
        if (result == MPG123_OK) continue;
        break; // the end, or a frame the decoder cannot go past: the result is what came so far
    }
    // Whole frames only, in case the decoder stopped inside one.
    const int64_t frameBytes = 2 * outChannels;
    const int32_t bytes = int32_t(block.size - block.size % frameBytes);
    sample.SetFromInterleaved(block.data, bytes, 16, outChannels, false);
}

} // namespace

void ZAudioSample::ReadMpeg(ZStream& stream) {
    mp3dec::binfileZStream file(stream);
    uint8_t head[4] = {};
    const int32_t got = file.Peek(head, 4);
    const uint32_t word = got == 4 ? ZReadBE32(head) : 0;

    if (got == 4 && word == 0x000001BA) {
        mp3dec::binfileSystemStream demux(file, 0xC0);
        if (!demux.Open()) ZThrowInvalidFileContents("MPEG stream header error.");
        Decode(*this, demux);
        demux.Close();
    } else if (got == 4 && std::memcmp(head, "RIFF", 4) == 0) {
        file.Skip(12);
        uint8_t field[4];
        for (;;) {
            uint8_t id[4];
            if (file.Read(id, 4) < 4) ZThrowInvalidFileContents("Invalid MPEG header in WAVe file.");
            if (file.Read(field, 4) < 4) ZThrowInvalidFileContents("Invalid MPEG header in WAVe file.");
            const int32_t length = int32_t(ZReadLE32(field));
            if (std::memcmp(id, "data", 4) == 0) {
                mp3dec::binfileSubRange range(file, length);
                Decode(*this, range);
                range.Close();
                break;
            }
            if (length < 0) ZThrowInvalidFileContents("Invalid MPEG header in WAVe file.");
            file.Skip(length);
        }
    } else if (got == 4 && std::memcmp(head, "INFO", 4) == 0) {
        file.Skip(4);
        uint8_t field[4];
        if (file.Read(field, 4) < 4) ZThrowInvalidFileContents("Invalid MPEG header in WAVe file.");
        const int32_t length = int32_t(ZReadBE32(field));
        if (length < 0) ZThrowInvalidFileContents("Invalid MPEG header in WAVe file.");
        file.Skip(length);
        Decode(*this, file);
    } else if (got >= 3 && std::memcmp(head, "ID3", 3) == 0) {
        uint8_t tag[10];
        file.Read(tag, 4);     // "ID3" and the major version
        file.Read(tag + 4, 2); // revision and flags
        if (file.Read(tag + 6, 4) < 4) ZThrowInvalidFileContents("Error initializing MPEG decoder.");
        const int64_t size = int64_t(tag[6]) * (1 << 21) + int64_t(tag[7]) * (1 << 14) +
                             int64_t(tag[8]) * (1 << 7) + int64_t(tag[9]);
        file.Skip(size);
        Decode(*this, file);
    } else {
        // A frame at byte 0 decodes from there; MPEG-2.5 syncs (0xFFE0 to 0xFFEF) are taken
        // when the whole header is valid, so that such files are not searched past their start.
        mp3dec::ZMpegFrameInfo info;
        const bool atStart =
            got >= 2 && (ZReadBE16(head) >= 0xFFF0 || (got == 4 && mp3dec::ZParseMpegHeader(head, info)));
        if (!atStart) {
            for (int32_t i = 0; i < 1024; ++i) {
                uint8_t pair[2];
                if (file.Peek(pair, 2) < 2) break;
                const uint16_t v = ZReadBE16(pair);
                if (v >= 0xFFF0 && v <= 0xFFFE) break;
                if (file.Skip(1) < 1) break;
            }
        }
        Decode(*this, file);
    }
    file.Close();
}
