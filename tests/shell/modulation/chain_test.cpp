// The side-chain filter chain: the pass-through, the stage order, the equalizer stage, the
// three-phase rectifier on steady sines, and the properties of the prefilter and the three-phase
// network designs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "equalizer/engine/TorvaneProcessor.h"
#include "shell/modulation/ZSideChainSettings.h"

namespace {

using Complex = std::complex<double>;
using State = ZSideChainSettings::ChannelState;

// Evaluates one second-order section at z = e^(jw). The feedback terms are subtracted from 1, so
// c1 and c2 hold the weights with which past outputs are added back, not the usual denominator
// coefficients. A cascade's response is the product of its sections' responses, which is how the
// tests below use it.
Complex Response(const ZAudioFilters::Filter<double>& s, double f, double rate) {
    const Complex z1 = std::polar(1.0, -2 * M_PI * f / rate);
    return (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.c1 * z1 - s.c2 * z1 * z1);
}

// Repeatable noise in [-1, 1): the seed wraps modulo 2^32, its upper 24 bits give 0 to 16777215,
// and taking off 2^23 centres them. A float holds such 24-bit steps exactly, so the same seed
// gives the same samples on each run.
std::vector<float> Noise(int32_t n, uint32_t seed) {
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
    }
    return v;
}

// The phase is worked out in double from the sample index instead of being summed up, so it does
// not drift over a long signal; rounding to float comes last.
std::vector<float> Sine(int32_t n, double f, double rate, double amplitude) {
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    for (int32_t i = 0; i < n; ++i)
        v[size_t(i)] = float(amplitude * std::sin(2 * M_PI * f * i / rate));
    return v;
}

// Runs the chain over x in blocks of `block` samples, in place or into a second buffer.
std::vector<float> RunChain(ZSideChainSettings& s, State& state, const std::vector<float>& x, int32_t block,
                            bool inPlace) {
    // The in-place run overwrites this copy, so the caller's x stays intact for comparing
    // afterwards.
    std::vector<float> out(x.size()), work(x.begin(), x.end());
    for (size_t start = 0; start < x.size(); start += size_t(block)) {
        // The last block may be shorter: 1000 samples in blocks of 256 run as 256, 256, 256 and
        // 232. The filter memory in state carries over from block to block, so a separate run
        // needs a fresh State.
        const int32_t n = int32_t(std::min(size_t(block), x.size() - start));
        if (inPlace)
            s.Process(state, work.data() + start, work.data() + start, n);
        else
            s.Process(state, x.data() + start, out.data() + start, n);
    }
    return inPlace ? work : out;
}

// The sample rate is set before Prepare. A test that moves a band limit afterwards calls Prepare
// again before it runs the chain.
std::unique_ptr<ZSideChainSettings> Prepared(double rate) {
    auto s = std::make_unique<ZSideChainSettings>();
    s->EnabledSideChain = 1;
    s->SetSampleRate(rate);
    s->Prepare(rate);
    return s;
}

TEST(ModChain, NeutralSettingsPassTheInput) {
    for (double rate : {44100.0, 48000.0}) {
        auto s = Prepared(rate);
        // Half a hertz inside the default limits of 20 and 20000 Hz still counts as fully open, so
        // no stage has work to do.
        s->SideChainMinF = 20.5;
        s->SideChainMaxF = 19999.5;
        s->Prepare(rate);
        ASSERT_FALSE(s->NeedsProcessing());
        const std::vector<float> x = Noise(1000, 7);
        for (bool inPlace : {false, true}) {
            auto state = std::make_unique<State>();
            const std::vector<float> y = RunChain(*s, *state, x, 256, inPlace);
            // Compared bit for bit: a filter that is flat merely within rounding would fail here.
            EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(float)), 0) << rate << inPlace;
        }
    }
}

TEST(ModChain, FixedStageOrder) {
    const double rate = 48000;
    auto s = Prepared(rate);
    // Both limits lie well inside the noise's band, so low-pass and high-pass both change the
    // signal and a stage left out would show.
    s->SideChainMinF = 200;
    s->SideChainMaxF = 3000;
    s->SideChainResonance = 2;
    s->Prepare(rate);
    TorvaneBase::BandPoint& band = s->equalizer.GetBand(3);
    band.y = 9;
    band.x = 3;
    s->SideChainEqEnabled = 1;
    s->UpdateEqualizer();
    // Without an active section the equalizer would leave the signal alone, and the comparison
    // below would say nothing about its place in the order.
    ASSERT_GT(s->equalizer.stage.activeSections, 0);
    const std::vector<float> x = Noise(2048, 3);

    // Switched on in another order, the chain still runs prefilter, low-pass, high-pass,
    // equalizer, three-phase: the result is the stages applied by hand in that order.
    s->ThreePhaseFiltering = 1;
    s->DynamicsPsychoAcousticPrefiltering = 1;
    auto state = std::make_unique<State>();
    const std::vector<float> chain = RunChain(*s, *state, x, 256, false);

    // The reference has filter memory of its own, starting from rest like the chain's. It runs all
    // 2048 samples at once while the chain takes blocks of 256, so the match also shows that block
    // borders leave no trace.
    auto ref = std::make_unique<State>();
    std::vector<float> y = x, a(x.size()), b(x.size());
    const int32_t n = int32_t(x.size());
    for (int i = 0; i < 4; ++i)
        ref->prefilter[i].RunSection(s->prefilter.sections[i], y.data(), y.data(), n);
    ref->bandLimit1.RunSection(s->lowPass, y.data(), y.data(), n);
    ref->bandLimit2.RunSection(s->highPass, y.data(), y.data(), n);
    TorvaneChannelState eq;
    s->equalizer.ProcessChannel(eq, y.data(), y.data(), n);
    // Even sections form one chain and odd sections the other. Both start from the same y, so the
    // first stage writes to a and b and leaves y as it is; later stages work in place.
    for (int i = 0; i < 4; ++i) {
        ref->threePhase[2 * i].RunSection(s->threePhase.sections[2 * i], i ? a.data() : y.data(), a.data(),
                                          n);
        ref->threePhase[2 * i + 1].RunSection(s->threePhase.sections[2 * i + 1], i ? b.data() : y.data(),
                                              b.data(), n);
    }
    // a and b are a quarter period apart, so h * a + h * b and h * a - h * b are the same signal
    // turned by 45 degrees. Together with a and b that makes four phases 45 degrees apart to
    // rectify and add.
    const float h = float(std::sqrt(0.5));
    double largest = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const float r = 0.35355338f * (std::fabs(h * a[i] + h * b[i]) + std::fabs(h * a[i] - h * b[i]) +
                                       std::fabs(a[i]) + std::fabs(b[i]));
        largest = std::max(largest, double(std::fabs(r)));
        ASSERT_NEAR(chain[i], r, 1e-6) << i;
    }
    // Two silent signals would also agree, so the output has to be clearly there.
    EXPECT_GT(largest, 0.01);

    // The rectifier comes last: with the low-pass after it the result differs.
    auto other = std::make_unique<State>();
    std::vector<float> late = x;
    s->ThreePhaseFiltering = 1;
    s->DynamicsPsychoAcousticPrefiltering = 0;
    s->SideChainEqEnabled = 0;
    const double minF = s->SideChainMinF;
    // Opening the high-pass, with prefilter and equalizer off, leaves the low-pass and the
    // rectifier. Prepare has to follow for the new limit to take effect.
    s->SideChainMinF = 20;
    s->Prepare(rate);
    const std::vector<float> rectified = RunChain(*s, *other, x, 256, false);
    // The chain's output already had the low-pass ahead of the rectifier. The same filter now runs
    // behind it, with fresh memory, and takes out the high content that rectifying created.
    ZFilterState lowPassAfter;
    std::vector<float> filteredAfter = rectified;
    lowPassAfter.RunSection(s->lowPass, filteredAfter.data(), filteredAfter.data(), n);
    s->SideChainMinF = minF;
    double difference = 0;
    for (size_t i = 0; i < x.size(); ++i)
        difference = std::max(difference, double(std::fabs(filteredAfter[i] - rectified[i])));
    EXPECT_GT(difference, 0.01);
}

TEST(ModChain, EqualizerStageAloneAndInPlace) {
    const double rate = 44100;
    auto s = Prepared(rate);
    s->SideChainEqEnabled = 1;
    s->equalizer.GetBand(0).enabled = 1;
    s->equalizer.GetBand(0).y = -6;
    s->equalizer.highPassLine.position = 2; // 100 Hz
    s->UpdateEqualizer();
    ASSERT_TRUE(s->equalizer.stage.highPassOn);
    const std::vector<float> x = Noise(3000, 11);
    auto chainState = std::make_unique<State>();
    auto placeState = std::make_unique<State>();
    const std::vector<float> chain = RunChain(*s, *chainState, x, 512, false);
    const std::vector<float> inPlace = RunChain(*s, *placeState, x, 512, true);
    auto engine = std::make_unique<TorvaneChannelState>();
    std::vector<float> ref(x.size());
    // Cut into the same blocks as the chain runs (five of 512, then 440), so the exact comparison
    // does not depend on how the equalizer treats block borders.
    for (size_t start = 0; start < x.size(); start += 512) {
        const int32_t n = int32_t(std::min<size_t>(512, x.size() - start));
        s->equalizer.ProcessChannel(*engine, x.data() + start, ref.data() + start, n);
    }
    EXPECT_EQ(std::memcmp(chain.data(), ref.data(), x.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(inPlace.data(), ref.data(), x.size() * sizeof(float)), 0);
}

TEST(ModChain, ThreePhaseOnSteadySines) {
    for (double rate : {44100.0, 48000.0}) {
        for (double f : {100.0, 1000.0, 10000.0}) {
            double means[2] = {0, 0};
            // Two levels, one twice the other, to check after the loop that the output follows the
            // input's level in proportion.
            for (int k = 0; k < 2; ++k) {
                const double amplitude = k == 0 ? 0.25 : 0.5;
                auto s = Prepared(rate);
                s->ThreePhaseFiltering = 1;
                auto state = std::make_unique<State>();
                const int32_t n = int32_t(rate);
                // Blocks of varying lengths grow the work buffers on the way.
                std::vector<float> x = Sine(n, f, rate, amplitude), y(x.size());
                // The lengths run 17, 34, 68, 136, 272, 544 and then start over at 17, as 1088
                // would pass 700.
                int32_t start = 0, length = 17;
                while (start < n) {
                    const int32_t m = std::min(length, n - start);
                    s->Process(*state, x.data() + start, y.data() + start, m);
                    start += m;
                    length = length * 2 > 700 ? 17 : length * 2;
                }
                double lo = 1e9, hi = -1e9, sum = 0;
                // The first half second is left out so that the all-passes' start-up does not
                // count as ripple.
                const int32_t from = n / 2;
                for (int32_t i = from; i < n; ++i) {
                    lo = std::min(lo, double(y[size_t(i)]));
                    hi = std::max(hi, double(y[size_t(i)]));
                    sum += y[size_t(i)];
                }
                const double mean = sum / (n - from);
                means[k] = mean;
                const double ripple = (hi - lo) / mean;
                EXPECT_GT(lo, 0) << rate << " " << f;
                // With exact quadrature the four rectified phases add up to between 2.414 and
                // 2.613 times the amplitude. Scaled by 0.35355 that is 0.854 to 0.924, a ripple of
                // about 7.8 % of the mean; the rest of the 10 % is room for phase error.
                EXPECT_LT(ripple, 0.1) << rate << " " << f;
                // A rectified sine averages 2/pi = 0.6366 of its amplitude, so four of them times
                // 0.35355 give 0.900.
                EXPECT_NEAR(mean / amplitude, 0.9, 0.01) << rate << " " << f;
                if (k == 1)
                    std::printf("three-phase ripple at %g Hz, %g Hz: %.2f %% peak to peak\n", f, rate,
                                100 * ripple);
            }
            EXPECT_NEAR(means[1] / means[0], 2.0, 0.002) << rate << " " << f;
        }
    }
}

TEST(ModChain, ThreePhaseNetworkIsInQuadrature) {
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0}) {
        ZSideChainSettings s;
        s.SetSampleRate(rate);
        double worst = 0;
        for (int i = 0; i <= 600; ++i) {
            // Steps evenly in pitch from 20 Hz to 20 kHz; the middle one, i = 300, is about 632
            // Hz.
            const double f = 20 * std::pow(1000.0, i / 600.0);
            Complex h1 = 1, h2 = 1;
            for (int k = 0; k < 4; ++k) {
                h1 *= Response(s.threePhase.sections[2 * k], f, rate);
                h2 *= Response(s.threePhase.sections[2 * k + 1], f, rate);
            }
            // Both chains may shift phase but not level, otherwise the two outputs would no longer
            // be equal partners in the rectifier.
            ASSERT_NEAR(std::abs(h1), 1, 1e-9) << f;
            ASSERT_NEAR(std::abs(h2), 1, 1e-9) << f;
            // The quotient's angle is the phase between the chains. Its sign is dropped, so lead
            // and lag count alike: -89.7 degrees is an error of 0.3.
            worst = std::max(worst, std::fabs(std::fabs(std::arg(h1 / h2)) * 180 / M_PI - 90));
        }
        EXPECT_LT(worst, 0.6) << rate;
    }
}

// The digital all-pass of a frequency and Q as the bilinear transform with pre-warping gives it:
// (1 - a - 2 cos w z^-1 + (1 + a) z^-2) / (1 + a - 2 cos w z^-1 + (1 - a) z^-2), a = sin w / 2Q.
Complex AllPass(double f0, double q, double f, double rate) {
    // The numerator is the denominator with its coefficients mirrored, which keeps the magnitude
    // at 1. At f = f0 the value is -1, a shift of 180 degrees.
    const double w = 2 * M_PI * f0 / rate, a = std::sin(w) / (2 * q);
    const Complex z1 = std::polar(1.0, -2 * M_PI * f / rate);
    return (1 - a - 2 * std::cos(w) * z1 + (1 + a) * z1 * z1) /
           (1 + a - 2 * std::cos(w) * z1 + (1 - a) * z1 * z1);
}

// The network runs as one band split of eight sections: its two outputs, measured from the
// impulse response the split gives block by block, are the two chains of the table's all-passes.
TEST(ModChain, ThreePhaseSplitOutputsAreTheTwoAllPassChains) {
    for (double rate : {44100.0, 96000.0}) {
        ZSideChainSettings s;
        s.SetSampleRate(rate);
        EXPECT_EQ(s.threePhase.count, 8);
        State state;
        // Long enough for the slow low-frequency sections to ring out, since a cut-off tail would
        // falsify the sums below. 131072 samples make 131 blocks of 1000 and one of 72.
        const int32_t length = 1 << 17, block = 1000;
        std::vector<float> impulse(static_cast<size_t>(length), 0.0f), first(impulse), second(impulse);
        impulse[0] = 1;
        for (int32_t at = 0; at < length; at += block) {
            const int32_t n = std::min(block, length - at);
            s.threePhase.RunSplit(state.threePhase, impulse.data() + at, first.data() + at,
                                  second.data() + at, n);
        }
        for (double f : {20.0, 100.0, 440.0, 1000.0, 5000.0, 15000.0}) {
            Complex h1 = 1, h2 = 1, m1 = 0, m2 = 0;
            for (const ZSideChainSettings::PhaseStage& stage : ZSideChainSettings::ThreePhaseTable) {
                h1 *= AllPass(stage.frequency1, stage.q1, f, rate);
                h2 *= AllPass(stage.frequency2, stage.q2, f, rate);
            }
            // Summing the impulse response against e^(-jwi) gives the response at exactly f, which
            // need not fall on the grid of a transform of this length.
            for (int32_t i = 0; i < length; ++i) {
                const Complex z = std::polar(1.0, -2 * M_PI * f * i / rate);
                m1 += double(first[size_t(i)]) * z;
                m2 += double(second[size_t(i)]) * z;
            }
            EXPECT_LT(std::abs(m1 - h1), 2e-4) << rate << " " << f;
            EXPECT_LT(std::abs(m2 - h2), 2e-4) << rate << " " << f;
            EXPECT_NEAR(std::fabs(std::arg(m1 / m2)) * 180 / M_PI, 90, 0.6) << rate << " " << f;
        }
    }
    // The record's other settings: the band limits' defaults (the fourth, the high-pass Q, is the
    // block's "mix" of 0.5) and the stages off.
    ZSideChainSettings d;
    // Two settings are moved off their defaults first, so the checks show that Reset puts them
    // back.
    d.SideChainMaxQ = 3;
    d.ThreePhaseFiltering = 1;
    d.Reset();
    EXPECT_EQ(d.SideChainMinF, 20);
    EXPECT_EQ(d.SideChainMaxF, 20000);
    EXPECT_EQ(d.SideChainResonance, 0.707);
    EXPECT_EQ(d.SideChainMaxQ, 0.5);
    EXPECT_EQ(d.ThreePhaseFiltering + d.DynamicsPsychoAcousticPrefiltering + d.SideChainEqEnabled, 0);
}

TEST(ModChain, PrefilterFollowsTheLoudnessWeighting) {
    // The inverse of the 40-phon contour as the standard weighting gives it, dB.
    const double table[][2] = {{31.5, -39.4}, {63, -26.2}, {125, -16.1}, {250, -8.6}, {500, -3.2},
                               {1000, 0},     {2000, 1.2}, {4000, 1.0},  {8000, -1.1}};
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        ZSideChainSettings s;
        s.SetSampleRate(rate);
        for (const auto& row : table) {
            Complex h = 1;
            for (int k = 0; k < 4; ++k)
                h *= Response(s.prefilter.sections[k], row[0], rate);
            const double db = 20 * std::log10(std::abs(h));
            // The weighting is defined as 0 dB at 1 kHz, so the fit is held tighter there than at
            // the other frequencies.
            EXPECT_NEAR(db, row[1], row[0] == 1000 ? 0.1 : 1.0) << rate << " " << row[0];
        }
    }
    // At a rate whose half lies below a row's frequency that row passes the signal.
    ZSideChainSettings low;
    // Half of this rate is 11025 Hz. Section 2 becomes b0 = 1 with the other coefficients zero, so
    // its output is its input, while section 1 still filters.
    low.SetSampleRate(22050);
    const ZAudioFilters::Filter<double>& top = low.prefilter.sections[2];
    EXPECT_EQ(top.b0, 1.0);
    EXPECT_EQ(top.b1 + top.b2 + top.c1 + top.c2, 0.0);
    EXPECT_NE(low.prefilter.sections[1].b1, 0.0);
}

} // namespace
