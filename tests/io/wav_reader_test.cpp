// WAV files from sox at every width, the chunk rules and every error on synthetic headers.

#include <gtest/gtest.h>

#include <cstring>

#include "audio_test_support.h"
#include "io/ZAudioSample.h"

using namespace audiotest;

namespace {

// The values tools/make_media_fixtures.sh wrote, by width.
const int32_t kU8[8] = {127, 0, 255, 128, 1, 200, 50, 127};
// The ends of the range and the values next to zero reveal mistakes in sign extension and byte
// order.
const int32_t kS16[8] = {0, 1, -1, 32767, -32768, 1000, -1000, 12345};
const int32_t kS24[8] = {0, 1, -1, 8388607, -8388608, 100000, -100000, 4660};
// The minimum is written as a subtraction because 2147483648 does not fit an int.
const int32_t kS32[8] = {0, 1, -1, 2147483647, -2147483647 - 1, 1000, -1000, 123456789};
const float kF32[8] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f, 0.125f, -0.75f};

// The results are compared exactly, so each branch must round the same way as the reader, down to
// the type of the multiplication.
float Expected(int bits, bool isFloat, int channels, int i) {
    switch (bits) {
    case 8:
        // The centre is 127, not 128: 127 gives 0, 0 gives about -1, and 255 gives 128 steps,
        // about 1.008, slightly above full scale.
        return float(kU8[i] - 127) * 0.007874015718698502f;
    case 16:
        // The factor is about 1/32767, so 32767 gives about 1 and -32768 falls just below -1.
        return float(kS16[i]) * 3.0518509447574615e-05f;
    case 24:
        return float(kS24[i]) * 1.1920930376163597e-07f;
    default:
        if (isFloat) return kF32[i];
        // Mono is scaled in float, stereo in double and rounded afterwards. In float, 123456789
        // already becomes 123456792 before the multiplication, so the two can differ in the last
        // bit.
        return channels == 1 ? float(kS32[i]) * 4.6566134e-10f
                             : float(double(kS32[i]) * 4.656613150633165e-10);
    }
}

TEST(ZWavReader, SoxFilesDecodeToTheirValues) {
    struct Case {
        const char* name;
        int bits;
        bool isFloat;
    };
    const Case cases[] = {
        {"u8", 8, false}, {"s16", 16, false}, {"s24", 24, false}, {"s32", 32, false}, {"f32", 32, true}};
    for (const Case& c : cases)
        for (int channels = 1; channels <= 2; ++channels) {
            const std::string name =
                std::string("wav_") + c.name + (channels == 1 ? "_mono" : "_stereo") + ".wav";
            ZAudioSample s;
            ReadBytes(s, &ZAudioSample::ReadWav, Fixture(name));
            ASSERT_EQ(s.GetChannelCount(), channels) << name;
            // Every file holds eight values in total: eight mono frames or four stereo frames.
            ASSERT_EQ(s.GetFrameCount(), 8 / channels) << name;
            EXPECT_EQ(s.GetSampleRate(), 44100);
            EXPECT_EQ(s.GetSourceWidth(), c.bits);
            EXPECT_EQ(s.IsSourceFloat(), c.isFloat) << name;
            // The values are interleaved, so in stereo value 5 is channel 1 of frame 2.
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(s.GetData(i % channels)[i / channels], Expected(c.bits, c.isFloat, channels, i))
                    << name << " value " << i;
        }
}

TEST(ZWavReader, ThirtyTwoBitIntegerMonoIsScaledNotCopied) {
    ZAudioSample s;
    ReadBytes(s, &ZAudioSample::ReadWav, Fixture("wav_s32_mono.wav"));
    EXPECT_NEAR(s.GetData(0)[3], 1.0f, 1e-6f);
    // A raw copy of the integer 1 would give the smallest subnormal float, about 1.4e-45.
    EXPECT_NEAR(s.GetData(0)[1], 4.6566e-10f, 1e-14f); // not the float whose bits are 1
}

TEST(ZWavReader, OddListChunkBeforeFormatIsSkippedWithItsPad) {
    Bytes wav = Fixture("wav_s16_stereo.wav");
    Bytes list;
    Append(list, "LIST");
    // The declared length is the odd 5 and leaves out the pad byte. A reader that forgot the pad
    // would look for the next chunk one byte early.
    AppendLE32(list, 5);
    Append(list, "abcde");
    list.push_back(0); // pad byte
    // Offset 12 is just after RIFF, the size field and WAVE.
    wav.insert(wav.begin() + 12, list.begin(), list.end());
    ZAudioSample s;
    ReadBytes(s, &ZAudioSample::ReadWav, wav);
    ASSERT_EQ(s.GetFrameCount(), 4);
    // Channel 1 of frame 1 is the fourth stored value, 32767.
    EXPECT_EQ(s.GetData(1)[1], 32767 * 3.0518509447574615e-05f);
}

TEST(ZWavReader, ExtensibleFormatTagIsRefused) {
    ZAudioSample s;
    EXPECT_EQ(ErrorOf([&] { ReadBytes(s, &ZAudioSample::ReadWav, Fixture("wav_s32_extensible.wav")); }),
              "Invalid file contents. Invalid WAVe file format tag contents.");
}

// A header from parts: RIFF, chunks, then the data chunk with its bytes.
Bytes Riff(const std::string& form = "WAVE") {
    Bytes b;
    Append(b, "RIFF");
    // The RIFF size stays 0, and files built this way still load in the tests below, so the reader
    // must not depend on it.
    AppendLE32(b, 0);
    Append(b, form);
    return b;
}
// length: the declared chunk length; the body written is max(16, length) bytes for lengths
// below 64 and 16 bytes otherwise.
void Fmt(Bytes& b, uint16_t tag, int16_t channels, int32_t rate, int16_t bits, uint32_t length = 16) {
    Append(b, "fmt ");
    AppendLE32(b, length);
    AppendLE16(b, tag);
    // The cast keeps the bits, so a channel count of -1 is stored as 0xFFFF.
    AppendLE16(b, uint16_t(channels));
    AppendLE32(b, uint32_t(rate));
    // The byte rate and, next, the block size are left 0. The reader has to work out the frame
    // size from the channels and the width.
    AppendLE32(b, 0);
    AppendLE16(b, 0);
    AppendLE16(b, uint16_t(bits));
    // Huge declared lengths are meant to be refused, so no body of that size is built.
    if (length >= 64) return;
    for (uint32_t i = 16; i < length; ++i)
        b.push_back(0);
    if (length & 1) b.push_back(0);
}
// The declared length and the bytes really present are separate, so a test can make them disagree.
void Data(Bytes& b, int32_t length, size_t bytes) {
    Append(b, "data");
    AppendLE32(b, uint32_t(length));
    b.resize(b.size() + bytes, 0x11);
}

TEST(ZWavReader, ErrorTexts) {
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, Bytes file, const char* message) {
        // The cases are only collected here; the loop at the end reads them all.
        cases.push_back({what, file, message});
    };
    const std::string p = "Invalid file contents. ";
    // Six bytes, fewer than the 12 of the RIFF header.
    add("short header", Bytes{'R', 'I', 'F', 'F', 0, 0}, "No WAVe header found.");
    {
        Bytes b = Riff();
        b[0] = 'X';
        add("not RIFF", b, "The stream is not a RIFF standard file.");
    }
    add("not WAVE", Riff("AVI "), "Note a WAVe file.");
    add("no chunk", Riff(), "No chunk identifier found.");
    {
        Bytes b = Riff();
        Append(b, "fmt ");
        AppendLE32(b, 16);
        // The chunk declares 16 bytes but the file ends after the two of the format tag.
        AppendLE16(b, 1);
        add("short fmt", b, "No format chunk found.");
    }
    {
        Bytes b = Riff();
        Fmt(b, 2, 1, 44100, 16);
        add("ADPCM tag", b, "Invalid WAVe file format tag contents.");
    }
    {
        Bytes b = Riff();
        // Fmt still writes all 16 bytes of fields, so the error comes from the declared 14 and not
        // from a short file.
        Fmt(b, 1, 1, 44100, 16, 14);
        Data(b, 4, 4);
        add("fmt under 16 bytes", b, "Invalid format chunk length.");
    }
    {
        Bytes b = Riff();
        Fmt(b, 1, 1, 44100, 16);
        Append(b, "data");
        AppendLE16(b, 4);
        add("data length cut", b, "No data chunk length found.");
    }
    for (int32_t length : {0, -4}) {
        Bytes b = Riff();
        Fmt(b, 1, 1, 44100, 16);
        Data(b, length, 8);
        add("data length <= 0", b, "Invalid data chunk length.");
    }
    {
        Bytes b = Riff();
        Append(b, "JUNK");
        AppendLE16(b, 4);
        add("unknown length cut", b, "No unknown chunk length found.");
    }
    {
        Bytes b = Riff();
        // The format must be known when the data chunk is met; a later fmt chunk does not help.
        Data(b, 4, 4);
        Fmt(b, 1, 1, 44100, 16);
        add("data before fmt", b, "No format chunk found.");
    }
    for (int16_t channels : {0, 9, -1}) {
        Bytes b = Riff();
        Fmt(b, 1, channels, 44100, 16);
        Data(b, 32, 32);
        add("channels", b, "Invalid channel count.");
    }
    // Widths below 8 bits are refused with the header. A width of 12 passes this check and fails
    // later, as UnknownWidthFailsInTheConversion shows.
    for (int16_t bits : {0, 4, -16}) {
        Bytes b = Riff();
        Fmt(b, 1, 1, 44100, bits);
        Data(b, 32, 32);
        add("width", b, "Invalid sample width.");
    }
    // Both lengths have the top bit set, so as signed 32-bit numbers they would be negative and
    // could move the position backwards.
    for (uint32_t length : {0x80000000u, 0xFFFFFFF0u}) {
        Bytes b = Riff();
        Append(b, "JUNK");
        AppendLE32(b, length);
        Fmt(b, 1, 1, 44100, 16);
        Data(b, 4, 4);
        add("huge skipped chunk", b, "Invalid chunk length.");
    }
    {
        // The largest skipped chunk (odd, so 2^31 bytes with its pad) runs past the end
        // instead of seeking back to the start.
        Bytes b = Riff();
        Append(b, "JUNK");
        AppendLE32(b, 0x7FFFFFFFu);
        Fmt(b, 1, 1, 44100, 16);
        Data(b, 4, 4);
        add("largest skipped chunk", b, "No chunk identifier found.");
    }
    {
        Bytes b = Riff();
        Fmt(b, 1, 1, 44100, 16, 0xFFFFFFF1u);
        add("huge fmt chunk", b, "Invalid chunk length.");
    }
    {
        Bytes b = Riff();
        Fmt(b, 1, 2, 44100, 16);
        // A gigabyte is declared and 64 bytes are there, so the missing samples must be noticed
        // while reading.
        Data(b, 1 << 30, 64);
        add("data longer than the file", b, "Could not load WAV samples.");
    }
    for (const Case& c : cases) {
        ZAudioSample s;
        BytesStream stream(c.file);
        try {
            s.ReadWav(stream);
            // ADD_FAILURE records the failure and goes on, so one wrong case does not hide those
            // after it.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ZException& e) {
            EXPECT_EQ(streamtest::Utf8(e.GetMessage()), p + c.message) << c.what;
            EXPECT_EQ(e.GetCode(), ZException::InvalidData) << c.what;
        }
    }
}

TEST(ZWavReader, UnknownWidthFailsInTheConversion) {
    Bytes b = Riff();
    Fmt(b, 1, 1, 44100, 12);
    Data(b, 8, 8);
    ZAudioSample s;
    try {
        ReadBytes(s, &ZAudioSample::ReadWav, b);
        FAIL();
    } catch (const ZException& e) {
        // This message has no "Invalid file contents" prefix and its code is 0, unlike the header
        // errors.
        EXPECT_EQ(streamtest::Utf8(e.GetMessage()), "Invalid source bitrate.");
        EXPECT_EQ(e.GetCode(), 0);
    }
}

TEST(ZWavReader, DataNotAMultipleOfTheFrameLosesThePartialFrame) {
    Bytes b = Riff();
    Fmt(b, 1, 2, 8000, 16);
    // A frame is 2 channels of 2 bytes, so 10 bytes hold two frames and the last 2 bytes are
    // dropped.
    Data(b, 10, 10); // two frames and a half
    ZAudioSample s;
    ReadBytes(s, &ZAudioSample::ReadWav, b);
    EXPECT_EQ(s.GetFrameCount(), 2);
    EXPECT_EQ(s.GetSampleRate(), 8000);
}

TEST(ZWavReader, FloatStereoLongerThanOneBlock) {
    // More than the 512 frames of one piece, so the piecewise split is exercised.
    Bytes b = Riff();
    Fmt(b, 3, 2, 48000, 32);
    // 1300 frames are two pieces of 512 and a rest of 276.
    const int frames = 1300;
    Append(b, "data");
    AppendLE32(b, frames * 8);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c) {
            // The right channel is the negated left one, so swapped channels or a shifted frame
            // change the values.
            float v = float(i) * (c ? -1.0f : 1.0f);
            uint8_t raw[4];
            std::memcpy(raw, &v, 4);
            b.insert(b.end(), raw, raw + 4);
        }
    ZAudioSample s;
    ReadBytes(s, &ZAudioSample::ReadWav, b);
    ASSERT_EQ(s.GetFrameCount(), frames);
    // The first and last frame, and the two on either side of the first piece limit.
    for (int i : {0, 511, 512, 1299}) {
        EXPECT_EQ(s.GetData(0)[i], float(i));
        EXPECT_EQ(s.GetData(1)[i], -float(i));
    }
}

TEST(ZWavReader, EveryTruncationFails) {
    for (const char* name : {"wav_u8_stereo.wav", "wav_s16_stereo.wav", "wav_s24_mono.wav",
                             "wav_f32_stereo.wav", "wav_f32_mono.wav", "wav_s32_extensible.wav"}) {
        SCOPED_TRACE(name);
        const Bytes file = Fixture(name);
        // The cut stays below the full size. The samples must be the last bytes in these files,
        // because losing an unused trailing byte would cause no error.
        for (size_t n = 0; n < file.size(); ++n) {
            ZAudioSample s;
            EXPECT_NE(
                ErrorOf([&] { ReadBytes(s, &ZAudioSample::ReadWav, Bytes(file.begin(), file.begin() + n)); }),
                "")
                << "cut at " << n;
        }
    }
}

// A damaged header may still describe a readable file, so the frame count is bounded instead of an
// error being required.
TEST(ZWavReader, CorruptHeadersFailOrStayInBounds) {
    for (const char* name : {"wav_s16_stereo.wav", "wav_f32_mono.wav", "wav_s24_stereo.wav"}) {
        const Bytes file = Fixture(name);
        // At most as many frames as the file has bytes (1 channel of 8 bits).
        SweepCorruptions(&ZAudioSample::ReadWav, file, 44, 3000, 11, int64_t(file.size()));
    }
}

} // namespace
