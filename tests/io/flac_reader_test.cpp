// FLAC files from flac: widening by width, the accepted ranges and damaged streams.

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "io/ZAudioSample.h"

using namespace audiotest;

namespace {

// Scales 32-bit sample values to about -1 to 1. As a float the literal lies one step above 2^-31,
// so exact comparisons have to use this same constant and not a division by 2147483648.
constexpr float kInt32 = 4.6566134e-10f;

// Passes only if loading throws a ZException with the one general message and code 0. Any other
// exception type leaves the function and fails the test.
void ExpectFlacError(const Bytes& file) {
    ZAudioSample s;
    try {
        ReadBytes(s, &ZAudioSample::ReadFlac, file);
        ADD_FAILURE() << "no error";
    } catch (const ZException& e) {
        EXPECT_EQ(streamtest::Utf8(e.GetMessage()), "Could not load flac file.");
        EXPECT_EQ(e.GetCode(), 0);
    }
}

TEST(ZFlacReader, WideningByWidth) {
    ZAudioSample s16;
    ReadBytes(s16, &ZAudioSample::ReadFlac, Fixture("flac_s16_stereo.flac"));
    EXPECT_EQ(s16.GetChannelCount(), 2);
    EXPECT_EQ(s16.GetFrameCount(), 1000);
    EXPECT_EQ(s16.GetSampleRate(), 44100);
    EXPECT_EQ(s16.GetSourceWidth(), 16);
    // 16 bits are widened by 2^16: 32767 * 65536 = 2147418112, which still fits an int and scales
    // to about 0.99997.
    EXPECT_EQ(s16.GetData(0)[3], float(32767 * 65536) * kInt32);
    EXPECT_NEAR(s16.GetData(1)[3], 0.99997f, 1e-5f);
    EXPECT_EQ(s16.GetData(1)[4], -2147483648.0f * kInt32);
    // Index 1000 is one past the last frame; the sample keeps a zero there.
    EXPECT_EQ(s16.GetData(0)[1000], 0.0f); // guard

    ZAudioSample s24;
    ReadBytes(s24, &ZAudioSample::ReadFlac, Fixture("flac_s24_mono.flac"));
    EXPECT_EQ(s24.GetSourceWidth(), 24);
    // 24 bits are widened by 2^8: the peak 8388607 * 256 = 2147483392, which a float holds
    // exactly.
    EXPECT_EQ(s24.GetData(0)[3], float(2147483392) * kInt32);
    EXPECT_NEAR(s24.GetData(0)[3], 1.0f, 1e-6f);
    EXPECT_EQ(s24.GetData(0)[5], float(100000 * 256) * kInt32);

    // 20 bits are not widened: 2^12 times quieter than full scale.
    ZAudioSample s20;
    ReadBytes(s20, &ZAudioSample::ReadFlac, Fixture("flac_s20_mono.flac"));
    EXPECT_EQ(s20.GetSourceWidth(), 20);
    EXPECT_EQ(s20.GetData(0)[3], float(524287) * kInt32);
    EXPECT_EQ(s20.GetData(0)[1], float(16) * kInt32);
}

TEST(ZFlacReader, AcceptedRanges) {
    ExpectFlacError(Fixture("flac_8000.flac"));
    ZAudioSample s;
    ReadBytes(s, &ZAudioSample::ReadFlac, Fixture("flac_11025.flac"));
    EXPECT_EQ(s.GetSampleRate(), 11025);
    EXPECT_EQ(s.GetFrameCount(), 1000);
    // Not FLAC at all, and a STREAMINFO without the total sample count (encoded to a pipe).
    ExpectFlacError(Fixture("wav_s16_stereo.wav"));
    ExpectFlacError(Fixture("flac_no_total.flac"));
    // Empty input has to end in the same error as a damaged file.
    ExpectFlacError(Bytes());
}

TEST(ZFlacReader, AlteredChecksumStillLoads) {
    Bytes file = Fixture("flac_s16_stereo.flac");
    // The offsets below count from this marker, so the fixture must begin with it.
    ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "fLaC");
    // STREAMINFO's MD5 is its last 16 bytes: 4 + 4 + 18 .. 4 + 4 + 34.
    for (int i = 26; i < 42; ++i)
        file[i] ^= 0x5A;
    ZAudioSample s;
    ReadBytes(s, &ZAudioSample::ReadFlac, file);
    EXPECT_EQ(s.GetFrameCount(), 1000);
    EXPECT_NEAR(s.GetData(1)[3], 0.99997f, 1e-5f);
}

TEST(ZFlacReader, ReloadKeepsTheBlocksOfTheSameShape) {
    ZAudioSample s;
    ReadBytes(s, &ZAudioSample::ReadFlac, Fixture("flac_s16_stereo.flac"));
    // Equal addresses after the second load show that the sample memory was reused, not allocated
    // anew.
    const float* before = s.GetData(0);
    ReadBytes(s, &ZAudioSample::ReadFlac, Fixture("flac_s16_stereo.flac"));
    EXPECT_EQ(s.GetData(0), before);
    EXPECT_EQ(s.GetData(0)[4], -2147483648.0f * kInt32);
}

TEST(ZFlacReader, TruncationsAndCorruptions) {
    for (const char* name : {"flac_s16_stereo.flac", "flac_s24_mono.flac"}) {
        SCOPED_TRACE(name);
        const Bytes file = Fixture(name);
        SweepTruncations(&ZAudioSample::ReadFlac, file, true);
        // The first 42 bytes are the marker and STREAMINFO (4 + 4 + 34); the next sweep is given
        // the full file size.
        SweepCorruptions(&ZAudioSample::ReadFlac, file, 42, 1500, 3, 1000);
        SweepCorruptions(&ZAudioSample::ReadFlac, file, file.size(), 1500, 4, 1000);
    }
}

} // namespace
