// The pitch detector on synthetic signals: accuracy, harmonic tones, silence, confirmation,
// glide limit and the accepted range.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "io/ZPitchDetectorFFT.h"

namespace {

// A sum of sines (frequency, amplitude) written to the detector in blocks of `block` samples.
class Tone {
public:
    Tone(double rate, std::vector<std::pair<double, double>> partials) : rate_(rate), partials_(partials) {}

    void Feed(ZPitchDetectorFFT& d, int samples, int block = 512) {
        std::vector<float> buf(static_cast<size_t>(block));
        while (samples > 0) {
            const int n = samples < block ? samples : block;
            for (int i = 0; i < n; ++i, ++t_) {
                double v = 0;
                for (auto [f, a] : partials_)
                    v += a * std::sin(2 * std::numbers::pi * f * double(t_) / rate_);
                buf[size_t(i)] = float(v);
            }
            d.Write(buf.data(), n);
            samples -= n;
        }
    }
    void SetPartials(std::vector<std::pair<double, double>> p) { partials_ = p; }

private:
    double rate_;
    std::vector<std::pair<double, double>> partials_;
    long t_ = 0;
};

constexpr int Hop = 2048;

TEST(ZPitchDetectorFFT, SinesAndHarmonicTone) {
    struct Case {
        int rate;
        std::vector<std::pair<double, double>> partials;
        double expected;
    };
    const std::vector<Case> cases = {
        {44100, {{110, 0.5}}, 110},
        {44100, {{440, 0.5}}, 440},
        {44100, {{1500, 0.5}}, 1500},
        {48000, {{110, 0.5}}, 110},
        {48000, {{440, 0.5}}, 440},
        {48000, {{1500, 0.5}}, 1500},
        // Harmonics 1 to 4, the second strongest: still the fundamental.
        {48000, {{220, 0.4}, {440, 0.8}, {660, 0.3}, {880, 0.2}}, 220},
        {44100, {{150, 0.3}, {300, 0.6}, {450, 0.25}, {600, 0.2}}, 150},
    };
    for (const Case& c : cases) {
        ZPitchDetectorFFT d;
        d.Initialize(c.rate);
        Tone tone(c.rate, c.partials);
        tone.Feed(d, c.rate); // one second
        EXPECT_NEAR(d.GetPitch(), c.expected, c.expected * 0.005) << c.rate << " Hz rate, " << c.expected;
    }
}

TEST(ZPitchDetectorFFT, SilenceKeepsThePitch) {
    ZPitchDetectorFFT d;
    d.Initialize(48000);
    Tone tone(48000, {{440, 0.5}});
    tone.Feed(d, 48000);
    ASSERT_NEAR(d.GetPitch(), 440, 2.2);
    tone.SetPartials({});
    tone.Feed(d, 4096); // frames that still hold part of the tone
    const double pitch = d.GetPitch();
    tone.Feed(d, 48000);
    EXPECT_EQ(d.GetPitch(), pitch);

    ZPitchDetectorFFT fresh; // silence from the start: no pitch at all
    fresh.Initialize(48000);
    Tone(48000, {}).Feed(fresh, 48000);
    EXPECT_EQ(fresh.GetPitch(), 0.0);
}

TEST(ZPitchDetectorFFT, ConfirmationCountThreeSetsOnTheFourthFrame) {
    ZPitchDetectorFFT d;
    d.SetConfirmationTime(3.0 * Hop / 48000.0);
    d.Initialize(48000);
    ASSERT_EQ(d.GetConfirmationCount(), 3);
    Tone tone(48000, {{440, 0.5}});
    tone.Feed(d, 4096); // frame 1: the candidate
    EXPECT_GT(d.GetCandidate(), 0.0);
    for (int frame = 2; frame <= 3; ++frame) {
        tone.Feed(d, Hop);
        EXPECT_EQ(d.GetPitch(), 0.0) << "frame " << frame;
    }
    tone.Feed(d, Hop); // frame 4
    EXPECT_NEAR(d.GetPitch(), 440, 2.2);
}

TEST(ZPitchDetectorFFT, GlideLimit) {
    // Smoothing 1 (the default) follows at once.
    {
        ZPitchDetectorFFT d;
        d.Initialize(48000);
        EXPECT_FALSE(d.IsSmoothingOn());
        Tone tone(48000, {{220, 0.5}});
        tone.Feed(d, 24000);
        tone.SetPartials({{880, 0.5}});
        tone.Feed(d, 4096 + 2 * Hop); // the window holds only the new tone again
        EXPECT_NEAR(d.GetPitch(), 880, 4.4);
    }
    // Smoothing 0 with no confirmation: at most (hop / rate) x 0.01 decades per frame.
    ZPitchDetectorFFT d;
    d.SetSmoothing(0.0);
    d.Initialize(48000);
    ASSERT_TRUE(d.IsSmoothingOn());
    const double step = double(Hop) / 48000.0 * 0.01;
    EXPECT_DOUBLE_EQ(d.GetMaximumStep(), step);
    Tone tone(48000, {{220, 0.5}});
    tone.Feed(d, 4096); // the first pitch is taken as found
    ASSERT_GT(d.GetPitch(), 150.0);
    tone.SetPartials({{880, 0.5}});
    double previous = d.GetPitch();
    int moved = 0;
    for (int frame = 0; frame < 20; ++frame) {
        tone.Feed(d, Hop);
        const double change = std::log10(d.GetPitch()) - std::log10(previous);
        EXPECT_LE(std::fabs(change), step * (1 + 1e-9)) << "frame " << frame;
        if (change > step * 0.999) ++moved;
        previous = d.GetPitch();
    }
    EXPECT_GE(moved, 15); // it keeps gliding upward at the limit
    EXPECT_LT(d.GetPitch(), 300.0);
}

TEST(ZPitchDetectorFFT, AcceptedRange) {
    struct Case {
        double lowest, highest, tone;
        bool accepted;
    };
    const Case cases[] = {
        {50, 2000, 1900, true},
        {100, 1000, 1500, false},
        {100, 1000, 90, false},
        {100, 1000, 500, true},
    };
    for (const Case& c : cases) {
        ZPitchDetectorFFT d;
        d.SetPitchRange(c.lowest, c.highest);
        d.Initialize(48000);
        Tone(48000, {{c.tone, 0.5}}).Feed(d, 48000);
        if (c.accepted)
            EXPECT_NEAR(d.GetPitch(), c.tone, c.tone * 0.005) << c.tone;
        else
            EXPECT_EQ(d.GetPitch(), 0.0) << c.tone << " in " << c.lowest << ".." << c.highest;
    }
}

TEST(ZPitchDetectorFFT, LevelGate) {
    // The gate compares (m/2) x threshold with the largest magnitude (about m/4 x amplitude).
    for (auto [amplitude, detected] : {std::pair{0.01, false}, std::pair{0.5, true}}) {
        ZPitchDetectorFFT d;
        d.SetLevelGate(0.05);
        d.Initialize(48000);
        Tone(48000, {{440, amplitude}}).Feed(d, 48000);
        EXPECT_EQ(d.GetPitch() > 0, detected) << amplitude;
    }
}

TEST(ZAudioFFTReader, WriteHandsOverlappingFrames) {
    // Frames of 8 with 4 kept: a frame after 8 samples, then after every 4 more, whatever the
    // block sizes; each spectrum is the windowed frame's FFT plus 1e-15.
    class Recorder : public ZAudioFFTReader {
    public:
        void OnSpectrum(int32_t size, float* spectrum) override {
            frames.emplace_back(spectrum, spectrum + size);
        }
        std::vector<std::vector<float>> frames;
    };
    Recorder r;
    r.SetFFTSize(8);
    r.SetRequestedOverlap(0.5);
    r.Configure();
    std::vector<float> x(20);
    for (int i = 0; i < 20; ++i)
        x[size_t(i)] = float(i + 1);
    r.Write(x.data(), 3);
    r.Write(x.data() + 3, 10);
    r.Write(x.data() + 13, 0);
    r.Write(x.data() + 13, 7);
    ASSERT_EQ(r.frames.size(), 4u); // at 8, 12, 16, 20
    EXPECT_EQ(r.GetFillCount(), 4);
    const float* w = r.GetWindow().GetPoints();
    for (size_t f = 0; f < r.frames.size(); ++f) {
        // Direct DFT of the windowed frame starting at sample 4f, in the packed layout.
        double packed[8];
        for (int k = 0; k <= 4; ++k) {
            double re = 0, im = 0;
            for (int j = 0; j < 8; ++j) {
                const double v = double(x[4 * f + size_t(j)]) * w[j];
                re += v * std::cos(2 * std::numbers::pi * j * k / 8);
                im -= v * std::sin(2 * std::numbers::pi * j * k / 8);
            }
            if (k == 0)
                packed[0] = re;
            else if (k == 4)
                packed[1] = re;
            else {
                packed[2 * k] = re;
                packed[2 * k + 1] = im;
            }
        }
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(r.frames[f][size_t(i)], packed[i] + 1e-15, 1e-4) << "frame " << f << " value " << i;
    }
}

} // namespace
