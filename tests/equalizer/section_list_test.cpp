// The section list built from the bands: harmonic series, folding of the parallel modes, orders,
// the wet factor, the graph cascades' switches and the two listening variants.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "equalizer/engine/TorvaneProcessor.h"

using Band = TorvaneBase::BandPoint;

namespace {

// An engine at 48 kHz with every band off but band 0, which the test shapes.
struct Fixture {
    std::unique_ptr<TorvaneProcessor> e;
    explicit Fixture(bool parallelSupport = true, int parallelMode = 0)
        : e(std::make_unique<TorvaneProcessor>(parallelSupport)) {
        // With the six bands off, the section count a test reads comes from band 0 alone, unless
        // the test enables another band itself.
        for (int i = 0; i < 6; ++i)
            e->GetBand(i).enabled = 0;
        Band& b = band();
        b.enabled = 1;
        b.type = ZAudioFilters::Peak;
        // The position is the base-10 logarithm of the frequency, so 3 gives 10^3 = 1000 Hz.
        b.x = 3; // 1 kHz
        b.y = 6;
        settings.sampleRate = 48000;
        settings.parallelMode = parallelMode;
    }
    Band& band() { return e->GetBand(0); }
    TorvaneBase::Settings settings;
    // Band and settings changes reach the stage only through ApplySettings, so a test edits first,
    // calls this, and reads the section table afterwards.
    int Run() {
        e->ApplySettings(settings);
        return e->stage.activeSections;
    }
    std::vector<double> Frequencies() {
        std::vector<double> f;
        for (int i = 0; i < e->stage.activeSections; ++i)
            f.push_back(e->stage.sections[i].frequency);
        return f;
    }
};

// The size check must be fatal, since the loop indexes both vectors; it leaves this helper only,
// not the calling test. The tolerance is relative: 1e-6 Hz at 1 kHz.
void ExpectFrequencies(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], want[i] * 1e-9) << what << " section " << i;
}

} // namespace

// From 1 kHz the series doubles up to 16 kHz, as 32 kHz lies above half the 48 kHz rate. With
// parallel support and mode 1 or 2 it goes on from 62.5 Hz and doubles up to 500 Hz, an octave
// under the band. Without that support the mode makes no difference.
TEST(SectionList, HarmonicSeriesSerialParallelAndWithoutParallelSupport) {
    struct Case {
        const char* what;
        bool parallelSupport;
        int mode;
        std::vector<double> frequencies;
    };
    const Case cases[] = {
        {"serial", true, 0, {1000, 2000, 4000, 8000, 16000}},
        {"parallel", true, 1, {1000, 2000, 4000, 8000, 16000, 62.5, 125, 250, 500}},
        {"parallel, not compensated", true, 2, {1000, 2000, 4000, 8000, 16000, 62.5, 125, 250, 500}},
        {"engine without parallel support", false, 1, {1000, 2000, 4000, 8000, 16000}},
        {"engine without parallel support, serial", false, 0, {1000, 2000, 4000, 8000, 16000}},
        {"engine without parallel support, not compensated", false, 2, {1000, 2000, 4000, 8000, 16000}},
    };
    for (const Case& c : cases) {
        Fixture f(c.parallelSupport, c.mode);
        f.band().harmonicsDepth = 1;
        f.Run();
        ExpectFrequencies(f.Frequencies(), c.frequencies, c.what);
        for (int i = 0; i < f.e->stage.activeSections; ++i) {
            // At depth 1 the harmonics do not decay, so each one carries the band's full 6 dB.
            EXPECT_EQ(f.e->stage.sections[i].gain, 6) << c.what;
            EXPECT_EQ(f.e->stage.sections[i].type, ZAudioFilters::Peak);
        }
    }
    // 32 kHz folds to 2^(5 + frac(log2 32000)) = 62.5 Hz exactly.
    Fixture f(true, 1);
    f.band().harmonicsDepth = 1;
    f.Run();
    EXPECT_NEAR(f.e->stage.sections[5].frequency, 62.5, 1e-9);
}

TEST(SectionList, CountsByDepthGainOrderAndFlags) {
    struct Case {
        const char* what;
        int type;
        double gain, depth;
        int order;
        // Flag k belongs to section k + 1: clearing flag 0 removes the 2000 Hz entry and leaves
        // the band's own section in place.
        int flagOff; // -1: all on
        std::vector<double> frequencies;
    };
    // The rows fit a gain multiplied by the depth at each harmonic. At depth 0.1 the gains 6, 0.6,
    // 0.06 and 0.006 dB stay and 0.0006 dB falls under 0.001, hence four sections. From type 3 on,
    // the order counts instead: order n gives n + 1 sections at one frequency.
    const Case cases[] = {
        {"depth 0", 0, 6, 0, 0, -1, {1000}},
        {"gain 0", 0, 0, 1, 0, -1, {1000}},
        {"depth 0.5 decays below 0.001 dB", 1, 6, 0.5, 0, -1, {1000, 2000, 4000, 8000, 16000}},
        {"depth 0.1", 2, 6, 0.1, 0, -1, {1000, 2000, 4000, 8000}},
        {"low-pass order 3", 3, 6, 1, 3, -1, {1000, 1000, 1000, 1000}},
        {"notch order 2", 8, 0, 0, 2, -1, {1000, 1000, 1000}},
        {"harmonic flag 0 off drops the second section", 0, 6, 1, 0, 0, {1000, 4000, 8000, 16000}},
        {"flags apply to orders too", 4, 0, 0, 2, 1, {1000, 1000}},
    };
    for (const Case& c : cases) {
        Fixture f;
        Band& b = f.band();
        b.type = c.type;
        b.y = c.gain;
        b.harmonicsDepth = c.depth;
        b.order = c.order;
        // The guard matters: -1 used as an index would write in front of the flag array.
        if (c.flagOff >= 0) b.harmonicFlags[c.flagOff] = 0;
        f.Run();
        ExpectFrequencies(f.Frequencies(), c.frequencies, c.what);
        // From type 3 on the extra sections are copies of the first, so their coefficients must be
        // equal exactly, not just close.
        if (c.type >= 3)
            for (int i = 1; i < f.e->stage.activeSections; ++i) {
                EXPECT_EQ(f.e->stage.sections[i].b0, f.e->stage.sections[0].b0) << c.what;
                EXPECT_EQ(f.e->stage.sections[i].c2, f.e->stage.sections[0].c2) << c.what;
            }
    }
}

TEST(SectionList, LinearHarmonicsNarrowTowardQ20) {
    Fixture f;
    Band& b = f.band();
    b.x = 2; // 100 Hz
    b.harmonicsDepth = 1;
    b.harmonicsLinear = 1;
    b.harmonicsMaximum = 5;
    f.Run();
    // The band's own section comes on top of the maximum of 5 harmonics.
    ASSERT_EQ(f.e->stage.activeSections, 6);
    double q = ZQFromNormalized(b.q);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(f.e->stage.sections[i].frequency, 100.0 * (i + 1), 1e-9);
        EXPECT_DOUBLE_EQ(f.e->stage.sections[i].q, q);
        // Each harmonic moves a tenth of the remaining way to 20: a Q of 1 would be followed by
        // 2.9 and then 4.61.
        q = q + 0.1 * (20 - q);
    }
    // Another spacing: F0 (i + 2)^(2^(s/12) - 1).
    b.harmonicsSemitones = 24;
    f.Run();
    // 24 semitones make the exponent 2^2 - 1 = 3, so the first two harmonics land at 800 Hz and
    // 2700 Hz. At 12 semitones the exponent is 1, which is the even spacing checked above.
    EXPECT_NEAR(f.e->stage.sections[1].frequency, 100 * std::pow(2.0, 3.0), 1e-9);
    EXPECT_NEAR(f.e->stage.sections[2].frequency, 100 * std::pow(3.0, 3.0), 1e-9);
}

TEST(SectionList, WetFactorScalesGainsAndZeroLeavesOnlyTheGraphCascades) {
    Fixture f;
    f.e->highPassLine.position = 2; // 100 Hz
    f.settings.wet = 0.5;
    f.Run();
    // 6 dB times 0.5 is exactly 3, so no tolerance is needed.
    EXPECT_EQ(f.e->stage.sections[0].gain, 3);
    f.settings.wet = 0;
    // A wet factor of 0 drops the band's section altogether instead of keeping it at 0 dB. The
    // high-pass stays on because its line was moved to 100 Hz; the low-pass line was not touched.
    EXPECT_EQ(f.Run(), 0);
    EXPECT_TRUE(f.e->stage.highPassOn);
    EXPECT_FALSE(f.e->stage.lowPassOn);
}

TEST(SectionList, GraphCascadeSwitchesAtTheirLimits) {
    struct Case {
        double highHz, lowHz;
        bool highOn, lowOn;
    };
    // The rows bracket a small margin at each end: 20.5 Hz still counts as off and 21 Hz as on,
    // 19999.5 Hz as off and 19998 Hz as on. The last row shows that the two switches are
    // independent.
    const Case cases[] = {{20, 20000, false, false},
                          {21, 20000, true, false},
                          {20.5, 19999.5, false, false},
                          {100, 19998, true, true},
                          {20, 1000, false, true}};
    for (const Case& c : cases) {
        Fixture f;
        f.e->highPassLine.position = std::log10(c.highHz);
        f.e->lowPassLine.position = std::log10(c.lowHz);
        f.e->highPassOrder = 3;
        f.Run();
        EXPECT_EQ(f.e->stage.highPassOn, c.highOn) << c.highHz;
        EXPECT_EQ(f.e->stage.lowPassOn, c.lowOn) << c.lowHz;
        // The counts are checked in the rows with the switches off too, so the cascades are
        // designed whether or not they will run.
        EXPECT_EQ(f.e->stage.highPass.count, 3);
        EXPECT_EQ(f.e->stage.lowPass.count, 1); // order 1: one biquad
        EXPECT_EQ(f.e->stage.lowPass.sections[0].type, ZAudioFilters::LowPass);
    }
}

// |H| of a section at frequency f.
static double Magnitude(const ZAudioFilters::Filter<double>& s, double f, double fs) {
    const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * f / fs), z2 = z1 * z1;
    // The feedback coefficients c1 and c2 are stored with the sign they have when added in the
    // recursion, which is why they are subtracted in the denominator here.
    return std::abs((s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.c1 * z1 - s.c2 * z2));
}

TEST(SectionList, AutoListenHearsTheSelectedBandAlone) {
    struct Case {
        int type;
        double gain;
        int order;
        int sections;
    };
    // Types 3 and 5 keep their order while listening, so order 2 gives three sections and order 1
    // gives two.
    const Case cases[] = {{3, -6, 2, 3}, {5, 4, 1, 2},  {7, 0, 0, 1},
                          {0, -6, 0, 1}, {1, 12, 0, 1}, {8, 0, 0, 1}};
    for (const Case& c : cases) {
        Fixture f;
        f.e->GetBand(4).enabled = 1; // not selected: not heard
        f.e->highPassLine.position = 2;
        f.e->autoListen = 1;
        f.e->selectedBand = 0;
        Band& b = f.band();
        b.type = c.type;
        b.y = c.gain;
        b.order = c.order;
        // In the normal list this depth would add harmonics to the peak and the shelf; the
        // expected count of 1 shows that listening leaves them out.
        b.harmonicsDepth = 1;
        ASSERT_EQ(f.Run(), c.sections) << c.type;
        EXPECT_FALSE(f.e->stage.highPassOn);
        const auto& s = f.e->stage.sections[0];
        // Type 5 enters neither branch, so only its section count is checked.
        if (c.type == 3 || c.type == 4 || c.type == 7) {
            // The sign of the gain is dropped for these types: the row with -6 dB must come out as
            // +6.
            EXPECT_EQ(s.gain, std::fabs(c.gain));
        } else if (c.type < 3 || c.type > 7) {
            // H - 1 where the band reaches its gain (the centre; DC for the low shelf) is the
            // band's own linear gain.
            const double at = c.type == 1 ? 0 : 1000;
            // For example -6 dB asks for a magnitude of about 0.501 and 12 dB for about 3.98.
            EXPECT_NEAR(Magnitude(s, at, 48000), std::pow(10.0, c.gain / 20), 1e-6) << c.type;
        }
    }
    // A selection past the last band listens to band 5.
    Fixture f;
    f.e->GetBand(5).enabled = 1;
    f.e->autoListen = 1;
    f.e->selectedBand = 9;
    EXPECT_EQ(f.Run(), 1);
    // The test never sets band 5's type, so a high shelf here tells it apart from band 0, which is
    // a peak and also enabled.
    EXPECT_EQ(f.e->stage.sections[0].type, ZAudioFilters::HighShelf);
}

TEST(SectionList, PointListeningIsOneBandPassAndNoGraphCascade) {
    Fixture f;
    f.e->highPassLine.position = 2;
    f.e->pointListening = 1;
    f.e->listenFrequency = 440;
    f.e->listenQ = 0.25;
    // Band 0 is still enabled with 6 dB, so a count of 1 means the listening filter replaces the
    // band list.
    EXPECT_EQ(f.Run(), 1);
    const auto& s = f.e->stage.sections[0];
    EXPECT_EQ(s.type, ZAudioFilters::BandPass);
    EXPECT_EQ(s.frequency, 440);
    // The setting runs backwards from Q 20 at 0 to Q 0.05 at 1; 0.25 gives 20 - 19.95 * 0.7071,
    // about 5.89.
    EXPECT_DOUBLE_EQ(s.q, 20 - 19.95 * std::pow(0.25, 0.25));
    EXPECT_NEAR(Magnitude(s, 440, 48000), 1, 1e-9);
    EXPECT_FALSE(f.e->stage.highPassOn);
    EXPECT_FALSE(f.e->stage.lowPassOn);
}

TEST(SectionList, TableNeverOverflows) {
    // Six full bands use 102 entries; a band appended near the end stops at the table's size.
    Fixture f;
    for (int i = 0; i < 6; ++i) {
        Band& b = f.e->GetBand(i);
        b.enabled = 1;
        b.type = ZAudioFilters::Peak;
        // 10^1.4 is about 25 Hz, low enough for a linear series of 17 sections per band (6 * 17 =
        // 102) to end near 427 Hz, far below half the rate.
        b.x = 1.4;
        b.y = 24;
        b.harmonicsDepth = 1;
        b.harmonicsLinear = 1;
    }
    EXPECT_EQ(f.Run(), 102);
    int n = 100;
    // The count goes in as the next free index and comes back advanced. From 100 the band's 17
    // sections would reach 117, so the capacity must cut the series short.
    f.e->AddBandSections(f.band(), f.e->stage.sections, n, 1);
    EXPECT_EQ(n, TorvaneSectionCapacity);
    // A copy, so the extreme order below never enters the engine's own band.
    Band wide = f.band();
    wide.type = ZAudioFilters::LowPass;
    wide.order = 1000; // not reachable through a load, which limits the order to 9
    n = 0;
    f.e->AddBandSections(wide, f.e->stage.sections, n, 1);
    EXPECT_LE(n, TorvaneSectionCapacity);
}

TEST(SectionList, NoSampleRateBuildsNothing) {
    Fixture f;
    f.settings.sampleRate = 0;
    EXPECT_EQ(f.Run(), 0);
    EXPECT_FALSE(f.e->stage.highPassOn);
    // The curve is expected to be marked as changed even though no section was built.
    EXPECT_EQ(f.e->curveChanged, 1);
}
