// AIFF files from sox and synthetic ones for the chunk rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio_test_support.h"
#include "io/ZAudioSample.h"

using namespace audiotest;

namespace {

// One divided by the largest positive value of the width: 1/32767 here and 1/8388607 below. The
// largest sample therefore reads as about 1 and the lowest falls slightly below -1. Expected
// values are written as integer times scale, so they can be compared exactly.
constexpr float k16 = 3.0518509447574615e-05f;
constexpr float k24 = 1.1920930376163597e-07f;

// Appends a number as a big-endian 80-bit extended float with an explicit leading mantissa bit. It
// must be above 0, as no sign is written. For 44100, frexp gives 0.6729 and e = 16, so the
// exponent field is 16 - 1 + 16383 = 400E and the mantissa starts with AC44.
void AppendExtended(Bytes& b, double x) {
    int e = 0;
    const double m = std::frexp(x, &e); // x = m * 2^e, 0.5 <= m < 1
    const uint64_t mantissa = uint64_t(std::ldexp(m, 64));
    AppendBE16(b, uint16_t(e - 1 + 16383));
    AppendBE32(b, uint32_t(mantissa >> 32));
    AppendBE32(b, uint32_t(mantissa));
}

// The 18 bytes are channels (2), frame count (4), bits (2) and rate (10). The frame count is
// written as 0, so the frame counts the tests expect can only come from the length of the sound
// data.
Bytes Comm(int16_t channels, int16_t bits, double rate) {
    Bytes b;
    Append(b, "COMM");
    AppendBE32(b, 18);
    AppendBE16(b, uint16_t(channels));
    AppendBE32(b, 0);
    AppendBE16(b, uint16_t(bits));
    AppendExtended(b, rate);
    return b;
}

Bytes Ssnd(const Bytes& data, uint32_t offset = 0) {
    Bytes b;
    Append(b, "SSND");
    // The length covers the offset and block size fields (8 bytes), the gap and the data, but not
    // the pad byte added for odd data.
    AppendBE32(b, uint32_t(data.size() + 8 + offset));
    AppendBE32(b, offset);
    AppendBE32(b, 0);
    // The gap is filled with EE rather than zeros, so a reader that ignored the offset would
    // deliver visibly wrong samples.
    b.resize(b.size() + offset, 0xEE);
    Append(b, data);
    if (data.size() & 1) b.push_back(0);
    return b;
}

// Joins ready-made chunks behind a 12-byte header whose length field stays 0. As no total has to
// be corrected, the tests can append further, deliberately broken chunks to the result.
Bytes Form(const std::vector<Bytes>& chunks, const char* type = "AIFF") {
    Bytes b;
    Append(b, "FORM");
    AppendBE32(b, 0);
    Append(b, type);
    for (const Bytes& c : chunks)
        Append(b, c);
    return b;
}

TEST(ZAiffReader, SoxFiles) {
    const Bytes stereo = Fixture("aiff_s16_stereo.aiff");
    // The rate of 44100 Hz as sox stores it.
    const uint8_t rate[4] = {0x40, 0x0E, 0xAC, 0x44};
    EXPECT_NE(std::search(stereo.begin(), stereo.end(), rate, rate + 4), stereo.end());
    ZAudioSample s;
    ReadBytes(s, &ZAudioSample::ReadAiff, stereo);
    EXPECT_EQ(s.GetChannelCount(), 2);
    EXPECT_EQ(s.GetFrameCount(), 4);
    EXPECT_EQ(s.GetSampleRate(), 44100);
    EXPECT_EQ(s.GetSourceWidth(), 16);
    EXPECT_FALSE(s.IsSourceFloat());
    EXPECT_EQ(s.GetData(1)[1], 32767 * k16); // stored 7F FF
    EXPECT_EQ(s.GetData(0)[2], -32768 * k16);
    EXPECT_EQ(s.GetData(1)[3], 12345 * k16);

    ZAudioSample mono;
    ReadBytes(mono, &ZAudioSample::ReadAiff, Fixture("aiff_s24_mono.aiff"));
    EXPECT_EQ(mono.GetSourceWidth(), 24);
    EXPECT_EQ(mono.GetData(0)[3], 8388607 * k24);
    EXPECT_EQ(mono.GetData(0)[4], -8388608 * k24); // stored 80 00 00: slightly below -1
    EXPECT_LT(mono.GetData(0)[4], -1.0f);
}

TEST(ZAiffReader, ChunkRules) {
    const Bytes data = {0x7F, 0xFF, 0x80, 0x00};
    // A rate of 22050.5 is stored rounded half up.
    {
        ZAudioSample s;
        ReadBytes(s, &ZAudioSample::ReadAiff, Form({Comm(1, 16, 22050.5), Ssnd(data)}));
        EXPECT_EQ(s.GetSampleRate(), 22051);
    }
    // SSND before COMM: the sample's previous shape (a new sample: 1 channel, 16 bits, 44100).
    {
        ZAudioSample s;
        // The four data bytes are read as two 16-bit mono frames. The COMM chunk that follows asks
        // for other values, and none of them reach the sample.
        ReadBytes(s, &ZAudioSample::ReadAiff, Form({Ssnd(data), Comm(2, 24, 8000)}));
        EXPECT_EQ(s.GetChannelCount(), 1);
        EXPECT_EQ(s.GetFrameCount(), 2);
        EXPECT_EQ(s.GetSampleRate(), 44100);
        EXPECT_EQ(s.GetData(0)[0], 32767 * k16);
    }
    // An odd NAME chunk before COMM is skipped with its pad byte; offset 4 skips 4 bytes.
    {
        Bytes name;
        Append(name, "NAME");
        AppendBE32(name, 3);
        Append(name, "abc");
        name.push_back(0);
        ZAudioSample s;
        // After the gap, four bytes remain, which is one frame of two 16-bit channels.
        ReadBytes(s, &ZAudioSample::ReadAiff, Form({name, Comm(2, 16, 48000), Ssnd(data, 4)}));
        EXPECT_EQ(s.GetChannelCount(), 2);
        EXPECT_EQ(s.GetFrameCount(), 1);
        EXPECT_EQ(s.GetSampleRate(), 48000);
        EXPECT_EQ(s.GetData(0)[0], 32767 * k16);
        EXPECT_EQ(s.GetData(1)[0], -32768 * k16);
    }
    // 8-bit data is signed: the top bit is flipped, so silence reads as WAV silence does.
    {
        ZAudioSample s;
        // The stored bytes 00, 80 and 7F become 80, 00 and FF, exactly the WAV bytes below. As 127
        // is subtracted from 8-bit values, silence reads as 1/127 and not as 0.
        ReadBytes(s, &ZAudioSample::ReadAiff, Form({Comm(1, 8, 8000), Ssnd({0x00, 0x80, 0x7F})}));
        const uint8_t wavBytes[3] = {0x80, 0x00, 0xFF};
        ZAudioSample wav;
        wav.SetFromInterleaved(wavBytes, 3, 8, 1, false);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.GetData(0)[i], wav.GetData(0)[i]) << i;
    }
}

TEST(ZAiffReader, Errors) {
    const std::string p = "Invalid file contents. ";
    const Bytes data = {0, 1, 0, 2};
    // The chunk claims 4 bytes, but 8 go to its two fields, so the length left for sound would be
    // -4.
    Bytes negative = Form({Comm(1, 16, 8000)});
    Append(negative, "SSND");
    AppendBE32(negative, 4); // offset + 8 above the size
    AppendBE32(negative, 0);
    AppendBE32(negative, 0);
    Bytes huge = Form({});
    Append(huge, "JUNK");
    // As a signed 32-bit number this length is negative.
    AppendBE32(huge, 0x80000000u);
    Bytes shortComm = Form({});
    Append(shortComm, "COMM");
    AppendBE32(shortComm, 10);
    // Twenty bytes follow although the chunk claims 10, so the case fails on the claimed length,
    // which is below the 18 a COMM chunk needs, and not on the end of the file.
    Append(shortComm, Bytes(20, 0));
    Bytes longData = Form({Comm(1, 16, 8000)});
    Append(longData, "SSND");
    // This length is still positive as a signed number, so it passes the length check; the failure
    // comes later, when only four bytes of sound are there.
    AppendBE32(longData, 0x7FFFFFF0u);
    AppendBE32(longData, 0);
    AppendBE32(longData, 0);
    Append(longData, data);
    struct Case {
        const char* what;
        Bytes file;
        std::string message;
    };
    // The messages show which stage refuses a file. 4 bits is turned down by the reader's own
    // width check, while 12 bits gets past it and fails with the error of the sample conversion,
    // which has no prefix.
    const Case cases[] = {
        {"AIFC", Form({Comm(1, 16, 8000), Ssnd(data)}, "AIFC"),
         p + "The stream is not an AIFF standard file."},
        {"RIFF", Fixture("wav_s16_mono.wav"), p + "The stream is not an AIFF standard file."},
        {"no SSND", Form({Comm(1, 16, 8000)}), "Could not read required data from stream."},
        {"empty", Bytes(), "Could not read required data from stream."},
        {"0 channels", Form({Comm(0, 16, 8000), Ssnd(data)}), p + "Invalid channel count."},
        {"9 channels", Form({Comm(9, 16, 8000), Ssnd(data)}), p + "Invalid channel count."},
        {"4 bits", Form({Comm(1, 4, 8000), Ssnd(data)}), p + "Invalid sample width."},
        {"negative sound length", negative, p + "Invalid chunk length."},
        {"huge chunk", huge, p + "Invalid chunk length."},
        {"short COMM", shortComm, p + "Invalid chunk length."},
        {"sound data beyond the file", longData, p + "Could not load AIFF samples."},
        {"12 bits", Form({Comm(1, 12, 8000), Ssnd(data)}), "Invalid source bitrate."},
    };
    for (const Case& c : cases) {
        // A new sample for each case, because a file without a usable COMM chunk would otherwise
        // be read with the shape left by the case before.
        ZAudioSample s;
        EXPECT_EQ(ErrorOf([&] { ReadBytes(s, &ZAudioSample::ReadAiff, c.file); }), c.message) << c.what;
    }
}

TEST(ZAiffReader, ExtendedNumbers) {
    const uint8_t zero[10] = {};
    EXPECT_EQ(ZExtendedToDouble(zero), 0.0);
    // The exponent field 400E is 16398, and less 16383 that is 15. The mantissa AC44 followed by
    // zeros stands for 44100/32768, and times 2^15 that gives 44100.
    const uint8_t rate[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ZExtendedToDouble(rate), 44100.0);
    // The top bit of C000 is the sign; the remaining 4000 is an exponent of 1, and the mantissa 80
    // 00... is 1.0, hence -2.
    const uint8_t negative[10] = {0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ZExtendedToDouble(negative), -2.0);
    const uint8_t infinite[10] = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::isinf(ZExtendedToDouble(infinite)));
    // An infinite rate does not overflow the integer rate.
    Bytes file = Form({Comm(1, 16, 8000), Ssnd({0, 1})});
    // Overwrites the rate field in place: 12 bytes of FORM header, 8 of COMM chunk header, then 8
    // for channels, frame count and bits.
    std::copy(infinite, infinite + 10, file.begin() + 12 + 8 + 8);
    ZAudioSample s;
    ReadBytes(s, &ZAudioSample::ReadAiff, file);
    // The rate is limited to the largest signed 32-bit value.
    EXPECT_EQ(s.GetSampleRate(), 2147483647);
}

TEST(ZAiffReader, SwapSampleBytes) {
    uint8_t b[6] = {1, 2, 3, 4, 5, 6};
    ZSwapSampleBytes(b, 6, 2);
    EXPECT_EQ(Bytes(b, b + 6), (Bytes{2, 1, 4, 3, 6, 5}));
    // Works on the result of the swap above: the group 2 1 4 becomes 4 1 2 and 3 6 5 becomes 5 6
    // 3. The middle byte of each group stays in place.
    ZSwapSampleBytes(b, 6, 3);
    EXPECT_EQ(Bytes(b, b + 6), (Bytes{4, 1, 2, 5, 6, 3}));
    uint8_t w[4] = {1, 2, 3, 4};
    ZSwapSampleBytes(w, 4, 4);
    EXPECT_EQ(Bytes(w, w + 4), (Bytes{4, 3, 2, 1}));
    ZSwapSampleBytes(w, 4, 5); // unknown size: unchanged
    EXPECT_EQ(Bytes(w, w + 4), (Bytes{4, 3, 2, 1}));
}

TEST(ZAiffReader, TruncationsAndCorruptions) {
    for (const char* name : {"aiff_s16_stereo.aiff", "aiff_s24_mono.aiff"}) {
        // Names the fixture in failures reported from inside the sweeps.
        SCOPED_TRACE(name);
        const Bytes file = Fixture(name);
        SweepTruncations(&ZAudioSample::ReadAiff, file, false);
        SweepCorruptions(&ZAudioSample::ReadAiff, file, file.size() - 8, 3000, 7, int64_t(file.size()));
    }
}

} // namespace
