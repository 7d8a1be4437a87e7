#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/ZException.h"
#include "plugin/ZOversampler.h"

namespace {

// The plug-in's settings the slots read, with its processing lock.
struct Settings {
    int32_t factor = 1;
    bool fftFilters = true;
    int32_t hostRate = 44100;
    ZLock lock;
    ZOversamplerSlots slots{factor, fftFilters, hostRate, lock};
};

} // namespace

TEST(Oversampler, FilterChoiceAndLatencyTerms) {
    // Effect latency at the processing rate, factor, host rate, FIR filters -> long filter, latency.
    struct Case {
        int32_t effectLatency, factor, rate;
        bool fft;
        bool useLong;
        int32_t latency;
    } cases[] = {
        {100, 2, 44100, true, false, 50 + 768}, {100, 2, 44100, false, false, 50},
        {101, 2, 44100, false, false, 50},      {0, 2, 44100, true, false, 768},
        {0, 8, 44100, true, true, 768},         {0, 4, 96000, true, true, 1536},
        {0, 4, 44100, true, false, 384},        {0, 3, 44100, true, false, 512},
        {100, 1, 44100, true, false, 100},
    };
    for (const Case& k : cases) {
        Settings s;
        s.factor = k.factor;
        s.fftFilters = k.fft;
        s.hostRate = k.rate;
        ZOversampler* o = s.slots.GetOversampler(0, true);
        EXPECT_EQ(o->useLongFilter, k.useLong) << k.factor << "x at " << k.rate;
        EXPECT_EQ(s.slots.GetTotalLatency(k.effectLatency), k.latency) << k.factor << "x at " << k.rate;
    }
}

TEST(Oversampler, SlotsAreMadeOnceAndSynchronisedOnlyOnAChange) {
    Settings s;
    ZOversampler* o = s.slots.GetOversampler(5, false);
    EXPECT_EQ(o, s.slots.GetOversampler(5, false));
    EXPECT_EQ(o->factor, 1);
    EXPECT_EQ(o->sampleRate, 44100);
    EXPECT_TRUE(o->fftFilters);
    // Not synchronised: slot 0 is still at factor 1, so only the effect term counts.
    s.factor = 2;
    EXPECT_EQ(s.slots.GetTotalLatency(100), 50);

    s.fftFilters = false;
    s.hostRate = 48000;
    s.slots.GetOversampler(5, true);
    EXPECT_EQ(o->factor, 2);
    EXPECT_EQ(o->sampleRate, 48000);
    EXPECT_FALSE(o->fftFilters);
    const int32_t version = o->iir.sections[0].version;
    s.slots.GetOversampler(5, true); // nothing changed: no new design
    EXPECT_EQ(o->iir.sections[0].version, version);
    s.hostRate = 44100;
    s.slots.GetOversampler(5, true);
    EXPECT_GT(o->iir.sections[0].version, version);

    EXPECT_THROW(s.slots.GetOversampler(128, false), ZException);
    EXPECT_THROW(s.slots.GetOversampler(-1, true), ZException);
}

TEST(Oversampler, IIRCascadeFollowsTheHostRate) {
    Settings s;
    s.fftFilters = false;
    s.factor = 2;
    ZOversampler* o = s.slots.GetOversampler(0, true);
    ASSERT_EQ(o->iir.count, 10);
    EXPECT_NEAR(o->iir.sections[0].frequency, 20000.0, 1e-9);
    EXPECT_EQ(o->iir.sections[0].sampleRate, 88200.0);
    EXPECT_EQ(o->iir.sections[0].type, ZAudioFilters::LowPass);
    for (int k = 1; k <= 10; ++k)
        EXPECT_NEAR(o->iir.sections[k - 1].q, 1 / (2 * std::sin((2 * k - 1) * M_PI / 40)), 1e-9) << k;
    s.hostRate = 48000;
    s.factor = 4;
    s.slots.GetOversampler(0, true);
    EXPECT_NEAR(o->iir.sections[9].frequency, 0.45351473922902497 * 48000, 1e-9);
    EXPECT_EQ(o->iir.sections[9].sampleRate, 192000.0);
    EXPECT_EQ(s.slots.GetTotalLatency(400), 100); // the IIR road adds nothing
}

TEST(Oversampler, ConfigureRestartsTheFIRQueuesFromOneBlockOfZeros) {
    ZOversampler o;
    o.factor = 2;
    const float junk[700] = {1};
    o.shortUp.input.Append(junk, 100);
    o.shortUp.output.Append(junk, 700);
    o.shortUp.tail[3] = 1;
    o.Configure();
    EXPECT_EQ(o.shortUp.input.GetStored(), 0);
    ASSERT_EQ(o.shortUp.output.GetStored(), 512);
    EXPECT_EQ(o.shortDown.output.GetStored(), 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(o.shortUp.output.GetData()[i], 0.0f);
    EXPECT_EQ(o.shortUp.tail[3], 0.0f);
    o.factor = 8;
    o.Configure();
    EXPECT_TRUE(o.useLongFilter);
    EXPECT_EQ(o.longUp.output.GetStored(), 2048);
}

TEST(Oversampler, UpsampleClearsTheOutputAndDownsampleReplacesOrAdds) {
    // Two oversamplers fed alike, on the FIR and on the IIR road: the one that adds gives what the
    // host left plus exactly what the one that replaces gives, the first of each group of factor
    // samples of the filtered high-rate output.
    for (bool fft : {true, false}) {
        SCOPED_TRACE(fft);
        auto replacing = std::make_unique<ZOversampler>();
        auto adding = std::make_unique<ZOversampler>();
        for (ZOversampler* o : {replacing.get(), adding.get()}) {
            o->factor = 3;
            o->fftFilters = fft;
            o->Configure();
        }
        std::vector<float> in(1000);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = float(std::sin(0.01 * double(i)));
        std::vector<float> replaced(1000), added(1000, 10.0f);
        for (ZOversampler* o : {replacing.get(), adding.get()}) {
            o->Upsample(in.data(), 1000);
            float* high = o->GetHighRateOutput();
            for (int i = 0; i < 3000; ++i) {
                ASSERT_EQ(high[i], 0.0f);
                high[i] = o->GetHighRateInput()[i];
            }
        }
        replacing->Downsample(replaced.data(), 1000, false);
        adding->Downsample(added.data(), 1000, true);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(replaced[size_t(i)], replacing->GetHighRateOutput()[3 * i]);
            ASSERT_EQ(added[size_t(i)], 10.0f + replaced[size_t(i)]);
        }
        // The filters ran: the slow sine came back at full height (the FIR road 512 samples late),
        // not the raw zero stuffing (three times as high) nor silence.
        float peak = 0;
        for (int i = 300; i < 1000; ++i)
            peak = std::max(peak, std::abs(replaced[size_t(i)]));
        EXPECT_NEAR(peak, 1.0f, 1e-3f);
        if (fft) EXPECT_NEAR(replaced[999], std::sin(0.01 * (999 - 512)), 1e-3);
        // A longer block grows the buffers and clears the whole high-rate output.
        std::vector<float> longer(4000, 0.25f);
        replacing->Upsample(longer.data(), 4000);
        EXPECT_EQ(replacing->GetHighRateOutput()[11999], 0.0f);
    }
}
