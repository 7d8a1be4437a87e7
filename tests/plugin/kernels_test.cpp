/*
 * Compares the FFT filter kernels with a directly summed transform, and the zero-stuffed samples
 * with values worked out by hand. The kernel builders take filter taps, pad them with zeros to the
 * transform size and leave a packed half spectrum in the caller's buffer. Both the builders and
 * the zero stuffing add a tiny offset, which the tests expect exactly. Output buffers start with
 * other values, so that stale or stray values show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analyzer/dsp/ZFFTSetup.h"
#include "plugin/ZOversamplerKernels.h"

namespace {

// Too small to change a float near 1, where 1 + e rounds back to 1; it shows only where the value
// would otherwise be zero.
constexpr float e = 1e-15f;

using BuildFunction = void (*)(const float*, float*, ZFFTSpec&);

// The taps number size / 2 + 1, for example 1024 / 2 + 1 = 513, and the rest of the block is
// padding.
struct KernelCase {
    const char* name;
    BuildFunction build;
    int taps;
    int size;
};

const KernelCase kKernelCases[] = {
    {"Build1024", &ZFFTFilterKernel::Build1024, 513, 1024},
    {"Build4096", &ZFFTFilterKernel::Build4096, 2049, 4096},
};

// Taps of an uneven, non-symmetric shape so that every bin has real and imaginary parts.
std::vector<float> MakeTaps(int count) {
    std::vector<float> taps(count);
    for (int j = 0; j < count; ++j)
        taps[j] = float(std::sin(0.37 * j) * std::exp(-double(j) / count) + 0.25 * std::cos(1.9 * j));
    return taps;
}

} // namespace

TEST(Kernels, SpectrumIsTheDirectDFTOfTheZeroPaddedTaps) {
    for (const KernelCase& c : kKernelCases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> taps = MakeTaps(c.taps);
        // Whatever the buffer held before must not leak into the padding.
        std::vector<float> spectrum(c.size, 7.0f);
        ZFFTSpec fft;
        c.build(taps.data(), spectrum.data(), fft);

        const int half = c.size / 2;
        double worst = 0;
        // The spectrum of real taps needs only the bins from 0 to half. Those two are purely real
        // and share the first two floats: spectrum[0] holds bin 0 and spectrum[1] holds bin half.
        // Each bin k between them has its real part at 2k and its imaginary part at 2k + 1.
        for (int k = 0; k <= half; ++k) {
            double re = 0, im = 0;
            for (int j = 0; j < c.taps; ++j) {
                // The sums run in double and are not scaled, so the kernel must not be divided by
                // the transform size.
                const double w = 2 * std::numbers::pi * double(j) * k / c.size;
                re += taps[j] * std::cos(w);
                im -= taps[j] * std::sin(w);
            }
            if (k == 0) {
                worst = std::max(worst, std::abs(spectrum[0] - re));
            } else if (k == half) {
                worst = std::max(worst, std::abs(spectrum[1] - re));
            } else {
                worst = std::max(worst, std::abs(spectrum[2 * k] - re));
                worst = std::max(worst, std::abs(spectrum[2 * k + 1] - im));
            }
        }
        EXPECT_LT(worst, 2e-3);
    }
}

TEST(Kernels, SilentTapsLeaveOnlyTheOffsetInEveryValue) {
    for (const KernelCase& c : kKernelCases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> taps(c.taps, 0.0f);
        std::vector<float> spectrum(c.size, -3.0f);
        ZFFTSpec fft;
        c.build(taps.data(), spectrum.data(), fft);
        // The offset belongs to the finished spectrum. Added to the 513 taps instead, it would sum
        // up to 513 * e in bin 0.
        EXPECT_EQ(spectrum, std::vector<float>(c.size, e));
    }
}

TEST(Kernels, ZeroStuffingScalesEachSampleAndFillsWithTheOffset) {
    struct Case {
        int factor;
        std::vector<float> source;
        std::vector<float> want;
    };
    // The offset is added before the scaling, so a zero sample with factor 3 becomes 3 * e while
    // the filled places hold plain e.
    const Case cases[] = {
        {2, {1.0f}, {2.0f * (1.0f + e), e}},
        {2, {1.0f, -0.5f}, {2.0f * (1.0f + e), e, 2.0f * (-0.5f + e), e}},
        {3, {1.0f, 0.0f}, {3.0f * (1.0f + e), e, e, 3.0f * e, e, e}},
        {4, {0.25f, -1.0f}, {4.0f * (0.25f + e), e, e, e, 4.0f * (-1.0f + e), e, e, e}},
        {8, {0.5f}, {8.0f * (0.5f + e), e, e, e, e, e, e, e}},
        {1, {0.5f, -2.0f}, {0.5f + e, -2.0f + e}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        std::vector<float> out(c.want.size() + 1, 99.0f); // one guard value past the end
        // The count is that of the source samples; the output takes count * factor values.
        ZZeroStuffSamples(c.source.data(), int32_t(c.source.size()), out.data(), c.factor);
        EXPECT_EQ(std::vector<float>(out.begin(), out.end() - 1), c.want);
        EXPECT_EQ(out.back(), 99.0f);
    }
}

TEST(Kernels, ZeroStuffingWithoutAFactorWritesNothing) {
    const float source[2] = {1.0f, 2.0f};
    // Zero and negative factors must leave the output as it was.
    for (int factor : {0, -3}) {
        float out[4] = {5, 5, 5, 5};
        ZZeroStuffSamples(source, 2, out, factor);
        EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(4, 5.0f)) << factor;
    }
}
