// The FFT convolution filters on their own: the Kaiser-windowed kernel against its formulas, the
// queues after a reset, the delay of one and of two filters, and block-size independence.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include "core/ZException.h"
#include "plugin/ZOversamplerFIR.h"
#include "plugin/ZOversamplerKernels.h"

namespace {

// The kernel by its formulas, in double precision with the library's Bessel function: N taps
// (taps | 1, at most maxTaps), the sinc over the Ne effective taps around the centre, the Kaiser
// window over them (centre Ne / 2 as a real number).
std::vector<double> ReferenceKernel(double fc, double fs, int taps, int maxTaps, int ne, bool window,
                                    std::vector<double>* kaiser = nullptr) {
    const int n = std::min(taps | 1, maxTaps);
    std::vector<double> h(static_cast<size_t>(maxTaps), 0.0);
    const int m = n / 2;
    const double c = 2 * fc / fs;
    h[size_t(m)] = c;
    for (int t = 1; t <= ne / 2; ++t)
        h[size_t(m - t)] = h[size_t(m + t)] = std::sin(t * std::numbers::pi * c) / (t * std::numbers::pi);
    if (!window) return h;
    const double beta = (170.0 - 8.7) * 0.1102;
    std::vector<double> w(static_cast<size_t>(ne));
    for (int i = 0; i < ne; ++i) {
        const double d = i - ne / 2.0;
        w[size_t(i)] = std::cyl_bessel_i(0.0, beta * std::sqrt(1 - 4 * d * d / (double(ne) * ne))) /
                       std::cyl_bessel_i(0.0, beta);
        h[size_t((n - ne) / 2 + i)] *= w[size_t(i)];
    }
    if (kaiser) *kaiser = w;
    return h;
}

template <class Filter>
void ExpectKernel(const Filter& f, const std::vector<double>& want) {
    double worst = 0;
    for (int i = 0; i < Filter::MaxTaps; ++i)
        worst = std::max(worst, std::abs(f.kernel[i] - want[size_t(i)]));
    EXPECT_LT(worst, 2e-7);
}

// Runs `in` through one filter in blocks of the given sizes (cycled), returning the output.
template <class Filter>
std::vector<float> Filtered(Filter& f, typename Filter::Queues& q, const std::vector<float>& in,
                            const std::vector<int>& sizes, bool inPlace) {
    std::vector<float> out = in;
    size_t at = 0;
    for (size_t k = 0; at < in.size(); ++k) {
        const int n = int(std::min<size_t>(size_t(sizes[k % sizes.size()]), in.size() - at));
        if (inPlace)
            f.Process(q, out.data() + at, out.data() + at, n);
        else
            f.Process(q, in.data() + at, out.data() + at, n);
        at += size_t(n);
    }
    return out;
}

size_t PeakIndex(const std::vector<float>& v) {
    size_t best = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (std::abs(v[i]) > std::abs(v[best])) best = i;
    return best;
}

} // namespace

TEST(OversamplingFIR, KaiserWindowAndKernelFollowTheFormulas) {
    // The oversampler's two designs, then the other branches: no window, a length below the
    // maximum (an even count made odd), a transition width that shortens the effective length.
    {
        auto f = std::make_unique<ZFFTConvolutionFilter>();
        f->DesignLowPass(21609.0f, 88200.0f, 513, -1.0, true);
        std::vector<double> w;
        ExpectKernel(*f, ReferenceKernel(21609.0f, 88200.0f, 513, 513, 513, true, &w));
        EXPECT_EQ(f->kernelLength, 513);
        EXPECT_EQ(f->effectiveLength, 513);
        EXPECT_EQ(f->windowLength, 513);
        EXPECT_EQ(f->windowKind, 8);
        double sum = 0, squares = 0;
        for (double v : w) {
            sum += v;
            squares += v * v;
        }
        EXPECT_NEAR(f->windowSum, sum, 1e-4);
        EXPECT_NEAR(f->windowSquareSum, squares, 1e-4);
        // 2 x 0.49 x 44100 / 88200 at the centre tap, where the window (centred half a tap later)
        // is just below 1.
        EXPECT_NEAR(f->kernel[256], 0.49f, 2e-5);
        EXPECT_LT(f->kernel[256], 0.49f);
    }
    {
        auto f = std::make_unique<ZFFTConvolutionFilterLong>();
        f->DesignLowPass(21609.0f, 352800.0f, 2049, -1.0, true);
        ExpectKernel(*f, ReferenceKernel(21609.0f, 352800.0f, 2049, 2049, 2049, true));
        EXPECT_EQ(f->windowLength, 2049);
        // The window is cached for its length: a new design at another rate reuses it.
        const float first = f->window[0];
        f->window[0] = 5.0f;
        f->DesignLowPass(21609.0f, 705600.0f, 2049, -1.0, true);
        EXPECT_EQ(f->window[0], 5.0f);
        f->window[0] = first;
    }
    {
        auto f = std::make_unique<ZFFTConvolutionFilter>();
        f->DesignLowPass(1000.0f, 48000.0f, 5000, -1.0, false); // at most 513 taps
        ExpectKernel(*f, ReferenceKernel(1000.0, 48000.0, 5000, 513, 513, false));
        EXPECT_EQ(f->windowLength, 0);
        f->DesignLowPass(1000.0f, 48000.0f, 100, -1.0, true); // 101 taps, centre 50
        EXPECT_EQ(f->kernelLength, 101);
        ExpectKernel(*f, ReferenceKernel(1000.0, 48000.0, 100, 513, 101, true));
        EXPECT_EQ(f->kernel[101], 0.0f);
        // 180 / (2000 / 48000 x 14.357...) = 300.9: Ne = 300 | 1 = 301 of the 513 taps.
        f->DesignLowPass(1000.0f, 48000.0f, 513, 2000.0, true);
        EXPECT_EQ(f->effectiveLength, 301);
        ExpectKernel(*f, ReferenceKernel(1000.0, 48000.0, 513, 513, 301, true));
        EXPECT_EQ(f->kernel[256 - 151], 0.0f);
        EXPECT_NE(f->kernel[256 - 150], 0.0f);
    }
}

TEST(OversamplingFIR, KernelSpectrumIsTheKernelsPackedTransform) {
    auto f = std::make_unique<ZFFTConvolutionFilterLong>();
    f->DesignLowPass(21609.0f, 352800.0f, 2049, -1.0, true);
    f->ComputeKernelSpectrum();
    std::vector<float> want(4096);
    ZFFTSpec fft;
    ZFFTFilterKernel::Build4096(f->kernel, want.data(), fft);
    EXPECT_EQ(std::vector<float>(f->kernelSpectrum, f->kernelSpectrum + 4096), want);
    EXPECT_NEAR(f->kernelSpectrum[0], 1.0f, 1e-5); // unity gain at DC
}

TEST(OversamplingFIR, QueuesAfterResetHoldOneBlockOfZeros) {
    auto shortQueues = std::make_unique<ZFFTFilterQueues>();
    auto longQueues = std::make_unique<ZFFTFilterQueuesLong>();
    const std::vector<float> junk(5000, 0.75f);
    auto check = [&](auto& q, int block) {
        EXPECT_EQ(q.input.GetStored(), 0);
        ASSERT_EQ(q.output.GetStored(), block);
        for (int i = 0; i < block; ++i) {
            ASSERT_EQ(q.output.GetData()[i], 0.0f);
            ASSERT_EQ(q.tail[i], 0.0f);
        }
        q.input.Append(junk.data(), 300);
        q.output.Append(junk.data(), 5000);
        q.tail[block - 1] = 1.0f;
        q.Reset();
        EXPECT_EQ(q.input.GetStored(), 0);
        EXPECT_EQ(q.output.GetStored(), block);
        EXPECT_EQ(q.output.GetData()[block - 1], 0.0f);
        EXPECT_EQ(q.tail[block - 1], 0.0f);
    };
    check(*shortQueues, 512);
    check(*longQueues, 2048);
}

TEST(OversamplingFIR, DelayOfOneAndTwoFiltersInAnyBlockSizes) {
    // One filter: block + kernel centre; two in a row (up and down): twice that. The same result
    // whatever the block sizes, out of place or in place.
    auto s = std::make_unique<ZFFTConvolutionFilter>();
    auto l = std::make_unique<ZFFTConvolutionFilterLong>();
    s->DesignLowPass(21609.0f, 88200.0f, 513, -1.0, true);
    s->ComputeKernelSpectrum();
    l->DesignLowPass(21609.0f, 352800.0f, 2049, -1.0, true);
    l->ComputeKernelSpectrum();
    auto check = [](auto& f, int one) {
        using Filter = std::remove_reference_t<decltype(f)>;
        auto q1 = std::make_unique<typename Filter::Queues>();
        auto q2 = std::make_unique<typename Filter::Queues>();
        std::vector<float> impulse(size_t(5 * one), 0.0f);
        impulse[3] = 1.0f;
        const std::vector<float> once = Filtered(f, *q1, impulse, {int(impulse.size())}, false);
        EXPECT_EQ(PeakIndex(once), size_t(3 + one));
        const std::vector<float> twice = Filtered(f, *q2, once, {int(impulse.size())}, false);
        EXPECT_EQ(PeakIndex(twice), size_t(3 + 2 * one));
        for (const std::vector<int>& sizes : std::vector<std::vector<int>>{{1}, {37, 1000, 5}, {4096}})
            for (bool inPlace : {false, true}) {
                q1->Reset();
                const std::vector<float> again = Filtered(f, *q1, impulse, sizes, inPlace);
                ASSERT_EQ(again, once) << sizes[0] << " in place " << inPlace;
                EXPECT_EQ(q1->input.GetStored() + q1->output.GetStored(), Filter::BlockSize);
            }
    };
    check(*s, 768);
    check(*l, 3072);
}

TEST(OversamplingFIR, EmptiedOutputQueueThrows) {
    auto f = std::make_unique<ZFFTConvolutionFilter>();
    auto q = std::make_unique<ZFFTFilterQueues>();
    std::vector<float> block(512);
    q->output.Read(block.data(), 512);
    try {
        f->Process(*q, block.data(), block.data(), 10);
        FAIL() << "no exception";
    } catch (const ZException& e) {
        std::string text;
        for (int32_t i = 0; i < e.GetMessage().GetLength(); ++i)
            text += char(e.GetMessage().GetChar(i));
        EXPECT_EQ(text, "Not enough data in the queue.");
    }
}
