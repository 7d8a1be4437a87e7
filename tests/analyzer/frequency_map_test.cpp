#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "analyzer/ZAnalyzerT.h"

namespace {

using Analyzer = ZSpectralAnalyzerT<float, 1024>;
using Map = Analyzer::FrequencyMap;

TEST(FrequencyMap, WholeRangeGrid) {
    Map map;
    map.Configure(4096, 44100.0, 20.0, 20000.0, 1024);
    ASSERT_EQ(map.GetCount(), 1024);
    EXPECT_NEAR(map.GetCentres()[0], 20.07, 0.005);
    EXPECT_NEAR(map.GetCentres()[1023], 19932.6, 0.1);
    EXPECT_NEAR(map.GetPointsPerDecade(), 1024.0 / 3.0, 1e-9);
    EXPECT_NEAR(map.GetPositions()[1023], 4096.0 / 44100.0 * map.GetCentres()[1023], 1e-3);

    std::vector<float> before(map.GetCentres(), map.GetCentres() + 1024);
    map.SetGrid(20.0, 20000.0, 1024);
    EXPECT_EQ(std::memcmp(before.data(), map.GetCentres(), sizeof(float) * 1024), 0);
    map.SetGrid(20.0, 20000.0, 512);
    EXPECT_NEAR(map.GetCentres()[511], 19865.5, 0.1);
}

TEST(FrequencyMap, InterpolatesGeometricallyThenTakesTheBinMaximum) {
    const int n = 1024;
    Map map;
    map.Configure(n, 48000.0, 20.0, 20000.0, 1024);
    // Bins growing exponentially: geometric interpolation reproduces the curve exactly, and
    // the largest bin of a stretch is its last.
    std::vector<float> bins(n / 2);
    for (int k = 0; k < n / 2; ++k)
        bins[k] = std::exp(0.01f * k);
    std::vector<float> out(1024), mean(1024);
    map.Map(bins.data(), out.data(), true);
    map.Map(bins.data(), mean.data(), false);

    const float* pos = map.GetPositions();
    int i = 0;
    for (; i < 1024 && (i == 0 || pos[i] - 1 <= pos[i - 1]); ++i)
        ASSERT_NEAR(out[i], std::exp(0.01 * pos[i]), 1e-4 * out[i]) << i;
    ASSERT_GT(i, 10);
    ASSERT_LT(i, 1000);
    // A point aggregates the bins above the previous point's position up to its own.
    for (; i < 1024; ++i) {
        const int a = int(pos[i - 1]), b = int(pos[i]);
        ASSERT_FLOAT_EQ(out[i], bins[b]) << i;
        double sum = 0;
        for (int k = a + 1; k <= b; ++k)
            sum += bins[k];
        ASSERT_NEAR(mean[i], sum / (b - a), 1e-4 * mean[i]) << i;
    }
}

TEST(FrequencyMap, ABinShowsAtTheFirstPointAtOrAboveIt) {
    // A loud bin in the aggregated part belongs to the point whose interval (previous position,
    // own position] holds it: the bin just below a point's position shows at that point.
    const int n = 4096;
    Map map;
    map.Configure(n, 48000.0, 20.0, 20000.0, 1024);
    const float* pos = map.GetPositions();
    for (int point : {700, 850, 1000}) {
        const int bin = int(pos[point]);
        std::vector<float> bins(n / 2, 1e-3f), out(1024);
        bins[bin] = 1.0f;
        map.Map(bins.data(), out.data(), true);
        EXPECT_EQ(std::max_element(out.begin(), out.end()) - out.begin(), point);
        EXPECT_EQ(std::count(out.begin(), out.end(), 1.0f), 1) << point;
    }
}

TEST(FrequencyMap, PointsSharingABinAndAllLaterOnesAreZero) {
    // At 8 kHz everything above 3999 Hz is held at the same bin.
    const int n = 1024;
    Map map;
    map.Configure(n, 8000.0, 20.0, 20000.0, 1024);
    std::vector<float> bins(n / 2, 1.0f), out(1024, -1.0f);
    map.Map(bins.data(), out.data(), true);
    const float* pos = map.GetPositions();
    int i = 1;
    while (i < 1024 && pos[i] - 1 <= pos[i - 1])
        ++i; // the interpolated part
    int shared = -1;
    for (; i < 1024 && shared < 0; ++i)
        if (int(pos[i - 1]) == int(pos[i])) shared = i;
    ASSERT_GT(shared, 0);
    EXPECT_LT(map.GetCentres()[shared], 4100.0f);
    for (int i = 0; i < shared; ++i)
        EXPECT_FLOAT_EQ(out[i], 1.0f) << i;
    for (int i = shared; i < 1024; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
}

// An analyzer set up for spectra of bins values (Setup sizes the deharmonization scratch).
struct DeharmonizingAnalyzer : Analyzer {
    explicit DeharmonizingAnalyzer(int bins) { Setup(44100.0, 2 * bins, 20000); }
};

TEST(Deharmonize, Amounts) {
    const int n = 64;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> uniform(0.01f, 1.0f);
    std::vector<float> spectrum(n);
    for (float& v : spectrum)
        v = uniform(random);
    const float peak = *std::max_element(spectrum.begin(), spectrum.end());

    // Amount 1 keeps the bins supported by all three harmonics, weighed by them, at the old peak.
    std::vector<float> full(n, 0.0f);
    for (int j = 1; 1 + 4 * (j - 1) < n; ++j)
        full[j] =
            spectrum[j] * spectrum[1 + 2 * (j - 1)] * spectrum[1 + 3 * (j - 1)] * spectrum[1 + 4 * (j - 1)];
    const float fullPeak = *std::max_element(full.begin(), full.end());
    for (float& v : full)
        v *= peak / fullPeak;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double amount;
        const std::vector<float>* expected;
    };
    for (const Case& c :
         {Case{"zero", 0.0, &spectrum}, Case{"negative", -1.0, &spectrum}, Case{"NaN", nan, &spectrum},
          Case{"one", 1.0, &full}, Case{"above one is one", 3.0, &full}}) {
        SCOPED_TRACE(c.name);
        DeharmonizingAnalyzer analyzer(n);
        std::vector<float> m = spectrum;
        analyzer.Deharmonize(m.data(), n, c.amount);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(m[i], (*c.expected)[i], 1e-6) << i;
    }

    // Partial amounts stay non-negative and keep the peak.
    DeharmonizingAnalyzer analyzer(n);
    std::vector<float> m = spectrum;
    analyzer.Deharmonize(m.data(), n, 0.3);
    EXPECT_NEAR(*std::max_element(m.begin(), m.end()), peak, 1e-6);
    EXPECT_GE(*std::min_element(m.begin(), m.end()), 0.0f);
}

TEST(Deharmonize, QuietOrUnpreparedSpectraStay) {
    std::vector<float> quiet(32, 1e-6f);
    quiet[3] = 1e-5f;
    std::vector<float> m = quiet;
    DeharmonizingAnalyzer(32).Deharmonize(m.data(), 32, 1.0);
    EXPECT_EQ(m, quiet);

    std::vector<float> loud(32, 0.5f);
    m = loud;
    DeharmonizingAnalyzer(16).Deharmonize(m.data(), 32, 1.0); // scratch smaller than the spectrum
    EXPECT_EQ(m, loud);
}

} // namespace
