// The effect as the shell reaches it: through the exported interface function, driven by the
// effect host, with the messages of the audio-effect contract.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "plugin/ZPlugin.h"
#include "tests/equalizer/effect/EffectFixture.h"

// The plug-in library's export.
extern "C" intptr_t TorvaneAudioEffectPluginInterface(intptr_t effectHandle, int32_t message,
                                                      ZServiceParams* params);

namespace {

using effecttest::CountingView;
using effecttest::FrameListener;

int UpdatesHeard = 0;
void OnEngineUpdated(ZPluginHost*) {
    ++UpdatesHeard;
}

struct Hosted {
    ZPluginSystem system;
    ZAudioEffectPluginHost* host = nullptr;
    TorvaneAudioEffectPlugin* effect = nullptr;

    Hosted() {
        EXPECT_EQ(
            ZAudioEffectPluginHost::Create(&system, TorvaneAudioEffectPluginInterface, "Vandrel", &host), 0);
        effect = dynamic_cast<TorvaneAudioEffectPlugin*>(reinterpret_cast<ZPlugin*>(host->effectHandle));
        host->notifications[0] = OnEngineUpdated;
    }
    ~Hosted() { delete host; } // deletes the effect (message 1)

    intptr_t Send(int32_t message, intptr_t a0 = 0, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0) {
        ZServiceParams p;
        const intptr_t values[4] = {a0, a1, a2, a3};
        for (int k = 0; k < 4; ++k)
            p.pairs[k] = {1, values[k]};
        return host->Send(message, &p);
    }
    intptr_t Format(int32_t channels, double rate) {
        return Send(100, channels, reinterpret_cast<intptr_t>(&rate));
    }
};

TEST(EffectMessages, FormatAudioAndQueriesAnswerAsTheContractSays) {
    Hosted h;
    ASSERT_NE(h.effect, nullptr);
    EXPECT_EQ(h.host->description, &h.effect->description);
    // No format yet: no section.
    EXPECT_EQ(h.host->ForwardMessage105(), 1024);
    EXPECT_EQ(h.effect->GetChannelCount(), 0);

    UpdatesHeard = 0;
    EXPECT_EQ(h.Format(2, 48000), 0);
    EXPECT_EQ(h.effect->GetChannelCount(), 2);
    EXPECT_EQ(h.effect->GetSampleRate(), 48000);
    EXPECT_GE(UpdatesHeard, 1);                   // the engine told the shell it was updated
    EXPECT_EQ(h.host->ForwardMessage105(), 2048); // band 3 alone is one section

    std::vector<float> left(256, 0.25f), right(256, -0.5f), outL(256), outR(256);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outL.data(), outR.data()};
    EXPECT_EQ(h.Send(101, 0, reinterpret_cast<intptr_t>(in), reinterpret_cast<intptr_t>(out), 256), 0);
    EXPECT_NEAR(outL[200], 0.25f, 1e-4); // a 0 dB peak passes the signal
    EXPECT_NEAR(outR[200], -0.5f, 1e-4);

    EXPECT_EQ(h.Send(102), 1);
    EXPECT_EQ(h.Send(103), 0);
    EXPECT_EQ(h.Send(104, 512), 0);
    EXPECT_EQ(h.Send(106), 0);
    EXPECT_EQ(h.Send(107), 0);

    // Other messages answer as the base: the description, a parameter change with an update,
    // randomisation, and -1 for what the contract does not list.
    EXPECT_EQ(h.Send(2), reinterpret_cast<intptr_t>(&h.effect->description));
    UpdatesHeard = 0;
    EXPECT_EQ(h.Send(4, -1), 0);
    EXPECT_EQ(UpdatesHeard, 1);
    double amount = 0.0;
    EXPECT_EQ(h.Send(15, reinterpret_cast<intptr_t>(&amount)), 0);
    EXPECT_EQ(h.Send(17), -1);
    EXPECT_EQ(h.Send(99), -1);
}

TEST(EffectMessages, FilterSpanIsOneBlockMoreThanTheActiveSections) {
    struct Case {
        const char* what;
        std::vector<int> bands; // enabled bands, 6 dB each
        int lowPassOrder;       // of band 3, -1 to keep it a peak
        int sections;
    };
    const Case cases[] = {
        {"band 3 alone", {3}, -1, 1},
        {"all six", {0, 1, 2, 3, 4, 5}, -1, 6},
        {"a low pass of order 2", {3}, 2, 3},
        {"none", {}, -1, 0},
    };
    for (const Case& c : cases) {
        Hosted h;
        h.Format(2, 44100);
        for (int b = 0; b < 6; ++b)
            h.effect->engine.GetBand(b).enabled = 0;
        for (int b : c.bands) {
            h.effect->engine.GetBand(b).enabled = 1;
            h.effect->engine.GetBand(b).y = 6;
        }
        if (c.lowPassOrder >= 0) {
            h.effect->engine.GetBand(3).type = ZAudioFilters::LowPass;
            h.effect->engine.GetBand(3).order = c.lowPassOrder;
        }
        h.effect->Update();
        EXPECT_EQ(h.effect->engine.stage.activeSections, c.sections) << c.what;
        EXPECT_EQ(h.host->ForwardMessage105(), (c.sections + 1) * 1024) << c.what;
    }
}

TEST(EffectMessages, AdvanceReachesTheAnalyzerWithItsCount) {
    Hosted h;
    CountingView view;
    FrameListener listener;
    effecttest::WatchAnalyzer(*h.effect, view, listener, 2, 44100);

    // 1024 samples of silence complete one frame of the 1024-point analysis.
    EXPECT_EQ(h.Send(104, 1000), 0);
    EXPECT_TRUE(listener.frames.empty());
    EXPECT_EQ(h.Send(104, 24), 0);
    ASSERT_EQ(listener.frames.size(), 1u);
    for (float v : listener.frames[0])
        ASSERT_EQ(v, 0.0f);

    // The display tick repaints the analyzer's editor while the analyzer is on.
    EXPECT_EQ(h.Send(106), 0);
    EXPECT_EQ(view.invalidations, 1);
    h.effect->analyzer.enabled = 0;
    h.Send(106);
    EXPECT_EQ(view.invalidations, 1);
    h.effect->analyzer.sonogramEnabled = 1;
    h.Send(106);
    EXPECT_EQ(view.invalidations, 2);

    // Without the analyzer's editor nothing is advanced; closing the editor forgets it.
    h.Send(6);
    EXPECT_EQ(h.effect->analyzer.GetGraphEditor(), nullptr);
    h.Send(104, 4096);
    h.Send(106);
    EXPECT_EQ(listener.frames.size(), 1u);
    EXPECT_EQ(view.invalidations, 2);
}

} // namespace
