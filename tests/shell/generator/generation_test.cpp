// The harmonics generator without a sample: the seeded sequence, the harmonicity, gate and
// slope factors, the normalisation, each post-processing step and the stored settings' ranges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/ZException.h"

#include "shell/ZSignalGenerator.h"
#include "tests/shell/generator/GeneratorTestSupport.h"

namespace {

using G = ZSignalGenerator;
constexpr int32_t K = ZSignalGeneratorSample::MaxCount;

// The generation's own sequence, recomputed: s0 from the seed, then s * 214013 + 2531011.
struct Sequence {
    uint64_t s;
    explicit Sequence(uint64_t seed) : s((seed + 1) * (seed * 2882400018ull)) {}
    double Next() {
        s = s * 214013ull + 2531011ull;
        return double(s) * 0x1p-64;
    }
};

std::unique_ptr<G> Plain(uint64_t seed) {
    auto g = std::make_unique<G>();
    ZSignalGeneratorSample& h = g->harmonics;
    h.Seed = seed;
    h.Harmonicity = 0;
    h.Slope = 0;
    h.Fullness = 1;
    h.FundamentalMinimum = 0;
    h.Sharpen = h.Noise = h.Clean = h.Compress = h.Harmonize = 0;
    return g;
}

} // namespace

TEST(HarmonicsGeneration, SeedsGiveTheirSequence) {
    for (uint64_t seed : {uint64_t(0), ~uint64_t(0)}) {
        auto g = Plain(seed);
        g->harmonics.FundamentalMinimum = 0.75;
        g->GenerateHarmonics();
        // s0 = 0: the first draw is 2531011 / 2^64, so the fundamental sits at its minimum
        // before the normalisation, which then divides by the largest level.
        Sequence r(seed);
        ASSERT_EQ(r.s, 0u);
        const double first = r.Next();
        EXPECT_EQ(first, 2531011.0 * 0x1p-64);
        double levels[K], phases[K];
        levels[0] = 0.75 + first * 0.25;
        phases[0] = 0;
        for (int32_t i = 1; i < K; ++i) {
            phases[i] = r.Next();
            levels[i] = r.Next(); // Fullness 1, Slope 0, Harmonicity 0: the gate draw itself
        }
        const double peak = *std::max_element(levels, levels + K);
        for (int32_t i = 0; i < K; ++i) {
            EXPECT_NEAR(g->harmonics.Magnitudes[i], levels[i] / peak, 1e-6) << seed << " " << i;
            EXPECT_NEAR(g->harmonics.Phases[i], phases[i], 1e-6) << seed << " " << i;
        }
        EXPECT_EQ(*std::max_element(g->harmonics.Magnitudes, g->harmonics.Magnitudes + K), 1.0f);
        EXPECT_EQ(g->mode, G::Normal); // no analysis, no mode change
        EXPECT_EQ(generatortest::Str(g->GetStatusMessage()), "Sample not loaded or too short.");
    }
}

TEST(HarmonicsGeneration, HarmonicityWeighsIntervals) {
    // Fullness 1 and Slope 0: each level is its gate draw times F, so level / draw gives F.
    const uint64_t seed = 12345;
    auto g = Plain(seed);
    g->harmonics.Harmonicity = 1;
    g->GenerateHarmonics();
    Sequence r(seed);
    r.Next();
    double draws[K] = {};
    for (int32_t i = 1; i < K; ++i) {
        r.Next();
        draws[i] = r.Next();
    }
    const auto F = [&](int32_t n) { return g->harmonics.Magnitudes[n - 1] / draws[n - 1]; };
    const double octave = F(2);
    ASSERT_GT(octave, 0);
    EXPECT_NEAR(F(4) / octave, 1, 1e-5);
    EXPECT_NEAR(F(8) / octave, 1, 1e-5);
    EXPECT_NEAR(F(3) / octave, 0.325, 0.005);
    EXPECT_NEAR(F(5) / octave, 0.0006, 0.0002);
    EXPECT_LT(F(7) / octave, 1e-6);

    // Harmonicity 0 keeps every harmonic; a positive slope brightens, a negative one darkens.
    auto flat = Plain(seed);
    flat->GenerateHarmonics();
    for (int32_t i = 1; i < K; ++i)
        EXPECT_NEAR(flat->harmonics.Magnitudes[i] / draws[i], flat->harmonics.Magnitudes[1] / draws[1], 1e-4);
    auto dark = Plain(seed);
    dark->harmonics.Slope = -1;
    dark->GenerateHarmonics();
    auto bright = Plain(seed);
    bright->harmonics.Slope = 1;
    bright->GenerateHarmonics();
    // a = 1 - i/256 (dark) and i/256 (bright), exponent 10.
    const double darkRatio = dark->harmonics.Magnitudes[200] / dark->harmonics.Magnitudes[1];
    const double brightRatio = bright->harmonics.Magnitudes[200] / bright->harmonics.Magnitudes[1];
    EXPECT_NEAR(darkRatio, std::pow((56 / 256.0) / (255 / 256.0), 10) * draws[200] / draws[1], 1e-6);
    const double brightExpected = std::pow(200.0, 10) * draws[200] / draws[1];
    EXPECT_NEAR(brightRatio / brightExpected, 1, 1e-4);
}

TEST(HarmonicsGeneration, PostProcessorSteps) {
    struct Case {
        const char* name;
        double sharpen, noise, clean, compress, harmonize;
        float in, out; // one level in, its result
    };
    const Case cases[] = {
        {"sharpen 0.5 squares", 0.5, 0, 0, 0, 0, 0.6f, 0.36f},
        {"sharpen -0.5 takes the root", -0.5, 0, 0, 0, 0, 0.25f, 0.5f},
        {"clean 0.5 zeroes below 0.45", 0, 0, 0.5, 0, 0, 0.449f, 0.0f},
        {"clean 0.5 stretches 0.45..0.5", 0, 0, 0.5, 0, 0, 0.475f, 0.25f},
        {"clean 0.5 keeps 0.5", 0, 0, 0.5, 0, 0, 0.5f, 0.5f},
        {"compress passes (t, 1 - t)", 0, 0, 0, 0.5, 0, float(0.5 - 0.2495), float(0.5 + 0.2495)},
        {"compress keeps 1", 0, 0, 0, 0.5, 0, 1.0f, 1.0f},
        {"compress keeps 0", 0, 0, 0, 0.5, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float m[K] = {};
        m[5] = c.in;
        uint64_t state = 0;
        G::PostProcessHarmonics(m, c.sharpen, c.noise, c.clean, c.compress, c.harmonize, state);
        EXPECT_NEAR(m[5], c.out, 1e-5) << c.name;
    }

    // Harmonize 1 on the first harmonic alone raises its octaves 2 .. 256 to 1 and nothing else.
    float m[K] = {1};
    uint64_t state = 0;
    G::PostProcessHarmonics(m, 0, 0, 0, 0, 1, state);
    for (int32_t n = 1; n <= K; ++n)
        EXPECT_EQ(m[n - 1], (n & (n - 1)) == 0 ? 1.0f : 0.0f) << n;
    // Half the feed: each octave gets half the one below it, read before it was raised.
    float h[K] = {};
    h[0] = 1;
    h[1] = 0.5f;
    G::PostProcessHarmonics(h, 0, 0, 0, 0, 0.5, state);
    EXPECT_NEAR(h[1], 0.5 + 0.5, 1e-6);   // 2 gets 1 * 0.5
    EXPECT_NEAR(h[3], 0.25 + 0.25, 1e-6); // 4 gets 0.25 from 1 and 0.25 from 2
    EXPECT_EQ(state, 0u);                 // only the noise draws

    // Noise continues the sequence it is given and leaves the fundamental alone.
    float n[K];
    std::fill(n, n + K, 0.5f);
    Sequence r(7);
    uint64_t s = r.s;
    G::PostProcessHarmonics(n, 0, 0.25, 0, 0, 0, s);
    EXPECT_EQ(n[0], 0.5f);
    for (int32_t i = 1; i < K; ++i)
        ASSERT_NEAR(n[i], 0.5 + 0.25 * (2 * r.Next() - 1), 1e-6) << i;
    EXPECT_EQ(s, r.s);
}

TEST(HarmonicsGeneration, NoiseFollowsTheGenerationDraws) {
    // The noise draws come right after the generation's 511 draws.
    const uint64_t seed = 99;
    auto a = Plain(seed);
    a->GenerateHarmonics();
    auto b = Plain(seed);
    b->harmonics.Noise = 0.1;
    b->GenerateHarmonics();
    Sequence r(seed);
    for (int32_t i = 0; i < 511; ++i)
        r.Next();
    for (int32_t i = 1; i < K; ++i) {
        const double expected = std::clamp(a->harmonics.Magnitudes[i] + 0.1 * (2 * r.Next() - 1), 0.0, 1.0);
        ASSERT_NEAR(b->harmonics.Magnitudes[i], expected, 1e-6) << i;
    }
}

TEST(HarmonicsGeneration, StoredSettingsStayInTheirRanges) {
    // Out-of-range and non-finite settings are used as the nearest limit or their reset value.
    auto in = Plain(5);
    in->harmonics.Harmonicity = 7;
    in->harmonics.Fullness = -3;
    in->harmonics.Slope = std::nan("");
    in->harmonics.Sharpen = 1e300;
    in->GenerateHarmonics();
    auto limit = Plain(5);
    limit->harmonics.Harmonicity = 1;
    limit->harmonics.Fullness = 0;
    limit->harmonics.Slope = -0.5;
    limit->harmonics.Sharpen = 1;
    limit->GenerateHarmonics();
    for (int32_t i = 0; i < K; ++i) {
        ASSERT_TRUE(std::isfinite(in->harmonics.Magnitudes[i])) << i;
        ASSERT_EQ(in->harmonics.Magnitudes[i], limit->harmonics.Magnitudes[i]) << i;
    }
    // The same settings and seed give the same series on a second call.
    limit->GenerateHarmonics();
    for (int32_t i = 0; i < K; ++i)
        ASSERT_EQ(in->harmonics.Magnitudes[i], limit->harmonics.Magnitudes[i]) << i;
}

TEST(CustomSample, TableFromTheFirstChannel) {
    struct Case {
        std::vector<float> frames;
        std::vector<std::pair<int32_t, float>> expected; // table point, value
    };
    std::vector<float> exact(8192);
    for (int32_t i = 0; i < 8192; ++i)
        exact[size_t(i)] = float(0.25 * std::sin(2 * M_PI * i / 8192.0));
    const Case cases[] = {
        {{-0.5f}, {{0, -1.0f}, {4096, -1.0f}, {8191, -1.0f}}},         // one frame: constant, scaled
        {exact, {{2048, 1.0f}, {6144, -1.0f}, {100, exact[100] * 4}}}, // point for point, then scaled
        {{0.1f, 0.2f, 0.4f}, {{0, 0.25f}, {2730, 0.25f}, {2731, 0.5f}, {5461, 0.5f}, {5462, 1.0f}}},
        {std::vector<float>(100000, 0.0f), {{0, 0.0f}, {8191, 0.0f}}}, // silence, unscaled
        {{1e-9f, -1e-9f}, {{0, 1e-9f}, {8191, -1e-9f}}},               // below 1e-8: left alone
    };
    for (const Case& c : cases) {
        ZSignalGenerator g;
        ZAudioSample s;
        s.SetSize(2, int32_t(c.frames.size()));
        std::copy(c.frames.begin(), c.frames.end(), s.GetData(0));
        std::fill(s.GetData(1), s.GetData(1) + c.frames.size(), 0.9f); // never read
        g.SetCustomSample(s);
        EXPECT_EQ(g.hasCustomSample, 1);
        for (auto [i, v] : c.expected)
            EXPECT_NEAR(g.customSample[i], v, 1e-6) << c.frames.size() << " @" << i;
    }
}

TEST(CustomSample, EmptySampleChangesNothing) {
    ZSignalGenerator g;
    std::fill(g.customSample, g.customSample + 8192, 0.3f);
    ZAudioSample empty;
    try {
        g.SetCustomSample(empty);
        FAIL() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(generatortest::Str(e.GetMessage()), "Specified sample is empty");
    }
    EXPECT_EQ(g.hasCustomSample, 0);
    EXPECT_EQ(g.customSample[8191], 0.3f);
}
