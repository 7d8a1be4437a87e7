// The zaf reader on synthetic files.

#include <gtest/gtest.h>

#include <cstring>

#include "audio_test_support.h"
#include "io/ZAudioSample.h"

using namespace audiotest;

namespace {

// Builds a file image: a zeroed 60-byte header with the magic at 0 and little-endian rate,
// channels, frames and scale at 36, 40, 44 and 48, then the samples. The sample count is not
// checked against channels times frames, so a test can make the two disagree on purpose.
Bytes Zaf(int32_t rate, int32_t channels, int32_t frames, float scale, const std::vector<int32_t>& samples,
          const char* magic = "ZAF1") {
    Bytes b(60, 0);
    std::memcpy(b.data(), magic, 4);
    PutLE32(b, 36, uint32_t(rate));
    PutLE32(b, 40, uint32_t(channels));
    PutLE32(b, 44, uint32_t(frames));
    // The header takes the bit pattern of the float; converting the value would store 1 for 1.0f
    // instead of 0x3F800000.
    uint32_t bits;
    std::memcpy(&bits, &scale, 4);
    PutLE32(b, 48, bits);
    for (int32_t v : samples)
        AppendLE32(b, uint32_t(v));
    return b;
}

TEST(ZZafReader, PlanarSamplesAndScale) {
    ZAudioSample s;
    // The first three values are channel 0 and the next three channel 1; read as interleaved, -3
    // would land in frame 1 instead of frame 2.
    ReadBytes(s, &ZAudioSample::ReadZaf,
              Zaf(32000, 2, 3, 2147483647.0f, {1, 2, -3, 1073741824, 0, -2147483647}));
    EXPECT_EQ(s.GetChannelCount(), 2);
    EXPECT_EQ(s.GetFrameCount(), 3);
    EXPECT_EQ(s.GetSampleRate(), 32000);
    EXPECT_EQ(s.GetSourceWidth(), 32);
    EXPECT_EQ(s.GetZafScale(), 2147483647.0f);
    // The scale stored as float is 2^31, so the factor is slightly above 1.
    const double factor = double(2147483647.0f) / 2147483647.0;
    EXPECT_EQ(s.GetData(0)[0], float(1 * factor));
    EXPECT_EQ(s.GetData(0)[2], float(-3 * factor));
    EXPECT_EQ(s.GetData(1)[0], float(1073741824 * factor));
    EXPECT_EQ(s.GetData(1)[2], float(-2147483647 * factor));
    EXPECT_EQ(s.GetData(1)[3], 0.0f); // guard

    ZAudioSample one;
    ReadBytes(one, &ZAudioSample::ReadZaf, Zaf(44100, 1, 1, 2147483647.0f, {1}));
    EXPECT_NEAR(one.GetData(0)[0], 1.0f, 1e-6f);
    ZAudioSample silent;
    // A scale of 0 is accepted and silences nonzero samples.
    ReadBytes(silent, &ZAudioSample::ReadZaf, Zaf(44100, 1, 2, 0.0f, {123456, -99}));
    EXPECT_EQ(silent.GetData(0)[0], 0.0f);
    EXPECT_EQ(silent.GetData(0)[1], 0.0f);
}

TEST(ZZafReader, Errors) {
    const std::string p = "Invalid file contents. ";
    struct Case {
        Bytes file;
        const char* message;
    };
    // Several cases sit right at a limit: 59 bytes are one short of a header, and 2 channels of 3
    // frames need 6 samples but get 5. The 9-channel file carries all 9 samples, so only its
    // channel count can refuse it.
    const Case cases[] = {
        {Bytes(59, 0), "No ZAF header found."},
        {Zaf(44100, 1, 1, 1.0f, {}), "Could not load samples."}, // exactly 60 bytes
        {Zaf(44100, 1, 1, 1.0f, {}, "ZAF2"), "Invalid ZAF header."},
        {Zaf(0, 1, 1, 1.0f, {0}), "Invalid ZAF header."},
        {Zaf(44100, 0, 1, 1.0f, {0}), "Invalid ZAF header."},
        {Zaf(44100, 1, 0, 1.0f, {0}), "Invalid ZAF header."},
        {Zaf(44100, 9, 1, 1.0f, {0, 0, 0, 0, 0, 0, 0, 0, 0}), "Invalid ZAF header."},
        {Zaf(44100, -2, 1, 1.0f, {0}), "Invalid ZAF header."},
        {Zaf(44100, 8, 0x7FFFFFFF, 1.0f, {0, 0}), "Could not load samples."}, // refused before sizing
        {Zaf(44100, 2, 3, 1.0f, {1, 2, 3, 4, 5}), "Could not load samples."},
    };
    for (const Case& c : cases) {
        ZAudioSample s;
        EXPECT_EQ(ErrorOf([&] { ReadBytes(s, &ZAudioSample::ReadZaf, c.file); }), p + c.message);
    }
}

TEST(ZZafReader, EveryTruncationFails) {
    const Bytes file = Zaf(44100, 2, 5, 0.5f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // The file has 60 + 10 * 4 = 100 bytes, so lengths 0 to 99 are tried and none may load.
    SweepTruncations(&ZAudioSample::ReadZaf, file, false);
    SweepCorruptions(&ZAudioSample::ReadZaf, file, 60, 2000, 5, int64_t(file.size()));
}

} // namespace
