// The sample object, its conversion table and the dispatch by extension.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "audio_test_support.h"
#include "core/ZException.h"
#include "io/ZAudioSample.h"

using audiotest::Bytes;
using audiotest::ErrorOf;

namespace {

// The scales are 1/127, 1/32767 and 1/8388607, one over the largest positive value of each width.
constexpr float k8 = 0.007874015718698502f;
constexpr float k16 = 3.0518509447574615e-05f;
constexpr float k24 = 1.1920930376163597e-07f;

TEST(ZAudioSample, NewSampleDefaults) {
    ZAudioSample s;
    EXPECT_EQ(s.GetChannelCount(), 1);
    EXPECT_EQ(s.GetFrameCount(), 0);
    EXPECT_EQ(s.GetSampleRate(), 44100);
    EXPECT_EQ(s.GetSourceWidth(), 16);
    EXPECT_TRUE(s.IsSourceFloat());
    EXPECT_EQ(s.GetZafScale(), 0.0f);
    // A new sample reports one channel but has no block for it yet; GetData gives null until the
    // sample is sized.
    EXPECT_EQ(s.GetData(0), nullptr);
}

TEST(ZAudioSample, GuardsAndResizing) {
    ZAudioSample s;
    // Every channel has one zero sample before its first frame and one after its last, so the
    // indexes -1 and 100 may be read here.
    s.SetSize(2, 100);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(s.GetData(c)[-1], 0.0f);
        EXPECT_EQ(s.GetData(c)[100], 0.0f);
        // The value encodes channel and index: 1042 is index 42 of channel 1, so mixed-up channels
        // or shifted contents would show.
        for (int i = 0; i < 100; ++i)
            s.GetData(c)[i] = float(c * 1000 + i);
    }
    float* before = s.GetData(1);
    s.SetSize(2, 100); // same size: buffers and contents stay
    EXPECT_EQ(s.GetData(1), before);
    EXPECT_EQ(s.GetData(1)[42], 1042.0f);

    // Zero frames: each channel keeps a block of just the guards.
    s.SetSize(3, 0);
    // With no frames, index 0 is already the guard after the end, so both guards can still be
    // read.
    for (int c = 0; c < 3; ++c) {
        ASSERT_NE(s.GetData(c), nullptr);
        EXPECT_EQ(s.GetData(c)[-1], 0.0f);
        EXPECT_EQ(s.GetData(c)[0], 0.0f);
    }
    s.Clear();
    EXPECT_EQ(s.GetData(0), nullptr);
    EXPECT_EQ(s.GetChannelCount(), 3); // Clear keeps the channel count
    // The counts match those before Clear, so the shortcut for an unchanged size must also take
    // into account whether blocks exist.
    s.SetSize(3, 0);
    EXPECT_NE(s.GetData(0), nullptr); // sizing after Clear makes the blocks even at the same counts
}

TEST(ZAudioSample, SizeOutsideTheModelIsRefused) {
    ZAudioSample s;
    EXPECT_EQ(ErrorOf([&] { s.SetSize(0, 10); }), "Invalid file contents. Invalid channel count.");
    EXPECT_EQ(ErrorOf([&] { s.SetSize(9, 10); }), "Invalid file contents. Invalid channel count.");
    // The refusals come before anything is allocated, so the sample is still without blocks.
    EXPECT_EQ(s.GetData(0), nullptr);
}

TEST(ZAudioSample, AssignmentCopiesEverything) {
    ZAudioSample a;
    const uint8_t bytes[6] = {0, 0x80, 0xFF, 0x7F, 0x01, 0x00};
    a.SetFromInterleaved(bytes, 6, 16, 1, false);
    a.SetSampleRate(22050);
    a.SetZafScale(2.5f);
    // Set to a width other than the 16 bits just loaded, so the copy is seen to carry over the
    // field itself and not a value worked out from the data.
    a.SetSourceWidth(24);
    a.SetSourceFloat(false);
    ZAudioSample b;
    // The target starts with another shape, so the assignment has to replace its channel count and
    // its blocks.
    b.SetSize(2, 7);
    b = a;
    EXPECT_EQ(b.GetChannelCount(), 1);
    EXPECT_EQ(b.GetFrameCount(), 3);
    EXPECT_EQ(b.GetSampleRate(), 22050);
    EXPECT_EQ(b.GetZafScale(), 2.5f);
    EXPECT_EQ(b.GetSourceWidth(), 24);
    EXPECT_FALSE(b.IsSourceFloat());
    // The copy has a block of its own; changing one sample leaves the other alone.
    EXPECT_NE(b.GetData(0), a.GetData(0));
    // Three frames, with the loop running from -1 to 3 to include both guards.
    for (int i = -1; i <= 3; ++i)
        EXPECT_EQ(b.GetData(0)[i], a.GetData(0)[i]) << i;
}

TEST(ZAudioSample, EightBitRule) {
    // 127 - not 128 - is subtracted.
    const uint8_t bytes[3] = {127, 0, 255};
    ZAudioSample s;
    // Byte 0 gives (0 - 127)/127 = -1, and byte 255 gives 128/127, slightly above 1. The range is
    // lopsided upwards, unlike that of the wider, signed formats.
    s.SetFromInterleaved(bytes, 3, 8, 1, false);
    EXPECT_EQ(s.GetData(0)[0], 0.0f);
    EXPECT_FLOAT_EQ(s.GetData(0)[1], -1.0f);
    EXPECT_FLOAT_EQ(s.GetData(0)[2], 128.0f / 127.0f);
}

TEST(ZAudioSample, ConversionTable) {
    struct Case {
        int bits;
        int channels;
        bool isFloat;
        Bytes data;
        std::vector<float> want; // interleaved
    };
    float half = 0.5f, minusOne = -1.0f;
    Bytes floats(8);
    // Copied in the machine's own byte order, so these two rows match the little-endian rows of
    // the table only on a little-endian machine.
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &minusOne, 4);
    // Integers have their lowest byte first: FF 7F is 7FFF = 32767, 00 80 is 8000 = -32768, and FF
    // FF 7F is 8388607. The mono 32-bit value is worked out in float and the stereo ones in double
    // before rounding. The comparison below is exact, so the precision matters.
    const Case cases[] = {
        {8, 2, false, {128, 126}, {k8, -k8}},
        {16, 1, false, {0xFF, 0x7F, 0x00, 0x80}, {32767 * k16, -32768 * k16}},
        {16, 2, false, {0x01, 0x00, 0xFF, 0xFF}, {k16, -k16}},
        {16, 3, false, {1, 0, 2, 0, 3, 0}, {k16, 2 * k16, 3 * k16}},
        {24, 1, false, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}, {8388607 * k24, -8388608 * k24}},
        {24, 2, false, {0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF}, {k24, -k24}},
        {32, 1, false, {0xFF, 0xFF, 0xFF, 0x7F}, {float(2147483647) * 4.6566134e-10f}},
        {32,
         2,
         false,
         {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80},
         {float(2147483647.0 * 4.656613150633165e-10), float(-2147483648.0 * 4.656613150633165e-10)}},
        {32, 1, true, floats, {0.5f, -1.0f}},
        {32, 2, true, floats, {0.5f, -1.0f}},
    };
    for (const Case& c : cases) {
        ZAudioSample s;
        s.SetFromInterleaved(c.data.data(), int32_t(c.data.size()), c.bits, c.channels, c.isFloat);
        // The expected list is interleaved like the input: frame i of channel ch is at i *
        // channels + ch, and its length divided by the channels gives the frames.
        const int frames = int(c.want.size()) / c.channels;
        // The two shape checks stop the test on failure, because the loops below would otherwise
        // index past the blocks.
        ASSERT_EQ(s.GetChannelCount(), c.channels) << c.bits;
        ASSERT_EQ(s.GetFrameCount(), frames) << c.bits << "/" << c.channels;
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                EXPECT_EQ(s.GetData(ch)[i], c.want[i * c.channels + ch])
                    << c.bits << "/" << c.channels << " " << i;
    }
}

TEST(ZAudioSample, PartialFramesAreDroppedAndUnknownWidthsRefused) {
    const uint8_t bytes[7] = {1, 0, 2, 0, 3, 0, 4};
    ZAudioSample s;
    s.SetFromInterleaved(bytes, 7, 16, 2, false); // 7 bytes: one whole stereo frame
    EXPECT_EQ(s.GetFrameCount(), 1);
    try {
        s.SetFromInterleaved(bytes, 6, 12, 1, false);
        // Reached only when nothing was thrown; FAIL also leaves the test function.
        FAIL();
    } catch (const ZException& e) {
        EXPECT_EQ(streamtest::Utf8(e.GetMessage()), "Invalid source bitrate.");
        EXPECT_EQ(e.GetCode(), 0);
    }
}

TEST(ZAudioSample, ValueMappings) {
    EXPECT_EQ(ZSampleValueIdentity(-0.25), -0.25);
    EXPECT_EQ(ZSampleValueAbs(-0.25), 0.25);
    EXPECT_EQ(ZSampleValueSquare(-0.5), 0.25);
    // The decibel mappings place a level on a scale from 0 at the floor to 1 at full level: 1 + 20
    // * log10(|v|) / 90 here. 0.00003 is about -90.5 dB, below the floor, and is held at 0.
    EXPECT_EQ(ZSampleValueDb90(0.00003), 0.0);
    EXPECT_DOUBLE_EQ(ZSampleValueDb90(1.0), 1.0);
    EXPECT_NEAR(ZSampleValueDb90(-0.1), 1.0 - 20.0 / 90.0, 1e-12); // -20 dB
    // About -120.9 dB, just under this mapping's floor of 120, so it is held at 0 as well. The
    // next value is -60 dB and lands halfway, at 0.5.
    EXPECT_EQ(ZSampleValueDb120(0.0000009), 0.0);
    EXPECT_NEAR(ZSampleValueDb120(0.001), 1.0 - 60.0 / 120.0, 1e-12);
}

// ---- dispatch --------------------------------------------------------------------------------

class Dispatch : public ::testing::Test {
protected:
    // Initialised anew for each test, as GoogleTest builds a fixture object per test and has
    // already set the current test that TestFolder asks for.
    std::filesystem::path folder = streamtest::TestFolder();
    // Writes the bytes under the given name and returns the full path in the form LoadFromFile
    // takes. The same name replaces the earlier file.
    ZString Put(const std::string& name, const Bytes& bytes) {
        streamtest::WriteFile(folder / name, bytes);
        return streamtest::Text((folder / name).string());
    }
};

TEST_F(Dispatch, ExtensionsChooseTheReader) {
    const Bytes wav = audiotest::Fixture("wav_s16_stereo.wav");
    // Capitals in the extension make no difference, and a name without an extension still finds
    // the WAV reader.
    for (const char* name : {"Song.WAV", "song.wav", "take"}) {
        ZAudioSample s;
        s.LoadFromFile(Put(name, wav));
        EXPECT_EQ(s.GetChannelCount(), 2) << name;
        EXPECT_EQ(s.GetFrameCount(), 4) << name;
    }
    // A WAV file named .aiff reaches the AIFF reader only, and its error stands.
    ZAudioSample s;
    const ZString aiff = Put("song.aiff", wav);
    EXPECT_EQ(ErrorOf([&] { s.LoadFromFile(aiff); }),
              "Invalid file contents. The stream is not an AIFF standard file.");
    // WAV contents would load if other readers were tried afterwards, so getting the AIFF error
    // shows that these extensions allow no second attempt.
    for (const char* name : {"x.aif", "x.AIFC"}) {
        const ZString path = Put(name, wav);
        EXPECT_EQ(ErrorOf([&] { s.LoadFromFile(path); }),
                  "Invalid file contents. The stream is not an AIFF standard file.");
    }
    // An MP3 under an unknown extension loads after the other four failed.
    ZAudioSample mp3;
    mp3.LoadFromFile(Put("take.bin", audiotest::Fixture("mpeg_mono_22050.mp3")));
    EXPECT_EQ(mp3.GetSampleRate(), 22050);
    EXPECT_GT(mp3.GetFrameCount(), 0);
    // Each reader also works over the file stream itself (its size, position and end).
    struct Real {
        const char* name;
        const char* fixture;
        // A pointer to the member function that reads this format, so the same bytes can be read
        // directly, past the dispatch.
        audiotest::Reader reader;
        int channels, rate, frames; // frames -1: only compared with the direct read
    };
    const Real reals[] = {{"tune.FLAC", "flac_s16_stereo.flac", &ZAudioSample::ReadFlac, 2, 44100, 1000},
                          {"tune.Aiff", "aiff_s16_stereo.aiff", &ZAudioSample::ReadAiff, 2, 44100, 4},
                          {"tune.mp3", "mpeg_mono_22050.mp3", &ZAudioSample::ReadMpeg, 1, 22050, -1},
                          {"tune", "flac_11025.flac", &ZAudioSample::ReadFlac, 1, 11025, 1000}};
    for (const Real& r : reals) {
        ZAudioSample loaded, direct;
        loaded.LoadFromFile(Put(r.name, audiotest::Fixture(r.fixture)));
        audiotest::ReadBytes(direct, r.reader, audiotest::Fixture(r.fixture));
        EXPECT_EQ(loaded.GetChannelCount(), r.channels) << r.name;
        EXPECT_EQ(loaded.GetSampleRate(), r.rate) << r.name;
        if (r.frames >= 0) EXPECT_EQ(loaded.GetFrameCount(), r.frames) << r.name;
        // Stops on a mismatch, since the memcmp below takes its length from the direct read and
        // would run past a shorter block.
        ASSERT_EQ(loaded.GetFrameCount(), direct.GetFrameCount()) << r.name;
        // Compares the floats bit for bit, four bytes per frame: both routes run the same reader
        // and must give identical samples.
        for (int c = 0; c < r.channels; ++c)
            EXPECT_EQ(std::memcmp(loaded.GetData(c), direct.GetData(c), size_t(direct.GetFrameCount()) * 4),
                      0)
                << r.name;
    }
    // "flac" and "zaf" also lead straight to their readers.
    const ZString flac = Put("song.flac", wav);
    EXPECT_EQ(ErrorOf([&] { s.LoadFromFile(flac); }), "Could not load flac file.");
    const ZString zaf = Put("song.zaf", wav);
    EXPECT_EQ(ErrorOf([&] { s.LoadFromFile(zaf); }), "Invalid file contents. Invalid ZAF header.");
}

TEST_F(Dispatch, UnknownAndEmptyFiles) {
    ZAudioSample s;
    const ZString notes = Put("notes.txt", streamtest::ToBytes("These are my notes, not audio.\n"));
    // When no reader accepts the file, the message names the full path and not the error of the
    // last reader tried.
    EXPECT_EQ(ErrorOf([&] { s.LoadFromFile(notes); }),
              "Unknown audio format " + streamtest::Utf8(notes) + ".");

    // A data chunk shorter than one frame: 0 frames, then "Empty audio file.".
    Bytes wav = audiotest::Fixture("wav_s16_stereo.wav");
    // Keeps the 44 header bytes and three bytes of sound, and sets the data length at offset 40 to
    // match. A 16-bit stereo frame needs four bytes, so none is complete.
    wav.resize(44 + 3);
    audiotest::PutLE32(wav, 40, 3);
    const ZString empty = Put("empty.wav", wav);
    EXPECT_EQ(ErrorOf([&] { s.LoadFromFile(empty); }), "Empty audio file.");

    // A missing file fails with the file stream's own error.
    ZAudioSample t;
    try {
        // Calls the WAV loader directly, so the code checked below comes from opening the file and
        // not from the choice of a reader.
        t.LoadWavFile(streamtest::Text((folder / "missing.wav").string()));
        FAIL();
    } catch (const ZException& e) {
        EXPECT_EQ(e.GetCode(), ZException::CannotOpen);
    }
}

} // namespace
