// The FFT reader's configuration, the pitch detector's defaults and Initialize, and the names
// of the window types.

#include <gtest/gtest.h>

#include <cmath>

#include "StreamTestSupport.h"
#include "io/ZAudioFFTReader.h"
#include "io/ZPitchDetectorFFT.h"

namespace {

// Exposes the fill count the frame loop keeps.
class Reader : public ZAudioFFTReader {
public:
    using ZAudioFFTReader::SetFillCount;
};

TEST(ZAudioFFTReader, NewReader) {
    Reader r;
    EXPECT_EQ(r.GetFFTSize(), 4096);
    EXPECT_EQ(r.GetRequestedOverlap(), 0.0);
    EXPECT_EQ(r.GetKeptSamples(), 0);
    EXPECT_EQ(r.GetFillCount(), 0);
    // Type 2 is the Hann window, as the name table at the end of these tests shows.
    EXPECT_EQ(r.GetWindow().GetType(), 2);
    EXPECT_EQ(r.GetWindow().GetLength(), 4096);
    EXPECT_EQ(r.GetWindow().GetKaiserAttenuation(), 170.0);
}

// The requested overlap takes effect in Configure, which turns it into a whole number of samples
// from 0 to size - 1. At least one new sample per frame is therefore always needed, even for an
// overlap of 1 or more.
TEST(ZAudioFFTReader, OverlapBecomesKeptSamples) {
    struct Case {
        double overlap;
        int size;
        int kept;
    };
    // 0.3 * 1024 = 307.2 gives 307, and 5.0 is cut to 511 of 512. Negative values and NaN give 0.
    const Case cases[] = {{0.5, 4096, 2048},   {1.0, 4096, 4095}, {-0.25, 4096, 0}, {0.3, 1024, 307},
                          {0.99999, 256, 255}, {5.0, 512, 511},   {0.0, 32768, 0},  {std::nan(""), 1024, 0}};
    for (const Case& c : cases) {
        Reader r;
        r.SetFFTSize(c.size);
        r.SetRequestedOverlap(c.overlap);
        r.Configure();
        EXPECT_EQ(r.GetKeptSamples(), c.kept) << c.overlap << " of " << c.size;
        // The fraction reported follows from the kept count, not from the request: 307 / 1024 is
        // about 0.2998, not 0.3.
        EXPECT_EQ(r.GetOverlapFraction(), double(c.kept) / c.size);
        EXPECT_EQ(r.GetWindow().GetLength(), c.size);
        EXPECT_EQ(r.GetWindow().GetType(), 2);
    }
}

TEST(ZAudioFFTReader, SmallerSizeDropsTheSurplusSamples) {
    Reader r;
    r.SetFillCount(3000);
    r.SetFFTSize(1024);
    r.Configure();
    EXPECT_EQ(r.GetFillCount(), 1024);
    r.SetFFTSize(8192); // a larger size keeps what was collected
    r.Configure();
    EXPECT_EQ(r.GetFillCount(), 1024);
}

// The detector starts with half of each frame kept, unlike the plain reader, which keeps nothing.
TEST(ZPitchDetectorFFT, NewDetector) {
    ZPitchDetectorFFT d;
    EXPECT_EQ(d.GetFFTSize(), 4096);
    EXPECT_EQ(d.GetKeptSamples(), 2048);
    EXPECT_EQ(d.GetOverlapFraction(), 0.5);
    EXPECT_EQ(d.GetWindow().GetType(), 2);
    EXPECT_EQ(d.GetWindow().GetLength(), 4096);
    // A symmetric Hann window of N points sums to (N - 1) / 2, here 4095 / 2.
    EXPECT_FLOAT_EQ(d.GetWindow().GetSum(), 2047.5f);
    EXPECT_EQ(d.GetSampleRate(), 44100); // until the owner's Initialize
    EXPECT_EQ(d.GetPitch(), 0.0);
    EXPECT_EQ(d.GetLevelGate(), -1.0);
    EXPECT_EQ(d.GetLowestPitch(), 50.0);
    EXPECT_EQ(d.GetHighestPitch(), 2000.0);
    EXPECT_EQ(d.GetConfirmationTime(), 0.0);
    EXPECT_EQ(d.GetSmoothing(), 1.0);
    // Initialised for 44100 Hz by the constructor's Configure.
    EXPECT_EQ(d.lowestBin, 4);    // 4096 * 50 / 44100
    // Bins are cut down, not rounded: 185.76 becomes 185 and 4.64 becomes 4.
    EXPECT_EQ(d.highestBin, 185); // 4096 * 2000 / 44100
    EXPECT_DOUBLE_EQ(d.binWidth, 44100.0 / 4096);
    // The phase a bin gains per hop, 2 pi * 2048 / 4096.
    EXPECT_DOUBLE_EQ(d.phaseStep, M_PI);
    EXPECT_FALSE(d.IsSmoothingOn());
}

TEST(ZPitchDetectorFFT, Initialize) {
    ZPitchDetectorFFT d;
    d.SetConfirmationTime(0.1);
    d.SetSmoothing(0.5);
    d.Initialize(48000);
    EXPECT_EQ(d.GetSampleRate(), 48000);
    EXPECT_EQ(d.GetPitch(), 0.0);
    // 48000 / 2048 * 0.1 = 2.34 frames -> 2.
    EXPECT_EQ(d.GetConfirmationCount(), 2);
    EXPECT_TRUE(d.IsSmoothingOn());
    // The step is the hop time times a smoothing term times the confirmation count of 2. 0.0625 is
    // 0.5 to the fourth power; with smoothing 0 below, only the 0.01 remains and the count is 3.
    EXPECT_DOUBLE_EQ(d.GetMaximumStep(), 2048.0 / 48000 * (20 * 0.0625 + 0.01) * 2);
    EXPECT_EQ(d.lowestBin, 4);
    // 4096 * 2000 / 48000 = 170.67, cut to 170.
    EXPECT_EQ(d.highestBin, 170);
    // Half up: 44100 / 2048 * t = 2.5 exactly.
    d.SetConfirmationTime(2.5 * 2048 / 44100);
    d.SetSmoothing(0.0);
    d.Initialize(44100);
    EXPECT_EQ(d.GetConfirmationCount(), 3);
    EXPECT_DOUBLE_EQ(d.GetMaximumStep(), 2048.0 / 44100 * 0.01 * 3);
    // A low rate limits the highest bin to the spectrum.
    d.Initialize(2000);
    // 4096 * 2000 / 2000 would be bin 4096, so the limit of half the size less one applies. The
    // lowest bin is 4096 * 50 / 2000 = 102.4, cut to 102.
    EXPECT_EQ(d.highestBin, 2047);
    EXPECT_EQ(d.lowestBin, 102);
    d.Initialize(0); // no rate: nothing divides by it
    EXPECT_EQ(d.highestBin, 0);
}

TEST(ZSignalWindowTypeName, NamesAndOutOfRange) {
    const char* names[9] = {"Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
                            "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
    ZString name;
    for (int i = 0; i < 9; ++i) {
        ZSignalWindowTypeName(name, i);
        EXPECT_EQ(streamtest::Utf8(name), names[i]);
    }
    // The values just outside both ends of the table, and one far beyond it.
    for (int i : {-1, 9, 1000}) {
        // Set beforehand so that a call that merely leaves the string alone fails the check; an
        // unknown type must clear it.
        name = "x";
        ZSignalWindowTypeName(name, i);
        EXPECT_TRUE(name.IsEmpty()) << i;
    }
}

} // namespace
