// The generator's shape library against its formulas, table reading, step rendering, harmonics
// randomisation and the resampling and normalising helpers.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZRandomState.h"
#include "equalizer/stepshapes/ZStepShapeNames.h"
#include "shell/ZSignalGenerator.h"
#include "tests/io/xml_test_util.h"

namespace {

using G = ZSignalGenerator;
using xmltest::Utf8;

TEST(TablesNames, ShapesStepShapesAndModes) {
    const char* shapes[] = {"Exponencial",  "Triangle",
                            "Sine power 8", "Sine power 4",
                            "Sine square",  "Sine",
                            "Harmonics",    "More harmonics",
                            "Disharmonics", "Sine square root",
                            "Sine 4-root",  "Rectangle",
                            "Saw",          "Full saw",
                            "Noise",        "Mess"};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Utf8(G::GetShapeName(i)), shapes[i]);
    // The wobble names repeat: 21..24 and 25..28 read the same, as do the mirrored 29..32 and
    // 33..36. Only the index tells such shapes apart, so the order of this list matters.
    const char* steps[] = {"Default",         "Linear up",        "Linear down",
                           "Sqr up",          "Sqr down",         "4th up",
                           "4th down",        "SqrRoot up",       "SqrRoot down",
                           "1/4th up",        "1/4th down",       "Sine up",
                           "Sine down",       "Step left smooth", "Step right smooth",
                           "Step left",       "Step right",       "Saw",
                           "Saw down",        "Sine saw",         "Sine saw down",
                           "Wobble 1",        "Wobble 2",         "Wobble 3",
                           "Wobble 4",        "Wobble 1",         "Wobble 2",
                           "Wobble 3",        "Wobble 4",         "Wobble 1 mirror",
                           "Wobble 2 mirror", "Wobble 3 mirror",  "Wobble 4 mirror",
                           "Wobble 1 mirror", "Wobble 2 mirror",  "Wobble 3 mirror",
                           "Wobble 4 mirror"};
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(Utf8(ZStepShapeName(i)), steps[i]) << i;
    EXPECT_EQ(Utf8(G::GetModeName(0)), "Normal");
    EXPECT_EQ(Utf8(G::GetModeName(1)), "Harmonics");
    EXPECT_EQ(Utf8(G::GetModeName(2)), "");
}

// Gives a sine its sign back after a power has been taken of its magnitude; zero stays zero.
double Sgn(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// The first half rises to 1 at 2048 and falls back; the second half is the first negated.
double Odd(int i, const std::function<double(double)>& rise) {
    // h is the position within the half. For i = 6144 it is 2048, so rise(1) is taken and returned
    // negated.
    const int h = i % 4096;
    const double v = rise((h <= 2048 ? h : 4096 - h) / 2048.0);
    return i < 4096 ? v : -v;
}

// Noise and mess are running sequences, so they are computed up front in sample order; the other
// formulas depend on the index alone.
TEST(TablesShapes, EveryShapeAgainstItsFormula) {
    std::vector<double> noise(8192), mess(8192);
    uint32_t s = 0, v = 0;
    for (int i = 0; i < 8192; ++i) {
        // Noise advances its state before reading it, so sample 0 already comes from 2531011: the
        // upper half is 38, which gives 38 * 2 / 32767 - 1, about -0.9977. Unsigned wrap-around is
        // part of the sequence.
        s = s * 214013u + 2531011u;
        noise[size_t(i)] = ((s >> 16) & 0x7fff) * 2.0 / 32767 - 1;
        // Mess reads v before advancing it, so sample 0 uses v = 0.
        mess[size_t(i)] = ((v ^ 0xccdd1122u) % 1000000u) * 2e-6 - 1;
        v += 1111917978u;
    }
    // k sine cycles over the table's 8192 samples.
    const auto S = [](int i, double k = 1) { return std::sin(2 * M_PI * k * i / 8192); };
    // The position in this array is the shape index, so the order must follow the names above.
    const std::function<double(int)> formulas[16] = {
        [](int i) { return Odd(i, [](double t) { return std::pow(t, 4); }); },
        [](int i) { return Odd(i, [](double t) { return t; }); },
        [&](int i) { return Sgn(S(i)) * std::pow(std::fabs(S(i)), 8); },
        [&](int i) { return Sgn(S(i)) * std::pow(std::fabs(S(i)), 4); },
        [&](int i) { return Sgn(S(i)) * S(i) * S(i); },
        [&](int i) { return S(i); },
        [&](int i) { return 0.5 * S(i) + 0.3 * S(i, 2) + 0.1 * S(i, 4); },
        [&](int i) { return 0.5 * S(i) + 0.3 * S(i, 2) + 0.1 * S(i, 4) + 0.05 * S(i, 8) + 0.02 * S(i, 16); },
        [&](int i) {
            const double d =
                0.3 * S(i) + 0.2 * S(i, 1.1) + 0.2 * S(i, 1.2) + 0.2 * S(i, 1.3) + 0.1 * S(i, 1.4);
            // The multiples 1.1 to 1.4 do not complete whole cycles, so the sum would not end at
            // 0. The first and last 1024 samples are therefore faded: the factor is 0 at 0, 1 from
            // 1023 to 7168 and 0 again at 8191.
            const double fade = i < 1024 ? i / 1023.0 : i >= 7168 ? (8191 - i) / 1023.0 : 1;
            return d * fade;
        },
        [&](int i) { return Sgn(S(i)) * std::sqrt(std::fabs(S(i))); },
        [&](int i) { return Sgn(S(i)) * std::pow(std::fabs(S(i)), 0.2); },
        [](int i) {
            // Each half opens with a 16-sample ramp instead of a hard edge: 0 at sample 0 and 1 at
            // 15, then 0 at 4096 and -1 at 4111.
            if (i < 16) return i / 15.0;
            if (i >= 4096 && i < 4112) return -(i - 4096) / 15.0;
            return i < 4096 ? 1.0 : -1.0;
        },
        [](int i) { return 1 - i / 8192.0; },
        [](int i) { return 1 - i / 4096.0; },
        [&](int i) { return noise[size_t(i)]; },
        [&](int i) { return mess[size_t(i)]; },
    };
    for (int k = 0; k < 16; ++k) {
        const float* table = G::GetShapeTable(k);
        double sum = 0, expected = 0, worst = 0;
        for (int i = 0; i < 8192; ++i) {
            const double want = formulas[k](i);
            // std::max keeps worst when the difference is NaN, so a NaN sample shows only in the
            // sums below.
            worst = std::max(worst, std::fabs(table[i] - want));
            sum += table[i];
            expected += want;
        }
        EXPECT_LT(worst, 1e-6) << Utf8(G::GetShapeName(k));
        // Tighter than the sample check against a constant offset: 8192 errors of just under 1e-6
        // would pass above but add up to about 0.008 here.
        EXPECT_NEAR(sum, expected, 1e-3) << Utf8(G::GetShapeName(k));
    }
    // Spot values.
    EXPECT_FLOAT_EQ(G::GetShapeTable(0)[1024], 0.0625f);
    EXPECT_FLOAT_EQ(G::GetShapeTable(1)[2048], 1.0f);
    EXPECT_FLOAT_EQ(G::GetShapeTable(1)[6144], -1.0f);
    EXPECT_FLOAT_EQ(G::GetShapeTable(8)[0], 0.0f);
    EXPECT_FLOAT_EQ(G::GetShapeTable(8)[8191], 0.0f);
    // The constant leaves 39906 after the modulo, so the table starts at about -0.9202.
    EXPECT_FLOAT_EQ(G::GetShapeTable(15)[0], float((0xccdd1122u % 1000000u) * 2e-6 - 1));
}

TEST(TablesShapes, StepShapesAgainstTheirFormulas) {
    const auto pw = [](double e) { return [e](double x) { return std::pow(x, e); }; };
    // Raises the fractional part of k * x to e under a level growing from 0.8 to 1. For k = 2, e =
    // 1.6 and x = 0.75 that is 0.5^1.6 * 0.95, about 0.313. At x = 1 the fractional part is 0, so
    // the curve ends at 0.
    const auto wobble = [](int k, double e) {
        return [k, e](double x) { return std::pow(k * x - std::floor(k * x), e) * (0.8 + 0.2 * x); };
    };
    // up[k] describes tables 2k - 1 and 2k: up[3], the fourth power, belongs to tables 5 and 6.
    const std::function<double(double)> up[] = {
        [](double) { return 1.0; },
        pw(1),
        pw(2),
        pw(4),
        pw(0.5),
        pw(0.25),
        [](double x) { return 0.5 + 0.5 * std::sin(M_PI * x - M_PI / 2); },
        [](double x) { return std::pow(0.5 + 0.5 * std::cos(M_PI * x - M_PI / 2), 8); },
        [](double x) { return x * 1023 < 511.5 ? 0.0 : 1.0; },
    };
    for (int i = 0; i < 1024; ++i) {
        // back is built from the integer index, not as 1 - x, so it runs through exactly the
        // values of x in reverse. Rounding could otherwise put a sample on the other side of a
        // jump, such as the one at i = 341 for k = 3.
        const double x = i / 1023.0, back = (1023 - i) / 1023.0;
        EXPECT_NEAR(G::GetStepShapeTable(0)[i], 1, 1e-7);
        for (int k = 1; k <= 8; ++k) {
            EXPECT_NEAR(G::GetStepShapeTable(2 * k - 1)[i], up[k](x), 1e-6) << k << " " << i;
            EXPECT_NEAR(G::GetStepShapeTable(2 * k)[i], up[k](back), 1e-6) << k << " " << i;
        }
        const double saw = 1 - std::fabs(2 * x - 1), sine = 0.5 + 0.5 * std::sin(2 * M_PI * x - M_PI / 2);
        EXPECT_NEAR(G::GetStepShapeTable(17)[i], saw, 1e-6);
        EXPECT_NEAR(G::GetStepShapeTable(18)[i], 1 - saw, 1e-6);
        EXPECT_NEAR(G::GetStepShapeTable(19)[i], sine, 1e-6);
        EXPECT_NEAR(G::GetStepShapeTable(20)[i], 1 - sine, 1e-6);
        for (int set = 0; set < 2; ++set) {
            const double e = set ? 0.625 : 1.6;
            const int first = set ? 25 : 21;
            // The first wobble of a set is a plain power without the growing level, and it ends at
            // 1 where wobble(1, e) would give 0. That is why the loop below starts at 2.
            EXPECT_NEAR(G::GetStepShapeTable(first)[i], std::pow(x, e), 1e-6);
            EXPECT_NEAR(G::GetStepShapeTable(first + 8)[i], std::pow(back, e), 1e-6);
            for (int k = 2; k <= 4; ++k) {
                EXPECT_NEAR(G::GetStepShapeTable(first + k - 1)[i], wobble(k, e)(x), 1e-6);
                EXPECT_NEAR(G::GetStepShapeTable(first + 8 + k - 1)[i], wobble(k, e)(back), 1e-6);
            }
        }
    }
    // The jump lies at 511.5, the middle of 0..1023, so no sample falls on it.
    EXPECT_EQ(G::GetStepShapeTable(15)[511], 0.0f);
    EXPECT_EQ(G::GetStepShapeTable(15)[512], 1.0f);
}

TEST(TablesHelpers, SplitIndexFraction) {
    // 15 and 16 both give index 14 with fraction 1, which leaves the next index, 15, valid for
    // blending.
    for (auto [x, index, fraction] :
         {std::tuple{15.0, 14, 1.0}, {3.25, 3, 0.25}, {-1.0, 0, 0.0}, {16.0, 14, 1.0}}) {
        int32_t i = -1;
        double f = -1;
        G::SplitIndexFraction(x, i, f);
        EXPECT_EQ(i, index) << x;
        EXPECT_DOUBLE_EQ(f, fraction) << x;
    }
}

TEST(TablesHelpers, GetValueInterpolatesWithTheGuardPoint) {
    G g;
    for (int i = 0; i <= 8192; ++i)
        g.table[i] = float(i % 8192);
    g.table[8192] = g.table[0];
    // Each sample holds its own index, so a reading between two samples equals the phase times
    // 8192.
    EXPECT_DOUBLE_EQ(g.GetValue(100.25 / 8192), 100.25);
    EXPECT_DOUBLE_EQ(g.GetValue(8191.5 / 8192), 8191 * 0.5); // towards the guard, which repeats 0
    EXPECT_DOUBLE_EQ(g.GetValue(1 + 3.5 / 8192), 3.5);       // phases wrap
    EXPECT_DOUBLE_EQ(g.GetValue(-1 + 3.5 / 8192), 3.5);
    EXPECT_DOUBLE_EQ(g.GetValue(std::nan("")), 0);
}

TEST(TablesHelpers, RenderStepsPlainAndBipolar) {
    // 99 lies outside anything rendered here, so a checked sample that was never written stands
    // out.
    std::vector<float> out(8192, 99);
    const float values[3] = {1, -0.5f, 0.25f};
    const uint8_t types[3] = {0, 1, 200}; // flat, linear up, an index beyond the table (flat)
    // The factor 0.5 scales the step values: 1 becomes 0.5, -0.5 becomes -0.25 and 0.25 becomes
    // 0.125.
    G::RenderSteps(out.data(), values, types, 3, 0.5, false);
    // Step bounds floor(8192 k / 3): 0, 2730, 5461.
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[2729], 0.5f);
    EXPECT_EQ(out[2730], 0.0f); // linear up starts at 0
    const int m = 5461 - 2730;
    const float* up = G::GetStepShapeTable(1);
    // The step's 2731 samples pick from the 1024-point shape by truncating division, without
    // interpolation: sample 1000 reads entry 374, about 0.3656, giving about -0.0914.
    EXPECT_FLOAT_EQ(out[2730 + 1000], float(-0.25 * up[1000 * 1024 / m]));
    EXPECT_EQ(out[5461], 0.125f);
    EXPECT_EQ(out[8191], 0.125f);
    G::RenderSteps(out.data(), values, types, 3, 0.5, true);
    EXPECT_FLOAT_EQ(out[2730], -1.0f); // shaped steps rise from -1
    // Bipolar steps run from -1 at shape 0 to the scaled value at shape 1: 0.75 * 0.3656 - 1 is
    // about -0.7258.
    EXPECT_FLOAT_EQ(out[2730 + 1000], float((-0.25 + 1) * up[1000 * 1024 / m] - 1));
    EXPECT_EQ(out[0], 0.5f); // flat steps are not bipolar
    // Counts beyond 1..32 are brought into it.
    const float many[32] = {0.75f};
    const uint8_t flat[32] = {};
    // A count of 0 renders as one step over the whole table. Only many[0] is non-zero, so the last
    // sample would be 0 if more steps were used.
    G::RenderSteps(out.data(), many, flat, 0, 1, false);
    EXPECT_EQ(out[8191], 0.75f);
}

TEST(TablesHelpers, RandomizeHarmonicsSeeded) {
    ZSignalGeneratorSample h;
    h.Harmonicity = 0.99;
    h.Fullness = 0.01;
    ZRandomState::Set(12345);
    uint32_t s = 12345;
    // Repeats the shared random sequence from the same seed, so the expected values hold only if
    // the fields are drawn in the same order and number.
    const auto draw = [&] {
        s = s * 214013u + 2531011u;
        return int32_t((s >> 16) & 0x7fff);
    };
    ZSignalGeneratorSample want = h;
    // Listed in drawing order, each with its lower limit at the same place in lows; the upper
    // limit is 1 throughout.
    double* fields[] = {&want.Harmonicity, &want.Slope,      &want.Fullness, &want.FundamentalMinimum,
                        &want.Sharpen,     &want.Noise,      &want.Clean,    &want.Compress,
                        &want.Harmonize,   &want.SampleRatio};
    const double lows[] = {-1, -1, 0, 0, -1, 0, 0, 0, 0, 0};
    // Each draw moves a field by just under -0.5 up to 0.5 before clamping. The first draw from
    // 12345 is 7584, which takes Harmonicity from 0.99 to about 0.7215.
    for (int k = 0; k < 10; ++k)
        *fields[k] = std::clamp(*fields[k] + 0.5 * (draw() - 16383) / 16384.0, lows[k], 1.0);
    G::RandomizeHarmonics(h, 0.5);
    EXPECT_DOUBLE_EQ(h.Harmonicity, want.Harmonicity);
    EXPECT_DOUBLE_EQ(h.Slope, want.Slope);
    EXPECT_DOUBLE_EQ(h.Fullness, want.Fullness);
    EXPECT_DOUBLE_EQ(h.SampleRatio, want.SampleRatio);
    EXPECT_GE(h.Fullness, 0);
    EXPECT_LE(h.Harmonicity, 1);

    ZRandomState::Set(777);
    s = 777;
    G::SetSeed(5);
    // With amount 1 the fields are drawn afresh and their previous values no longer count.
    G::RandomizeHarmonics(h, 1);
    const auto u = [&] { return draw() / 32767.0; };
    // Each expectation below consumes draws when it is evaluated, so these lines must stay in the
    // order in which the fields are drawn.
    EXPECT_DOUBLE_EQ(h.Harmonicity, 2 * std::sqrt(u()) - 1);
    // Drawn once and then squared; calling u() twice would consume a second draw and shift every
    // later value.
    const double us = u();
    EXPECT_DOUBLE_EQ(h.Slope, 2 * us * us - 1);
    EXPECT_DOUBLE_EQ(h.Fullness, u());
    EXPECT_DOUBLE_EQ(h.FundamentalMinimum, std::sqrt(u()));
    // The seed steps on from SetSeed, 5 giving 3601076, and takes no draw from the shared state.
    EXPECT_EQ(h.Seed, 5ull * 214013 + 2531011);
    // The second draw happens only when the first is at most 0.5, so the number of draws varies
    // with the seed.
    const auto sometimes = [&] { return u() <= 0.5 ? u() : 0.0; };
    // A field that is not picked gets 0, which this scaling turns into -1, the lower limit of
    // Sharpen.
    EXPECT_DOUBLE_EQ(h.Sharpen, 2 * sometimes() - 1);
    EXPECT_DOUBLE_EQ(h.Noise, sometimes());
    EXPECT_DOUBLE_EQ(h.Clean, sometimes());
    EXPECT_DOUBLE_EQ(h.Compress, sometimes());
    EXPECT_DOUBLE_EQ(h.Harmonize, sometimes());
    EXPECT_DOUBLE_EQ(h.SampleRatio, sometimes());
    // Equal end states prove that the same number of draws was taken, including those skipped for
    // unpicked fields.
    EXPECT_EQ(ZRandomState::Get(), s);
}

TEST(TablesHelpers, ResampleLinear) {
    struct Case {
        std::vector<float> source;
        int count;
        std::vector<float> out;
    };
    // First and last samples map onto each other, so output i reads position i * (n - 1) / (count
    // - 1). In the last case output 1 reads 2/3, giving 20/3. A single source sample is repeated,
    // and a count of 1 takes the first.
    const Case cases[] = {
        {{0, 1}, 5, {0, 0.25f, 0.5f, 0.75f, 1}},
        {{0, 1, 2, 3, 4}, 3, {0, 2, 4}},
        {{7}, 3, {7, 7, 7}},
        {{3, 9}, 1, {3}},
        {{1, 2, 3}, 3, {1, 2, 3}},
        {{0, 10, 0}, 4, {0, 20.0f / 3, 20.0f / 3, 0}},
    };
    for (const Case& c : cases) {
        std::vector<float> out(size_t(c.count), -1);
        ZResampleLinear(out.data(), c.count, c.source.data(), int32_t(c.source.size()));
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.out[i], 1e-6) << c.count << " " << i;
        // In place, growing and shrinking.
        std::vector<float> place(std::max(c.source.size(), size_t(c.count)), -1);
        std::copy(c.source.begin(), c.source.end(), place.begin());
        // Growing in place must not overwrite samples still to be read: written front to back, {0,
        // 1} to 5 would lose the 1 at the second output and give 0.125 instead of 0.5 at the
        // third.
        ZResampleLinear(place.data(), c.count, place.data(), int32_t(c.source.size()));
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(place[i], c.out[i], 1e-6) << "in place " << i;
    }
}

TEST(TablesHelpers, Normalize01) {
    std::vector<float> constant(4, 0.3f), out(4, -1);
    // Equal values have no range to divide by, so they are passed through unchanged, both into
    // another buffer and in place.
    ZNormalize01(out.data(), constant.data(), 4);
    EXPECT_EQ(out, constant);
    ZNormalize01(constant.data(), constant.data(), 4);
    EXPECT_EQ(constant, std::vector<float>(4, 0.3f));
    std::vector<float> v = {2, -2, 0, 1};
    ZNormalize01(v.data(), v.data(), 4);
    // The minimum -2 and maximum 2 span 4, so 1 becomes (1 + 2) / 4 = 0.75.
    EXPECT_EQ(v, (std::vector<float>{1, 0, 0.5f, 0.75f}));
}

} // namespace
