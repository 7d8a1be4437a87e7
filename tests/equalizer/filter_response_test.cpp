// Magnitudes of designed sections measured on filtered signals (steady-state RMS).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "equalizer/filters/ZBiquadCascade.h"

static const double Rate = 48000;

// Gain in dB of the cascade for a sine at f (period a whole number of samples), measured over the
// last 9600 samples of two seconds.
static double SineGainDb(ZAudioFilters::BiquadCascade& cascade, double f) {
    const int n = 96000, window = 9600;
    std::vector<float> x(n), y(n);
    for (int i = 0; i < n; ++i)
        x[i] = float(std::sin(2 * M_PI * f * i / Rate));
    ZFilterStates states;
    for (int i = 0; i < n; i += 480)
        cascade.Run(states, x.data() + i, y.data() + i, 480);
    double sx = 0, sy = 0;
    for (int i = n - window; i < n; ++i) {
        sx += double(x[i]) * x[i];
        sy += double(y[i]) * y[i];
    }
    return 10 * std::log10(sy / sx);
}

// Gain in dB of one section for a constant sequence (DC) or the alternating one (fs/2).
static double SequenceGainDb(const ZAudioFilters::Filter<double>& s, bool alternating) {
    float block[4800];
    ZFilterState state;
    for (int b = 0; b < 20; ++b) {
        for (int i = 0; i < 4800; ++i)
            block[i] = alternating && (i & 1) ? -0.5f : 0.5f;
        state.RunSection(s, block, block, 4800);
    }
    double sy = 0;
    for (float v : block)
        sy += double(v) * v;
    return 10 * std::log10(sy / 4800 / 0.25);
}

static ZAudioFilters::BiquadCascade OneSection(int type, double gain, double f, double q) {
    ZAudioFilters::BiquadCascade c;
    c.sections[0].Design(type, gain, f, Rate, q);
    c.count = 1;
    return c;
}

TEST(FilterResponse, PeakBandPassAndNotchAtTheCentre) {
    struct Case {
        int type;
        double gain, q, wantDb;
    };
    const Case cases[] = {{ZAudioFilters::Peak, 12, 1.5, 12},
                          {ZAudioFilters::Peak, -12, 0.7, -12},
                          {ZAudioFilters::BandPass, 0, 4, 0}};
    for (const Case& c : cases) {
        ZAudioFilters::BiquadCascade cascade = OneSection(c.type, c.gain, 1000, c.q);
        EXPECT_NEAR(SineGainDb(cascade, 1000), c.wantDb, 0.01) << c.type << " " << c.gain;
    }
    ZAudioFilters::BiquadCascade notch = OneSection(ZAudioFilters::Notch, 0, 1000, 2);
    EXPECT_LT(SineGainDb(notch, 1000), -60);
}

TEST(FilterResponse, ShelvesReachTheirGainAtTheEnds) {
    for (double g : {9.0, -6.0}) {
        ZAudioFilters::Filter<double> low, high;
        low.Design(ZAudioFilters::LowShelf, g, 300, Rate, 0.7);
        high.Design(ZAudioFilters::HighShelf, g, 5000, Rate, 0.7);
        EXPECT_NEAR(SequenceGainDb(low, false), g, 0.01);
        EXPECT_NEAR(SequenceGainDb(high, true), g, 0.01);
        // And pass the other end unchanged.
        EXPECT_NEAR(SequenceGainDb(low, true), 0, 0.01);
        EXPECT_NEAR(SequenceGainDb(high, false), 0, 0.01);
    }
}

TEST(FilterResponse, GraphCascadesAreThreeDecibelsDownAtTheirFrequency) {
    for (int order = 1; order <= 10; ++order) {
        ZAudioFilters::BiquadCascade hp, lp;
        hp.DesignHighPass(1000, Rate, order);
        lp.DesignLowPass(1000, Rate, order);
        EXPECT_NEAR(SineGainDb(hp, 1000), -3.0103, 0.01) << "high-pass order " << order;
        EXPECT_NEAR(SineGainDb(lp, 1000), -3.0103, 0.01) << "low-pass order " << order;
    }
    // The slope: order k falls by about 12k dB per octave; two octaves past the corner for order 4.
    ZAudioFilters::BiquadCascade lp;
    lp.DesignLowPass(1000, Rate, 4);
    EXPECT_LT(SineGainDb(lp, 4000), -90);
}
