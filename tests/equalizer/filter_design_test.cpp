// Section design: the coefficient formulas, the exact offsets, versions, errors, the Butterworth
// table, the frequency limit and the band value mappings.

#include <gtest/gtest.h>

#include <cmath>

#include "core/ZException.h"
#include "equalizer/filters/ZAudioFilters.h"
#include "equalizer/filters/ZBandMapping.h"
#include "equalizer/filters/ZBiquadCascade.h"

using Filter = ZAudioFilters::Filter<double>;

// This is 1e-15 rounded to single precision and widened to double, hence the trailing digits. The
// design adds it to the coefficients, so the expected values must use the same number.
static const double e = 1.0000000036274937e-15;

// |a - b| in units of the last place of b.
static double Ulps(double a, double b) {
    // Equal values return early. Otherwise the unit is the gap from |b| to the next double above,
    // 2.2e-16 for b = 1. For b = 0 the gap is the smallest denormal, so a tiny difference already
    // counts as enormous.
    if (a == b) return 0;
    return std::fabs(a - b) / (std::nextafter(std::fabs(b), INFINITY) - std::fabs(b));
}

// The six values before division by a0; the caller normalises them and changes the signs of a1 and
// a2.
struct Coefficients {
    long double b0, b1, b2, a0, a1, a2;
};

// The cookbook formulas, written out independently in long double.
static Coefficients Reference(int type, double gain, double f, double fs, double q) {
    const long double w = 2 * 3.14159265358979323846264338327950288L * f / fs;
    const long double c = std::cos(w), al = std::sin(w) / (2 * q);
    // A is the square root of the linear gain, since a peak's numerator and denominator each
    // contribute one factor: 20 dB gives A = 3.162 and a gain of A * A = 10 at the centre. The
    // root s is needed by the shelves alone.
    const long double A = std::pow(10.0L, gain / 40.0L), s = std::sqrt(A);
    // By their formulas these are peak, low shelf, high shelf, low-pass, high-pass, band-pass with
    // a peak gain of 1, and notch; the default is the all-pass, used for type 9. Types 5, 6 and 10
    // are first order and must not be passed in, since they would get the all-pass too.
    switch (type) {
    case 0:
        return {1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A};
    case 1:
        return {A * ((A + 1) - (A - 1) * c + 2 * s * al),
                2 * A * ((A - 1) - (A + 1) * c),
                A * ((A + 1) - (A - 1) * c - 2 * s * al),
                (A + 1) + (A - 1) * c + 2 * s * al,
                -2 * ((A - 1) + (A + 1) * c),
                (A + 1) + (A - 1) * c - 2 * s * al};
    case 2:
        return {A * ((A + 1) + (A - 1) * c + 2 * s * al),
                -2 * A * ((A - 1) + (A + 1) * c),
                A * ((A + 1) + (A - 1) * c - 2 * s * al),
                (A + 1) - (A - 1) * c + 2 * s * al,
                2 * ((A - 1) - (A + 1) * c),
                (A + 1) - (A - 1) * c - 2 * s * al};
    case 3:
        return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al};
    case 4:
        return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al};
    case 7:
        return {al, 0, -al, 1 + al, -2 * c, 1 - al};
    case 8:
        return {1, -2 * c, 1, 1 + al, -2 * c, 1 - al};
    default:
        return {1 - al, -2 * c, 1 + al, 1 + al, -2 * c, 1 - al};
    }
}

TEST(FilterDesign, BiquadTypesStoreTheNormalisedCoefficientsPlusTheOffset) {
    struct Case {
        int type;
        double gain, f, fs, q;
    };
    const Case cases[] = {
        {0, 6.5, 1000, 48000, 0.9},  {0, -11, 250, 44100, 3.1}, {1, 9, 120, 48000, 0.7071},
        {1, -7.5, 800, 96000, 1.4},  {2, 4, 6000, 48000, 0.5},  {2, -18, 2500, 44100, 2.2},
        {3, 0, 5000, 48000, 0.7071}, {4, 0, 80, 44100, 1.3},    {7, 0, 1500, 48000, 4},
        {8, 0, 3000, 96000, 8},      {9, 0, 700, 48000, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " f " << c.f);
        Filter s;
        s.Design(c.type, c.gain, c.f, c.fs, c.q);
        const Coefficients r = Reference(c.type, c.gain, c.f, c.fs, c.q);
        // The section stores its feedback terms negated, c1 = -a1 / a0 and c2 = -a2 / a0, so that
        // they are added when it runs. The offset goes on after the division and the sign change,
        // making c1 = -a1 / a0 + e.
        const double want[5] = {double(r.b0 / r.a0) + e, double(r.b1 / r.a0) + e, double(r.b2 / r.a0) + e,
                                double(-r.a1 / r.a0) + e, double(-r.a2 / r.a0) + e};
        const double got[5] = {s.b0, s.b1, s.b2, s.c1, s.c2};
        for (int i = 0; i < 5; ++i)
            EXPECT_LE(Ulps(got[i], want[i]), 2.0) << "coefficient " << i;
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.frequency, c.f);
        EXPECT_EQ(s.sampleRate, c.fs);
        EXPECT_EQ(s.q, c.q);
        EXPECT_EQ(s.gain, c.gain);
    }
}

TEST(FilterDesign, OffsetsStandingAloneAreExact) {
    EXPECT_EQ(Filter::Epsilon, e);

    Filter bp;
    // A band-pass has b1 = 0 before the offset, so the offset alone is stored and can be compared
    // for equality.
    bp.Design(ZAudioFilters::BandPass, 0, 1000, 48000, 2);
    EXPECT_EQ(bp.b1, e); // the single-precision offset, not the double 1e-15

    Filter peak;
    peak.Design(ZAudioFilters::Peak, 0, 1000, 48000, 0.7);
    // At 0 dB the numerator equals the denominator, so b0 is 1 before its offset. b1 is a1 / a0 +
    // e while -c1 is a1 / a0 - e, which leaves them 2e apart; the same holds for b2 and c2.
    EXPECT_EQ(peak.b0, 1 + e);
    EXPECT_NEAR(peak.b1, -peak.c1 + 2 * e, 1e-15);
    EXPECT_NEAR(peak.b2, -peak.c2 + 2 * e, 1e-15);

    Filter lp6;
    lp6.Design(ZAudioFilters::LowPass6, 0, 1000, 48000, 1);
    // The pole of the first-order sections, about 0.877 here. With b0 = 1 - p the low-pass has a
    // gain of 1 at 0 Hz. The terms a first-order section does not use stay exactly 0, without the
    // offset.
    const double p = std::exp(-2 * M_PI * 1000 / 48000);
    EXPECT_DOUBLE_EQ(lp6.b0, 1 - p + e);
    EXPECT_EQ(lp6.b1, 0);
    EXPECT_EQ(lp6.b2, 0);
    EXPECT_DOUBLE_EQ(lp6.c1, p + e);
    EXPECT_EQ(lp6.c2, 0);

    Filter hp6;
    hp6.Design(ZAudioFilters::HighPass6, 0, 1000, 48000, 1);
    // The scale (1 + p) / 2 gives the high-pass a gain of 1 at half the rate, and the opposite
    // signs of b0 and b1 cancel at 0 Hz apart from the offsets.
    EXPECT_DOUBLE_EQ(hp6.b0, (1 + p) / 2 + e);
    EXPECT_DOUBLE_EQ(hp6.b1, e - (1 + p) / 2);
    EXPECT_EQ(hp6.b2, 0);
    EXPECT_EQ(hp6.c2, 0);

    Filter ap6;
    ap6.Design(ZAudioFilters::AllPass6, 0, 1000, 48000, 1);
    // This is -1 plus the offset. Doubles just below 1 are 1.1e-16 apart, so the sum rounds to the
    // same double as this literal.
    EXPECT_EQ(ap6.b1, -0.999999999999999);
    EXPECT_DOUBLE_EQ(ap6.b0, p + e);
    EXPECT_EQ(ap6.b2, 0);
    EXPECT_EQ(ap6.c2, 0);
}

TEST(FilterDesign, EveryDesignStepsTheVersion) {
    Filter s;
    EXPECT_EQ(s.version, 0);
    s.Design(ZAudioFilters::Peak, 3, 1000, 48000, 1);
    s.Design(ZAudioFilters::Peak, 3, 1000, 48000, 1); // unchanged values still count
    EXPECT_EQ(s.version, 2);
    s.Design(ZAudioFilters::LowPass6, 0, 1000, 48000, 1);
    s.Design(ZAudioFilters::AllPass6, 0, 1000, 48000, 1);
    EXPECT_EQ(s.version, 4);
}

// Design handles the first-order types itself, as the tests above show, so these throw only when
// ComputeCoefficients is called directly with the type already set.
TEST(FilterDesign, ComputeCoefficientsRejectsFirstOrderAndUnknownTypesAfterTheVersionStep) {
    for (int type : {5, 6, 10, 11, -1}) {
        SCOPED_TRACE(type);
        Filter s;
        s.Design(ZAudioFilters::Peak, 0, 1000, 48000, 1);
        const double b0 = s.b0;
        s.type = type;
        try {
            s.ComputeCoefficients(1);
            FAIL() << "no exception";
        } catch (const ZException& x) {
            EXPECT_EQ(x.GetCode(), 2);
            EXPECT_EQ(ZString::Compare(x.GetMessage(), ZString("Invalid filter type.")), 0);
        }
        // One step from the valid design and one from the rejected call: the version moves before
        // the type is checked, so a changed version does not prove that the coefficients changed.
        EXPECT_EQ(s.version, 2);
        EXPECT_EQ(s.b0, b0); // nothing else was touched
    }
}

TEST(FilterDesign, FloatInstanceDesignsTheSameSection) {
    ZAudioFilters::Filter<float> f;
    Filter d;
    // Both instances get the Q as 0.8f; a double 0.8 for one of them would give them slightly
    // different inputs.
    f.Design(ZAudioFilters::HighShelf, 6, 3000, 48000, 0.8f);
    d.Design(ZAudioFilters::HighShelf, 6, 3000, 48000, 0.8f);
    EXPECT_EQ(ZAudioFilters::Filter<float>::Epsilon, 1e-15f);
    EXPECT_NEAR(f.b0, d.b0, 1e-5);
    EXPECT_NEAR(f.b1, d.b1, 1e-5);
    EXPECT_NEAR(f.c1, d.c1, 1e-5);
    EXPECT_NEAR(f.c2, d.c2, 1e-5);
}

TEST(FilterDesign, ButterworthTableMatchesTheFormulaToTenDigits) {
    for (int k = 1; k <= 10; ++k)
        for (int i = 1; i <= k; ++i) {
            // For k sections the Q values fall with the index: one section has 0.7071, two have
            // 1.3066 and 0.5412. The tolerance is relative, matching table values rounded to ten
            // significant digits.
            const double want = 1 / (2 * std::sin((2 * i - 1) * M_PI / (4 * k)));
            EXPECT_NEAR(ZAudioFilters::ButterworthQ(k, i - 1), want, 5e-10 * want) << k << " " << i;
        }
}

TEST(FilterDesign, CascadeOrdersPickSectionTypesAndCounts) {
    ZAudioFilters::BiquadCascade c;
    EXPECT_EQ(c.count, 10);
    // Order 0 selects a single first-order section, while order n gives n second-order sections,
    // up to the cascade's capacity.
    c.DesignHighPass(100, 48000, 0);
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(c.sections[0].type, ZAudioFilters::HighPass6);
    c.DesignLowPass(5000, 48000, 4);
    EXPECT_EQ(c.count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.sections[i].type, ZAudioFilters::LowPass);
        EXPECT_EQ(c.sections[i].q, ZAudioFilters::ButterworthQ(4, i));
    }
    c.DesignHighPass(100, 48000, 10);
    EXPECT_EQ(c.count, 10);
    // A small cascade never designs past its capacity.
    ZAudioFilters::BiquadCascade2 two;
    two.DesignLowPass(1000, 48000, 5);
    EXPECT_EQ(two.count, 2);
}

// Poles inside the unit circle: |c2| < 1 and |c1| < 1 - c2.
static bool Stable(const Filter& s) {
    // With c1 and c2 added as feedback, the usual conditions on a1 and a2 take this form. A double
    // pole at 0.9 has c1 = 1.8 and c2 = -0.81, and 1.8 < 1.81 passes; poles on the circle, such as
    // c1 = 2 and c2 = -1, fail.
    return std::fabs(s.c2) < 1 && std::fabs(s.c1) < 1 - s.c2;
}

TEST(FilterDesign, SectionsAtOrAboveHalfTheRateStayStable) {
    struct Case {
        int type;
        double f, fs, q;
    };
    // A band at 20 kHz at 32 kHz, the graph low-pass up to 19999 Hz at 22.05 kHz, a listen band-pass.
    const Case cases[] = {{0, 20000, 32000, 0.7}, {1, 20000, 32000, 2},   {2, 20000, 32000, 2},
                          {3, 19000, 22050, 0.7}, {4, 19999, 22050, 0.5}, {7, 16000, 32000, 20},
                          {8, 24000, 32000, 1},   {9, 30000, 32000, 1}};
    for (const Case& c : cases) {
        Filter s;
        // Above half the rate the sine in alpha turns negative and the poles would leave the unit
        // circle. For the notch at 24 kHz and 32 kHz, alpha would be -0.5 and c2 = -1.5 / 0.5 =
        // -3, so the frequency has to be limited before the coefficients are computed.
        s.Design(c.type, 12, c.f, c.fs, c.q);
        EXPECT_TRUE(Stable(s)) << c.type << " " << c.f << ": c1 " << s.c1 << " c2 " << s.c2;
        EXPECT_EQ(s.frequency, c.f); // stored as given
    }
    ZAudioFilters::BiquadCascade lp;
    for (int order = 1; order <= 10; ++order) {
        // Half of this rate is 11025 Hz, so the requested frequency is far beyond the limit for
        // each order tried.
        lp.DesignLowPass(19999, 22050, order);
        for (int i = 0; i < lp.count; ++i)
            EXPECT_TRUE(Stable(lp.sections[i])) << order << " " << i;
    }
}

TEST(FilterDesign, SectionsAtHalfTheRateGiveBoundedOutputForNoise) {
    Filter band, lowPass;
    band.Design(ZAudioFilters::Peak, 12, 20000, 32000, 0.7071);
    lowPass.Design(ZAudioFilters::LowPass, 0, 19000, 22050, 0.7071);
    for (const Filter* s : {&band, &lowPass}) {
        // One state per filter, kept across its 400 blocks, so slow growth over the 102400 samples
        // can build up and show.
        ZFilterState state;
        uint32_t seed = 12345;
        float block[256];
        float peak = 0;
        for (int b = 0; b < 400; ++b) {
            for (float& v : block) {
                // A generator with a fixed start repeats the same noise in each run; the unsigned
                // product wraps by definition. Bits 16 to 30 give 0 to 32767, which the next step
                // maps to -1 up to just below 1.
                seed = seed * 214013 + 2531011;
                v = float(int((seed >> 16) & 0x7fff) - 16384) / 16384.0f;
            }
            state.RunSection(*s, block, block, 256);
            for (float v : block)
                peak = std::max(peak, std::fabs(v));
        }
        EXPECT_TRUE(std::isfinite(peak));
        // The peak's 12 dB is a factor of about 4, so 100 leaves ample room for the response to
        // noise and still catches growth.
        EXPECT_LT(peak, 100.0f);
    }
}

TEST(BandMapping, QScaleAndItsInverseStayInRange) {
    // The scale runs downwards, Q = 20 - 19.95 * n^(1/4), so 0 is Q 20 and 1 is Q 0.05.
    EXPECT_NEAR(ZQFromNormalized(ZDefaultNormalizedQ), 1 / std::sqrt(2.0), 5e-9);
    EXPECT_DOUBLE_EQ(ZQFromNormalized(0), 20);
    EXPECT_NEAR(ZQFromNormalized(1), 0.05, 1e-14);
    // Out-of-range q no longer gives a negative or oversized Q.
    EXPECT_NEAR(ZQFromNormalized(1.0101), 0.05, 1e-14);
    EXPECT_DOUBLE_EQ(ZQFromNormalized(-0.5), 20);
    EXPECT_DOUBLE_EQ(ZQFromNormalized(NAN), 20);

    struct Case {
        double qValue, want;
    };
    const Case cases[] = {
        {0.7071, 0.8747},                    // about the default
        {20, 0},          {0.05, 1}, {0, 1}, // was 1.0101
        {100, 0},                            // above the range: Q 20
        {-5, 1},          {30, 0},   {20.5, 0}, {19.9, std::pow(0.1 / 19.95, 4)},
    };
    for (const Case& c : cases) {
        const double n = ZNormalizedFromQ(c.qValue);
        // The range is checked apart from the value, because the tolerance below would accept a
        // result slightly outside 0 to 1.
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 1);
        EXPECT_NEAR(n, c.want, 1e-4) << c.qValue;
    }
    // NaN ends at opposite ends in the two directions: as a normalised value it gives Q 20, as a Q
    // it gives 1, which is Q 0.05.
    EXPECT_EQ(ZNormalizedFromQ(NAN), 1);
}

TEST(BandMapping, FrequencyPositionIsLimitedAndNeverNaN) {
    EXPECT_NEAR(ZNormalizedFromFrequency(20), 0, 1e-12);
    EXPECT_NEAR(ZNormalizedFromFrequency(20000), 1, 1e-12);
    // The scale is logarithmic over three decades, so its middle is the geometric mean, 20 *
    // sqrt(1000) = 632.4555 Hz.
    EXPECT_NEAR(ZNormalizedFromFrequency(632.455532), 0.5, 1e-9);
    EXPECT_EQ(ZNormalizedFromFrequency(10), 0);
    EXPECT_EQ(ZNormalizedFromFrequency(1e6), 1);
    // The logarithm of 0 is minus infinity and that of a negative number is NaN, so these inputs
    // need the limit to come out as 0.
    EXPECT_EQ(ZNormalizedFromFrequency(0), 0);
    EXPECT_EQ(ZNormalizedFromFrequency(-100), 0);
    EXPECT_EQ(ZNormalizedFromFrequency(NAN), 0);
}

TEST(BandMapping, HandleFlagsByType) {
    for (int t = 0; t <= 10; ++t) {
        // The vertical handle belongs to the types whose formulas use the gain, the peak and the
        // two shelves. The Q handle is absent for 5, 6 and 10, the first-order types.
        EXPECT_EQ(ZFilterTypeHasVerticalHandle(t), t <= 2) << t;
        EXPECT_EQ(ZFilterTypeHasQHandle(t), t <= 4 || (t >= 7 && t <= 9)) << t;
    }
}
