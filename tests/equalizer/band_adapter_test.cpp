// The band automation adapter: one table over the 42 parameters, the value mappings and texts,
// parsing, the quiet flag, and the host notification of band edits.

#include <gtest/gtest.h>

#include "tests/equalizer/EngineTestText.h"

#include <cmath>
#include <limits>
#include <vector>

#include "equalizer/engine/TorvaneBandAdapter.h"
#include "equalizer/engine/TorvaneProcessor.h"
#include "equalizer/filters/ZBandMapping.h"
#include "plugin/ZAudioPlugin.h"
#include "values/ZFormatUnits.h"

namespace {

using Adapter = TorvaneBase::AutomationAdapterType;

// The engine with its update counted.
class Engine : public TorvaneProcessor {
public:
    Engine() : TorvaneProcessor(true) {}
    void Update() override {
        ++updates;
        TorvaneProcessor::Update();
    }
    int updates = 0;
};

// A plug-in that records what would go to the host.
class Plugin : public ZAudioPlugin {
public:
    void SendAutomationToHost(int32_t index, double value) override { sent.push_back({index, value}); }
    struct Sent {
        int32_t index;
        double value;
    };
    std::vector<Sent> sent;
};

// The engine's adapter behind four other parameters, as in the effect.
struct Fixture {
    // The plug-in goes first: its destructor still walks its adapter list.
    Engine engine;
    ZAudioPlugin::AutomationAdapter globals;
    Plugin plugin;
    Adapter& adapter = engine.GetAutomationAdapter();
    Fixture() {
        globals.count = 4;
        globals.owned = false;
        plugin.AddAutomationAdapter(&globals);
        plugin.AddAutomationAdapter(&adapter);
        plugin.RebuildParameterIndex();
        adapter.plugin = &plugin;
    }
};

TEST(TorvaneBandAdapter, EveryIndex) {
    Fixture f;
    EXPECT_EQ(f.adapter.count, 42);
    EXPECT_EQ(f.adapter.first, 4);
    EXPECT_FALSE(f.adapter.owned);
    const char* words[7] = {"Enable ",    "Frequency ",          "Gain ", "Q ", "Type ",
                            "Harmonics ", "Harmonics semitones "};
    // Host values that each kind keeps exactly (type: multiples of 1/8).
    const double probes[7] = {1.0, 0.3, 0.75, 0.42, 0.625, 0.1, 0.6};
    for (int i = 0; i < 42; ++i) {
        const int band = i / 7, kind = i % 7;
        const std::string b = std::to_string(band + 1);
        EXPECT_EQ(Utf8(f.adapter.GetName(i)), "Equalizer band " + b + " - " + words[kind] + b);
        EXPECT_EQ(f.adapter.IsInterpolated(i), kind != 0 && kind != 4) << i;
        EXPECT_EQ(f.adapter.GetType(i), 1);
        EXPECT_EQ(f.adapter.GetDefaultValue(i), 0.5);
        EXPECT_EQ(Utf8(f.adapter.GetUnitsName(i)), "");
        f.adapter.SetValue(i, probes[kind], true);
        EXPECT_NEAR(f.adapter.GetValue(i), probes[kind], 1e-12) << i;
        // Through the plug-in's global index too.
        EXPECT_NEAR(f.plugin.GetParameter(4 + i), probes[kind], 1e-12) << i;
    }
    EXPECT_EQ(Utf8(f.adapter.GetName(16)), "Equalizer band 3 - Gain 3");
    EXPECT_EQ(Utf8(f.adapter.GetName(41)), "Equalizer band 6 - Harmonics semitones 6");
    // The fields themselves.
    const TorvaneBase::BandPoint& last = f.engine.GetBand(5);
    EXPECT_EQ(last.enabled, 1);
    EXPECT_NEAR(last.x, std::log10(20.0) + 0.9, 1e-12);
    EXPECT_NEAR(last.y, 12, 1e-12);
    EXPECT_EQ(last.q, 0.42);
    EXPECT_EQ(last.type, 5);
    EXPECT_NEAR(last.harmonicsDepth, -0.8, 1e-12);
    EXPECT_NEAR(last.harmonicsSemitones, 47 * 0.6 + 1, 1e-12);
}

TEST(TorvaneBandAdapter, ValueMappings) {
    struct Case {
        int index;
        double n;
        double field; // what the band then holds
        double back;  // GetValue afterwards
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {4, 0.9375, 8, 1.0},                   // type: round(7.5) = 8, Notch
        {4, 1.0, 8, 1.0},                      //
        {4, 0.06, 0, 0.0},                     // round(0.48) = 0
        {4, 0.0625, 1, 0.125},                 // halves round up
        {1, 0.5, std::log10(20.0) + 1.5, 0.5}, // 632.46 Hz
        {2, 0.25, -12, 0.25},                  //
        {0, 0.5, 1, 1.0},                      // enable from one half
        {0, 0.4999, 0, 0.0},                   //
        {6, 1.0, 48, 1.0},                     //
        {2, 1.5, 24, 1.0},                     // limited to [0, 1] first
        {2, -3, -24, 0.0},                     //
        {1, nan, std::log10(20.0), 0.0},       // NaN counts as 0
        {3, 7, 1, 1.0},                        //
        {5, nan, -1, 0.0},                     //
    };
    for (const Case& c : cases) {
        Fixture f;
        f.adapter.SetValue(c.index, c.n, true);
        const TorvaneBase::BandPoint& b = f.engine.GetBand(0);
        const double fields[7] = {double(b.enabled),   b.x, b.y, b.q, double(b.type), b.harmonicsDepth,
                                  b.harmonicsSemitones};
        EXPECT_NEAR(fields[c.index], c.field, 1e-12) << c.index << " " << c.n;
        EXPECT_NEAR(f.adapter.GetValue(c.index), c.back, 1e-12) << c.index << " " << c.n;
    }
    EXPECT_NEAR(std::pow(10.0, std::log10(20.0) + 1.5), 632.456, 1e-3);

    // Fields beyond the host range are reported beyond [0, 1].
    Fixture f;
    f.engine.GetBand(2).y = 36;
    EXPECT_NEAR(f.adapter.GetValue(16), 1.25, 1e-12);
}

TEST(TorvaneBandAdapter, Texts) {
    Fixture f;
    struct Case {
        int index;
        double n;
        const char* text;
    };
    const Case from01[] = {
        {0, 0, "Off"},          {0, 0.5, "On"},      {4, 0, "Peak"},     {4, 0.375, "Low-pass (12 dB/oct)"},
        {2, 0.75, "+12.00 dB"}, {3, 0, "20.000000"}, {3, 1, "0.050000"}, {6, 0.5, "24.50"},
    };
    for (const Case& c : from01)
        EXPECT_EQ(Utf8(f.adapter.GetValueNameFrom01(c.index, c.n)), c.text) << c.index << " " << c.n;

    // The band's current values; the type's slope follows the order.
    TorvaneBase::BandPoint& b = f.engine.GetBand(1);
    b.type = 3;
    b.order = 1;
    b.enabled = 0;
    b.y = -3.5;
    b.q = ZDefaultNormalizedQ;
    EXPECT_EQ(Utf8(f.adapter.GetValueName(7 + 4)), "Low-pass (24 dB/oct)");
    EXPECT_EQ(Utf8(f.adapter.GetValueName(7 + 0)), "Off");
    EXPECT_EQ(Utf8(f.adapter.GetValueName(7 + 2)), "-3.50 dB");
    EXPECT_EQ(Utf8(f.adapter.GetValueName(7 + 3)), "0.707107");
    b.type = 0;
    EXPECT_EQ(Utf8(f.adapter.GetValueName(7 + 4)), "Peak");
    // Frequency and harmonics go through the shared unit texts.
    EXPECT_EQ(Utf8(f.adapter.GetValueName(7 + 1)), Utf8(ZFormatFrequencyLog10(b.x)));
    EXPECT_EQ(Utf8(f.adapter.GetValueNameFrom01(5, 0.75)), Utf8(ZFormatPercent(0.5)));
}

TEST(TorvaneBandAdapter, Parsing) {
    Fixture f;
    struct Case {
        int index;
        const char* text;
        double n;
    };
    const Case cases[] = {
        {3, "0.7071", 0.874618}, // Q
        {3, "20", 0},            //
        {3, "0", 1},             // limited: not 1.0101
        {3, "100", 0},           // above the range: Q 20
        {3, "abc", 1},           // no number reads as Q 0
        {5, "50", 0.75},         // harmonics, a percentage
        {5, "-300", 0},          //
        {4, "Notch", 0},         // type texts are not parsed
        {4, "8", 0},             //
        {1, "-5", 0},            // not NaN
        {1, "20000", 1},         //
        {1, "632.455532", 0.5},  //
        {1, "1e9", 1},           //
        {2, "12", 0.75},         //
        {2, "99", 1},            //
        {6, "24.5", 0.5},        //
        {0, "1", 1},             // enable: the integer's low byte, signed
        {0, "0", 0},             //
        {0, "255", -1},          //
        {0, "x", 0},             //
    };
    for (const Case& c : cases) {
        const double n = f.adapter.ParseValueName(c.index, ZString(c.text));
        EXPECT_FALSE(std::isnan(n)) << c.text;
        EXPECT_NEAR(n, c.n, 5e-7) << c.index << " \"" << c.text << "\"";
        EXPECT_NEAR(f.plugin.ParseParameterValueName(4 + c.index, ZString(c.text)), n, 0) << c.text;
    }
}

// A typed Q is limited to the band's range before it is inverted, so an entry above 20 designs
// Q 20 on both text roads (the value's own text and the host's), never a narrower band.
TEST(TorvaneBandAdapter, TypedQDesignsTheLimitedQ) {
    Fixture f;
    double q = 0.5;
    TorvaneBase::ZValueQ value(&q);
    struct Case {
        const char* text;
        double designed;
    };
    const Case cases[] = {
        {"0.01", 0.05}, {"0.05", 0.05}, {"0.707", 0.707}, {"19.9", 19.9},
        {"20", 20},     {"20.5", 20},   {"25", 20},       {"40", 20},
        {"100", 20},    {"1e999", 20},  {"inf", 0.05},    {"nan", 0.05}, // not numbers: read as Q 0
    };
    for (const Case& c : cases) {
        const double host = f.adapter.ParseValueName(3, ZString(c.text));
        EXPECT_NEAR(ZQFromNormalized(host), c.designed, 1e-9) << c.text;
        q = 0.5;
        value.ParseText(ZString(c.text));
        EXPECT_NEAR(ZQFromNormalized(q), c.designed, 1e-9) << c.text;
    }
    EXPECT_DOUBLE_EQ(ZQFromNormalized(ZNormalizedFromQ(INFINITY)), 20);
    EXPECT_NEAR(ZQFromNormalized(ZNormalizedFromQ(NAN)), 0.05, 1e-12);
}

TEST(TorvaneBandAdapter, QuietFlag) {
    Fixture f;
    f.adapter.SetValue(9, 0.8, true);
    EXPECT_EQ(f.engine.updates, 0);
    EXPECT_EQ(f.plugin.GetPendingEditorUpdateCount(), 0);
    f.plugin.SetParameter(4 + 9, 0.7, false);
    f.adapter.SetValue(10, 0.2, false);
    EXPECT_EQ(f.engine.updates, 2);
    EXPECT_EQ(f.plugin.GetPendingEditorUpdateCount(), 1); // queued once
    EXPECT_NEAR(f.engine.GetBand(1).y, 48 * 0.7 - 24, 1e-12);
    f.adapter.UpdateEditor(); // no editor: nothing happens
}

TEST(TorvaneBandAdapter, BandChangesReachTheHost) {
    Fixture f;
    // The first move of band 2 sends all seven of its parameters.
    f.engine.OnBandPointChanged(2);
    ASSERT_EQ(f.plugin.sent.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(f.plugin.sent[size_t(k)].index, 4 + 14 + k);
        EXPECT_EQ(f.plugin.sent[size_t(k)].value, f.adapter.GetValue(14 + k));
    }
    EXPECT_EQ(f.engine.updates, 1);
    // Then only what changed.
    f.plugin.sent.clear();
    f.engine.GetBand(2).x += 0.25;
    f.engine.GetBand(2).y = 6;
    f.engine.OnBandPointChanged(2);
    ASSERT_EQ(f.plugin.sent.size(), 2u);
    EXPECT_EQ(f.plugin.sent[0].index, 4 + 15);
    EXPECT_EQ(f.plugin.sent[1].index, 4 + 16);
    EXPECT_NEAR(f.plugin.sent[1].value, 30.0 / 48, 1e-12);
    f.plugin.sent.clear();
    f.engine.OnBandPointChanged(2);
    EXPECT_TRUE(f.plugin.sent.empty());

    // A control edit of one kind sends that kind alone; without a kind, all that changed.
    f.engine.GetBand(0).q = 0.3;
    f.engine.GetBand(0).type = 7;
    f.engine.OnBandEdited(0, 3);
    ASSERT_EQ(f.plugin.sent.size(), 1u);
    EXPECT_EQ(f.plugin.sent[0].index, 4 + 3);
    EXPECT_EQ(f.plugin.sent[0].value, 0.3);
    f.plugin.sent.clear();
    f.engine.OnBandEdited(0);
    EXPECT_EQ(f.plugin.sent.size(), 6u); // the six kinds not reported yet
    EXPECT_EQ(f.engine.updates, 5);
}

TEST(TorvaneBandAdapter, NothingWithoutAPlugin) {
    Engine engine;
    Adapter& adapter = engine.GetAutomationAdapter();
    ASSERT_EQ(adapter.plugin, nullptr);
    engine.OnBandPointChanged(1);
    adapter.SetValue(3, 0.5, false); // updates, nothing to queue
    EXPECT_EQ(engine.updates, 2);
    EXPECT_EQ(adapter.reported[7], -1.0); // nothing reported, nothing cached
    engine.OnBandPointChanged(-1);
    engine.OnBandPointChanged(6);
    EXPECT_EQ(engine.updates, 2);
}

// The engine's cache, refilled whenever processing applies its settings, is not what the host was
// told: a band moved after a refresh still sends everything that differs from its last report.
TEST(TorvaneBandAdapter, ReportsFollowWhatTheHostWasToldNotTheEnginesCache) {
    Fixture f;
    TorvaneBase::Settings s;
    s.sampleRate = 48000;
    f.engine.ApplySettings(s);
    for (int i = 0; i < 42; ++i)
        EXPECT_EQ(f.engine.automationCache[i], f.adapter.GetValue(i));
    f.engine.OnBandPointChanged(3); // the first move of band 4: all seven
    EXPECT_EQ(f.plugin.sent.size(), 7u);

    // Its gain changes without a report (a load, a command), processing refreshes again, then
    // the point moves along the frequency only: the gain goes too.
    f.plugin.sent.clear();
    f.engine.GetBand(3).y = -f.engine.GetBand(3).y + 6;
    f.engine.ApplySettings(s);
    f.engine.GetBand(3).x += 0.1;
    f.engine.OnBandPointChanged(3);
    ASSERT_EQ(f.plugin.sent.size(), 2u);
    EXPECT_EQ(f.plugin.sent[0].index, f.adapter.first + 3 * 7 + 1);
    EXPECT_EQ(f.plugin.sent[1].index, f.adapter.first + 3 * 7 + 2);
    EXPECT_EQ(f.plugin.sent[1].value, f.adapter.GetValue(3 * 7 + 2));
    f.plugin.sent.clear();
    f.engine.ApplySettings(s);
    f.engine.OnBandPointChanged(3); // nothing changed since the report
    EXPECT_TRUE(f.plugin.sent.empty());
}

} // namespace
