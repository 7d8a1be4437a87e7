// MPEG audio from lame: containers, the junk search, the system-stream demultiplexer, long
// files, and the decoded signal itself.

#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_support.h"
#include "io/ZAudioSample.h"
#include "io/ZMpegSource.h"

using namespace audiotest;

namespace {

void Decode(ZAudioSample& s, const Bytes& file) {
    ReadBytes(s, &ZAudioSample::ReadMpeg, file);
}

int32_t Frames(const Bytes& file) {
    ZAudioSample s;
    Decode(s, file);
    return s.GetFrameCount();
}

std::string MpegError(const Bytes& file) {
    ZAudioSample s;
    return ErrorOf([&] { ReadBytes(s, &ZAudioSample::ReadMpeg, file); });
}

const std::string kPrefix = "Invalid file contents. ";

TEST(ZMpegReader, BareFileDecodesFromTheFirstByte) {
    const Bytes file = Fixture("mpeg_sine_stereo.mp3");
    ASSERT_EQ(file[0], 0xFF);
    ZAudioSample s;
    Decode(s, file);
    EXPECT_EQ(s.GetChannelCount(), 2);
    EXPECT_EQ(s.GetSampleRate(), 44100);
    EXPECT_EQ(s.GetSourceWidth(), 16);
    // One second of audio, in whole frames of 1152 samples.
    EXPECT_GE(s.GetFrameCount(), 44100);
    EXPECT_LE(s.GetFrameCount(), 44100 + 3 * 1152);
    EXPECT_EQ(s.GetFrameCount() % 1152, 0);
}

TEST(ZMpegReader, DecodedSineKeepsFrequencyAndLevel) {
    ZAudioSample s;
    Decode(s, Fixture("mpeg_sine_stereo.mp3"));
    for (int c = 0; c < 2; ++c) {
        const float* x = s.GetData(c);
        // The middle half second: 1000 Hz crosses zero 1000 times (upwards) and has the
        // RMS level of a sine of amplitude 0.5.
        const int from = 11025, to = 11025 + 22050;
        int crossings = 0;
        double energy = 0;
        for (int i = from; i < to; ++i) {
            if (x[i - 1] < 0 && x[i] >= 0) ++crossings;
            energy += double(x[i]) * x[i];
        }
        EXPECT_NEAR(crossings, 500, 2) << c;
        EXPECT_NEAR(std::sqrt(energy / (to - from)), 0.5 / std::sqrt(2.0), 0.02) << c;
    }
}

TEST(ZMpegReader, Id3TagIsSkippedBySizeBytes) {
    const Bytes bare = Fixture("mpeg_sine_stereo.mp3");
    Bytes tagged;
    Append(tagged, "ID3");
    tagged.insert(tagged.end(), {3, 0, 0, 0x00, 0x00, 0x02, 0x01});
    tagged.resize(tagged.size() + 257, 'X'); // 2 * 128 + 1 bytes of tag
    Append(tagged, bare);
    EXPECT_EQ(Frames(tagged), Frames(bare));
    // The size bytes are not masked to 7 bits: 00 00 01 81 is 128 + 129 = 257 as well.
    Bytes unmasked = tagged;
    unmasked[8] = 0x01;
    unmasked[9] = 0x81;
    EXPECT_EQ(Frames(unmasked), Frames(bare));
    // One byte of tag less is skipped and the first frame header is missed.
    Bytes shortTag = tagged;
    shortTag[9] = 0x00;
    EXPECT_EQ(MpegError(shortTag), kPrefix + "Error initializing MPEG decoder.");
}

TEST(ZMpegReader, JunkBeforeTheFirstFrame) {
    const Bytes bare = Fixture("mpeg_sine_stereo.mp3");
    Bytes hundred(100, 0);
    Append(hundred, bare);
    EXPECT_EQ(Frames(hundred), Frames(bare));
    Bytes twoThousand(2000, 0);
    Append(twoThousand, bare);
    EXPECT_EQ(MpegError(twoThousand), kPrefix + "Error initializing MPEG decoder.");
    EXPECT_EQ(MpegError(Bytes()), kPrefix + "Error initializing MPEG decoder.");
}

Bytes RiffAround(const Bytes& mp3, bool withData) {
    Bytes b;
    Append(b, "RIFF");
    AppendLE32(b, 0);
    Append(b, "WAVE");
    Append(b, "fmt ");
    AppendLE32(b, 16);
    b.resize(b.size() + 16, 0);
    if (withData) {
        Append(b, "data");
        AppendLE32(b, uint32_t(mp3.size()));
        Append(b, mp3);
        // A second copy after the chunk, which must not be decoded.
        Append(b, "JUNK");
        AppendLE32(b, uint32_t(mp3.size()));
        Append(b, mp3);
    } else {
        Append(b, "JUNK");
        AppendLE32(b, uint32_t(mp3.size()));
        Append(b, mp3);
    }
    return b;
}

TEST(ZMpegReader, RiffDataChunk) {
    const Bytes bare = Fixture("mpeg_sine_stereo.mp3");
    EXPECT_EQ(Frames(RiffAround(bare, true)), Frames(bare));
    EXPECT_EQ(MpegError(RiffAround(bare, false)), kPrefix + "Invalid MPEG header in WAVe file.");
    Bytes negative = RiffAround(bare, false);
    PutLE32(negative, 16, 0xFFFFFFF0u);
    EXPECT_EQ(MpegError(negative), kPrefix + "Invalid MPEG header in WAVe file.");
}

TEST(ZMpegReader, EmptyRiffDataChunkIsAnError) {
    // The probe peeks into a source that has nothing to give.
    const Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0};
    EXPECT_EQ(MpegError(file), kPrefix + "Error initializing MPEG decoder.");
}

TEST(ZMpegReader, InfoBlockIsSkippedByItsLength) {
    const Bytes bare = Fixture("mpeg_sine_stereo.mp3");
    Bytes info;
    Append(info, "INFO");
    AppendBE32(info, 300);
    info.resize(info.size() + 300, 0xFF); // sync-like bytes: only the length may skip them
    Append(info, bare);
    EXPECT_EQ(Frames(info), Frames(bare));
    Bytes negative = info;
    negative[4] = 0x80;
    EXPECT_EQ(MpegError(negative), kPrefix + "Invalid MPEG header in WAVe file.");
    EXPECT_EQ(MpegError(Bytes{'I', 'N', 'F', 'O', 0, 0}), kPrefix + "Invalid MPEG header in WAVe file.");
}

TEST(ZMpegReader, HeaderWithoutADecodableFrame) {
    // The probe accepts the header; the decoder finds no frame to open the stream with.
    Bytes file = {0xFF, 0xFB, 0x90, 0x64};
    file.resize(64, 0);
    EXPECT_EQ(MpegError(file), kPrefix + "Error decompressing MPEG stream.");
}

TEST(ZMpegReader, MonoMpeg2) {
    ZAudioSample s;
    Decode(s, Fixture("mpeg_mono_22050.mp3"));
    EXPECT_EQ(s.GetChannelCount(), 1);
    EXPECT_EQ(s.GetSampleRate(), 22050);
    EXPECT_EQ(s.GetSourceWidth(), 16);
    EXPECT_GE(s.GetFrameCount(), 11025);
}

// An MPEG-1 system stream: pack header, system header, padding and audio packets.
Bytes Mux(const Bytes& audio, bool withAudio) {
    Bytes b;
    auto pack = [&b] { b.insert(b.end(), {0, 0, 1, 0xBA, 0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x00, 0x01}); };
    pack();
    b.insert(b.end(), {0, 0, 1, 0xBB, 0, 6, 0x80, 0x00, 0x01, 0x04, 0xE1, 0xFF});
    b.insert(b.end(), {0, 0, 1, 0xBE, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF}); // padding stream
    if (withAudio) {
        int packet = 0;
        for (size_t at = 0; at < audio.size(); at += 1500, ++packet) {
            if (packet % 3 == 0) pack();
            const size_t n = std::min<size_t>(1500, audio.size() - at);
            // Stuffing, then either a time stamp (0x21 ...) or none (0x0F).
            Bytes header = packet % 2 ? Bytes{0xFF, 0xFF, 0x21, 0x00, 0x01, 0x00, 0x01} : Bytes{0x0F};
            b.insert(b.end(), {0, 0, 1, 0xC0});
            AppendBE16(b, uint16_t(header.size() + n));
            Append(b, header);
            b.insert(b.end(), audio.begin() + at, audio.begin() + at + n);
            b.insert(b.end(), {0, 0, 1, 0xE0, 0, 3, 0x0F, 0x55, 0x55}); // a video packet between
        }
    }
    b.insert(b.end(), {0, 0, 1, 0xB9});
    return b;
}

TEST(ZMpegReader, SystemStream) {
    const Bytes bare = Fixture("mpeg_sine_stereo.mp3");
    EXPECT_EQ(MpegError(Mux(bare, false)), kPrefix + "MPEG stream header error.");
    ZAudioSample s;
    Decode(s, Mux(bare, true));
    EXPECT_EQ(s.GetChannelCount(), 2);
    EXPECT_EQ(s.GetFrameCount(), Frames(bare));
}

TEST(ZMpegReader, LongConstantRateFileKeepsItsEnd) {
    ZAudioSample s;
    Decode(s, Fixture("mpeg_cbr_60s.mp3"));
    EXPECT_EQ(s.GetSampleRate(), 8000);
    EXPECT_EQ(s.GetChannelCount(), 1);
    EXPECT_GE(s.GetFrameCount(), 60 * 8000);
    EXPECT_LE(s.GetFrameCount(), 60 * 8000 + 3 * 576);
}

TEST(ZMpegReader, HeaderProbe) {
    struct Case {
        uint8_t h[4];
        bool ok;
        int version, layer, rate, bitRate;
        bool stereo;
    };
    const Case cases[] = {
        {{0xFF, 0xFB, 0x90, 0x64}, true, 1, 3, 44100, 128000, true},
        {{0xFF, 0xF3, 0x40, 0xC4}, true, 2, 3, 22050, 32000, false},
        {{0xFF, 0xE3, 0x18, 0xC4}, true, 25, 3, 8000, 8000, false},
        {{0xFF, 0xFD, 0x40, 0x00}, true, 1, 2, 44100, 64000, true},
        {{0xFF, 0xFF, 0x44, 0x00}, true, 1, 1, 48000, 128000, true},
        {{0xFE, 0xFB, 0x90, 0x64}, false, 0, 0, 0, 0, false},
        {{0xFF, 0xCB, 0x90, 0x64}, false, 0, 0, 0, 0, false}, // no sync
        {{0xFF, 0xEB, 0x90, 0x64}, false, 0, 0, 0, 0, false}, // reserved version
        {{0xFF, 0xF9, 0x90, 0x64}, false, 0, 0, 0, 0, false}, // reserved layer
        {{0xFF, 0xE5, 0x90, 0x64}, false, 0, 0, 0, 0, false}, // MPEG-2.5 layer II
        {{0xFF, 0xFB, 0x9C, 0x64}, false, 0, 0, 0, 0, false}, // reserved rate
        {{0xFF, 0xFB, 0x00, 0x64}, false, 0, 0, 0, 0, false}, // free format
        {{0xFF, 0xFB, 0xF0, 0x64}, false, 0, 0, 0, 0, false}, // bad bit rate
    };
    for (const Case& c : cases) {
        mp3dec::ZMpegFrameInfo info;
        ASSERT_EQ(mp3dec::ZParseMpegHeader(c.h, info), c.ok) << int(c.h[1]) << " " << int(c.h[2]);
        if (!c.ok) continue;
        EXPECT_EQ(info.version, c.version);
        EXPECT_EQ(info.layer, c.layer);
        EXPECT_EQ(info.sampleRate, c.rate);
        EXPECT_EQ(info.bitRate, c.bitRate);
        EXPECT_EQ(info.stereo, c.stereo);
    }
}

TEST(ZMpegReader, TruncationsAndCorruptions) {
    const Bytes file = Fixture("mpeg_mono_22050.mp3");
    SweepTruncations(&ZAudioSample::ReadMpeg, file, true, 7);
    // At most what 2300 bytes of 32 kbit/s can carry, with room for resynchronisation.
    SweepCorruptions(&ZAudioSample::ReadMpeg, file, 64, 600, 9, 22050 * 4);
    SweepCorruptions(&ZAudioSample::ReadMpeg, Mux(file, true), 64, 600, 10, 22050 * 4);
}

} // namespace
