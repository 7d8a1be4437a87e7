/*
 * Checks how a spectrum of 1024 points is finished for display and then read at positions between
 * 0 and 1. The post processor gets its settings through pointers, so the tests point it at locals
 * that must live until the call is over, and a step without its setting leaves the data alone. It
 * works in place, so comparisons start from a fresh copy. The conversion to display height and the
 * interpolator are tested separately, with values that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analyzer/ZAnalyzerT.h"

namespace {

using Analyzer = ZSpectralAnalyzerT<float, 1024>;
using PostProcessor = Analyzer::PostProcessor;
using Interpolator = Analyzer::Interpolator;

// For positive amplitudes only; 0 would give minus infinity.
double Db(float v) {
    return 20 * std::log10(v);
}

TEST(PostProcessor, SlopeAndGainAreLimited) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double slope, gain;
        double tilt;   // dB of point 1023 over point 0
        double offset; // dB of point 0
    };
    // Each unit of slope tilts the spectrum by 9.956 dB from end to end, so 3 gives 29.868. A
    // slope of 20 is cut to 9 and gives 89.61, and a gain of 100 is cut to 48. Infinite or NaN
    // settings count as 0, not as the nearest limit.
    for (const Case& c : {Case{3, 0, 29.868, 0}, Case{-3, 0, -29.868, 0}, Case{20, 0, 89.61, 0},
                          Case{nan, 0, 0, 0}, Case{0.00005, 0, 0, 0}, Case{0, 6, 0, 6}, Case{0, 100, 0, 48},
                          Case{0, -inf, 0, 0}, Case{inf, nan, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.slope << " / " << c.gain);
        PostProcessor post;
        post.slope = &c.slope;
        post.gain = &c.gain;
        std::vector<float> v(1024, 1.0f);
        post.Apply(v.data());
        EXPECT_NEAR(Db(v[0]), c.offset, 1e-4);
        EXPECT_NEAR(Db(v[1023]) - Db(v[0]), c.tilt, 0.01);
        // The tilt is a straight line in dB over the points: for slope 3, point 512 lies 14.95 dB
        // above point 0.
        EXPECT_NEAR(Db(v[512]) - Db(v[0]), c.tilt * 512 / 1023, 0.01);
    }
}

TEST(PostProcessor, SmoothingAndBands) {
    std::vector<float> spectrum(1024);
    for (int i = 0; i < 1024; ++i)
        spectrum[i] = 1.0f + 0.5f * float(std::sin(i * 0.3)) + (i == 500 ? 5.0f : 0.0f);

    ZGaussianSmoother smoother;
    smoother.SetWidth(1.0); // half width 1: no smoothing
    PostProcessor post;
    post.smoother = &smoother;
    std::vector<float> v = spectrum;
    post.Apply(v.data());
    EXPECT_EQ(v, spectrum);

    smoother.SetWidth(6.0);
    bool maximized = true;
    post.maximizedSmoothing = &maximized;
    v = spectrum;
    post.Apply(v.data());
    EXPECT_FLOAT_EQ(v[500], spectrum[500]); // the peak stays, its neighbours rise towards it
    EXPECT_GT(v[501], spectrum[501]);

    // A second processor without a smoother, so that only the bands act.
    PostProcessor banded;
    for (int viewType : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(viewType);
        banded.viewType = &viewType;
        v = spectrum;
        banded.Apply(v.data());
        // Counts runs of equal values, starting with the first run.
        int steps = 1;
        for (int i = 1; i < 1024; ++i)
            steps += v[i] != v[i - 1];
        if (viewType == 2) {
            // Ten bands of 102.4 points; the last starts at 9 * 102.4 = 921.6, cut to 921. The
            // band around point 500 takes the spike's value, so a band shows its maximum.
            EXPECT_EQ(steps, 10);
            for (int i = 921; i < 1024; ++i)
                EXPECT_EQ(v[i], v[921]) << i;
            EXPECT_NE(v[920], v[921]);
            EXPECT_FLOAT_EQ(v[500], spectrum[500]);
        } else if (viewType == 1) {
            EXPECT_EQ(steps, 30);
        } else {
            EXPECT_EQ(v, spectrum);
        }
    }
}

TEST(PostProcessor, Normalize) {
    bool on = true;
    PostProcessor post;
    post.normalize = &on;
    std::vector<float> v = {0.5f, 2.0f, 1.0f};
    v.resize(1024, 0.25f);
    // Without a reference the peak of 2 is the divisor, so 0.5 becomes 0.25.
    post.Normalize(v.data());
    EXPECT_FLOAT_EQ(v[1], 1.0f);
    EXPECT_FLOAT_EQ(v[0], 0.25f);

    float reference = 4.0f;
    post.normalizationReference = &reference;
    // The reference replaces the peak as divisor: 1 / 4 = 0.25.
    post.Normalize(v.data());
    EXPECT_FLOAT_EQ(v[1], 0.25f);

    post.normalizationReference = nullptr;
    // A peak of 1e-7 is too low to normalize, so near silence is not blown up to full height.
    std::vector<float> quiet(1024, 1e-7f), q = quiet;
    post.Normalize(q.data());
    EXPECT_EQ(q, quiet);

    on = false;
    std::vector<float> loud(1024, 3.0f), l = loud;
    post.Normalize(l.data());
    EXPECT_EQ(l, loud);
}

TEST(PostProcessor, DisplayValues) {
    EXPECT_FLOAT_EQ(PostProcessor::ToDisplay(1.0f, -120.0), 1.0f);
    EXPECT_NEAR(PostProcessor::ToDisplay(1e-6f, -120.0), 0.0f, 1e-5);
    // 0.1 is -20 dB, which lies 100 of 120 dB above the minimum. Values over 0 dB go above 1 and
    // are not clipped.
    EXPECT_NEAR(PostProcessor::ToDisplay(0.1f, -120.0), 100.0 / 120.0, 1e-5);
    EXPECT_NEAR(PostProcessor::ToDisplay(10.0f, -120.0), 140.0 / 120.0, 1e-5);
    // The minimum level stays within -180..-30 dB, so the scale never divides by zero.
    EXPECT_NEAR(PostProcessor::ToDisplay(0.177828f, 0.0), 0.5f, 1e-5);      // -15 dB of -30
    EXPECT_NEAR(PostProcessor::ToDisplay(3.16228e-5f, -400.0), 0.5f, 1e-5); // -90 dB of -180
    EXPECT_NEAR(PostProcessor::ToDisplay(3.16228e-5f, std::numeric_limits<double>::quiet_NaN()), 0.5f, 1e-5);
    // Silence is -200 dB.
    EXPECT_NEAR(PostProcessor::ToDisplay(0.0f, -120.0), -80.0 / 120.0, 1e-6);
}

TEST(Interpolator, DensityModesAndSampling) {
    Interpolator in;
    for (int i = 0; i < 1024; ++i)
        in.GetValues()[i] = float(i % 4); // 0 1 2 3 0 1 ...
    struct Case {
        double pixels;
        Interpolator::Mode mode;
        int halfWindow;
    };
    for (const Case& c : {Case{1024, Interpolator::Linear, 0}, Case{2048, Interpolator::Linear, 0},
                          Case{512, Interpolator::Pair, 0}, Case{341, Interpolator::Range, 1},
                          Case{100, Interpolator::Range, 5}}) {
        // Points per pixel: 1024 / 341 is about 3 and gives a half window of 1, while 1024 / 100 =
        // 10.24 gives 5.
        in.SetDensity(1.0 * 1024 / c.pixels);
        EXPECT_EQ(in.GetMode(), c.mode) << c.pixels;
        if (c.mode == Interpolator::Range) {
            EXPECT_EQ(in.GetHalfWindow(), c.halfWindow) << c.pixels;
        }
    }

    const double x = 4.25 / 1023; // a quarter of the way from point 4 (0) to point 5 (1)
    in.SetDensity(1.0);
    EXPECT_NEAR(in.Sample(x), 0.25f, 1e-5);
    EXPECT_NEAR(in.Sample(1.0), 3.0f, 1e-5); // the last point
    EXPECT_NEAR(in.Sample(0.0), 0.0f, 1e-6);
    in.SetDensity(2.0);
    // Pair mode takes the larger neighbour, point 5 with 1, and does not blend.
    EXPECT_EQ(in.Sample(x), 1.0f);
    in.SetDensity(1024.0 / 341);
    EXPECT_EQ(in.Sample(x), 3.0f);          // points 3..5
    EXPECT_EQ(in.Sample(5.0 / 1023), 2.0f); // points 4..6
    EXPECT_EQ(in.Sample(0.0), 1.0f);        // points 0..1
}

} // namespace
