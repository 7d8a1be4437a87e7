// One oversampler up and down with the real filters: the filter choice, the impulse delay against
// the reported latency, DC through all three filters, and a sweep coming back as the input
// delayed by the latency.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Signals.h"
#include "core/ZCPUFeatures.h"
#include "core/ZLock.h"
#include "plugin/ZOversampler.h"
#include "plugin/ZOversamplerKernels.h"

using namespace oversampling_test;

namespace {

struct Settings {
    int32_t factor = 1;
    bool fftFilters = true;
    int32_t hostRate = 44100;
    ZLock lock;
    ZOversamplerSlots slots{factor, fftFilters, hostRate, lock};
};

size_t PeakIndex(const float* v, size_t n) {
    size_t best = 0;
    for (size_t i = 1; i < n; ++i)
        if (std::abs(v[i]) > std::abs(v[best])) best = i;
    return best;
}

} // namespace

TEST(OversamplingChain, FilterChoiceDesignsTheFilterInUse) {
    // Host rate, factor -> long filter; the FIR cut-off is 0.49 x the host rate at the raised rate.
    struct Case {
        int32_t rate, factor;
        bool useLong;
    } cases[] = {{44100, 2, false}, {44100, 4, false}, {44100, 5, true}, {44100, 8, true},
                 {96000, 2, false}, {96000, 4, true},  {48000, 16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << "x at " << c.rate);
        auto s = std::make_unique<Settings>();
        s->factor = c.factor;
        s->hostRate = c.rate;
        ZOversampler* o = s->slots.GetOversampler(0, true);
        EXPECT_EQ(o->useLongFilter, c.useLong);
        // The centre tap is 2 fc / high rate; the window's centre lies half a tap away, where it is
        // within 1e-4 of 1.
        const double centre = 2 * 0.49 / c.factor;
        const float tap = c.useLong ? o->longFilter.kernel[1024] : o->shortFilter.kernel[256];
        EXPECT_NEAR(tap / centre, 1.0, 1e-4);
        EXPECT_EQ(s->slots.GetTotalLatency(0), (c.useLong ? 6144 : 1536) / c.factor);
        // The IIR road designs the cascade at 0.4535 x the host rate for the raised rate.
        s->fftFilters = false;
        s->slots.GetOversampler(0, true);
        EXPECT_NEAR(o->iir.sections[0].frequency, 0.45351473922902497 * c.rate, 1e-9);
        EXPECT_EQ(o->iir.sections[0].sampleRate, double(c.rate) * c.factor);
        EXPECT_EQ(s->slots.GetTotalLatency(0), 0);
    }
}

TEST(OversamplingChain, StoredFactorIsTakenWithinOneToSixteen) {
    // The factor sizes the high-rate buffers: a stored 40 runs as 16, a 0 or negative one as 1.
    for (int32_t stored : {40, 17, 0, -3}) {
        SCOPED_TRACE(stored);
        auto s = std::make_unique<Settings>();
        s->factor = stored;
        ZOversampler* o = s->slots.GetOversampler(0, true);
        const int32_t want = stored > 16 ? 16 : 1;
        EXPECT_EQ(o->factor, want);
        EXPECT_EQ(s->slots.GetTotalLatency(1600), 1600 / want + (want > 1 ? 6144 / want : 0));
        const std::vector<float> in(100, 0.5f);
        o->Upsample(in.data(), 100);
        o->Downsample(std::vector<float>(100).data(), 100, false);
    }
    ZOversampler o;
    o.factor = 1000; // set behind the slots' back
    EXPECT_EQ(o.GetEffectiveFactor(), 16);
}

TEST(OversamplingChain, ImpulsePeaksAtTheFilterLatency) {
    // Up, passed through, down: the high-rate output peaks exactly 1536 (6144) high-rate samples
    // after the impulse, and the host output at that over the factor, which is the reported
    // latency; an effect latency adds its own share, each division truncating.
    struct Case {
        int32_t factor;
        int32_t highRateDelay;
    } cases[] = {{2, 1536}, {3, 1536}, {4, 1536}, {6, 6144}, {8, 6144}, {12, 6144}, {16, 6144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        auto s = std::make_unique<Settings>();
        s->factor = c.factor;
        ZOversampler* o = s->slots.GetOversampler(0, true);
        const int hostDelay = c.highRateDelay / c.factor;
        EXPECT_EQ(s->slots.GetTotalLatency(0), hostDelay);
        EXPECT_EQ(s->slots.GetTotalLatency(101), 101 / c.factor + hostDelay);

        // One host block that holds the impulse and its delayed peak.
        const int n = hostDelay + 64;
        std::vector<float> in(static_cast<size_t>(n), 0.0f), out(static_cast<size_t>(n));
        in[0] = 1.0f;
        o->Upsample(in.data(), n);
        Copy(o->GetHighRateInput(), o->GetHighRateOutput(), n * c.factor);
        o->Downsample(out.data(), n, false);
        EXPECT_EQ(PeakIndex(o->GetHighRateOutput(), size_t(n) * c.factor), size_t(c.highRateDelay));
        EXPECT_EQ(PeakIndex(out.data(), out.size()), size_t(hostDelay));
        EXPECT_GT(out[size_t(hostDelay)], 0.95f); // the band-limited impulse, 2 x 0.49 high
    }
}

TEST(OversamplingChain, DCComesBackAtOneThroughAllThreeFilters) {
    // The zero stuffing's gain makes up for the factor: 1.0 in, 1.0 out once the filters filled.
    struct Case {
        FilterKind kind;
        int32_t factor;
    } cases[] = {{FilterKind::Short, 2}, {FilterKind::Long, 8}, {FilterKind::IIR, 2}, {FilterKind::IIR, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.kind) << " x" << c.factor);
        auto o = std::make_unique<ZOversampler>();
        Prepare(*o, c.kind, c.factor);
        const std::vector<float> in(8192, 1.0f);
        const std::vector<float> out = RunChain(*o, in, 512, Copy);
        const size_t settled = c.kind == FilterKind::Long ? 2048 : 1024;
        for (size_t i = settled; i < out.size(); ++i)
            ASSERT_NEAR(out[i], 1.0f, 1e-4f) << i;
    }
}

TEST(OversamplingChain, SweepComesBackAsTheInputDelayedByTheLatency) {
    // A faded sweep up to 0.4 x the host rate through the FIR filters the road picks at each
    // factor: the output is the input delayed by 1536 (6144) high-rate samples, within 1e-3. Where
    // the factor does not divide that, the delay is fractional and the reported latency its whole
    // part.
    const int32_t rate = 44100;
    const Sweep sweep{20.0, 0.4 * rate, double(rate), 12000.0, 1024.0};
    for (int32_t factor = 2; factor <= 16; ++factor) {
        SCOPED_TRACE(factor);
        auto s = std::make_unique<Settings>();
        s->factor = factor;
        ZOversampler* o = s->slots.GetOversampler(0, true);
        const double delay = double(o->useLongFilter ? 6144 : 1536) / factor;
        EXPECT_EQ(s->slots.GetTotalLatency(0), int32_t(std::floor(delay)));
        const int total = 12000 + 1536;
        const std::vector<float> out = RunChain(*o, sweep.Render(total), 500, Copy);
        double worst = 0;
        for (int i = 0; i < total; ++i)
            worst = std::max(worst, std::abs(out[size_t(i)] - sweep.At(i - delay)));
        EXPECT_LT(worst, 1e-3);
    }
}

TEST(OversamplingChain, ConfigureRestartsFromSilence) {
    // A reconfiguration in the middle of a signal forgets it: the same input afterwards gives the
    // same output as on a fresh oversampler, for the FIR and the IIR road.
    for (bool fft : {true, false}) {
        SCOPED_TRACE(fft);
        auto used = std::make_unique<ZOversampler>();
        auto fresh = std::make_unique<ZOversampler>();
        for (ZOversampler* o : {used.get(), fresh.get()})
            Prepare(*o, fft ? FilterKind::Short : FilterKind::IIR, 4);
        const Sweep sweep{100.0, 15000.0, 44100.0, 3000.0, 200.0};
        RunChain(*used, sweep.Render(3000), 256, Copy);
        used->Configure();
        const std::vector<float> in = sweep.Render(3000);
        EXPECT_EQ(RunChain(*used, in, 256, Copy), RunChain(*fresh, in, 256, Copy));
    }
}

// The IIR road runs its cascade as a wavefront (section j on sample t - j): the same bits as the
// cascade run section by section, over blocks shorter and longer than the ten sections, up and
// down, and after a redesign; four sections per AVX register (where the processor has AVX) and
// two per SSE2 register alike.
TEST(OversamplingChain, WavefrontIIRGivesTheCascadesBits) {
    struct HeldToSSE2 {
        explicit HeldToSSE2(bool on) { ZCPUFeatures::HoldToSSE2(on); }
        ~HeldToSSE2() { ZCPUFeatures::HoldToSSE2(false); }
    };
    for (auto [factor, sse2] : {std::pair{2, false}, {4, false}, {3, false}, {2, true}, {4, true}}) {
        SCOPED_TRACE(factor);
        SCOPED_TRACE(sse2 || !ZCPUFeatures::AVX ? "SSE2" : "AVX");
        const HeldToSSE2 held(sse2);
        ZOversampler o;
        o.sampleRate = 44100;
        o.factor = factor;
        o.fftFilters = false;
        o.Configure();
        ZAudioFilters::BiquadCascade reference = o.iir;
        ZFilterStates up, down;
        uint32_t seed = 7;
        int block = 0;
        for (int32_t n : {1, 2, 4, 7, 64, 513, 32}) {
            if (++block == 6) {
                // Another rate redesigns the filters and starts both roads from silence.
                o.sampleRate = 48000;
                o.Configure();
                reference = o.iir;
                up.Destroy();
                down.Destroy();
            }
            std::vector<float> in(static_cast<size_t>(n)), out(static_cast<size_t>(n));
            for (float& v : in) {
                seed = seed * 1664525u + 1013904223u;
                v = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
            }
            std::vector<float> high(static_cast<size_t>(n) * size_t(factor));
            ZZeroStuffSamples(in.data(), n, high.data(), factor);
            reference.Run(up, high.data(), high.data(), n * factor);
            o.Upsample(in.data(), n);
            ASSERT_EQ(std::memcmp(high.data(), o.GetHighRateInput(), high.size() * sizeof(float)), 0) << n;
            // Down: the high-rate samples halved, so that what comes back differs from what went in.
            for (size_t i = 0; i < high.size(); ++i)
                o.GetHighRateOutput()[i] = high[i] = 0.5f * high[i];
            reference.Run(down, high.data(), high.data(), n * factor);
            o.Downsample(out.data(), n, false);
            for (int32_t i = 0; i < n; ++i)
                ASSERT_EQ(std::memcmp(&out[size_t(i)], &high[size_t(i) * size_t(factor)], sizeof(float)), 0)
                    << "block of " << n << ", sample " << i;
        }
    }
}
