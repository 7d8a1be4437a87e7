// One block through the effect: the analyzer feed before or after the equalizer, the output
// gain ramp, the saturator after it, Dry/wet 0, and in-place against separate buffers.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/ZRandomState.h"
#include "tests/equalizer/effect/EffectFixture.h"

namespace {

using effecttest::CountingView;
using effecttest::FrameListener;
using effecttest::SetReal;
using Effect = TorvaneAudioEffectPlugin;

// Starts at phase zero, so sample 0 is 0; a test that divides by a sample has to pick a later one.
std::vector<float> Sine(int n, double f, double rate, double amplitude) {
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = float(amplitude * std::sin(2 * M_PI * f * i / rate));
    return v;
}

// Passes a single channel pointer, so the effect must have a mono format or none yet. The block
// length comes from the input, and out must be at least as long.
void RunBlock(Effect& effect, std::vector<float>& in, std::vector<float>& out) {
    float* i[1] = {in.data()};
    float* o[1] = {out.data()};
    effect.Process(nullptr, i, o, int32_t(in.size()));
}

// Either flag, active or enabled when hidden, lets the feed through; pre then chooses only which
// signal is taken. With both flags off, pre has no effect.
TEST(EffectProcess, AnalyzerIsFedTheInputsWithPreAndTheOutputsWithout) {
    struct Case {
        const char* what;
        uint8_t active, whenHidden, pre;
        int fed; // 0 nothing, 1 the input, 2 the output
    };
    const Case cases[] = {
        {"pre", 1, 0, 1, 1},
        {"post", 1, 0, 0, 2},
        {"hidden, enabled when hidden", 0, 1, 0, 2},
        {"hidden, pre", 0, 1, 1, 1},
        {"neither flag", 0, 0, 1, 0},
        {"neither flag, post", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Effect effect;
        CountingView view;
        FrameListener listener;
        effecttest::WatchAnalyzer(effect, view, listener, 1, 48000);
        // SetReal also writes the reset value here, so the gain is constant from the first sample
        // and does not ramp.
        SetReal(effect, Effect::Gain, 6); // the output differs from the input
        effect.description.adapterStateInUse->analyzerActive = c.active;
        effect.analyzer.enableWhenHidden = c.whenHidden != 0;
        effect.analyzer.pre = c.pre != 0;

        std::vector<float> in = Sine(1024, 440, 48000, 0.25), out(1024);
        // The expected frame is compared with a copy taken before Process, which receives the
        // buffer through a non-const pointer.
        const std::vector<float> original = in;
        RunBlock(effect, in, out);
        if (c.fed == 0) {
            EXPECT_TRUE(listener.frames.empty()) << c.what;
            continue;
        }
        // One frame per block: never both.
        ASSERT_EQ(listener.frames.size(), 1u) << c.what;
        EXPECT_EQ(listener.frames[0], c.fed == 1 ? original : out) << c.what;
        // Sample 100 of the 440 Hz sine is at 330 degrees, about -0.125, so the division is well
        // away from zero. The ratio should be about 1.995.
        EXPECT_NEAR(out[100] / original[100], std::pow(10.0, 6.0 / 20), 1e-3) << c.what;
    }
}

// Dry/wet 0 leaves no filter section, which the span of 1024 confirms, so with an input of ones
// the output is the gain curve itself.
TEST(EffectProcess, GainRampsOverTheBlockAfterAChangeThenStays) {
    Effect effect;
    effect.SetFormat(1, 44100);
    SetReal(effect, Effect::DryWet, 0); // no band section: the output is the input copy
    effect.Update();
    ASSERT_EQ(effect.GetFilterSpan(), 1024);

    // With ramp set, the reset value stays at 0 dB, and the difference between it and the new
    // value is what makes the next block ramp.
    SetReal(effect, Effect::Gain, 6, true); // moved from 0 dB
    const int n = 256;
    const double target = std::pow(10.0, 6.0 / 20);
    std::vector<float> in(n, 1.0f), out(n);
    RunBlock(effect, in, out);
    // The step is 0.9953 / 256, about 0.00389. Sample 0 still has gain 1 and sample 255 about
    // 1.9914, so the target is first reached by the block after.
    const float step = float((target - 1) / n);
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(out[size_t(i)], 1.0f + float(i) * step, 1e-5) << i;
    EXPECT_LT(out[n - 1], float(target));
    // The next block stays at the new gain.
    RunBlock(effect, in, out);
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(out[size_t(i)], target, 1e-6) << i;
}

// The gain lifts the 0.6 sine to a peak of about 1.197, so the saturator sees samples on both
// sides of its limit at 1. That would not happen if it ran before the gain.
TEST(EffectProcess, SaturatorRunsAfterTheGainFromAnyAmountAboveItsThreshold) {
    auto runWith = [](double saturation) {
        Effect effect;
        effect.SetFormat(1, 44100);
        SetReal(effect, Effect::DryWet, 0);
        SetReal(effect, Effect::Gain, 6);
        SetReal(effect, Effect::SoftSaturation, saturation);
        effect.Update();
        std::vector<float> in = Sine(512, 1000, 44100, 0.6), out(512);
        RunBlock(effect, in, out);
        return std::make_pair(in, out);
    };
    const auto [in, plain] = runWith(0);
    const double g = std::pow(10.0, 6.0 / 20);
    // Exact equality holds only because the gain is rounded to float before the multiplication, as
    // it is here.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(plain[i], float(in[i] * float(g))) << i;
    // 1e-20 counts as off: bit-identical.
    EXPECT_EQ(runWith(1e-20).second, plain);
    // 0.5: the effect's saturation of the gained signal, half wet.
    const auto half = runWith(0.5).second;
    for (size_t i = 0; i < in.size(); ++i) {
        const double v = plain[i];
        // From magnitude 1 on, the curve stays at the sign of v; below that it follows a quarter
        // sine.
        const double y = std::fabs(v) >= 1 ? (v > 0 ? 1 : -1) : std::sin(M_PI * v / 2);
        // For v = 0.5, y is 0.7071, the squared term adds 0.0343, and half of 0.7414 plus 0.25
        // gives 0.6207. The squared term is positive for either sign of v, so the curve is not
        // symmetric.
        const double expected = (y + 0.8 * (y - v) * (y - v)) * 0.5 + v * 0.5;
        ASSERT_NEAR(half[i], expected, 1e-5) << i;
    }
    EXPECT_NE(half, plain);
}

// Uses all six bands, the parallel mode and the saturator, so many steps share the buffer when
// input and output are the same. Two effects are needed because each keeps its own filter memory.
TEST(EffectProcess, InPlaceAndSeparateBuffersAgree) {
    auto make = [](Effect& effect) {
        effect.SetFormat(2, 48000);
        for (int b = 0; b < 6; ++b) {
            effect.engine.GetBand(b).enabled = 1;
            effect.engine.GetBand(b).y = b % 2 ? -9 : 7;
        }
        effect.description.parameters[Effect::ParallelMode].v.choice.value = 1;
        SetReal(effect, Effect::SoftSaturation, 0.3);
        // The band fields are written directly, so Update has to follow before the sections
        // reflect them.
        effect.Update();
    };
    Effect separate, inPlace;
    make(separate);
    make(inPlace);
    // Fixes the seed so that the noise is the same on each run; the two channels take alternate
    // steps and therefore differ.
    ZRandomState::Set(1234);
    std::vector<float> a(700), b(700);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = float(int((ZRandomState::Step() >> 16) & 0x7fff) - 16384) / 16384.0f;
        b[i] = float(int((ZRandomState::Step() >> 16) & 0x7fff) - 16384) / 16384.0f;
    }
    std::vector<float> outA(700), outB(700), ioA = a, ioB = b;
    // Two blocks of 350 also compare what the filters carry over a block boundary, not just the
    // start from zero memory.
    for (int block = 0; block < 700; block += 350) {
        float* in[2] = {a.data() + block, b.data() + block};
        float* out[2] = {outA.data() + block, outB.data() + block};
        separate.Process(nullptr, in, out, 350);
        float* io[2] = {ioA.data() + block, ioB.data() + block};
        inPlace.Process(nullptr, io, io, 350);
    }
    EXPECT_EQ(outA, ioA);
    EXPECT_EQ(outB, ioB);
    // Without this, two effects that both left the signal untouched would pass.
    EXPECT_NE(outA, a);
}

// Without a format the channel count is 0, so Process leaves the output as it was: the 3.0 stays
// and the input is not copied.
TEST(EffectProcess, NothingBeforeTheFirstFormat) {
    Effect effect;
    std::vector<float> in(64, 0.5f), out(64, 3.0f);
    RunBlock(effect, in, out);
    EXPECT_EQ(out, std::vector<float>(64, 3.0f)); // no channels yet
    EXPECT_EQ(effect.GetFilterSpan(), 1024);
    effect.Update(); // no rate: nothing
    EXPECT_EQ(effect.engine.stage.activeSections, 0);

    // A format without a usable rate builds nothing either; blocks and the analyzer's advance
    // still run safely, with the analyzer watching.
    for (double rate : {0.0, -48000.0, std::nan("")}) {
        Effect late;
        CountingView view;
        FrameListener listener;
        effecttest::WatchAnalyzer(late, view, listener, 1, rate);
        // Zero, negative and NaN rates are all stored as 0, so later code has one value to test
        // for.
        EXPECT_EQ(late.GetSampleRate(), 0) << rate;
        EXPECT_EQ(late.engine.stage.activeSections, 0) << rate;
        std::vector<float> block(1024, 0.5f), result(1024);
        RunBlock(late, block, result);
        late.AdvanceAnalyzer(4096);
        // The channel count is valid here, unlike above, so the block is still passed through
        // unchanged although no section exists.
        EXPECT_EQ(result[500], 0.5f) << rate;
    }
}

} // namespace
