/*
 * Applies a gain parameter to small sample blocks and compares the samples and the parameter
 * record with computed values. The record carries the state from call to call: v.real.reset holds
 * the gain already reached and v.real.value the one wanted. A call with samples ramps from the
 * first to the second and then stores the second in the first, so the order of the calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "plugin/ZApplyGainParameter.h"
#include "values/ZParameterText.h"

namespace {

// A held value that differs from target leaves a change pending for the next call; equal values
// leave nothing to ramp.
ZPluginParameterInfo GainDescription(ZParameterTextCallback callback, double held, double target) {
    ZPluginParameterInfo d;
    d.SetFloat(ZString("Gain"), ZString("Gain"), ZString(), -100.0, 100.0, held, ZString(), callback);
    d.v.real.reset = held;
    d.v.real.value = target;
    return d;
}

} // namespace

TEST(GainParameter, UnchangedUnityGainLeavesTheSamplesBitIdentical) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> a(64), b(64);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = u(rng) * 1e-3f;
        b[i] = u(rng);
    }
    const std::vector<float> a0 = a, b0 = b;
    float* ch[2] = {a.data(), b.data()};
    ZPluginParameterInfo d = GainDescription(&ZParameterTextVolume, 1.0, 1.0);
    const double one = 1.0;
    // A factor of exactly one and no factor at all must both keep every bit.
    ZApplyGainParameter(d, ch, 2, 64, &one);
    ZApplyGainParameter(d, ch, 2, 64, nullptr);
    EXPECT_EQ(std::memcmp(a.data(), a0.data(), 64 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(b.data(), b0.data(), 64 * sizeof(float)), 0);
}

TEST(GainParameter, ChangeRampsOverTheBlockThenHolds) {
    std::vector<float> a(100, 1.0f), b(100, 1.0f), untouched(100, 1.0f);
    float* ch[3] = {a.data(), b.data(), untouched.data()};
    ZPluginParameterInfo d = GainDescription(&ZParameterTextVolume, 1.0, 0.5);
    ZApplyGainParameter(d, ch, 2, 100, nullptr);
    EXPECT_EQ(a[0], 1.0f);
    // The step is (0.5 - 1) / 100 = -0.005, so sample 99 has 1 - 99 * 0.005 = 0.505. The target
    // itself belongs to the first sample of the next block.
    EXPECT_NEAR(a[99], 0.505f, 1e-6);
    EXPECT_EQ(b[99], a[99]);
    EXPECT_EQ(untouched[99], 1.0f); // beyond the effect's channel count
    EXPECT_EQ(d.v.real.reset, 0.5);
    // The next block has nothing to ramp and is scaled by the reached gain.
    a.assign(100, 1.0f);
    ZApplyGainParameter(d, ch, 1, 100, nullptr);
    EXPECT_EQ(a[0], 0.5f);
    EXPECT_EQ(a[99], 0.5f);
    // An empty block neither scales nor uses up a change.
    d.v.real.value = 0.25;
    ZApplyGainParameter(d, ch, 1, 0, nullptr);
    EXPECT_EQ(d.v.real.reset, 0.5);
}

TEST(GainParameter, RampFollowsTheValueKindOfTheTextConversion) {
    struct Case {
        // The callback selects how the value becomes an amplitude: sqrt(0.5) is squared to 0.5,
        // while -20 without a callback gives 10^(-20 / 20) = 0.1.
        ZParameterTextCallback callback;
        double held, target;
        double wantStart, wantEnd; // amplitudes, before the factor
    } cases[] = {
        {&ZParameterTextVolume, 1.0, 0.5, 1.0, 0.5},
        {&ZParameterTextAmplitude, 1.0, std::sqrt(0.5), 1.0, 0.5},
        {nullptr, 0.0, -20.0, 1.0, 0.1}, // decibels
        {&ZParameterTextPercent, 6.0, 6.0, std::pow(10.0, 0.3), std::pow(10.0, 0.3)},
    };
    const double factor = 2.0;
    for (const Case& k : cases) {
        ZPluginParameterInfo d = GainDescription(k.callback, k.held, k.target);
        double start = 0, step = 0;
        const bool moved = ZGetGainParameterRamp(d, 50, &start, &step, &factor);
        EXPECT_EQ(moved, k.held != k.target);
        EXPECT_NEAR(start, k.wantStart * factor, 1e-12);
        EXPECT_NEAR(start + step * 50, k.wantEnd * factor, 1e-12);
        // Asking for the ramp already marks the target as reached, so a second request would find
        // no change.
        EXPECT_EQ(d.v.real.reset, k.target);
    }
}
