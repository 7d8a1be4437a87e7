// The harmonics generator's analysis of sample files: tones as WAV, FLAC and MP3, the mixing
// weight, the failures, a tone on an offset and the short samples whose reads must stay inside.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>

#include "shell/ZSignalGenerator.h"
#include "tests/core/LockWaitProbe.h"
#include "tests/shell/generator/GeneratorTestSupport.h"

using namespace generatortest;

namespace {

using G = ZSignalGenerator;
constexpr int32_t K = ZSignalGeneratorSample::MaxCount;

std::unique_ptr<G> Generator(std::shared_ptr<const ZAudioSample> sample, double ratio = 1) {
    auto g = std::make_unique<G>();
    g->harmonics.Seed = 3;
    g->harmonics.SampleRatio = ratio;
    g->SetAnalysedSample(std::move(sample));
    return g;
}

// A sine of the given frequency and length, 44100 Hz, with an offset.
std::shared_ptr<const ZAudioSample> Sine(double frequency, int32_t frames, double offset = 0,
                                         double level = 0.5) {
    auto s = std::make_shared<ZAudioSample>();
    s->SetSize(1, frames);
    s->SetSampleRate(44100);
    for (int32_t i = 0; i < frames; ++i)
        s->GetData(0)[i] = float(offset + level * std::sin(2 * M_PI * frequency * i / 44100));
    return s;
}

struct Outcome {
    double pitch = 0;
    int points = 0;
};

Outcome Parse(const std::string& status) {
    static const std::regex form(
        "Sample analyzed successfuly\\.\nDetected pitch ([0-9.]+)Hz, length of a period ([0-9]+) samples");
    std::smatch m;
    Outcome o;
    if (std::regex_match(status, m, form)) {
        o.pitch = std::stod(m[1]);
        o.points = std::stoi(m[2]);
    }
    return o;
}

} // namespace

TEST(HarmonicsAnalysis, TonesInEveryFormat) {
    for (const char* name :
         {"tone220.wav", "tone220.flac", "tone220.mp3", "tone1000.wav", "tone1000.flac", "tone1000.mp3"}) {
        const double f = std::string(name).find("220") != std::string::npos ? 220 : 1000;
        auto g = Generator(LoadFixture(name));
        g->GenerateHarmonics();
        const std::string status = Str(g->GetStatusMessage());
        const Outcome o = Parse(status);
        EXPECT_NEAR(o.pitch, f, f * 0.01) << name << ": " << status;
        // The points taken are one period up to the next upward crossing (crossing index + 1).
        EXPECT_NEAR(o.points, 44100 / f + 1, 2) << name;
        EXPECT_EQ(g->mode, G::Harmonics) << name;
        ZAudioSample period;
        g->GetPeriodSample(period);
        EXPECT_EQ(period.GetFrameCount(), 8192) << name;
        EXPECT_EQ(period.GetChannelCount(), 1) << name;
        EXPECT_EQ(period.GetSampleRate(), 44100) << name;
        // One period of a sine: the first harmonic carries the series.
        EXPECT_EQ(g->harmonics.Magnitudes[0], 1.0f) << name;
        EXPECT_LT(g->harmonics.Magnitudes[2], 0.5f) << name;
    }
}

TEST(HarmonicsAnalysis, SampleRatioWeighsTheSeries) {
    auto sample = Sine(330, 30000);
    // Ratio 1: exactly the analysed series, whatever the other settings.
    auto plain = Generator(sample);
    plain->GenerateHarmonics();
    auto busy = Generator(sample);
    busy->harmonics.Harmonicity = -0.7;
    busy->harmonics.Fullness = 0.1;
    busy->harmonics.Slope = 0.8;
    busy->harmonics.Seed = 77777;
    busy->GenerateHarmonics();
    for (int32_t i = 0; i < K; ++i) {
        ASSERT_EQ(plain->harmonics.Magnitudes[i], busy->harmonics.Magnitudes[i]) << i;
        ASSERT_EQ(plain->harmonics.Phases[i], busy->harmonics.Phases[i]) << i;
    }
    // Ratio 0: the generated series alone, as without a sample (apart from the mode).
    auto generated = Generator(sample, 0);
    generated->GenerateHarmonics();
    auto none = Generator(nullptr, 0);
    none->GenerateHarmonics();
    for (int32_t i = 0; i < K; ++i) {
        ASSERT_EQ(generated->harmonics.Magnitudes[i], none->harmonics.Magnitudes[i]) << i;
        ASSERT_EQ(generated->harmonics.Phases[i], none->harmonics.Phases[i]) << i;
    }
    EXPECT_EQ(generated->mode, G::Harmonics);
    EXPECT_EQ(none->mode, G::Normal);
}

TEST(HarmonicsAnalysis, FailuresAreReported) {
    struct Case {
        std::shared_ptr<const ZAudioSample> sample;
        const char* status;
    };
    auto silence = std::make_shared<ZAudioSample>();
    silence->SetSize(1, 20000);
    std::fill(silence->GetData(0), silence->GetData(0) + 20000, 0.0f);
    const Case cases[] = {
        {nullptr, "Sample not loaded or too short."},
        {Sine(220, 8191), "Sample not loaded or too short."},
        {std::make_shared<ZAudioSample>(), "Sample not loaded or too short."},
        {silence, "Unable to detect sample pitch."},
    };
    for (const Case& c : cases) {
        auto g = Generator(c.sample);
        g->mode = G::Normal;
        g->GenerateHarmonics();
        EXPECT_EQ(Str(g->GetStatusMessage()), c.status);
        EXPECT_EQ(g->mode, G::Normal);
        ZAudioSample period;
        g->GetPeriodSample(period);
        EXPECT_EQ(period.GetFrameCount(), 0);
    }
}

TEST(HarmonicsAnalysis, ShortAndOddSamplesStayInside) {
    // 8192 .. 16383 frames start at frame 0 and read silence past the end; a position far out
    // of range cannot move the start.
    struct Case {
        int32_t frames;
        double position;
    };
    const Case cases[] = {{8192, 0.2},  {12000, 0.2},  {16383, 0.9},         {16384, 1.0},
                          {20000, -50}, {20000, 1e30}, {20000, std::nan("")}};
    for (const Case& c : cases) {
        auto g = Generator(Sine(440, c.frames));
        g->harmonics.SamplePosition = c.position;
        g->GenerateHarmonics();
        const Outcome o = Parse(Str(g->GetStatusMessage()));
        EXPECT_NEAR(o.pitch, 440, 4.4) << c.frames << " " << c.position;
        for (int32_t i = 0; i < K; ++i)
            ASSERT_TRUE(std::isfinite(g->harmonics.Magnitudes[i])) << c.frames;
    }
}

TEST(HarmonicsAnalysis, ToneOnAnOffsetIsCutAtTheFixedPositions) {
    // Never below zero: no upward crossing, so the period starts 8192 frames after the start
    // and all 8192 points are taken.
    auto g = Generator(Sine(220, 44100, 2.0));
    g->GenerateHarmonics();
    const Outcome o = Parse(Str(g->GetStatusMessage()));
    EXPECT_NEAR(o.pitch, 220, 2.2);
    EXPECT_EQ(o.points, 8192);
    ZAudioSample period;
    g->GetPeriodSample(period);
    // Frame 0 of the period is sample frame start + 8192, start = 0.2 * 44100.
    const int32_t start = int32_t(0.2 * 44100);
    EXPECT_NEAR(period.GetData(0)[0], 2.0 + 0.5 * std::sin(2 * M_PI * 220 * (start + 8192) / 44100), 1e-5);
}

TEST(HarmonicsAnalysis, ReplacingTheSampleKeepsTheOldAlive) {
    auto g = Generator(Sine(220, 20000));
    std::shared_ptr<const ZAudioSample> held = g->GetAnalysedSample();
    g->SetAnalysedSample(Sine(880, 20000));
    EXPECT_EQ(held.use_count(), 1); // the generator let go; the reader's copy stays valid
    EXPECT_EQ(held->GetFrameCount(), 20000);
    g->GenerateHarmonics();
    EXPECT_NEAR(Parse(Str(g->GetStatusMessage())).pitch, 880, 8.8);
}

TEST(HarmonicsAnalysis, RepeatedAnalysisGivesWhatAFreshOneGives) {
    // The second call of a generator reuses its analysis of the same sample at the same start;
    // a fresh generator analyses anew. Both must agree exactly, also after the start moved.
    auto sample = LoadFixture("tone220.wav");
    auto expectSame = [](G& a, G& b, const char* what) {
        for (int32_t i = 0; i < K; ++i) {
            ASSERT_EQ(a.harmonics.Magnitudes[i], b.harmonics.Magnitudes[i]) << what << " " << i;
            ASSERT_EQ(a.harmonics.Phases[i], b.harmonics.Phases[i]) << what << " " << i;
        }
        ZAudioSample pa, pb;
        a.GetPeriodSample(pa);
        b.GetPeriodSample(pb);
        ASSERT_EQ(pa.GetFrameCount(), pb.GetFrameCount()) << what;
        for (int32_t i = 0; i < pa.GetFrameCount(); ++i)
            ASSERT_EQ(pa.GetData(0)[i], pb.GetData(0)[i]) << what << " " << i;
        EXPECT_EQ(Str(a.GetStatusMessage()), Str(b.GetStatusMessage())) << what;
    };
    auto reused = Generator(sample, 0.4);
    reused->harmonics.Noise = 0.2;
    reused->GenerateHarmonics();
    reused->harmonics.Slope = 0.3; // a small change of a setting: same sample, same start
    reused->GenerateHarmonics();
    auto fresh = Generator(sample, 0.4);
    fresh->harmonics.Noise = 0.2;
    fresh->harmonics.Slope = 0.3;
    // The first call of `fresh` analyses; its series is the old one of the mix, as in `reused`.
    fresh->GenerateHarmonics();
    fresh->GenerateHarmonics();
    expectSame(*reused, *fresh, "same start");

    // Another start: analysed anew, not taken from the cache.
    reused->harmonics.SamplePosition = 0.05;
    reused->GenerateHarmonics();
    auto moved = Generator(sample, 0.4);
    moved->harmonics.Noise = 0.2;
    moved->harmonics.Slope = 0.3;
    moved->harmonics.SamplePosition = 0.05;
    moved->GenerateHarmonics();
    expectSame(*reused, *moved, "moved start");

    // A new sample object with the same content: analysed anew, with the same outcome.
    reused->SetAnalysedSample(LoadFixture("tone220.wav"));
    reused->GenerateHarmonics();
    expectSame(*reused, *moved, "new sample");
}

namespace {

// The generator's lock, recording the longest span it was held.
class HoldTimer : public ZSynchronizer {
public:
    int32_t Lock(int32_t timeout) override {
        inner.Lock(timeout);
        if (depth++ == 0) since = std::chrono::steady_clock::now();
        return 0;
    }
    void Unlock() override {
        if (--depth == 0) longest = std::max(longest, std::chrono::steady_clock::now() - since);
        inner.Unlock();
    }
    ZLock inner;
    int depth = 0;
    std::chrono::steady_clock::time_point since;
    std::chrono::steady_clock::duration longest{};
};

} // namespace

TEST(HarmonicsAnalysis, TheComputationRunsOutsideTheGeneratorsLock) {
    // A thread that takes the generator's lock (the audio side does every block) waits at most
    // for the snapshot or the commit, never for the analysis and generation: the lock's longest
    // hold is a small share of the whole call. Compared as a share of the same call, and the best
    // of a few calls, so that a descheduled moment on a loaded machine does not decide it.
    auto g = Generator(LoadFixture("tone220.wav"), 0.5);
    HoldTimer timer;
    ZSynchronizer* own = g->lock;
    g->lock = &timer;
    double best = 1;
    for (int run = 0; run < 5; ++run) {
        // A sample read anew: the analysis is not taken from the cache.
        g->SetAnalysedSample(LoadFixture("tone220.wav"));
        timer.longest = {};
        const auto start = std::chrono::steady_clock::now();
        g->GenerateHarmonics();
        const auto call = std::chrono::steady_clock::now() - start;
        best = std::min(best, double(timer.longest.count()) / double(call.count()));
    }
    g->lock = own;
    EXPECT_LT(best, 0.1) << "the lock is held for most of the generation";
}

TEST(HarmonicsAnalysis, AThreadTakingTheLockEveryBlockWaitsOnlyForTheCopies) {
    // A thread that takes the generator's lock every 0.5 ms, as a block does, while the harmonics
    // are generated from a sample that is not in the cache, and while "Convert to harmonics"
    // analyses the generator's own table and renders the result: it waits for the copies of the
    // inputs and the results alone, so no wait lasts longer than 0.2 ms and it seldom finds the
    // lock held at all (a computation under the lock has it held for most of its takings). The
    // fewest of five runs of 40 takings count.
    const std::shared_ptr<const ZAudioSample> samples[2] = {LoadFixture("tone220.wav"),
                                                            LoadFixture("tone220.wav")};
    const struct {
        const char* what;
        void (*work)(G& g, const std::shared_ptr<const ZAudioSample>* samples, int32_t call);
    } cases[] = {
        {"generating from a sample",
         [](G& g, const std::shared_ptr<const ZAudioSample>* s, int32_t call) {
             g.SetAnalysedSample(s[call % 2]); // the other sample: analysed anew
             g.GenerateHarmonics();
         }},
        {"converting the table",
         [](G& g, const std::shared_ptr<const ZAudioSample>*, int32_t call) {
             g.mode = G::Normal;
             g.shape = call % 15;
             g.UpdateWaveTableOutsideLock();
             g.SetHarmonicsFromWave(g.table);
         }},
    };
    constexpr int32_t takes = 40;
    for (const auto& c : cases) {
        auto g = Generator(samples[0], 0.5);
        int32_t calls = 0;
        LockWaitProbe probe(*g->lock);
        const LockWaitProbe::Best best = probe.BestOf(5, takes, [&] { c.work(*g, samples, calls++); });
        EXPECT_EQ(best.longWaits, 0) << c.what;
        EXPECT_LE(best.contended, takes / 4) << c.what;
        EXPECT_EQ(g->mode, G::Harmonics) << c.what;
        for (float v : g->table)
            ASSERT_TRUE(std::isfinite(v)) << c.what;
    }
}
