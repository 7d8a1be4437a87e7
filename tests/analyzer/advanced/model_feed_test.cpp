// The advanced analyzer's settings model, its feed and the application of its settings, with the
// real analysis core and the sox-made signals.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <thread>

#include "core/ZLock.h"

#include "io/ZXmlItem.h"
#include "tests/analyzer/advanced/AdvancedKit.h"

namespace {

// Collects pointers to the shown curves by slot, then by input, and after them the comparison
// curve and the sonogram. The editor holds the comparison curve first, so an index here is no
// index into its graphs. The pointers lead into the analyzer and are valid only as long as it
// lives.
std::vector<ZGraph*> VisibleGraphs(Advanced& a) {
    std::vector<ZGraph*> v;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k)
            if (a.GetCurve(i, k).IsVisible()) v.push_back(&a.GetCurve(i, k));
    if (a.GetComparisonCurve().IsVisible()) v.push_back(&a.GetComparisonCurve());
    if (a.GetSonogram().IsVisible()) v.push_back(&a.GetSonogram());
    return v;
}

// The largest of the 1024 values of a curve, the resolution in the type of Advanced. The values
// are linear amplitudes, not decibels, so tests compare two peaks by their ratio. Call
// UpdateGraphs first, because the curve holds the results of the last update.
float Peak(Advanced::Curve& c) {
    return *std::max_element(c.spectrum, c.spectrum + 1024);
}

TEST(AdvancedModel, ANewAnalyzerShowsOneFilledCurveInTheStyleColour) {
    ShownAnalyzer s;
    Advanced& a = s.analyzer;
    const auto shown = VisibleGraphs(a);
    ASSERT_EQ(shown.size(), 1u);
    Advanced::Curve& c = a.GetCurve(0, 0);
    EXPECT_EQ(shown[0], &c);
    EXPECT_TRUE(c.fill);
    EXPECT_TRUE(c.showPeaks);
    EXPECT_TRUE(c.showColorValues);
    EXPECT_FALSE(c.colorValuesFill);
    // An alpha of 0 marks the curve as having no colour of its own, so colorIndex picks one from
    // the style.
    EXPECT_EQ(c.ownColor.a, 0); // its own blue is not used
    EXPECT_EQ(c.colorIndex, 1);
    EXPECT_EQ(c.input, &a.GetInput1());
    // The first index of GetCurve is the slot, the second the input: 0 for input 1 and 1 for input
    // 2.
    EXPECT_EQ(a.GetCurve(2, 1).input, &a.GetInput2());
    EXPECT_EQ(a.GetCurve(2, 1).slot, 2);
    EXPECT_EQ(a.slots[0].color, ZColor(0, 0, 172, 255));
    EXPECT_EQ(a.slots[3].color, ZColor(172, 0, 172, 255));
    // Only the average runs.
    EXPECT_NE(a.GetInput1().GetProcessor(0, 0), nullptr);
    EXPECT_EQ(a.GetInput1().GetProcessor(0, 1), nullptr);
}

TEST(AdvancedModel, ConstructionValuesDifferFromTheStorageDefaults) {
    Advanced a;
    EXPECT_EQ(a.overlap, 4);
    EXPECT_EQ(a.sonogramAlpha, 1.0);
    ZXmlItem empty;
    empty.SetName("Analyzer");
    // Loading from an item without attributes does not leave the members alone: each one checked
    // here falls back to its storage default, overlap from 4 to 2 and sonogramAlpha from 1.0 to
    // 0.5. A change to one set of values must not be copied to the other unthinkingly, as stored
    // files depend on the second.
    a.Store(ZStoreArchive(ZStoreArchive::Load, &empty));
    EXPECT_EQ(a.overlap, 2);
    EXPECT_EQ(a.sonogramAlpha, 0.5);
}

// In the middle of the range the width is the smoothness times 1024, rounded: 0.01 gives 10.24 and
// so 10. The ends are special: 0.002 would round to 2 but gives 1, 1.5 is capped at 1024, and zero
// and NaN both give 1, so the width is at least 1 in these cases.
TEST(AdvancedModel, SmoothnessSetsTheSmootherWidth) {
    struct Case {
        double s;
        int width;
    } cases[] = {{0.002, 1}, {0.003, 3}, {0.01, 10}, {1.5, 1024}, {0.0, 1}, {NAN, 1}};
    Advanced a;
    for (const Case& c : cases) {
        EXPECT_EQ(Advanced::SmootherWidth(c.s), c.width) << c.s;
        a.SetTimeScale(c.s);
        EXPECT_EQ(a.GetSmoother().GetHalfWidth(), c.width) << c.s;
    }
}

// The x axis of the envelope is the base-10 logarithm of the frequency, so 20 Hz lies at about
// 1.30 and 20 kHz at about 4.30. Both end points are fixed in x and lie at 0 dB, which makes the
// initial envelope flat.
TEST(AdvancedModel, ThePrefilterEnvelopeAndTheGradientStartAsDescribed) {
    Advanced a;
    const ZEnvelope& e = a.prefiltering;
    EXPECT_DOUBLE_EQ(e.xMin, std::log10(20.0));
    EXPECT_DOUBLE_EQ(e.xMax, std::log10(20000.0));
    EXPECT_EQ(e.yMin, -90);
    EXPECT_EQ(e.yMax, 20);
    ASSERT_EQ(e.GetPointCount(), 2);
    for (const auto& p : e.points) {
        EXPECT_EQ(p.y, 0);
        EXPECT_TRUE(p.flags & ZEnvelope::Point::FixedX);
    }
    EXPECT_DOUBLE_EQ(e.points[0].x, e.xMin);
    EXPECT_DOUBLE_EQ(e.points[1].x, e.xMax);
    const ZColor expected[5] = {ZColor(0, 0, 0, 0), ZColor(0, 0, 0, 128), ZColor(0, 0, 255, 255),
                                ZColor(0, 255, 0, 255), ZColor(255, 0, 0, 255)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.colors.colors[i], expected[i]) << i;
}

TEST(AdvancedModel, DecayOneHoldsTheMaximumAndZeroFollowsEachSpectrum) {
    const std::vector<float> sine = LoadSignal("sine_1k.wav");
    const std::vector<float> silence(48000, 0.0f);
    for (double decay : {1.0, 0.0}) {
        // A new analyzer for each decay, so that the maximum held in the first pass cannot reach
        // the second.
        ShownAnalyzer s;
        // No ApplySettings follows, so a change of decay has to take effect from the member alone.
        s.analyzer.decay = decay;
        s.Feed(sine);
        s.analyzer.UpdateGraphs();
        const float loud = Peak(s.analyzer.GetCurve(0, 0));
        // One second of silence at 48 kHz. With decay 1 the peak must stay as it was; with decay 0
        // it must fall by more than 60 dB, a factor of 1000.
        s.Feed(silence);
        s.analyzer.UpdateGraphs();
        const float after = Peak(s.analyzer.GetCurve(0, 0));
        if (decay == 1.0)
            EXPECT_FLOAT_EQ(after, loud);
        else
            EXPECT_LT(after, loud * 1e-3f);
    }
}

// ---- feed -------------------------------------------------------------------------------------

class FrameListener : public Advanced::Listener {
public:
    // Keeps a copy of the samples of level 0 for each reported spectrum, so a test can count the
    // spectra and look at their input after the feed has returned.
    void OnSpectrumLine(Advanced::Input& input) override { frames.push_back(input.GetLevel(0).frame); }
    std::vector<std::vector<float>> frames;
};

TEST(AdvancedFeed, ChannelModesPickTheInputs) {
    // Marks an input that must receive nothing. It cannot be mistaken for a result, as the samples
    // fed lie between -0.25 and 4.
    constexpr float none = -99;
    struct Case {
        int32_t mode, channels;
        float one, two;
    } cases[] = {
        {Advanced::Mix, 2, 0.125f, none},
        {Advanced::Mix, 6, (0.5f - 0.25f + 1 + 2 + 3 + 4) / 6, none},
        {Advanced::LeftAndRight, 1, 0.5f, none}, // a mono stream feeds input 1 only
        {Advanced::LeftAndRight, 2, 0.5f, -0.25f},
        {7, 2, none, none}, // an unknown mode feeds nothing
    };
    for (const Case& c : cases) {
        ShownAnalyzer s(false);
        Advanced& a = s.analyzer;
        a.enabled = true;
        // The smallest size with overlap 1 makes the 1024 samples fed below give exactly one
        // frame, so the frame count shows whether an input was fed at all.
        a.fftSizeIndex = 0;
        a.overlap = 1;
        a.channelMode = c.mode;
        a.ApplySettings(48000, true);
        if (c.mode == 7) a.ApplySettings(48000, true);
        FrameListener one, two;
        one.Attach(a.GetInput1());
        two.Attach(a.GetInput2());
        std::vector<std::vector<float>> data;
        const float values[6] = {0.5f, -0.25f, 1, 2, 3, 4};
        float* channels[6];
        for (int i = 0; i < 6; ++i) {
            data.emplace_back(1024, values[i]);
            // The pointer stays valid when data grows: the inner vectors are moved and keep their
            // buffers.
            channels[i] = data.back().data();
        }
        a.Feed(channels, 1024, c.channels);
        if (c.one == none) {
            EXPECT_TRUE(one.frames.empty()) << c.mode;
        } else {
            ASSERT_EQ(one.frames.size(), 1u) << c.mode;
            // Each channel is constant, so one sample stands for the whole frame. Mix divides by
            // the number of channels: (0.5 - 0.25) / 2 is 0.125 for two, and 10.25 / 6 is about
            // 1.708 for six.
            EXPECT_NEAR(one.frames[0][100], c.one, 1e-6) << c.mode << " " << c.channels;
        }
        if (c.two == none) {
            EXPECT_TRUE(two.frames.empty()) << c.mode;
        } else {
            ASSERT_EQ(two.frames.size(), 1u);
            EXPECT_EQ(two.frames[0][100], c.two);
        }
    }
}

TEST(AdvancedFeed, FreezeFeedsNothingAndTheCurvesKeepTheirLastResults) {
    ShownAnalyzer s;
    s.Feed(LoadSignal("sine_1k.wav"));
    s.analyzer.UpdateGraphs();
    const float before = Peak(s.analyzer.GetCurve(0, 0));
    // Set without ApplySettings: freezing must work at once, for Feed and for FeedSilence alike.
    s.analyzer.freeze = true;
    FrameListener frames;
    frames.Attach(s.analyzer.GetInput1());
    s.Feed(std::vector<float>(48000, 0.0f));
    s.analyzer.FeedSilence(48000);
    EXPECT_TRUE(frames.frames.empty());
    s.analyzer.UpdateGraphs();
    EXPECT_FLOAT_EQ(Peak(s.analyzer.GetCurve(0, 0)), before);
}

TEST(AdvancedFeed, FFTSizeSuperResolutionAndOverlapReachTheCore) {
    ShownAnalyzer s;
    Advanced& a = s.analyzer;
    a.fftSizeIndex = 4;
    a.ApplySettings(48000, true);
    EXPECT_EQ(a.GetFFTSize(), 16384);
    // 16384 * 3 / 4 is 12288 samples shared by successive frames.
    EXPECT_EQ(a.GetInput1().GetOverlap(), 16384 * 3 / 4); // "Overlap" 4: fraction 0.75
    a.superResolution = true;
    a.ApplySettings(48000, true);
    // Super resolution sets the size itself: fftSizeIndex is still 4, yet the size drops from
    // 16384 to 2048.
    EXPECT_EQ(a.GetFFTSize(), 2048);
    EXPECT_TRUE(a.GetInput1().GetSuperResolution());
}

// Measures the same sine with a flat prefilter and with a raised one. The level of the envelope is
// taken off the spectrum, so +6 dB around 1 kHz must lower the peak to about half, as 10^(-6/20)
// is 0.501.
TEST(AdvancedFeed, DepthOneWithSixDecibelsInThePrefilterShowsTheSineSixDecibelsLower) {
    float peaks[2];
    for (int weighted = 0; weighted < 2; ++weighted) {
        ShownAnalyzer s;
        Advanced& a = s.analyzer;
        if (weighted) {
            // +6 dB from 500 Hz to 2 kHz around the sine, 0 dB at the ends.
            auto& p = a.prefiltering.points;
            ZEnvelope::Point lo(std::log10(500.0), 6), hi(std::log10(2000.0), 6);
            // Inserted between the two fixed ends, which keeps the points in ascending x: about
            // 1.30, 2.70, 3.30 and 4.30. The sine at 3.0 lies on the level part between the new
            // points.
            p.insert(p.begin() + 1, {lo, hi});
            for (auto& q : p)
                if (!(q.flags & ZEnvelope::Point::FixedX)) q.type = p[0].type;
            // The weighting is derived from the envelope when settings are applied, so editing the
            // points alone is not enough. No reconfiguration is needed for it.
            a.ApplySettings(48000, false);
            ASSERT_TRUE(a.IsWeightingOn());
        }
        s.Feed(LoadSignal("sine_1k.wav"));
        a.UpdateGraphs();
        peaks[weighted] = Peak(a.GetCurve(0, 0));
    }
    EXPECT_NEAR(20 * std::log10(peaks[1] / peaks[0]), -6.0, 0.2);
}

// Bringing the graphs up to date before a paint takes the inputs' locks alone, which the feed takes
// frame by frame: it runs while another thread holds the settings lock (the audio thread waits
// for one spectrum at most, never for the whole update), and beside a feed on another thread it
// computes in buffers of its own.
TEST(AdvancedFeed, UpdatingTheGraphsNeedsNoSettingsLockAndRunsBesideTheFeed) {
    ShownAnalyzer s;
    Advanced& a = s.analyzer;
    for (auto& slot : a.slots)
        slot.enabled = true;
    a.channelMode = Advanced::LeftAndRight;
    a.ApplySettings(48000, true);
    ZLock settings;
    a.SetLock(&settings);
    const std::vector<float> sine = LoadSignal("sine_1k.wav");
    {
        ZSynchronizerGuard feeding(settings);
        s.Feed(sine);
    }

    // held reports that the other thread has the lock; done tells it to let go.
    std::promise<void> held, done;
    std::thread holder([&] {
        ZSynchronizerGuard guard(settings);
        held.set_value();
        done.get_future().wait();
    });
    // Without this wait the update could run before the lock is taken, and the test would prove
    // nothing.
    held.get_future().wait();
    // The async policy is needed: a deferred call would not start during wait_for, and ran would
    // be false.
    auto update = std::async(std::launch::async, [&] { a.UpdateGraphs(); });
    const bool ran = update.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Releases the lock before the result is checked, so that an update that did wait for it can
    // finish and both threads can be joined rather than hang the test.
    done.set_value();
    holder.join();
    update.wait();
    EXPECT_TRUE(ran) << "the update waited for the settings lock";

    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        constexpr int32_t Block = 256;
        for (size_t at = 0; at + Block <= sine.size() && feeding; at += Block) {
            // Taken anew for each block of 256 samples, as an audio callback would, so the updates
            // meet the feed at many different points.
            ZSynchronizerGuard guard(settings);
            float* channels[2] = {const_cast<float*>(sine.data() + at), const_cast<float*>(sine.data() + at)};
            a.Feed(channels, Block, 2);
        }
    });
    for (int i = 0; i < 20; ++i)
        a.UpdateGraphs();
    feeding = false;
    feeder.join();
    a.UpdateGraphs();
    const float peak = Peak(a.GetCurve(0, 0));
    EXPECT_TRUE(std::isfinite(peak));
    EXPECT_GT(peak, 0.0f);
}

TEST(AdvancedFeed, SwitchingTheSonogramOffClearsItsHistory) {
    ShownAnalyzer s;
    Advanced& a = s.analyzer;
    a.sonogramEnabled = true;
    a.ApplySettings(48000, true);
    EXPECT_TRUE(a.GetSonogram().IsVisible());
    // The ring gets rows from a paint of the editor.
    s.Paint();
    s.Feed(LoadSignal("sine_1k.wav"));
    EXPECT_GT(a.GetSonogram().GetPendingCount(), 0);
    a.sonogramEnabled = false;
    // From a host thread: the ring and its bitmaps belong to the GUI thread, which may be painting
    // them, so they go when it runs its events.
    std::thread host([&] { a.ApplySettings(48000, true); });
    host.join();
    EXPECT_FALSE(a.GetSonogram().IsVisible());
    // Hiding is immediate, but the ring must still be there, and the paint below must cope with
    // it, until the posted events run.
    EXPECT_GT(a.GetSonogram().GetRingSize(), 0);
    s.Paint();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(a.GetSonogram().GetPendingCount(), 0);
    EXPECT_EQ(a.GetSonogram().GetRingSize(), 0);
    a.sonogramEnabled = true;
    a.ApplySettings(48000, true);
    EXPECT_EQ(a.GetSonogram().GetPendingCount(), 0);
    // Off and on again before the GUI thread runs its events: still a new history.
    s.Paint();
    s.Feed(LoadSignal("sine_1k.wav"));
    a.sonogramEnabled = false;
    a.ApplySettings(48000, true);
    // Switching on again must not cancel the clearing that switching off has asked for, or old
    // lines would show up in the new history.
    a.sonogramEnabled = true;
    a.ApplySettings(48000, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(a.GetSonogram().GetPendingCount(), 0);
    EXPECT_EQ(a.GetSonogram().GetRingSize(), 0);
}

// The GUI thread smooths sonogram rows while it paints them, outside the processing lock: a state
// loaded on a host thread leaves the smoother's new width to the GUI thread.
TEST(AdvancedFeed, ALoadOnAHostThreadLeavesTheSmootherToTheGuiThread) {
    ShownAnalyzer s;
    Advanced& a = s.analyzer;
    a.sonogramEnabled = true;
    a.ApplySettings(48000, true);
    s.Paint();
    ZXmlItem item;
    item.SetName("Analyzer");
    item.SetAttribute("Smoothness", "0.2");
    std::thread host([&] { a.Store(ZStoreArchive(ZStoreArchive::Load, &item)); });
    host.join();
    // The member changes with the load itself; only the smoother lags behind. Its width of 10
    // belongs to the initial smoothness, and 0.2 * 1024 = 204.8 gives 205 once the events have
    // run.
    EXPECT_EQ(a.smoothness, 0.2);
    EXPECT_EQ(a.GetSmoother().GetHalfWidth(), 10);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(a.GetSmoother().GetHalfWidth(), 205);
}

TEST(AdvancedLook, StripsAreCountedOverVisibleCurvesAndTheSecondInputGetsAShiftedColour) {
    ShownAnalyzer s;
    Advanced& a = s.analyzer;
    a.channelMode = Advanced::LeftAndRight;
    for (int i : {0, 2}) {
        a.slots[i].enabled = true;
        a.slots[i].showColorValues = true;
        a.slots[i].overrideColor = true;
    }
    a.slots[1].showColorValues = true;         // not visible: no strip
    a.slots[0].color = ZColor(200, 0, 0, 255); // value 200: 136
    a.slots[2].color = ZColor(0, 0, 100, 255); // value 100: 164
    a.ApplySettings(48000, true);
    // Strips are numbered by slot, then by input. Slot 1 asks for one but is not enabled, so it
    // uses up no number and slot 2 continues at 2.
    EXPECT_EQ(a.GetCurve(0, 0).stripIndex, 0);
    EXPECT_EQ(a.GetCurve(0, 1).stripIndex, 1);
    EXPECT_EQ(a.GetCurve(2, 0).stripIndex, 2);
    EXPECT_EQ(a.GetCurve(2, 1).stripIndex, 3);
    uint8_t h, sat, v;
    a.GetCurve(0, 1).ownColor.GetHSV(h, sat, v);
    // The second input's colour has its value moved by 64, down from a bright 200 and up from a
    // darker 100, so it stays apart from the first input's, which keeps the slot's colour
    // unchanged.
    EXPECT_EQ(v, 136);
    a.GetCurve(2, 1).ownColor.GetHSV(h, sat, v);
    EXPECT_EQ(v, 164);
    EXPECT_EQ(a.GetCurve(2, 0).ownColor, a.slots[2].color);
    a.alpha = 0.5;
    a.sonogramAlpha = 0.5;
    a.RefreshGraphLook();
    // The sonogram multiplies both factors, 0.5 * 0.5, while curves take alpha alone, even one
    // that is hidden like that of slot 3.
    EXPECT_FLOAT_EQ(a.GetSonogram().opacity, 0.25f);
    EXPECT_FLOAT_EQ(a.GetCurve(3, 1).opacity, 0.5f);
}

TEST(AdvancedLook, VisibilityFollowsEnabledTheSlotsAndTheChannelMode) {
    struct Case {
        bool enabled;
        int32_t mode;
        bool slot1;
        // Enabled slots times inputs in use: slot 0 is on from the start, so slot 1 with both
        // inputs makes 2 * 2 = 4. A disabled analyzer shows none.
        int shown; // of the eight curves
    } cases[] = {{true, Advanced::Mix, false, 1},
                 {true, Advanced::Mix, true, 2},
                 {true, Advanced::LeftAndRight, true, 4},
                 {false, Advanced::LeftAndRight, true, 0}};
    for (const Case& c : cases) {
        ShownAnalyzer s;
        Advanced& a = s.analyzer;
        a.enabled = c.enabled;
        a.channelMode = c.mode;
        a.slots[1].enabled = c.slot1;
        a.ApplySettings(48000, true);
        int shown = 0;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 2; ++k)
                shown += a.GetCurve(i, k).IsVisible();
        EXPECT_EQ(shown, c.shown) << c.enabled << c.mode << c.slot1;
    }
}

TEST(AdvancedLook, UpdateGraphsSetsOneCommonReference) {
    ShownAnalyzer s;
    Advanced& a = s.analyzer;
    a.slots[2].enabled = true;
    a.ApplySettings(48000, true);
    s.Feed(LoadSignal("pink_noise.wav"));
    a.UpdateGraphs();
    const float r = a.GetNormalizationReference();
    EXPECT_GT(r, 0);
    // The reference is the larger peak of the two shown curves, so both are scaled alike and keep
    // their relation. UpdateGraphs leaves the values unscaled, which is why they can be compared
    // with it here.
    EXPECT_FLOAT_EQ(r, std::max(Peak(a.GetCurve(0, 0)), Peak(a.GetCurve(2, 0))));
}

TEST(AdvancedLook, ApplyingOffTheGuiThreadLeavesTheEditorToTheGuiThread) {
    ShownAnalyzer s;
    Advanced& a = s.analyzer;
    a.resolutiondB = -90;
    std::thread host([&] { a.ApplySettings(44100, true); });
    host.join();
    // The editor's range changes only when the GUI thread runs the posted refresh.
    EXPECT_EQ(s.editor->fullY[0], -60);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(s.editor->fullY[0], -90);
    EXPECT_EQ(a.GetMinimumLevel(), -90);
    // A refresh posted before the editor went finds no editor.
    a.ApplySettings(44100, false);
    // The check is that running the events does no harm without an editor. It is set again
    // afterwards to put the fixture back as it was.
    a.SetGraphEditor(nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
    a.SetGraphEditor(s.editor.get());
}

TEST(AdvancedFeed, SettingsChangedWhileAnotherThreadFeedsUnderTheLock) {
    ZLock lock;
    ShownAnalyzer s;
    Advanced& a = s.analyzer;
    a.SetLock(&lock);
    const std::vector<float> sine = LoadSignal("sine_1k.wav");
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> right(512, 0.1f);
        // The modulus keeps at below size - 512, so the 512 samples read from there stay inside
        // the signal however long the loop runs.
        for (size_t at = 0; !stop; at = (at + 512) % (sine.size() - 512)) {
            float* channels[2] = {const_cast<float*>(sine.data() + at), right.data()};
            ZSynchronizerGuard guard(&lock);
            a.Feed(channels, 512, 2);
        }
    });
    // The settings repeat with different periods (5, 4, 3, 7 and 2), so the passes meet many
    // combinations. Each slot is toggled five times and ends opposite to its start, so the end
    // checks only that the reference is finite.
    for (int i = 0; i < 20; ++i) {
        a.fftSizeIndex = i % 5;
        a.channelMode = i % 4;
        a.sonogramEnabled = i % 3 == 0;
        a.superResolution = i % 7 == 0;
        a.slots[i % 4].enabled = !a.slots[i % 4].enabled;
        a.ApplySettings(i % 2 ? 48000 : 192000, true);
        ZGlobalEventProcessor.ExecuteEvents();
        s.Paint();
    }
    stop = true;
    audio.join();
    a.UpdateGraphs();
    EXPECT_TRUE(std::isfinite(a.GetNormalizationReference()));
    a.SetLock(nullptr);
}

} // namespace
