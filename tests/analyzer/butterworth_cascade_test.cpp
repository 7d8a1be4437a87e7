/*
 * Checks single filter sections and the cascades built from them, from coefficients to filtered
 * samples. Stored coefficients are compared with formulas worked out in double precision, then a
 * cascade's response is computed from its stored sections and set against what Process does to
 * sine waves. The cascade holds the design, while the delay lines live in a separate states object
 * per signal, so one cascade can serve several signals. The last test relies on that split:
 * setting up the same design again between blocks must not disturb a signal in progress.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "analyzer/ZButterworthCascade.h"
#include "core/ZException.h"

namespace {

constexpr double kPi = std::numbers::pi;
using Section = ZAudioFilters::Filter<float>;

// Magnitude in dB of the cascade's stored sections at f.
double ResponseDb(const ZButterworthCascade& cascade, double f, double rate) {
    // A delay of one sample at frequency f, as a point on the unit circle; only the ratio f / rate
    // matters.
    const std::complex<double> z1 = std::polar(1.0, -2 * kPi * f / rate);
    std::complex<double> h = 1.0;
    for (int i = 0; i < cascade.GetCount(); ++i) {
        const Section& s = cascade.GetSection(i);
        // The sections run in series, so their responses multiply. c1 and c2 are stored with the
        // sign they have when added to the output, hence the minus signs in the denominator.
        h *= (double(s.b0) + double(s.b1) * z1 + double(s.b2) * z1 * z1) /
             (1.0 - double(s.c1) * z1 - double(s.c2) * z1 * z1);
    }
    return 20 * std::log10(std::abs(h));
}

TEST(AnalyzerFilters, FloatSectionCoefficients) {
    const double gain = 6, f = 1000, rate = 48000, q = 0.9;
    const double w = 2 * kPi * f / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    // a is the square root of the linear gain, since the divisor is 40 and not 20: 6 dB gives
    // about 1.41. x is the pole of the first-order types.
    const double a = std::pow(10.0, gain / 40), s = std::sqrt(a), x = std::exp(-w);
    // b0, b1, b2, a0, a1, a2 of the published cookbook formulas (and the first-order sections).
    const std::vector<std::vector<double>> raw = {
        {1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a},
        {a * ((a + 1) - (a - 1) * c + 2 * s * alpha), 2 * a * ((a - 1) - (a + 1) * c),
         a * ((a + 1) - (a - 1) * c - 2 * s * alpha), (a + 1) + (a - 1) * c + 2 * s * alpha,
         -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - 2 * s * alpha},
        {a * ((a + 1) + (a - 1) * c + 2 * s * alpha), -2 * a * ((a - 1) + (a + 1) * c),
         a * ((a + 1) + (a - 1) * c - 2 * s * alpha), (a + 1) - (a - 1) * c + 2 * s * alpha,
         2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - 2 * s * alpha},
        {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha},
        {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha},
        {1 - x, 0, 0, 1, -x, 0},
        {(1 + x) / 2, -(1 + x) / 2, 0, 1, -x, 0},
        {alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha},
        {1, -2 * c, 1, 1 + alpha, -2 * c, 1 - alpha},
        {1 - alpha, -2 * c, 1 + alpha, 1 + alpha, -2 * c, 1 - alpha},
        {x, -1, 0, 1, -x, 0},
    };
    for (int type = 0; type <= 10; ++type) {
        SCOPED_TRACE(type);
        Section section;
        section.Design(type, gain, f, rate, q);
        const std::vector<double>& r = raw[type];
        const double stored[5] = {section.b0, section.b1, section.b2, section.c1, section.c2};
        // Dividing by a0 leaves five numbers to store, and the two feedback terms change sign to
        // match c1 and c2.
        const double expected[5] = {r[0] / r[3], r[1] / r[3], r[2] / r[3], -r[4] / r[3], -r[5] / r[3]};
        const bool firstOrder = type == 5 || type == 6 || type == 10;
        for (int k = 0; k < 5; ++k) {
            // The 2e-6 tolerance is far too coarse to notice the 1e-15 offset, so the unused terms
            // of the first-order types are compared exactly: an offset added there would show.
            if (firstOrder && expected[k] == 0)
                EXPECT_EQ(stored[k], 0.0) << k; // zeros stay exact
            else
                EXPECT_NEAR(stored[k], expected[k] + 1e-15, 2e-6) << k;
        }
    }
    Section allPass;
    allPass.Design(10, 0, f, rate, q);
    // Neighbouring floats near 1 lie some 6e-8 apart, so an offset of 1e-15 could not change this
    // value.
    EXPECT_EQ(allPass.b1, -1.0f);
    // The offset lands on a value that is exactly 0 before it.
    Section bandPass;
    bandPass.Design(7, 0, f, rate, q);
    EXPECT_EQ(bandPass.b1, 1e-15f);

    try {
        Section bad;
        bad.Design(11, 0, f, rate, q);
        // Reached only if Design returns without throwing; 11 is the first number past the valid
        // types.
        ADD_FAILURE() << "type 11 accepted";
    } catch (const ZException& e) {
        EXPECT_EQ(e.GetCode(), ZException::InvalidArgument);
        EXPECT_EQ(ZString::Compare(e.GetMessage(), "Invalid filter type."), 0);
    }
}

TEST(AnalyzerFilters, ButterworthRows) {
    // Indexed by the section count minus one; the empty entry stands for three sections, which the
    // loop leaves out. The values follow 1 / (2 sin((2j + 1) pi / (4 row))), so the sharpest
    // section comes first: for two sections, j = 0 gives 1.3066 and j = 1 gives 0.5412.
    const std::vector<std::vector<float>> rows = {
        {0.707107f}, {1.306563f, 0.541196f}, {}, {2.562915f, 0.899976f, 0.601345f, 0.509796f}};
    for (int row : {1, 2, 4}) {
        SCOPED_TRACE(row);
        ZButterworthCascade cascade;
        cascade.Setup(3, 1000, 48000, row);
        ASSERT_EQ(cascade.GetCount(), row);
        for (int j = 0; j < row; ++j) {
            EXPECT_NEAR(cascade.GetSection(j).q, rows[row - 1][j], 1e-6) << j;
            EXPECT_EQ(cascade.GetSection(j).type, 3);
            EXPECT_EQ(cascade.GetSection(j).gain, 0.0f);
        }
    }
}

TEST(AnalyzerFilters, AntiAliasResponse) {
    ZButterworthCascade cascade;
    cascade.Setup(3, 24900, 192000, 4);
    EXPECT_GT(ResponseDb(cascade, 20000, 192000), -1.0);
    EXPECT_GT(ResponseDb(cascade, 1000, 192000), -0.01);
    // One octave above the corner. Four sections make eight poles, each worth about 6 dB per
    // octave, which gives the 48 dB.
    EXPECT_LT(ResponseDb(cascade, 49800, 192000), -48.0);

    // The running sections agree with the designed response: a 20 kHz sine keeps its level,
    // a 49.8 kHz one is gone.
    for (double f : {20000.0, 49800.0}) {
        SCOPED_TRACE(f);
        // Fresh states for each frequency, so the second sine does not start on the tail of the
        // first.
        ZButterworthStates states;
        std::vector<float> block(19200);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = float(std::sin(2 * kPi * f * i / 192000));
        cascade.Process(states, block.data(), block.data(), int(block.size()));
        float peak = 0;
        // The first half, 50 ms, is left out so that the start-up transient does not count as the
        // peak. At 20 kHz the samples fall on 48 phases 7.5 degrees apart, so the largest one
        // misses the true crest by less than 0.02 dB, well within the tolerance.
        for (size_t i = block.size() / 2; i < block.size(); ++i)
            peak = std::max(peak, std::abs(block[i]));
        EXPECT_NEAR(20 * std::log10(peak), ResponseDb(cascade, f, 192000), 0.05);
    }

    // The level filter sits at a quarter of any rate.
    ZButterworthCascade level;
    // A rate of 4 with the corner at 1 describes the same filter as a corner of 0.25 at rate 1,
    // the units used in the checks below.
    level.Setup(3, 1, 4, 4);
    EXPECT_NEAR(ResponseDb(level, 0.25, 1.0), -3.01, 0.01);
    EXPECT_LT(ResponseDb(level, 0.45, 1.0), -48.0);
}

TEST(AnalyzerFilters, RepeatedSetupContinuesEachSignalExactly) {
    std::vector<float> a(4000), b(4000);
    for (int i = 0; i < 4000; ++i) {
        a[i] = float(std::sin(0.05 * i) + 0.3 * std::sin(1.9 * i));
        // Steps through 200 levels from -1 to 0.995 in scrambled order. The product stays below 32
        // million, so it fits an int.
        b[i] = float((i * 7919 % 200) / 100.0 - 1.0);
    }
    // Reference: each signal in one go, its own cascade.
    std::vector<float> refA(4000), refB(4000);
    {
        ZButterworthCascade c;
        c.Setup(3, 24900, 192000, 4);
        ZButterworthStates sa, sb;
        c.Process(sa, a.data(), refA.data(), 4000);
        c.Process(sb, b.data(), refB.data(), 4000);
    }
    // One design shared by both signals, set up again between blocks.
    ZButterworthCascade shared;
    shared.Setup(3, 24900, 192000, 4);
    ZButterworthStates sa, sb;
    std::vector<float> outA(4000), outB(4000);
    for (int start = 0; start < 4000; start += 1000) {
        // Setup raises the version even when its arguments are unchanged, so each block below
        // meets a section that looks newly designed while its states still hold the previous
        // block's history.
        const int32_t version = shared.GetSection(0).version;
        shared.Setup(3, 24900, 192000, 4);
        EXPECT_GT(shared.GetSection(0).version, version);
        shared.Process(sa, a.data() + start, outA.data() + start, 1000);
        shared.Process(sb, b.data() + start, outB.data() + start, 1000);
    }
    // Exact equality is intended: a delay line cleared or altered at a block boundary would change
    // the samples after it.
    EXPECT_EQ(outA, refA);
    EXPECT_EQ(outB, refB);

    // Released states start again from an empty delay line.
    sa.Destroy();
    std::vector<float> again(1000);
    shared.Process(sa, a.data(), again.data(), 1000);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), refA.begin()));
}

} // namespace
