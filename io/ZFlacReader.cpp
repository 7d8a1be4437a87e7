// The FLAC reader: libFLAC's stream decoder over a ZStream; each channel's samples are
// collected as 32-bit integers, checked against STREAMINFO and converted in one pass.

#include <FLAC/stream_decoder.h>

#include <cstdint>
#include <cstring>

#include "core/ZConvert.h"
#include "core/ZException.h"
#include "core/ZStream.h"
#include "io/ZAudioSample.h"
#include "io/ZMemoryStream.h"

namespace {

// State shared by the callbacks: libFLAC hands a pointer to it back as client. ZFlacMetadata fills
// the format fields, ZFlacWrite then appends samples to channelBuffers, and ReadFlac uses both
// once the decoder is gone. Each buffer holds one channel as consecutive 32-bit integers.
struct ZFlacDecodeContext {
    ZStream* source = nullptr;
    ZMemoryStream channelBuffers[8];
    int32_t totalSamples = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    // Factor that lifts a sample to full 32-bit scale, so that ReadFlac needs a single float
    // factor: 16-bit 16384 times 65536 is 1073741824, which becomes 0.5.
    int32_t widening = 1;
    // Samples collected per channel so far; never more than STREAMINFO announces, so a
    // damaged stream cannot make the buffers grow past what the file declares.
    int64_t collected = 0;
};

// Exceptions are caught here, as in the other callbacks, because they must not unwind through
// libFLAC's C code. A read that fails looks like the end of the data, so ReadFlac judges the
// outcome by what was decoded.
FLAC__StreamDecoderReadStatus ZFlacRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                        void* client) {
    auto* context = static_cast<ZFlacDecodeContext*>(client);
    if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    // Read counts in int32_t, so a larger request is cut to 1 GiB before the cast; libFLAC accepts
    // fewer bytes than it asked for.
    const int32_t want = *bytes > 0x40000000u ? 0x40000000 : int32_t(*bytes);
    int32_t got = 0;
    try {
        got = context->source->Read(buffer, want);
    } catch (const ZException&) {
        got = 0;
    }
    if (got < 0) got = 0;
    *bytes = size_t(got);
    return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                    : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus ZFlacSeek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client) {
    auto* context = static_cast<ZFlacDecodeContext*>(client);
    try {
        context->source->Seek(int64_t(offset), ZStream::FromStart);
    } catch (const ZException&) {
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus ZFlacTell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client) {
    auto* context = static_cast<ZFlacDecodeContext*>(client);
    try {
        *offset = FLAC__uint64(context->source->GetPosition());
    } catch (const ZException&) {
        return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
    }
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus ZFlacLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* client) {
    auto* context = static_cast<ZFlacDecodeContext*>(client);
    try {
        *length = FLAC__uint64(context->source->GetSize());
    } catch (const ZException&) {
        return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
    }
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool ZFlacEof(const FLAC__StreamDecoder*, void* client) {
    auto* context = static_cast<ZFlacDecodeContext*>(client);
    try {
        return context->source->IsEndOfStream();
    } catch (const ZException&) {
        return false;
    }
}

FLAC__StreamDecoderWriteStatus ZFlacWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const buffer[], void* client) {
    auto* context = static_cast<ZFlacDecodeContext*>(client);
    int64_t block = frame->header.blocksize;
    // Clips the last block to the announced total: with 10000 samples in blocks of 4096, the third
    // block adds 1808. A total of 0 leaves nothing to keep, and ReadFlac then refuses the file.
    if (context->collected + block > context->totalSamples)
        block = context->totalSamples - context->collected;
    if (block <= 0) return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    // The smaller channel count wins: buffer has only as many arrays as the frame has channels,
    // and channelBuffers stops at 8.
    int32_t channels = context->channels < int32_t(frame->header.channels) ? context->channels
                                                                           : int32_t(frame->header.channels);
    if (channels > 8) channels = 8;
    try {
        for (int32_t c = 0; c < channels; ++c) {
            ZMemoryStream& out = context->channelBuffers[c];
            if (context->widening == 1) {
                // A FLAC block has at most 65535 samples, so the byte count fits int32_t.
                out.Write(buffer[c], int32_t(block * 4));
            } else {
                // libFLAC's samples are const, so the widened ones go out through a stack buffer,
                // 1024 at a time. The product is taken in 64 bits; for 16-bit input the extreme,
                // -32768 times 65536, is exactly the lowest int32_t.
                int32_t piece[1024];
                for (int64_t i = 0; i < block;) {
                    int32_t n = 0;
                    for (; n < 1024 && i < block; ++n, ++i)
                        piece[n] = int32_t(int64_t(buffer[c][i]) * context->widening);
                    out.Write(piece, n * 4);
                }
            }
        }
    } catch (const ZException&) {
        // Aborting makes the decoder's processing call fail, so that a buffer error ends in
        // ReadFlac's exception.
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    context->collected += block;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// STREAMINFO comes before the audio frames, so the total, the channel count and the widening are
// set when ZFlacWrite first runs.
void ZFlacMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client) {
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    auto* context = static_cast<ZFlacDecodeContext*>(client);
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    context->totalSamples = int32_t(uint32_t(info.total_samples & 0xFFFFFFFFu));
    context->sampleRate = int32_t(info.sample_rate);
    context->channels = int32_t(info.channels);
    context->bitsPerSample = int32_t(info.bits_per_sample);
    switch (context->bitsPerSample) {
    case 8:
        context->widening = 16777216;
        break;
    case 16:
        context->widening = 65536;
        break;
    case 24:
        context->widening = 256;
        break;
    default:
        context->widening = 1;
        break;
    }
}

// libFLAC requires an error callback. Errors are not recorded here; the decoder goes on to look
// for the next frame.
void ZFlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

} // namespace

void ZAudioSample::ReadFlac(ZStream& stream) {
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    if (!decoder) ZThrow("Error allocating flac decoder.");
    FLAC__stream_decoder_set_md5_checking(decoder, true);

    ZFlacDecodeContext context;
    context.source = &stream;
    if (FLAC__stream_decoder_init_stream(decoder, ZFlacRead, ZFlacSeek, ZFlacTell, ZFlacLength, ZFlacEof,
                                         ZFlacWrite, ZFlacMetadata, ZFlacError,
                                         &context) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        FLAC__stream_decoder_delete(decoder);
        ZThrow("Error initializing flac decoder.");
    }
    const bool processed = FLAC__stream_decoder_process_until_end_of_stream(decoder);
    // Deleting finishes the decoder; a failed MD5 comparison does not change the result.
    FLAC__stream_decoder_delete(decoder);

    // Fields still 0 because no STREAMINFO arrived fail these tests too. The sample has not been
    // changed up to here, so a refused file leaves its old contents.
    if (!processed || context.bitsPerSample < 8 || context.bitsPerSample > 64 || context.totalSamples <= 0 ||
        context.sampleRate < 11000 || context.sampleRate > 9999999 || context.channels < 1 ||
        context.channels > 8)
        ZThrow("Could not load flac file.");

    SetSourceWidth(context.bitsPerSample);
    // The length comes from what channel 0 really received, which is less than totalSamples when
    // the data ends early.
    const int32_t frames = int32_t(context.channelBuffers[0].GetSize() / 4);
    // Storage that already has the right shape is kept and overwritten; otherwise it is rebuilt.
    if (context.channels != GetChannelCount() || context.sampleRate != GetSampleRate() ||
        frames != GetFrameCount() || !GetData(0)) {
        Clear();
        SetSampleRate(context.sampleRate);
        SetSize(context.channels, frames);
    }
    for (int32_t c = 0; c < context.channels; ++c) {
        ZMemoryStream& in = context.channelBuffers[c];
        int32_t n = int32_t(in.GetSize() / 4);
        if (n > frames) n = frames;
        const uint8_t* bytes = in.GetData();
        float* out = GetData(c);
        // The direct conversion reads the bytes as int32_t and so needs 4-byte alignment; other
        // buffers go through memcpy. The factor is about 1 / 2^31, so -2147483648 becomes -1.0.
        if (n > 0 && reinterpret_cast<uintptr_t>(bytes) % 4 == 0) {
            ZConvertInt32ToFloat(reinterpret_cast<const int32_t*>(bytes), out, n, 4.6566134e-10f);
        } else {
            for (int32_t i = 0; i < n; ++i) {
                int32_t v;
                std::memcpy(&v, bytes + 4 * i, 4);
                out[i] = float(v) * 4.6566134e-10f;
            }
        }
        // A channel that came out shorter than the first keeps silence at its end.
        for (int32_t i = n; i < frames; ++i)
            out[i] = 0.0f;
    }
}
