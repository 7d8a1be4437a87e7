// The saturator's shapes and blend, the follower's curve rules and its adaptive release rules.

#include <gtest/gtest.h>

#include <cmath>

#include "equalizer/dsp/ZFollowerCurves.h"
#include "equalizer/dsp/ZSaturator.h"

// Follows shape 0 with threshold 0, where the curve is a quarter sine reaching 1 at full scale. g
// times normaliser is 1, so Shape(0.5) is sin(pi/4).
TEST(Saturator, EffectSettingsOnKnownInputs) {
    ZSaturator s;
    s.Init(0, 0);
    s.evenHarmonicWeight = 0.8;
    // Wet 1 and dry 0 leave the shaped signal alone in the output.
    s.wetWeight = 1;
    s.dryWeight = 0;
    EXPECT_NEAR(s.k, M_PI / 2, 1e-15);
    EXPECT_NEAR(s.g, 2 / M_PI, 1e-15);
    EXPECT_NEAR(s.normaliser, M_PI / 2, 1e-12);
    float v[5] = {0.5f, 1.5f, -1.5f, 1.0f, -0.5f};
    s.Process(v, 5);
    const double r = std::sin(M_PI / 4);
    // The even term is the weighted square of the difference between shaped and plain sample: 0.8
    // * 0.20711^2 = 0.03431, added to 0.70711.
    EXPECT_NEAR(v[0], r + 0.8 * (r - 0.5) * (r - 0.5), 1e-6);
    EXPECT_NEAR(v[0], 0.7414214, 1e-6);
    // Beyond +-1 the shape is +-1; the even term still adds (1 - 1.5)^2 * 0.8.
    EXPECT_NEAR(v[1], 1 + 0.8 * 0.25, 1e-6);
    // The square has the same sign for both polarities, so -1.5 comes out as -0.8 while 1.5 gives
    // 1.2. This asymmetry is what creates even harmonics.
    EXPECT_NEAR(v[2], -1 + 0.8 * 0.25, 1e-6);
    // Shape is the curve alone; the even term is added in Process.
    EXPECT_EQ(s.Shape(1.5), 1);
    EXPECT_EQ(s.Shape(-1.5), -1);
    EXPECT_NEAR(v[4], -r + 0.8 * (0.5 - r) * (0.5 - r), 1e-6);

    // Wet 0 gives the input back unchanged.
    s.wetWeight = 0;
    s.dryWeight = 1;
    // Process works in place, so the input is kept in a second array. 2.5 and 1e-20 show that the
    // dry path neither clips large samples nor flushes tiny ones to zero.
    float in[4] = {0.3f, -0.9f, 2.5f, 1e-20f};
    float out[4] = {0.3f, -0.9f, 2.5f, 1e-20f};
    s.Process(out, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], in[i]);
}

TEST(Saturator, EveryShapeIsContinuousAtTheThresholdAndReachesOne) {
    for (int shape = 0; shape < ZSaturator::ShapeCount; ++shape)
        for (double t : {0.0, 0.25}) {
            SCOPED_TRACE(::testing::Message() << "shape " << shape << " T " << t);
            ZSaturator s;
            s.Init(shape, t);
            // A step of 1e-9 across the threshold may change the result by no more than 1e-7, so a
            // jump is caught while a steep slope still passes. For threshold 0 this compares the
            // two sides of zero.
            EXPECT_NEAR(s.Shape(t - 1e-9), s.Shape(t), 1e-7);
            EXPECT_NEAR(s.Shape(1 - 1e-12), 1, 1e-9);
            EXPECT_EQ(s.Shape(1), 1);
            EXPECT_NEAR(s.Shape(-(1 - 1e-12)), -1, 1e-9);
            // Linear below the threshold, rising through the shaped part.
            if (t > 0) {
                // Below the threshold the input is only multiplied by the normaliser, which scales
                // the whole curve so that it ends at 1.
                EXPECT_NEAR(s.Shape(t / 2), t / 2 * s.normaliser, 1e-15);
            }
            double last = s.Shape(t);
            for (double v = t + 0.05; v < 1; v += 0.05) {
                const double y = s.Shape(v);
                EXPECT_GT(y, last) << v;
                last = y;
            }
        }
}

// A curve takes the previous output y, the new input x and a coefficient q, where q is the share
// of y that is kept. The linear rule moves from 0.8 towards 0.2 with q 0.25 and gives 0.35; the
// logarithmic one mixes the logarithms and gives about 0.2828.
TEST(FollowerCurves, RulesOnATable) {
    struct Case {
        ZFollowerCurve curve;
        double y, x, q, want;
    };
    const double l = std::log(0.8), m = std::log(0.2);
    const Case cases[] = {
        {ZFollowerLinear, 0.8, 0.2, 0.25, 0.2 + 0.6 * 0.25},
        {ZFollowerLogarithmic, 0.8, 0.2, 0.25, std::exp(0.25 * l + 0.75 * m)},
        {ZFollowerSquareRoot, 0.8, 0.2, 0.25,
         std::pow(std::sqrt(0.2) + (std::sqrt(0.8) - std::sqrt(0.2)) * 0.25, 2)},
        {ZFollowerSquare, 0.8, 0.2, 0.25, std::sqrt(0.04 + (0.64 - 0.04) * 0.25)},
        // Adaptive attack: w = min(1, (x - y + 0.9)(1 - q)), then a logarithmic step by w.
        {ZFollowerAdaptiveAttack1, 0.2, 0.8, 0.5, std::exp(0.25 * m + 0.75 * l)},
        {ZFollowerAdaptiveAttack1, 0.2, 0.8, 0.0, 0.8}, // w limited to 1
        {ZFollowerAdaptiveAttack2, 0.2, 0.8, 0.9, std::exp(0.67 * m + 0.33 * l)},
        {ZFollowerAdaptiveRelease1, 0.8, 0.2, 0.5, std::exp(0.25 * l + 0.75 * m)},
        // max(0.9, 2.1 * 0.6 + 0.7)^2 = 1.96^2; times 0.1
        {ZFollowerAdaptiveRelease2, 0.8, 0.2, 0.9, std::exp((1 - 0.38416) * l + 0.38416 * m)},
        // Near target: max(0.9, ...) = 0.9, so w = 0.81 * 0.5
        {ZFollowerAdaptiveRelease2, 0.21, 0.2, 0.5, std::exp((1 - 0.405) * std::log(0.21) + 0.405 * m)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve(c.y, c.x, c.q), c.want, 1e-12) << c.y << " " << c.x << " " << c.q;
}

// Attack and release number their curves differently: index 0 is logarithmic for attack but square
// for release, so an index must not be carried from one to the other.
TEST(FollowerCurves, SelectionByIndex) {
    const ZFollowerCurve attack[6] = {ZFollowerLogarithmic, ZFollowerSquareRoot, ZFollowerAdaptiveAttack1,
                                      ZFollowerLinear,      ZFollowerSquare,     ZFollowerAdaptiveAttack2};
    const ZFollowerCurve release[6] = {ZFollowerSquare,           ZFollowerLinear,
                                       ZFollowerSquareRoot,       ZFollowerLogarithmic,
                                       ZFollowerAdaptiveRelease1, ZFollowerAdaptiveRelease2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ZFollowerAttackCurve(i), attack[i]) << i;
        EXPECT_EQ(ZFollowerReleaseCurve(i), release[i]) << i;
    }
    // Outside 0 to 5 there is no curve and the result is null, so a caller has to check it before
    // calling through it.
    for (int i : {-1, 6, 7, 8}) {
        EXPECT_EQ(ZFollowerAttackCurve(i), nullptr);
        EXPECT_EQ(ZFollowerReleaseCurve(i), nullptr);
    }
}

// The limits are in unscaled units. Modes 3 to 5 multiply their result by timeScale, while modes 1
// and 2 store theirs as it is, which is why the expected times below differ so much in size.
static ZFollowerReleaseSettings Settings(double threshold) {
    ZFollowerReleaseSettings s;
    s.downRate = 0.5;
    s.upRate = 2;
    s.minimumTime = 0.01;
    s.maximumTime = 0.3;
    s.threshold = threshold;
    s.timeScale = 100;
    return s;
}

// Runs the rule 16 times and returns the release time it set.
static double After16(int mode, const ZFollowerReleaseSettings& s, ZFollowerReleaseState& st) {
    // The first 15 calls may only count: time and coefficient must stay as they were. The state
    // has to arrive with its counter at 0, or the rule would act inside this loop.
    for (int i = 0; i < 15; ++i) {
        const ZFollowerReleaseState before = st;
        ZFollowerAdaptiveRelease(mode, s, st);
        EXPECT_EQ(st.releaseTime, before.releaseTime);
        EXPECT_EQ(st.releaseCoefficient, before.releaseCoefficient);
    }
    ZFollowerAdaptiveRelease(mode, s, st);
    EXPECT_EQ(st.calls, 0);
    // The coefficient always follows from the new time. The first table row ends at 0.2, which
    // gives exp(-5), about 0.0067.
    EXPECT_DOUBLE_EQ(st.releaseCoefficient, std::exp(-1 / st.releaseTime));
    return st.releaseTime;
}

TEST(FollowerRelease, ActsOnEverySixteenthCallWithEachModesRule) {
    struct Case {
        int mode;
        double threshold, y, startTime, want;
    };
    // The rules work on d, the distance of y from the threshold. In the first row d is 0.05, so
    // the time grows by 0.05 * 2 to 0.2. With a threshold of 0, d is y itself.
    const Case cases[] = {
        {1, 0.3, 0.35, 0.1, 0.1 + 0.05 * 2}, // up by d * up rate
        {1, 0.3, 0.5, 0.28, 0.3},            // limited to the maximum going up
        {1, 0.3, 0.1, 0.2, 0.2 - 0.2 * 0.5}, // down by d * down rate (d < 0)
        {1, 0.3, 0.1, 0.05, 0.01},           // limited to the minimum going down
        {2, 0.3, 0.5, 0.1, 0.3},             // + up rate, limited
        {2, 0.3, 0.1, 0.1, 0.6},             // + down rate: the minimum only bounds from below
        {3, 0.3, 0.5, 0, (std::sqrt(0.2 * 0.5) * 2 + 0.01) * 100},
        {3, 0.3, 0.2, 0, 0.01 * 100},
        {4, 0.3, 0.5, 0, (0.2 * 0.5 + 0.01) * 100},
        {5, 0.3, 2.0, 0, (1 * 0.5 + 0.01) * 100}, // d limited to 1
        {4, 0.3, 0.1, 0, 0.01 * 100},
        {5, 0, 0.4, 0, (0.4 * 0.5 + 0.01) * 100},
        {4, 0, 3.0, 0, (1 * 0.5 + 0.01) * 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " y " << c.y);
        ZFollowerReleaseState st;
        st.y = c.y;
        st.releaseTime = c.startTime;
        EXPECT_NEAR(After16(c.mode, Settings(c.threshold), st), c.want, 1e-12);
    }
}

TEST(FollowerRelease, SmallTimesAndModeZero) {
    // Modes 4 and 5 keep the time at 0.0001 at least before scaling.
    ZFollowerReleaseSettings s = Settings(0.3);
    // Without a minimum the built-in floor becomes visible: 0.0001 * 100 = 0.01.
    s.minimumTime = 0;
    ZFollowerReleaseState st;
    st.y = 0.1;
    EXPECT_NEAR(After16(4, s, st), 0.0001 * 100, 1e-15);
    // A time of 0 gives the coefficient 0.
    ZFollowerReleaseState zero;
    zero.y = 0.1;
    // Starting at 0.5 proves that the 0 checked below was written by the rule.
    zero.releaseCoefficient = 0.5;
    for (int i = 0; i < 16; ++i)
        ZFollowerAdaptiveRelease(3, s, zero);
    EXPECT_EQ(zero.releaseCoefficient, 0);
    // Mode 0 has no rule.
    ZFollowerReleaseState none;
    none.releaseCoefficient = 0.25;
    // 40 calls span two full rounds of 16 and 8 more, so a mode that counted would end with the
    // counter at 8.
    for (int i = 0; i < 40; ++i)
        ZFollowerAdaptiveRelease(0, s, none);
    EXPECT_EQ(none.releaseCoefficient, 0.25);
    EXPECT_EQ(none.calls, 0);
}
