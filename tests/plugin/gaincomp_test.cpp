/*
 * Checks the loudness compensation by feeding it noise together with what a simple effect makes of
 * that noise, and comparing the gain it reaches with the one the effect calls for. Bench drives
 * the long runs: for each block it makes the input, runs the effect, hands over the input or a
 * fixed level, and only then processes the output and notes the gain. The gain is capped at 1 for
 * the first two seconds, so runs that expect more last longer. The weighting filters and the ramp
 * of the first block are checked directly against worked values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "plugin/ZGainCompensation.h"

namespace {

// Two channels of fixed-seed white noise.
struct Noise {
    std::mt19937 rng{1234};
    std::uniform_real_distribution<float> u{-1.0f, 1.0f};
    float Next() { return u(rng); }
};

// Runs blocks through the compensation: the input is noise times amplitude(t), the output is what
// the effect makes of the input (in place on a copy). Returns the gain after every block.
struct Bench {
    int rate = 44100;
    int block = 512;
    int channels = 2;
    std::function<float(int64_t)> amplitude = [](int64_t) { return 0.5f; };
    std::function<void(float* const*, float**, int)> effect;
    // False stands for a plug-in without an input to measure: each block then sets the fixed level
    // in place of analysing.
    bool inputBus = true;

    std::vector<double> Run(ZGainCompensation& gc, double seconds, std::vector<float>* lastOut = nullptr,
                            std::vector<float>* lastIn = nullptr) {
        // Made anew for each run, so every run hears the same noise and results can be compared
        // between cases.
        Noise noise;
        std::vector<std::vector<float>> in(channels, std::vector<float>(block));
        std::vector<std::vector<float>> out(channels, std::vector<float>(block));
        std::vector<float*> ip(channels), op(channels);
        for (int c = 0; c < channels; ++c) {
            ip[c] = in[c].data();
            op[c] = out[c].data();
        }
        std::vector<double> gains;
        const int64_t total = int64_t(seconds * rate);
        // Blocks are always whole, so a run can go past its time: 3 s at 44100 are 132300 samples
        // and take 259 blocks of 512.
        for (int64_t t = 0; t < total; t += block) {
            for (int i = 0; i < block; ++i)
                for (int c = 0; c < channels; ++c)
                    in[c][i] = noise.Next() * amplitude(t + i);
            effect(ip.data(), op.data(), block);
            if (inputBus)
                gc.AnalyseInput(ip.data(), block, channels);
            else
                gc.SetFixedInputLevel();
            gc.ProcessOutput(op.data(), block, channels);
            // The gain reached at the end of the block, after the output was changed in place.
            gains.push_back(gc.GetGain());
        }
        if (lastOut) *lastOut = out[0];
        if (lastIn) *lastIn = in[0];
        return gains;
    }
};

// Always works on two channels, so a Bench that uses it has to keep channels at 2.
void Scale(float* const* in, float** out, int n, float k) {
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            out[c][i] = in[c][i] * k;
}

} // namespace

TEST(GainCompensation, WeightingMatchesTheShelfAndHighPassFormulas) {
    for (double fs : {44100.0, 48000.0}) {
        ZAudioFilters::BiquadCascade2 k;
        ZGainCompensation::DesignWeighting(k, fs);
        ASSERT_EQ(k.count, 2);
        // The design adds this tiny offset to every coefficient, so the expected values add it
        // too.
        const double e = 1e-15;
        {
            // The angle is 2 pi f / fs, which puts the shelf at 1501.5 Hz. The 4 in the next line
            // is its gain in dB.
            const double w = 9434.20273873015 / fs, c = std::cos(w), al = std::sin(w) / (2 * 0.7072);
            const double a = std::pow(10.0, 4.0 / 40.0), s = std::sqrt(a);
            const double a0 = (a + 1) - (a - 1) * c + 2 * s * al;
            const ZAudioFilters::Filter<double>& f = k.sections[0];
            EXPECT_NEAR(f.b0, a * ((a + 1) + (a - 1) * c + 2 * s * al) / a0 + e, 1e-12) << fs;
            EXPECT_NEAR(f.b1, -2 * a * ((a - 1) + (a + 1) * c) / a0 + e, 1e-12) << fs;
            EXPECT_NEAR(f.b2, a * ((a + 1) + (a - 1) * c - 2 * s * al) / a0 + e, 1e-12) << fs;
            // c1 and c2 are the feedback coefficients with their sign turned, so the filter adds
            // them rather than subtracting.
            EXPECT_NEAR(f.c1, -2 * ((a - 1) - (a + 1) * c) / a0 + e, 1e-12) << fs;
            EXPECT_NEAR(f.c2, -((a + 1) - (a - 1) * c - 2 * s * al) / a0 + e, 1e-12) << fs;
        }
        {
            const double w = 239.07520093818323 / fs, c = std::cos(w), al = std::sin(w) / (2 * 0.5);
            // The overall gain, about 1.005, is applied only to the b coefficients. Scaling the
            // feedback as well would move the poles.
            const double a0 = 1 + al, g = std::pow(10.0, 0.00216);
            const ZAudioFilters::Filter<double>& f = k.sections[1];
            EXPECT_NEAR(f.b0, ((1 + c) / 2 / a0 + e) * g, 1e-12) << fs;
            EXPECT_NEAR(f.b1, (-(1 + c) / a0 + e) * g, 1e-12) << fs;
            EXPECT_NEAR(f.b2, ((1 + c) / 2 / a0 + e) * g, 1e-12) << fs;
            EXPECT_NEAR(f.c1, 2 * c / a0 + e, 1e-12) << fs;
            EXPECT_NEAR(f.c2, -(1 - al) / a0 + e, 1e-12) << fs;
        }
    }
}

TEST(GainCompensation, HalvingEffectIsCompensatedToTwoAfterTheWarmUp) {
    ZGainCompensation gc;
    gc.Initialize(44100, 2);
    Bench b;
    b.effect = [](float* const* in, float** out, int n) { Scale(in, out, n, 0.5f); };
    std::vector<float> out, in;
    const std::vector<double> gains = b.Run(gc, 3.0, &out, &in);
    // Rounded up: 88200 samples make 172.3 blocks, so 173 blocks start inside the warm-up, the
    // last at sample 88064.
    const size_t warmBlocks = (2 * 44100 + 511) / 512; // blocks that start inside the warm-up
    for (size_t i = 0; i < warmBlocks; ++i)
        ASSERT_LE(gains[i], 1.0) << "block " << i;
    // Exactly 1: the halving effect asks for 2, and the cap is what holds it.
    EXPECT_EQ(gains[warmBlocks - 1], 1.0);
    EXPECT_NEAR(gains.back(), 2.0, 0.02);
    // The compensated output is as loud as the input again.
    EXPECT_NEAR(out[511], in[511], 0.02 * std::fabs(in[511]) + 1e-6);
}

TEST(GainCompensation, SilentOutputGivesOneAndTheLimitsHold) {
    struct Case {
        float effectGain;
        double want;
    } cases[] = {{0.0f, 1.0}, {1e-3f, 100.0}, {1e3f, 0.01}, {1.0f, 1.0}};
    for (const Case& k : cases) {
        ZGainCompensation gc;
        gc.Initialize(44100, 2);
        Bench b;
        const float g = k.effectGain;
        b.effect = [g](float* const* in, float** out, int n) { Scale(in, out, n, g); };
        const std::vector<double> gains = b.Run(gc, 2.6);
        // The limits are met up to rounding. Only the unity case compares two measured powers and
        // gets more room.
        EXPECT_NEAR(gains.back(), k.want, 1e-9 * k.want + (g == 1.0f ? 1e-4 : 0)) << "effect gain " << g;
    }
}

TEST(GainCompensation, FirstBlockRampsUpFromZero) {
    ZGainCompensation gc;
    gc.Initialize(44100, 1);
    std::vector<float> block(100, 0.25f);
    std::vector<float> out = block;
    float* ip = block.data();
    float* op = out.data();
    gc.AnalyseInput(&ip, 100, 1);
    gc.ProcessOutput(&op, 100, 1);
    EXPECT_EQ(gc.GetGain(), 1.0); // as loud as the input; the warm-up caps it at 1 anyway
    EXPECT_EQ(out[0], 0.0f);
    // The gain climbs linearly from 0 to 1 over the 100 samples, so sample 50 is halved and sample
    // 99 gets 0.99 of its level.
    EXPECT_NEAR(out[50], 0.25f * 0.5f, 1e-6);
    EXPECT_NEAR(out[99], 0.25f * 0.99f, 1e-6);
    // The next block starts at the reached gain.
    out.assign(100, 0.25f);
    gc.AnalyseInput(&ip, 100, 1);
    gc.ProcessOutput(&op, 100, 1);
    EXPECT_EQ(out[0], 0.25f);
}

TEST(GainCompensation, WithoutAnInputBusTheInputPowerIsFixed) {
    ZGainCompensation gc;
    gc.Initialize(44100, 2);
    Bench b;
    b.inputBus = false;
    b.amplitude = [](int64_t) { return 0.1f; };
    b.effect = [](float* const* in, float** out, int n) { Scale(in, out, n, 1.0f); };
    const std::vector<double> gains = b.Run(gc, 2.5);
    EXPECT_EQ(gc.GetInputPower(), 0.05);
    // The quiet output lies well below the fixed power, so the gain goes up even though the effect
    // changes nothing.
    EXPECT_GT(gains.back(), 1.5);
    // Powers are compared, so the gain is the square root of their ratio.
    EXPECT_NEAR(gains.back(), std::sqrt(0.05 / gc.GetOutputPower()), 1e-9);
    // A new run measures the input again.
    gc.Initialize(44100, 2);
    EXPECT_EQ(gc.GetInputPower(), 0.0);
}

TEST(GainCompensation, InputIsDelayedByThePluginLatencyBeforeMeasuring) {
    // The effect halves and delays by 2000 samples; the input turns quiet at 3 s. Only with the
    // input delayed by the same amount do both windows see the same audio through the change.
    const int rate = 8000, latency = 2000;
    ZGainCompensation gc;
    gc.SetDelay(latency);
    gc.Initialize(rate, 2);
    Bench b;
    b.rate = rate;
    b.block = 500;
    b.amplitude = [](int64_t t) { return t < 24000 ? 0.8f : 0.02f; };
    // Starts with 2000 zeros. Each step appends a sample and takes the front one, which gives a
    // delay of exactly 2000 samples.
    std::vector<std::vector<float>> line(2, std::vector<float>(latency, 0.0f));
    b.effect = [&line](float* const* in, float** out, int n) {
        for (int c = 0; c < 2; ++c) {
            std::vector<float>& d = line[c];
            for (int i = 0; i < n; ++i) {
                d.push_back(in[c][i]);
                out[c][i] = 0.5f * d.front();
                d.erase(d.begin());
            }
        }
    };
    const std::vector<double> gains = b.Run(gc, 4.5);
    // Starts at block 33, just past the 16000 samples of warm-up. The drop in level at sample
    // 24000 is block 48, so the change itself is checked.
    for (size_t i = 2 * rate / 500 + 1; i < gains.size(); ++i)
        EXPECT_NEAR(gains[i], 2.0, 1e-3) << "block " << i;
}
