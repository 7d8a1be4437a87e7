// The analyzer core driven through the audio side of the plug-in's analyzer: decimation, overlap, the
// super-resolution levels, spectra of real tones, and the links between inputs and listeners.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "analyzer/ZAnalyzerT.h"
#include "analyzer/advanced/ZAnalyzerAdvancedT.h"
#include "core/ZException.h"

namespace {

using Analyzer = ZSpectralAnalyzerAdvancedT<float, 1024>;
using Input = Analyzer::Input;
using Settings = ZSpectralAnalyzerT<float, 1024>::InputSettings;
using Listener = ZSpectralAnalyzerT<float, 1024>::Listener;

// The slots are the indices of the processors to switch on, and every other processor keeps the
// default of InputSettings. There is no range check, so pass only valid indices.
Settings MakeSettings(double fraction, bool superResolution, std::vector<int> slots = {0},
                      double time = 0.1) {
    Settings s;
    s.averageTime = time;
    s.overlapFraction = fraction;
    s.superResolution = superResolution;
    s.logarithmic = true;
    for (int slot : slots)
        s.processorEnabled[slot] = true;
    return s;
}

// Sum of sines of the given amplitude at the given frequencies.
std::vector<float> Tones(const std::vector<double>& hz, double amplitude, double rate, int count) {
    std::vector<float> x(count, 0.0f);
    // Every tone starts at phase zero and the tones are added up, so several of them can together
    // exceed the given amplitude.
    for (double f : hz)
        for (int i = 0; i < count; ++i)
            x[i] += static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * f * i / rate));
    return x;
}

std::vector<float> Spectrum(Analyzer& a, Input& input, int slot = 0) {
    // Filled with -1 so that a point ComputeSpectrum fails to write is not mistaken for a computed
    // zero.
    std::vector<float> out(1024, -1.0f);
    a.ComputeSpectrum(input, out.data(), slot, 0.0);
    return out;
}

// The point whose centre frequency is nearest to hz.
int PointOf(const Analyzer& a, double hz) {
    // Nearest is meant as a ratio, by the logarithm: 500 and 2000 are equally far from 1000. On a
    // tie the lower point wins. The analyzer must have been set up, or the centres mean nothing.
    const float* c = a.GetFrequencyMap().GetCentres();
    int best = 0;
    for (int i = 1; i < 1024; ++i)
        if (std::abs(std::log(c[i] / hz)) < std::abs(std::log(c[best] / hz))) best = i;
    return best;
}

// Takes a ratio of amplitudes, so 2 gives about 6 dB. A ratio of zero gives minus infinity, which
// fails the tolerance checks below as it should.
double Decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

TEST(SpectralAnalyzer, DecimationByRate) {
    // The effective rate is the input rate divided by the decimation and stays at or below 96000
    // in all rows. 100001 is only just above that and is already halved, to 50000.5, so the
    // effective rate cannot be kept as an integer.
    struct Case {
        double rate;
        int decimation;
        double effective;
    } cases[] = {{192000, 2, 96000}, {176400, 2, 88200}, {96000, 1, 96000},
                 {44100, 1, 44100},  {384000, 4, 96000}, {100001, 2, 50000.5}};
    for (const Case& c : cases) {
        Analyzer a;
        a.Setup(c.rate, 2048, 20000);
        EXPECT_EQ(a.GetDecimation(), c.decimation) << c.rate;
        EXPECT_DOUBLE_EQ(a.GetEffectiveRate(), c.effective) << c.rate;
    }
}

TEST(SpectralAnalyzer, SetupIgnoresRatesThatAreNotFiniteAndPositive) {
    Analyzer a;
    a.Setup(192000, 1024, 20000);
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    for (double rate : {0.0, -48000.0, nan, inf, -inf}) {
        // The call also asks for a new FFT size. That the size stays 1024 shows that a bad rate
        // makes Setup drop the whole call, not just the rate.
        a.Setup(rate, 4096, 20000);
        EXPECT_EQ(a.GetInputRate(), 192000) << rate;
        EXPECT_EQ(a.GetEffectiveRate(), 96000) << rate;
        EXPECT_EQ(a.GetFFTSize(), 1024) << rate;
    }
    // A size that is not a power of two throws before anything changes.
    EXPECT_THROW(a.Setup(48000, 1000, 20000), ZException);
    EXPECT_EQ(a.GetInputRate(), 192000);
    EXPECT_EQ(a.GetFFTSize(), 1024);
    EXPECT_EQ(a.GetWindow().GetLength(), 1024);
    EXPECT_FLOAT_EQ(a.GetWindowNormalization(), 1.0f / 511.5f); // Hann of 1024 points sums to 511.5
}

TEST(SpectralAnalyzer, OverlapAndAverageTimeAreLimited) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    // The overlap is the fraction of the FFT size rounded down: 1024 * 0.7 = 716.8 gives 716. It
    // ends at 15/16 of the size, 960 of 1024, which leaves a hop of at least 64 samples. The
    // average time is kept within 0 to 1, and NaN becomes 0 for both.
    struct Case {
        int n;
        double fraction; // what "Overlap" k gives: 1 - 1/k
        int overlap;
        double time;
        double keptTime;
    } cases[] = {
        {4096, 0.75, 3072, 0.1, 0.1}, {1024, 0.7, 716, 0.5, 0.5}, {1024, 1.0 - 1.0 / 16, 960, 1.0, 1.0},
        {1024, 0.0, 0, 0.0, 0.0},     {1024, -inf, 0, -1.0, 0.0}, // Overlap 0
        {1024, 2.0, 960, 1e9, 1.0},                               // Overlap -1
        {1024, 1.0, 960, inf, 1.0},   {1024, nan, 0, nan, 0.0},
    };
    for (const Case& c : cases) {
        Analyzer a;
        a.Setup(48000, c.n, 20000);
        a.ConfigureInput(a.GetInput1(), MakeSettings(c.fraction, false, {0}, c.time));
        EXPECT_EQ(a.GetInput1().GetOverlap(), c.overlap) << c.fraction;
        EXPECT_EQ(a.GetInput1().GetAverageTime(), c.keptTime) << c.time;
        // Every frame leaves room for new samples: the feed finishes.
        std::vector<float> x(5000, 0.25f);
        a.WriteInput(a.GetInput1(), x.data(), static_cast<int>(x.size()));
        EXPECT_LT(a.GetInput1().GetLevel(0).fill, c.n);
    }
}

// Counts the frames reported by the inputs it is attached to. The tests read the count right after
// WriteInput, so the calls are expected to arrive during the write.
struct CountingListener : Listener {
    int lines = 0;
    void OnSpectrumLine(Input&) override { ++lines; }
};

TEST(SpectralAnalyzer, LevelOneGetsHalfAHopPerFrame) {
    Analyzer a;
    a.Setup(48000, 4096, 20000);
    Input& input = a.GetInput1();
    a.ConfigureInput(input, MakeSettings(0.75, true));
    CountingListener counter;
    counter.Attach(input);

    // One full frame and then eleven hops. With 4096 points and an overlap of 3072, a hop is 1024
    // samples, so each later write completes exactly one frame.
    const std::vector<float> x = Tones({440}, 0.5, 48000, 4096 + 1024 * 11);
    a.WriteInput(input, x.data(), 4096);
    ASSERT_EQ(counter.lines, 1);
    // After a frame, the overlap of 3072 samples stays in level 0, and level 1 has received half a
    // hop, 512.
    EXPECT_EQ(input.GetLevel(0).fill, 3072);
    EXPECT_EQ(input.GetLevel(1).fill, 512);
    // Level 1 fills after eight frames, then is analysed after every second one.
    const int expected[] = {1024, 1536, 2048, 2560, 3072, 3584, 3072, 3584, 3072, 3584, 3072};
    for (int i = 0; i < 11; ++i) {
        a.WriteInput(input, x.data() + 4096 + 1024 * i, 1024);
        // One line is reported per frame of level 0. The frames of level 1, which start in the
        // seventh pass, add none.
        EXPECT_EQ(counter.lines, i + 2);
        EXPECT_EQ(input.GetLevel(1).fill, expected[i]) << i;
    }
    // Level 1 was analysed at frames 8, 10 and 12, and each time it passed 512 samples on to level
    // 2.
    EXPECT_EQ(input.GetLevel(2).fill, 3 * 512);
}

TEST(SpectralAnalyzer, MissingProcessorsGiveZeros) {
    std::vector<float> zeros(1024, 0.0f);
    Analyzer a;
    EXPECT_EQ(Spectrum(a, a.GetInput1()), zeros); // before Setup
    a.Setup(48000, 1024, 20000);
    EXPECT_EQ(Spectrum(a, a.GetInput1()), zeros); // before ConfigureInput

    for (bool superResolution : {false, true}) {
        // Only processors 0 and 2 are on. Slots 1 and 3 below are valid but switched off, while -1
        // and 4 lie outside the range, and both kinds have to give zeros.
        a.ConfigureInput(a.GetInput1(), MakeSettings(0.5, superResolution, {0, 2}));
        const std::vector<float> x = Tones({1000}, 0.5, 48000, 48000);
        a.WriteInput(a.GetInput1(), x.data(), static_cast<int>(x.size()));
        for (int slot : {1, 3, -1, 4})
            EXPECT_EQ(Spectrum(a, a.GetInput1(), slot), zeros) << slot;
        // The counterpart to the zeros: a tone of amplitude 0.5 peaks near 0.25, so 0.1 is a
        // comfortable lower bound.
        EXPECT_GT(Spectrum(a, a.GetInput1(), 2)[PointOf(a, 1000)], 0.1f);
    }
    // A new FFT size leaves the input unconfigured until ConfigureInput: zeros, and no feeding.
    a.Setup(48000, 2048, 20000);
    EXPECT_EQ(Spectrum(a, a.GetInput1(), 0), zeros);
    const int fill = a.GetInput1().GetLevel(0).fill;
    // 5000 samples exceed the new size of 2048, so an input that still accepted data would have
    // changed its fill.
    std::vector<float> x(5000, 0.5f);
    a.WriteInput(a.GetInput1(), x.data(), 5000);
    a.WriteSilence(a.GetInput1(), 5000);
    EXPECT_EQ(a.GetInput1().GetLevel(0).fill, fill);
}

TEST(SpectralAnalyzer, SineOfOneKilohertzPeaksAtHalf) {
    for (double rate : {44100.0, 48000.0}) {
        for (bool superResolution : {false, true}) {
            Analyzer a;
            a.Setup(rate, superResolution ? 2048 : 4096, 20000);
            a.ConfigureInput(a.GetInput1(), MakeSettings(0.75, superResolution, {0, 3}));
            // A real sine splits its amplitude between positive and negative frequencies, and the
            // window is normalized by its sum, so amplitude 1 shows as 0.5.
            const std::vector<float> x = Tones({1000}, 1.0, rate, static_cast<int>(3 * rate));
            a.WriteInput(a.GetInput1(), x.data(), static_cast<int>(x.size()));
            for (int slot : {0, 3}) {
                const std::vector<float> s = Spectrum(a, a.GetInput1(), slot);
                const int peak = static_cast<int>(std::max_element(s.begin(), s.end()) - s.begin());
                EXPECT_LE(std::abs(peak - PointOf(a, 1000)), 1)
                    << rate << " " << superResolution << " " << slot;
                // Two decibels either way allow peaks from about 0.40 to 0.63, which leaves room
                // for a tone that falls between two bins.
                EXPECT_LT(std::abs(Decibels(s[peak] / 0.5)), 2.0)
                    << rate << " " << superResolution << " " << slot;
            }
        }
    }
}

TEST(SpectralAnalyzer, LevelsBlendWithoutSteps) {
    // Equal tones at the level boundaries and either side of them.
    const double rate = 48000;
    Analyzer a;
    a.Setup(rate, 2048, 20000);
    const float* centres = a.GetFrequencyMap().GetCentres();
    std::vector<int> points;
    // Four boundaries separate the five levels. The tones 45 points to either side lie away from
    // the boundary, the one in the middle where two levels meet, so a step or dip in the blend
    // shows as a wrong height.
    for (int b : {203, 408, 613, 818})
        for (int d : {-45, 0, 45})
            points.push_back(b + d);
    points.push_back(100);
    points.push_back(950);
    std::vector<double> hz;
    for (int p : points)
        hz.push_back(centres[p]);
    a.ConfigureInput(a.GetInput1(), MakeSettings(0.75, true, {0}, 0.5));
    const std::vector<float> x = Tones(hz, 0.1, rate, static_cast<int>(4 * rate));
    a.WriteInput(a.GetInput1(), x.data(), static_cast<int>(x.size()));
    const std::vector<float> s = Spectrum(a, a.GetInput1());
    for (int p : points) {
        // Takes the highest of the points p - 1, p and p + 1. All the points lie between 100 and
        // 950, so the range stays inside the spectrum.
        const float peak = *std::max_element(s.begin() + p - 1, s.begin() + p + 2);
        // 0.05 is half the amplitude of 0.1, the height every tone should have whichever level
        // supplies it.
        EXPECT_LT(std::abs(Decibels(peak / 0.05)), 2.0) << "point " << p;
    }
}

TEST(SpectralAnalyzer, BlockSizesDoNotChangeTheAnalysis) {
    // At 192 kHz with super resolution: one long block on input 1, the same samples in small blocks of
    // odd and even sizes on input 2; silence counted at the input rate on both.
    const double rate = 192000;
    Analyzer a;
    a.Setup(rate, 2048, 20000);
    ASSERT_EQ(a.GetDecimation(), 2);
    for (Input* input : {&a.GetInput1(), &a.GetInput2()})
        a.ConfigureInput(*input, MakeSettings(0.75, true, {0, 1, 2, 3}));
    const std::vector<float> x = Tones({60, 700, 5000, 31000}, 0.2, rate, static_cast<int>(1.5 * rate));
    const int count = static_cast<int>(x.size());

    a.WriteInput(a.GetInput1(), x.data(), count);
    a.WriteSilence(a.GetInput1(), 9001);
    // The fixed seed makes the block sizes repeat from run to run, so a failure can be reproduced.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> size(1, 700);
    for (int done = 0; done < count;) {
        // The last block is cut to what is left, so input 2 gets exactly the samples input 1 got.
        const int n = std::min(size(random), count - done);
        a.WriteInput(a.GetInput2(), x.data() + done, n);
        done += n;
    }
    // The pieces add up to 9001, the length given to input 1 in one call. Single samples and odd
    // totals make blocks begin in the middle of a decimation pair, where a phase that is not
    // carried over would change the count.
    for (int n : {1, 4000, 1, 1, 4998})
        a.WriteSilence(a.GetInput2(), n);

    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(a.GetInput1().GetLevel(k).fill, a.GetInput2().GetLevel(k).fill) << k;
    // The spectra are compared for exact equality, without a tolerance, in all four processors:
    // splitting the input must not even change the rounding.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(Spectrum(a, a.GetInput1(), slot), Spectrum(a, a.GetInput2(), slot)) << slot;
}

TEST(SpectralAnalyzer, SilenceAtHighRatesCountsInputSamples) {
    Analyzer a;
    a.Setup(192000, 1024, 20000);
    Input& input = a.GetInput1();
    // Without overlap, and with fewer than 1024 decimated samples in all, no frame completes, so
    // the fill is a plain count.
    a.ConfigureInput(input, MakeSettings(0.0, false));
    a.WriteSilence(input, 1000);
    EXPECT_EQ(input.GetLevel(0).fill, 500);
    // At a decimation of 2 the first sample of each pair raises the fill. The five single samples
    // are the first, third and fifth of such a run, so 500 becomes 503 and not 502.
    for (int i = 0; i < 5; ++i)
        a.WriteSilence(input, 1);
    EXPECT_EQ(input.GetLevel(0).fill, 503);
    float one = 1.0f;
    a.WriteInput(input, &one, 1); // the phase is shared with the audio
    // This sample is the second of a pair begun by the silence, so the fill stays. The next one
    // starts a new pair and raises it to 504.
    EXPECT_EQ(input.GetLevel(0).fill, 503);
    a.WriteInput(input, &one, 1);
    EXPECT_EQ(input.GetLevel(0).fill, 504);
}

TEST(SpectralAnalyzer, ResetStartsTheProcessorsAnew) {
    Analyzer a;
    a.Setup(48000, 1024, 20000);
    a.ConfigureInput(a.GetInput1(), MakeSettings(0.5, true, {0, 1, 2, 3}));
    const std::vector<float> x = Tones({1000}, 0.5, 48000, 96000);
    // Fills all four processors first. Without the reset, the point at 1 kHz would be far above
    // the 1e-10 expected below.
    a.WriteInput(a.GetInput1(), x.data(), static_cast<int>(x.size()));
    a.ResetInput(a.GetInput1());
    const int p = PointOf(a, 1000);
    // Empty averages are ln 1e-10, empty maxima -400 (a zero magnitude, floored at 1e-10 in the blend).
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_NEAR(Spectrum(a, a.GetInput1(), slot)[p], 1e-10f, 1e-12f) << slot;
}

// Fetches a spectrum from inside the callback, which checks that the analyzer can be read while it
// is reporting a line. The analyzer pointer must be set before the first line arrives, and peak
// holds the value of the latest line only.
struct FetchingListener : Listener {
    Analyzer* analyzer = nullptr;
    float peak = 0.0f;
    int lines = 0;
    void OnSpectrumLine(Input& input) override {
        std::vector<float> s(1024);
        analyzer->ComputeSpectrum(input, s.data(), 0, 0.0);
        peak = *std::max_element(s.begin(), s.end());
        ++lines;
    }
};

TEST(SpectralAnalyzer, ListenersAndInputsUnlinkBothSides) {
    Analyzer a;
    a.Setup(48000, 1024, 20000);
    a.ConfigureInput(a.GetInput1(), MakeSettings(0.5, false));
    // The analyzer's own sonogram listens to input 1 from the start.
    const int own = a.GetInput1().GetListenerCount();
    {
        FetchingListener listener;
        listener.analyzer = &a;
        listener.Attach(a.GetInput1());
        listener.Attach(a.GetInput1()); // once only
        EXPECT_EQ(a.GetInput1().GetListenerCount(), own + 1);
        const std::vector<float> x = Tones({1000}, 1.0, 48000, 4096);
        a.WriteInput(a.GetInput1(), x.data(), 4096);
        // The first frame takes 1024 samples, and the remaining 3072 make six hops of 512, so
        // there are seven lines.
        EXPECT_EQ(listener.lines, 7); // hops of 512 after the first frame
        EXPECT_NEAR(Decibels(listener.peak / 0.5), 0.0, 2.0);
    }
    // The listener went out of scope first, so its destructor must have removed it from the input.
    EXPECT_EQ(a.GetInput1().GetListenerCount(), own);

    CountingListener listener;
    {
        // The opposite order: the input dies while the listener lives on, and the listener's count
        // must drop from 2 to 1.
        auto input = std::make_unique<Input>();
        listener.Attach(*input);
        listener.Attach(a.GetInput1());
        EXPECT_EQ(listener.GetInputCount(), 2);
    }
    EXPECT_EQ(listener.GetInputCount(), 1);
    std::vector<float> x(1024, 0.1f);
    a.WriteInput(a.GetInput1(), x.data(), 1024);
    // Input 1 still held 512 samples of overlap, so 1024 more complete two frames. The link to the
    // surviving input still works after the other one is gone.
    EXPECT_EQ(listener.lines, 2);
}

} // namespace
