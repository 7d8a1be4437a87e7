// The editor's peak meters: levels fed through the shell's processing road and read on the GUI
// side, the hold marker, gain reduction, the channel menu, clearing the maxima, the axes and a
// two-thread run.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "analyzer/meters/ZPeakMeter.h"
#include "controls/ZButton.h"
#include "controls/ZStatic.h"
#include "controls/axis/ZStaticAxis.h"
#include "controls/menu/ZMenu.h"
#include "core/ZBuffer.h"
#include "gui/ZGlobalWindows.h"
#include "gui/stml/ZSTML.h"
#include "tests/shell/effect/ShellFixture.h"

using namespace shelltest;

namespace {

std::string Utf8(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

std::string ValueText(ZPeakMeters::Item& item) {
    return Utf8(item.valueButton->GetContent().GetText());
}

// A meters panel "In", "Out" and "R" over the shell's holder of a stereo pass-through at 48 kHz.
struct MeterRig {
    ShellRig rig{EffectSetup(), 48000};
    ZContainer panel{nullptr, ZString("Meters"), false};
    ZPeakMeters::PeakMeter* in = nullptr;
    ZPeakMeters::PeakMeter* out = nullptr;
    ZPeakMeters::GainReductionMeterLogarithmic* reduction = nullptr;
    int dummy = 0;

    MeterRig() {
        ZMeterGroup& holder = rig.shell.meterGroup;
        in = ZPeakMeters::AddPeakMeter(holder, &panel, ZMeterGroup::Input, ZString("In"));
        out = ZPeakMeters::AddPeakMeter(holder, &panel, ZMeterGroup::Output, ZString("Out"));
        reduction = ZPeakMeters::AddGainReductionMeterLogarithmic(holder, &panel, ZMeterGroup::ChannelValues,
                                                                  ZString("R"), -20, 7);
        holder.invalidator.Attach(&panel);
        rig.shell.InitProcessing();
    }
    ~MeterRig() { rig.shell.meterGroup.Detach(); }
    // One block of n samples of value v on both channels, fed while the editor window exists.
    void Run(float v, int32_t n = 256) {
        rig.in[0].assign(size_t(n), v);
        rig.in[1].assign(size_t(n), -v);
        ZGlobalWindows = reinterpret_cast<ZWindows*>(&dummy);
        rig.Run(n);
        ZGlobalWindows = nullptr;
    }
    double Level(ZPeakMeters::Item& item, int32_t c) { return item.levelRange[c]->upper.Get(); }
};

TEST(PeakMeters, FedThroughTheShellTheBarIsTheRootOfThePeakAndTheTextItsDecibels) {
    struct Case {
        float peak;
        double bar;
        const char* text;
    } cases[] = {{1.0f, 1.0, "0.00"}, {0.1f, 0.316228, "-20.0"}, {0.5f, 0.707107, "-6.02"}};
    for (const Case& c : cases) {
        MeterRig m;
        EXPECT_EQ(m.in->GetHoldLength(0), 96000);
        m.Run(c.peak);
        for (ZPeakMeters::Item* item :
             {static_cast<ZPeakMeters::Item*>(m.in), static_cast<ZPeakMeters::Item*>(m.out)}) {
            item->UpdateText();
            for (int32_t ch : {0, 1})
                EXPECT_NEAR(m.Level(*item, ch), c.bar, 1e-5) << c.peak << " " << Utf8(item->name);
            EXPECT_EQ(ValueText(*item), c.text) << c.peak;
        }
        // The hold marker at the root of the held peak.
        EXPECT_NEAR(m.in->holdRange[0]->lower.Get(), std::sqrt(c.peak), 1e-6);
    }
    // Nothing fed since the reset: "silence" (the shell lifts every input sample by 1e-15, so a
    // silent input fed through it reads -300 dB).
    MeterRig quiet;
    quiet.out->UpdateText();
    EXPECT_EQ(ValueText(*quiet.out), "silence");
    quiet.out->FeedLevel(0, 0.0, 256);
    quiet.out->UpdateText();
    EXPECT_EQ(ValueText(*quiet.out), "silence");
    EXPECT_NEAR(quiet.Level(*quiet.out, 0), std::pow(1e-15, 0.25), 1e-9);
}

TEST(PeakMeters, TheHoldersPeriodicUpdateReachesEveryItemWhileTheEditorExists) {
    MeterRig m;
    m.Run(0.5f);
    ZMeterGroup& holder = m.rig.shell.meterGroup;
    holder.Update(); // no window system: nothing
    EXPECT_EQ(ValueText(*m.out), " ");
    const int32_t before = holder.invalidator.invalidations.load();
    ZGlobalWindows = reinterpret_cast<ZWindows*>(&m.dummy);
    holder.Update();
    ZGlobalWindows = nullptr;
    EXPECT_EQ(ValueText(*m.in), "-6.02");
    EXPECT_EQ(ValueText(*m.out), "-6.02");
    EXPECT_NEAR(m.Level(*m.out, 1), std::sqrt(0.5), 1e-6);
    EXPECT_EQ(holder.invalidator.invalidations.load(), before + 1);
}

TEST(PeakMeters, TheHoldMarkerStaysForTwiceTheTimeBaseInSamplesFed) {
    MeterRig m;
    m.in->FeedLevel(0, 0.8, 32);
    // 96000 samples: 2999 further blocks of 32 keep the marker, the 3000th drops it.
    for (int k = 0; k < 2999; ++k)
        m.in->FeedLevel(0, 0.2, 32);
    EXPECT_DOUBLE_EQ(m.in->GetHeld(0), 0.8);
    m.in->FeedLevel(0, 0.2, 32);
    EXPECT_DOUBLE_EQ(m.in->GetHeld(0), 0.2);
    // A higher peak takes the marker at once; the level decays by b per sample.
    m.in->FeedLevel(0, 0.9, 32);
    EXPECT_DOUBLE_EQ(m.in->GetHeld(0), 0.9);
    const double before = m.in->GetState(0);
    m.in->FeedLevel(0, 0.0, 100);
    EXPECT_NEAR(m.in->GetState(0), before * std::pow(std::exp(-1 / (0.3 * 48000)), 100) + 1e-15, 1e-12);
    EXPECT_DOUBLE_EQ(m.in->GetMaximum(), 0.9);
}

TEST(PeakMeters, GainReductionHangsFromTheTopAndSurvivesFullReduction) {
    MeterRig m;
    // Gain 0.5 over a range of -20 dB: (20 log10 0.5 + 20) / 20.
    m.reduction->FeedLevel(0, 0.5, 32);
    m.reduction->UpdateText();
    EXPECT_NEAR(m.reduction->levelRange[0]->lower.Get(), 0.699, 5e-4);
    EXPECT_DOUBLE_EQ(m.reduction->levelRange[0]->upper.Get(), 1.0);
    EXPECT_NEAR(m.reduction->holdRange[0]->lower.Get(), 0.699, 5e-4);
    EXPECT_EQ(ValueText(*m.reduction), "-6.02");

    // Gain 0 leaves the state a little above 1: a full bar, no number lost on the way.
    struct Case {
        double gain;
        double logarithmic, linear;
    } cases[] = {{0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, {0.25, 1 + 20 * std::log10(0.25) / 20, 0.5}};
    for (const Case& c : cases) {
        MeterRig r;
        ZPeakMeters::GainReductionMeter linear(&r.panel, ZString("L"), 7);
        linear.SetTimeBase(48000);
        for (ZPeakMeters::GainReductionMeter* g :
             {static_cast<ZPeakMeters::GainReductionMeter*>(r.reduction), &linear}) {
            g->FeedLevel(1, c.gain, 64);
            g->UpdateText();
        }
        EXPECT_NEAR(r.reduction->levelRange[1]->lower.Get(), c.logarithmic, 1e-6) << c.gain;
        EXPECT_NEAR(linear.levelRange[1]->lower.Get(), c.linear, 1e-6) << c.gain;
        EXPECT_NEAR(linear.holdRange[1]->lower.Get(), c.linear, 1e-6) << c.gain;
    }
}

TEST(PeakMeters, BrokenLevelsAndTimeBasesCountAsSilenceAndNoSmoothing) {
    MeterRig m;
    m.in->FeedLevel(0, 0.5, 32);
    for (double broken : {double(NAN), double(INFINITY), -double(INFINITY)}) {
        m.in->FeedLevel(0, broken, 32);
        m.reduction->FeedLevel(0, broken, 32);
    }
    EXPECT_TRUE(std::isfinite(m.in->GetState(0)));
    EXPECT_DOUBLE_EQ(m.in->GetMaximum(), 0.5);
    EXPECT_DOUBLE_EQ(m.in->GetHeld(0), 0.5);
    m.in->UpdateText();
    m.reduction->UpdateText();
    EXPECT_TRUE(std::isfinite(m.in->levelRange[0]->upper.Get()));
    EXPECT_NEAR(m.reduction->levelRange[0]->lower.Get(), 1.0, 1e-6); // no reduction
    for (double rate : {double(NAN), -48000.0, 0.0}) {
        m.in->SetTimeBase(rate);
        EXPECT_EQ(m.in->GetDecay(0), 0.0) << rate;
        EXPECT_EQ(m.in->GetHoldLength(0), 0) << rate;
    }
    // Without smoothing the level follows each block.
    m.in->FeedLevel(0, 0.25, 32);
    EXPECT_NEAR(m.in->GetState(0), 0.0625, 1e-12);
}

TEST(PeakMeters, TheChannelMenuOffersEveryWindowOfEightAndMovesTheView) {
    MeterRig m;
    ZMeterGroup& holder = m.rig.shell.meterGroup;
    holder.SetCount(10);
    holder.firstShown = 1;
    const char* texts[] = {"Show channels 1 & 2 & 3 & 4 & 5 & 6 & 7 & 8",
                           "Show channels 2 & 3 & 4 & 5 & 6 & 7 & 8 & 9",
                           "Show channels 3 & 4 & 5 & 6 & 7 & 8 & 9 & 10"};
    const auto choices = ZPeakMeters::ChannelChoices(holder);
    ASSERT_EQ(choices.size(), 3u);
    ZMenu menu(nullptr, ZString("menu"));
    ZPeakMeters::FillChannelMenu(holder, menu);
    ASSERT_EQ(menu.GetItemCount(), 3);
    for (int32_t s = 0; s < 3; ++s) {
        EXPECT_EQ(Utf8(choices[size_t(s)].text), texts[s]);
        EXPECT_EQ(choices[size_t(s)].icon, s == 1 ? 48 : 47);
        EXPECT_EQ(choices[size_t(s)].value, s);
        EXPECT_EQ(menu.GetItem(s)->commandId, s);
    }
    // A choice moves the first shown channel; values outside the channels are ignored.
    ZOnMenuParams params;
    params.value2 = 2;
    m.in->OnChannelMenuClick(&params);
    EXPECT_EQ(holder.firstShown, 2);
    params.value2 = 10;
    m.in->OnChannelMenuClick(&params);
    EXPECT_EQ(holder.firstShown, 2);

    // Eight channels or fewer: an empty menu that does not open.
    holder.SetCount(8);
    ZMenu none(nullptr, ZString("none"));
    ZPeakMeters::FillChannelMenu(holder, none);
    EXPECT_EQ(none.GetItemCount(), 0);
    m.in->ShowContextMenu(&m.panel);
    ASSERT_NE(m.in->contextMenu, nullptr);
    EXPECT_EQ(m.in->contextMenu->GetItemCount(), 0);
    EXPECT_FALSE(m.in->contextMenu->IsVisible());
}

// A meter closed with its panel leaves the holder, so the next block the shell feeds passes it
// by instead of reaching a destroyed item; the other meters keep being fed.
TEST(PeakMeters, AMeterDestroyedLeavesTheHolderAndTheShellFeedsTheOthers) {
    MeterRig m;
    ZMeterGroup& holder = m.rig.shell.meterGroup;
    delete m.in;
    EXPECT_EQ(holder.meters[ZMeterGroup::Input], nullptr);
    EXPECT_EQ(holder.meters[ZMeterGroup::Output], m.out);
    m.Run(0.5f);
    EXPECT_DOUBLE_EQ(m.out->GetMaximum(), 0.5);
}

TEST(PeakMeters, AClickOnTheValueClearsEveryMaximumWithCtrlOnlyItsOwn) {
    static uint8_t keys = 0;
    ZSetMouseKeysStateHook([] { return keys; });
    for (bool ctrl : {false, true}) {
        MeterRig m;
        m.Run(0.5f);
        m.reduction->FeedLevel(0, 0.5, 32);
        keys = ctrl ? ZControl::Ctrl : 0;
        m.in->OnValueClick(nullptr);
        EXPECT_EQ(m.in->GetMaximum(), 0.0) << ctrl;
        EXPECT_EQ(m.out->GetMaximum(), ctrl ? 0.5 : 0.0) << ctrl;
        EXPECT_EQ(m.reduction->GetMaximum(), ctrl ? 0.5 : 0.0) << ctrl;
        // The levels stay: only the processing set-up resets them.
        EXPECT_GT(m.out->GetState(0), 0.2) << ctrl;
        m.in->UpdateText();
        EXPECT_EQ(ValueText(*m.in), "silence");
    }
    ZSetMouseKeysStateHook(nullptr);
}

TEST(PeakMeters, AxesWithAndWithoutUnitAndTheDefaultStep) {
    ZContainer panel(nullptr, ZString("Meters"), false);
    ZPeakMeters::AxisdB* left = ZPeakMeters::AddAxisdB(&panel, false, false);
    EXPECT_EQ(left->nameStatic->minClientSizeX, 32);
    EXPECT_EQ(left->contentStatic->minClientSizeY, 16);
    EXPECT_EQ(Utf8(left->axis->name), "dB");
    EXPECT_EQ(left->axis->GetRenderer(), &left->renderer);
    EXPECT_EQ(left->axis->drawTicks, 0);
    EXPECT_EQ(left->axis->side, 0);
    EXPECT_EQ(left->GetOverlayControl(), left->axis);
    EXPECT_EQ(left->layoutRatioX, 0);
    ZPeakMeters::AxisdBLogarithmic plain(&panel, true, true, -20, 0, 5, false);
    EXPECT_EQ(plain.nameStatic->minClientSizeX, 21);
    EXPECT_EQ(plain.axis->side, 1);

    // Step 0 over -20 .. 0 dB: a quarter of the range, 5 dB; labels -20, -15, ... 0 dB.
    ZPeakMeters::AxisdBLogarithmic* log = ZPeakMeters::AddAxisdBLogarithmic(&panel, true, false, -20, 0, 0);
    ASSERT_EQ(log->renderer.GetCount(), 5);
    EXPECT_EQ(Utf8(log->renderer.GetLabel(0)->text.GetText()), "-20 dB");
    EXPECT_EQ(Utf8(log->renderer.GetLabel(4)->text.GetText()), "0 dB");
    struct Step {
        double low, high;
        int32_t asked, used;
    } steps[] = {{-20, 0, 0, 5}, {-20, 0, -3, 5}, {0, 10, 0, 3},  {0, 6, 0, 2},
                 {-30, 0, 0, 8}, {0, 9, 0, 2},    {-20, 0, 4, 4}, {-1, 0, 0, 1}};
    for (const Step& s : steps)
        EXPECT_EQ(ZPeakMeters::AxisStep(s.low, s.high, s.asked), s.used)
            << s.low << " " << s.high << " " << s.asked;
    // A range narrower than 2 dB is labelled every dB.
    ZPeakMeters::AxisdBLogarithmic* narrow = ZPeakMeters::AddAxisdBLogarithmic(&panel, true, false, -1, 0, 0);
    ASSERT_EQ(narrow->renderer.GetCount(), 2);
    EXPECT_EQ(Utf8(narrow->renderer.GetLabel(0)->text.GetText()), "-1 dB");
    EXPECT_EQ(Utf8(narrow->renderer.GetLabel(1)->text.GetText()), "0 dB");
}

TEST(PeakMeters, AFeedingThreadAndTheGuiKeepEveryBarFiniteWithinTheScale) {
    MeterRig m;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> block(32);
        uint32_t seed = 1;
        // Two seconds at 48 kHz in blocks of 32, with full reduction and broken levels mixed in.
        for (int k = 0; k < 3000; ++k) {
            for (float& x : block) {
                seed = seed * 1664525u + 1013904223u;
                x = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
            }
            for (int32_t c = 0; c < 8; ++c) {
                m.in->FeedSamples(c, block.data(), 32);
                m.out->FeedLevel(c, k % 97 == 0 ? NAN : block[0], 32);
                m.reduction->FeedLevel(c, k % 5 == 0 ? 0.0 : std::abs(block[1]), 32);
            }
        }
        done = true;
    });
    int32_t rounds = 0;
    bool sane = true;
    while (!done || rounds == 0) {
        for (ZPeakMeters::Item* item :
             {static_cast<ZPeakMeters::Item*>(m.in), static_cast<ZPeakMeters::Item*>(m.out),
              static_cast<ZPeakMeters::Item*>(m.reduction)}) {
            item->UpdateText();
            for (int32_t c = 0; c < 8; ++c)
                for (ZBarMeter::RangeBase* r : {item->levelRange[c], item->holdRange[c]})
                    for (double v : {r->lower.Get(), r->upper.Get()})
                        sane = sane && std::isfinite(v) && v >= 0 && v <= 1.0 + 1e-9;
        }
        ++rounds;
    }
    audio.join();
    EXPECT_TRUE(sane);
    EXPECT_GT(rounds, 0);
}

} // namespace
