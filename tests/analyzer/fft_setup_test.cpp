/*
 * Tests a real-input FFT that works in place on a packed spectrum, and the product of two such
 * spectra. Init chooses the size, Forward turns n samples into n packed floats, and Inverse turns
 * them back, by default at the original level. Accuracy is judged against a directly summed DFT,
 * while simple signals pin down where each bin is stored and with which sign. Other tests cover
 * scaling, alignment, rejected sizes and use from several threads; the last ones show that
 * multiplying packed spectra amounts to circular convolution.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "analyzer/dsp/ZFFTSetup.h"
#include "core/ZException.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Bin k of the DFT of x, in double precision.
std::complex<double> NaiveBin(const std::vector<float>& x, int k, const std::vector<double>& cosTable,
                              const std::vector<double>& sinTable) {
    const int64_t n = static_cast<int64_t>(x.size());
    double re = 0, im = 0;
    for (int64_t j = 0; j < n; ++j) {
        // The phase repeats after n steps, so tables of one period are enough: for n = 64, j = 10
        // and k = 7, 70 becomes 6. Integer reduction also keeps the angle exact for large
        // products.
        const int64_t m = (j * k) % n;
        re += x[j] * cosTable[m];
        // The minus sign follows the forward convention exp(-i...), so a sine gives a negative
        // imaginary part.
        im -= x[j] * sinTable[m];
    }
    return {re, im};
}

std::complex<double> PackedBin(const std::vector<float>& p, int k) {
    const int n = static_cast<int>(p.size());
    // For real input, bins 0 and n / 2 have no imaginary part, so their real parts share the first
    // two elements. The other bins are pairs: with n = 8, bin 3 is in elements 6 and 7.
    if (k == 0) return {p[0], 0.0};
    if (k == n / 2) return {p[1], 0.0};
    return {p[2 * k], p[2 * k + 1]};
}

TEST(FFTSpec, MatchesNaiveDFTAtEveryPowerOfTwo) {
    // A fixed seed makes the noise the same in each run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (int n = 64; n <= 32768; n *= 2) {
        std::vector<double> cosTable(n), sinTable(n);
        for (int m = 0; m < n; ++m) {
            cosTable[m] = std::cos(2 * kPi * m / n);
            sinTable[m] = std::sin(2 * kPi * m / n);
        }
        // Every bin up to 4096 points; beyond that the ends and a spread between them.
        std::vector<int> bins;
        if (n <= 4096) {
            // Bins above n / 2 mirror the lower ones for real input and are not stored.
            for (int k = 0; k <= n / 2; ++k)
                bins.push_back(k);
        } else {
            for (int k : {0, 1, 2, 3, n / 2 - 1, n / 2})
                bins.push_back(k);
            // Each directly summed bin costs n steps, so large sizes are sampled: n = 8192 gives a
            // stride of 129 and 32 bins.
            for (int k = 5; k < n / 2; k += n / 64 + 1)
                bins.push_back(k);
        }
        std::vector<float> noise(n), tone(n);
        for (float& v : noise)
            v = uniform(random);
        const int toneBin = n / 3 + 1;
        for (int j = 0; j < n; ++j)
            tone[j] = static_cast<float>(0.7 * std::cos(2 * kPi * toneBin * j / n + 0.3));
        // The spread may step over the tone's bin. Without it, the largest value found would be
        // mere rounding noise and the relative limit below would mean nothing.
        bins.push_back(toneBin);

        ZFFTSpec fft;
        fft.Init(n);
        for (const auto* input : {&noise, &tone}) {
            SCOPED_TRACE(testing::Message() << "n " << n << (input == &noise ? " noise" : " tone"));
            // Forward overwrites its input, which the direct sum still needs.
            std::vector<float> packed = *input;
            fft.Forward(packed.data());
            double largest = 0, error = 0;
            for (int k : bins) {
                const auto expected = NaiveBin(*input, k, cosTable, sinTable);
                largest = std::max(largest, std::abs(expected));
                error = std::max(error, std::abs(expected - PackedBin(packed, k)));
            }
            // The limit is relative to the largest bin, not to each one, because bins near zero
            // hold little but rounding error.
            EXPECT_LT(error, 2e-5 * largest);
        }
    }
}

TEST(FFTSpec, PackedLayoutProbes) {
    const int n = 256, k = 5;
    ZFFTSpec fft;
    fft.Init(n);
    struct Probe {
        const char* name;
        std::function<float(int)> signal;
        int element;
        float value;
    };
    // Each signal should fill one element and leave the rest at zero. With n = 256 and k = 5, the
    // cosine puts 128 in element 10, the sine puts -128 in element 11, and the alternating signal,
    // which is bin n / 2, puts 256 in element 1.
    const std::vector<Probe> probes = {
        {"dc", [](int) { return 1.0f; }, 0, float(n)},
        {"cosine", [&](int j) { return float(std::cos(2 * kPi * k * j / n)); }, 2 * k, n / 2.0f},
        {"sine", [&](int j) { return float(std::sin(2 * kPi * k * j / n)); }, 2 * k + 1, -n / 2.0f},
        {"alternating", [](int j) { return j % 2 ? -1.0f : 1.0f; }, 1, float(n)},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        std::vector<float> data(n);
        for (int j = 0; j < n; ++j)
            data[j] = probe.signal(j);
        fft.Forward(data.data());
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(data[i], i == probe.element ? probe.value : 0.0f, 1e-3) << i;
    }
}

TEST(FFTSpec, InverseScaling) {
    const int n = 512;
    std::vector<float> signal(n);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (float& v : signal)
        v = uniform(random);

    struct Case {
        bool normalize;
        float scale;
        double factor; // of the round trip
    };
    // Without normalizing, a round trip multiplies by n, here 512; the output scale multiplies on
    // top, so a scale of 2 gives 1024. Normalizing with a scale of n comes to the same 512 as not
    // normalizing with a scale of 1.
    for (const Case& c : {Case{true, 1.0f, 1.0}, Case{true, 0.5f, 0.5}, Case{false, 1.0f, double(n)},
                          Case{false, 2.0f, 2.0 * n}, Case{true, float(n), double(n)}}) {
        SCOPED_TRACE(testing::Message() << c.normalize << " " << c.scale);
        ZFFTSpec fft;
        EXPECT_TRUE(fft.GetNormalize());
        EXPECT_EQ(fft.GetOutputScale(), 1.0f);
        fft.Init(n);
        fft.SetNormalize(c.normalize);
        fft.SetOutputScale(c.scale);
        std::vector<float> data = signal;
        fft.Forward(data.data());
        fft.Inverse(data.data());
        // The tolerance grows with the factor, since rounding errors are scaled along with the
        // signal.
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(data[i], signal[i] * c.factor, 1e-5 * c.factor) << i;
    }
}

TEST(FFTSpec, UnalignedArraysGiveTheSameResult) {
    const int n = 1024;
    ZFFTSpec fft;
    fft.Init(n);
    std::vector<float> aligned(n), storage(n + 1);
    // One float into the storage, so four bytes away from the alignment of the allocation itself.
    float* unaligned = storage.data() + 1;
    for (int i = 0; i < n; ++i)
        aligned[i] = unaligned[i] = float(std::sin(0.37 * i) + 0.1 * (i % 7));
    fft.Forward(aligned.data());
    fft.Forward(unaligned);
    // Compared exactly: alignment may affect the path taken but not a single bit of the result.
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(aligned[i], unaligned[i]) << i;
    fft.Inverse(aligned.data());
    fft.Inverse(unaligned);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(aligned[i], unaligned[i]) << i;
}

TEST(FFTSpec, InitSizes) {
    ZFFTSpec fft;
    EXPECT_EQ(fft.GetSize(), 0);
    std::vector<float> nothing(4, 1.0f);
    fft.Forward(nothing.data()); // before Init: no transform
    EXPECT_EQ(nothing[0], 1.0f);

    fft.Init(1024);
    EXPECT_EQ(fft.GetOrder(), 10);
    // The reciprocal of a power of two is exact in a float, so no tolerance is needed.
    EXPECT_EQ(fft.GetReciprocalSize(), 1.0f / 1024);
    fft.Init(1024); // unchanged: keeps the set-up
    EXPECT_EQ(fft.GetSize(), 1024);

    for (int bad : {0, 1, 3, 1000, 1025, -1024}) {
        SCOPED_TRACE(bad);
        try {
            fft.Init(bad);
            ADD_FAILURE() << "size accepted";
        } catch (const ZException& e) {
            EXPECT_EQ(e.GetCode(), ZException::InvalidArgument);
        }
        // A rejected size must leave the earlier set-up in place, not a half-changed one.
        EXPECT_EQ(fft.GetSize(), 1024);
    }
    // The old set-up still transforms.
    std::vector<float> data(1024, 1.0f);
    fft.Forward(data.data());
    EXPECT_FLOAT_EQ(data[0], 1024.0f);

    // At this size only the two real bins exist: the sum 3 + 1 = 4 and the difference 3 - 1 = 2.
    // The inverse gives (4 + 2) / 2 = 3 and (4 - 2) / 2 = 1.
    fft.Init(2);
    std::vector<float> two = {3.0f, 1.0f};
    fft.Forward(two.data());
    EXPECT_EQ(two, (std::vector<float>{4.0f, 2.0f}));
    fft.Inverse(two.data());
    EXPECT_EQ(two, (std::vector<float>{3.0f, 1.0f}));
}

TEST(FFTSpec, PlansFromManyThreads) {
    std::vector<std::thread> threads;
    // One slot per thread, so the counts need no lock; they are read only after the joins.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < 20; ++round) {
                // Sizes run from 64 to 2048. Threads start at different points of the cycle, so
                // set-ups of equal and of different sizes are made side by side.
                const int n = 64 << ((t + round) % 6);
                ZFFTSpec fft;
                fft.Init(n);
                std::vector<float> data(n, 1.0f);
                fft.Forward(data.data());
                fft.Inverse(data.data());
                if (std::abs(data[n / 2] - 1.0f) > 1e-5f) ++failures[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(failures[t], 0) << t;
}

TEST(FFTMultiplyPacked, RealEndsAndComplexBins) {
    const std::vector<float> a = {2, 3, 1, 2, -1, 0.5f, 4, -3};
    const std::vector<float> b = {5, -1, 3, -1, 2, 2, 0.5f, 1};
    std::vector<float> product(8);
    ZFFTMultiplyPacked(product.data(), a.data(), b.data(), 8);
    // The first two elements are separate real bins and multiply on their own, 2 * 5 and 3 * -1.
    // Treated as one complex number they would give 2 * 5 - 3 * -1 = 13 here.
    EXPECT_EQ(product[0], 10.0f);
    EXPECT_EQ(product[1], -3.0f);
    for (int k = 1; k < 4; ++k) {
        const auto expected =
            std::complex<float>(a[2 * k], a[2 * k + 1]) * std::complex<float>(b[2 * k], b[2 * k + 1]);
        EXPECT_FLOAT_EQ(product[2 * k], expected.real()) << k;
        EXPECT_FLOAT_EQ(product[2 * k + 1], expected.imag()) << k;
    }
    // In place over the first operand.
    std::vector<float> inPlace = a;
    ZFFTMultiplyPacked(inPlace.data(), inPlace.data(), b.data(), 8);
    EXPECT_EQ(inPlace, product);
}

TEST(FFTMultiplyPacked, IsCircularConvolution) {
    const int n = 64;
    std::vector<float> x(n), h(n, 0.0f), expected(n, 0.0f);
    for (int i = 0; i < n; ++i)
        x[i] = float(std::cos(0.3 * i) + (i % 5) * 0.2);
    // A three-point smoothing kernel centred on 0; its left neighbour wraps round to n - 1, so the
    // ends of x are blended with each other.
    h[0] = 0.5f, h[1] = 0.25f, h[n - 1] = 0.25f;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            expected[(i + j) % n] += x[i] * h[j];
    ZFFTSpec fft;
    fft.Init(n);
    fft.Forward(x.data());
    fft.Forward(h.data());
    // No extra factor is needed, because Inverse divides by n by default.
    ZFFTMultiplyPacked(x.data(), x.data(), h.data(), n);
    fft.Inverse(x.data());
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(x[i], expected[i], 1e-5) << i;
}

} // namespace
