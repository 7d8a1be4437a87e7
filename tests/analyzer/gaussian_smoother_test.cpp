/*
 * Checks a Gaussian smoother against values worked out independently: a three-tap kernel
 * normalised by hand, a direct sum in double precision and the bare Gaussian curve. A width w
 * gives taps exp(-(2j/w)^2) for j up to ceil(w) on either side. Smooth is expected to return a
 * weighted mean, by transform or by plain sum, while SmoothMaximum keeps a lone peak at its full
 * height. Reusing one smoother for several widths makes a stale kernel show up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "analyzer/dsp/ZGaussianSmoother.h"

namespace {

std::vector<float> Noise(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    std::vector<float> v(count);
    for (float& x : v)
        x = uniform(random);
    return v;
}

// The weighted sum over the edge-extended series, in double precision.
std::vector<double> DirectSmooth(const std::vector<float>& in, double width) {
    // The half width rounds up, so 30.5 gives 31 taps per side and 63 in all, while 30.0 stays at
    // 30.
    const int n = static_cast<int>(std::ceil(width));
    std::vector<double> taps(2 * n + 1);
    double norm = 0;
    for (int j = -n; j <= n; ++j)
        norm += taps[j + n] = std::exp(-std::pow(2.0 * j / width, 2));
    const int count = static_cast<int>(in.size());
    std::vector<double> out(count);
    for (int i = 0; i < count; ++i) {
        // Clamping the index repeats the first or last sample beyond the ends, so the weights
        // still sum to 1 there.
        double sum = 0;
        for (int j = -n; j <= n; ++j)
            sum += taps[j + n] / norm * in[std::clamp(i + j, 0, count - 1)];
        out[i] = sum;
    }
    return out;
}

TEST(GaussianSmoother, WidthOneKernelKeepsConstants) {
    ZGaussianSmoother smoother;
    smoother.SetWidth(1.0);
    ASSERT_EQ(smoother.GetHalfWidth(), 1);
    const double norm = 1.0 + 2.0 * std::exp(-4.0);
    EXPECT_FLOAT_EQ(smoother.GetKernel()[0], std::exp(-4.0) / norm);
    EXPECT_FLOAT_EQ(smoother.GetKernel()[1], 1.0 / norm);
    EXPECT_FLOAT_EQ(smoother.GetKernel()[2], std::exp(-4.0) / norm);

    // Normalised taps over an edge-extended constant give the constant back even at both ends,
    // where zero padding would make it sag.
    std::vector<float> constant(50, 0.25f), out(50);
    smoother.Smooth(out.data(), constant.data(), 50, true);
    for (float v : out)
        EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST(GaussianSmoother, MaximumOfOnePeakIsTheGaussian) {
    for (double width : {1.0, 5.5, 40.0}) {
        SCOPED_TRACE(width);
        ZGaussianSmoother smoother;
        smoother.SetWidth(width);
        const int n = smoother.GetHalfWidth();
        // Leaves ten samples beyond the kernel's reach on each side. Width 5.5 has n = 6, so the
        // peak at 16 of 33 samples spreads over 10 to 22 and the rest must be zero.
        const int count = 2 * n + 21, centre = n + 10;
        std::vector<float> in(count, 0.0f), out(count);
        in[centre] = 1.0f;
        smoother.SmoothMaximum(out.data(), in.data(), count);
        for (int i = 0; i < count; ++i) {
            const int k = std::abs(i - centre);
            const double expected = k <= n ? std::exp(-std::pow(2.0 * k / width, 2)) : 0.0;
            EXPECT_NEAR(out[i], expected, 1e-6) << "distance " << k;
        }
    }
}

TEST(GaussianSmoother, FFTPathMatchesTheDirectSum) {
    // One smoother through a sequence of widths and counts: the kernel spectrum must follow
    // both the padded length and the width.
    struct Step {
        double width;
        int count;
    };
    ZGaussianSmoother smoother;
    // The steps repeat a setup, change only the count, change only the width, take a series
    // shorter than the 161 taps of width 80, and end at half width 30, where both calls must agree
    // exactly.
    for (const Step& step : {Step{30.5, 1024}, Step{30.5, 1024}, Step{30.5, 3000}, Step{80.0, 3000},
                             Step{80.0, 100}, Step{30.0, 500}}) {
        SCOPED_TRACE(testing::Message() << step.width << " x " << step.count);
        smoother.SetWidth(step.width);
        const std::vector<float> in = Noise(step.count, step.count);
        const std::vector<double> expected = DirectSmooth(in, step.width);
        std::vector<float> viaFFT(step.count), direct(step.count);
        smoother.Smooth(viaFFT.data(), in.data(), step.count, true);
        smoother.Smooth(direct.data(), in.data(), step.count, false);
        for (int i = 0; i < step.count; ++i) {
            ASSERT_NEAR(viaFFT[i], expected[i], 2e-5) << i;
            ASSERT_NEAR(direct[i], expected[i], 2e-6) << i;
        }
        // The transform rounds differently from the sum: only above 30 taps per side does the
        // allowed path leave the direct one.
        EXPECT_EQ(viaFFT != direct, smoother.GetHalfWidth() > 30);
    }
}

TEST(GaussianSmoother, InPlace) {
    // Width 3 takes the direct sum and width 45 the transform, so both paths are tried with the
    // output overwriting the input.
    for (double width : {3.0, 45.0}) {
        ZGaussianSmoother smoother;
        smoother.SetWidth(width);
        std::vector<float> data = Noise(700, 1), out(700);
        // The separate output is computed first because the next call destroys the input.
        smoother.Smooth(out.data(), data.data(), 700, true);
        smoother.Smooth(data.data(), data.data(), 700, true);
        EXPECT_EQ(data, out) << width;
        data = Noise(700, 2);
        smoother.SmoothMaximum(out.data(), data.data(), 700);
        smoother.SmoothMaximum(data.data(), data.data(), 700);
        EXPECT_EQ(data, out) << width;
    }
}

TEST(GaussianSmoother, WidthsWithoutSpreadLeaveTheSeries) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double width : {0.0, -3.0, nan, inf}) {
        SCOPED_TRACE(width);
        ZGaussianSmoother smoother;
        // A usable kernel is set first, so the second width has to replace it rather than find the
        // smoother still empty.
        smoother.SetWidth(2.0);
        smoother.SetWidth(width);
        EXPECT_EQ(smoother.GetHalfWidth(), 0);
        const std::vector<float> in = Noise(64, 5);
        std::vector<float> out(64), peak(64);
        smoother.Smooth(out.data(), in.data(), 64, true);
        smoother.SmoothMaximum(peak.data(), in.data(), 64);
        EXPECT_EQ(out, in);
        EXPECT_EQ(peak, in);
    }
}

} // namespace
