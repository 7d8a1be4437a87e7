// Circular Gaussian smoothing of one period: direct and FFT convolution against a wrapped sum.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "analyzer/dsp/ZGaussianSmoother.h"

namespace {

// The kernel sum with indexes wrapped around the period.
std::vector<double> WrappedSum(const std::vector<float>& in, const ZGaussianSmoother& s) {
    const int n = s.GetHalfWidth(), count = int(in.size());
    std::vector<double> out(in.size());
    for (int i = 0; i < count; ++i)
        for (int k = -n; k <= n; ++k)
            out[size_t(i)] += s.GetKernel()[n + k] * in[size_t(((i + k) % count + count) % count)];
    return out;
}

TEST(GeneratorCircular, DirectAndFFTMatchTheWrappedSum) {
    struct Case {
        double width;
        bool allowFFT;
        double tolerance;
    };
    std::vector<float> in(1024);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(std::sin(i * 0.05) + (i < 8 ? 3 : 0) - (i > 1010 ? 2 : 0));
    for (const Case& c :
         {Case{5, true, 1e-6}, Case{40, false, 1e-5}, Case{40, true, 1e-4}, Case{256, true, 1e-4}}) {
        ZGaussianSmoother s;
        s.SetWidth(c.width);
        std::vector<float> out(in.size());
        s.ProcessCircular(out.data(), in.data(), int(in.size()), c.allowFFT);
        const std::vector<double> want = WrappedSum(in, s);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(out[i], want[i], c.tolerance) << c.width << " " << i;
    }
}

TEST(GeneratorCircular, PeriodsStayPeriodic) {
    // An impulse at the start spreads evenly to both ends of the period; in place works.
    std::vector<float> v(64, 0.0f);
    v[0] = 1;
    ZGaussianSmoother s;
    s.SetWidth(4);
    s.ProcessCircular(v.data(), v.data(), 64, false);
    EXPECT_FLOAT_EQ(v[1], v[63]);
    EXPECT_FLOAT_EQ(v[4], v[60]);
    double sum = 0;
    for (float x : v)
        sum += x;
    EXPECT_NEAR(sum, 1, 1e-6);
    // A half width beyond the period wraps more than once.
    std::vector<float> shortSeries = {1, 1, 1};
    s.SetWidth(10);
    s.ProcessCircular(shortSeries.data(), shortSeries.data(), 3, false);
    for (float x : shortSeries)
        EXPECT_NEAR(x, 1, 1e-6);
}

} // namespace
