// Host parameters over whole objects: generators, ADSR envelopes, free envelopes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/ZRandomState.h"
#include "editors/ZObjectEditors.h"
#include "gui/ZControl.h"
#include "shell/ZSignalGeneratorObject.h"
#include "shell/objects/ZADSR.h"
#include "shell/objects/ZEnvelope.h"
#include "tests/editors/generator/CountingGeneratorEditor.h"
#include "tests/plugin/ParamTestSupport.h"
#include "values/parameters/ZObjectParameters.h"

namespace {

using GenBase = ParameterSpecialBase<ZSignalGeneratorObject, ZSignalGeneratorEditor>;
using ADSRBase = ParameterSpecialBase<ZADSR, ZADSREditor>;
using EnvBase = ParameterEnvelopeBase_EnvelopeT<ZEnvelope, ZEnvelopeGraph>;

using Generator = ParameterSignalGeneratorT<GenBase>;
using Steps = ParameterSignalGeneratorStepSequencerT<GenBase>;
using StepShapes = ParameterSignalGeneratorStepSequencerTypesT<GenBase>;
using Transformations = ParameterSignalGeneratorTransformationsT<GenBase>;
using ShapeHarmonics = ParameterSignalGeneratorShapeHarmonicsT<GenBase>;
using Harmonics = ParameterSignalGeneratorHarmonicsT<GenBase>;
using ADSR = ParameterADSRT<ADSRBase>;
using Envelope = ParameterEnvelopeT<EnvBase>;

// The LCG of the framework, for expected draws.
struct Lcg {
    uint32_t s;
    uint32_t Step() { return s = s * 214013u + 2531011u; }
    double Next() { return double((Step() >> 16) & 0x7FFF) / 32767.0; }
};

struct Fixture {
    ZAudioPlugin plugin;
    RecordingEffect effect;
    ZSignalGeneratorObject generator;
    ZSignalGeneratorEditor* generatorEditor = nullptr;
    ZADSR adsr;
    ZADSREditor* adsrEditor = nullptr;
    ZEnvelope envelope;
    ZEnvelopeGraph* envelopeEditor = nullptr;

    template <class A>
    void Bind(A& a) {
        a.plugin = &plugin;
        if constexpr (std::is_same_v<typename A::Object, ZSignalGeneratorObject>)
            a.Bind(&effect, &generator, &generatorEditor);
        else if constexpr (std::is_same_v<typename A::Object, ZADSR>)
            a.Bind(&effect, &adsr, &adsrEditor);
        else
            a.Bind(&effect, &envelope, &envelopeEditor);
    }
};

} // namespace

TEST(ParamSpecial, CountsAndNames) {
    Generator g;
    Steps s;
    StepShapes t;
    Transformations tr;
    ShapeHarmonics sh;
    Harmonics h;
    ADSR a;
    Envelope e;
    struct Case {
        ZAudioPlugin::AutomationAdapter* adapter;
        int32_t count, index;
        const char* name;
    };
    const Case cases[] = {
        {&g, 4, 0, "Shape"},
        {&g, 4, 3, "Smoothness"},
        {&s, 32, 31, "Value 32"},
        {&t, 32, 0, "Shape 1"},
        {&tr, 4, 2, "Full skew"},
        {&sh, 14, 13, "Phase 7"},
        {&h, 138, 10, "Harmonics - Level 1"},
        {&h, 138, 137, "Harmonics - Phase 64"},
        {&h, 138, 5, "Post-processor - Sharpen"},
        {&a, 11, 10, "Reserved"},
        {&a, 11, 7, "Attack shape"},
        {&e, 20, 19, "Point 5 smoothness"},
        {&e, 20, 0, "Point 1 X"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.adapter->count, c.count);
        EXPECT_EQ(Utf8(c.adapter->GetName(c.index)), c.name);
    }
    s.namePrefix = "Osc";
    s.parameterName = "Gen";
    EXPECT_EQ(Utf8(s.GetNamePrefix(0)), "Osc - Gen - Step sequencer");
    EXPECT_FALSE(a.IsInterpolated(0));
    EXPECT_TRUE(g.IsInterpolated(0));
}

TEST(ParamSpecial, GeneratorValues) {
    Fixture f;
    Generator g;
    f.Bind(g);
    g.SetValue(0, 0.5, false);
    EXPECT_DOUBLE_EQ(f.generator.shape, 7.5);
    EXPECT_DOUBLE_EQ(g.GetValue(0), 0.5);
    EXPECT_TRUE(f.generator.waveTableToRebuild);
    EXPECT_EQ(f.effect.changes, (std::vector<int32_t>{-1}));
    EXPECT_DOUBLE_EQ(g.ParseValueName(0, ZString("3")), 0.2);

    Steps s;
    f.Bind(s);
    s.SetValue(2, 0.25, false);
    EXPECT_FLOAT_EQ(f.generator.steps[2], -0.5f);
    const ZString text = s.GetValueName(2);
    EXPECT_EQ(Utf8(text), Utf8(ZFormatPercent(-0.5)));
    EXPECT_DOUBLE_EQ(s.ParseValueName(2, text), 0.25);
    EXPECT_EQ(s.GetValue(40), 0.0); // outside the steps
}

TEST(ParamSpecial, StepShapesStayOnNamedShapes) {
    Fixture f;
    StepShapes t;
    f.Bind(t);
    for (double x : {0.98, 0.99, 1.0}) {
        t.SetValue(0, x, true);
        EXPECT_EQ(f.generator.stepShapes[0], 36) << x;
        EXPECT_EQ(Utf8(t.GetValueNameFrom01(0, x)), "Wobble 4 mirror");
    }
    t.SetValue(1, 2.0 / 37, true);
    EXPECT_EQ(f.generator.stepShapes[1], 2);
    EXPECT_EQ(Utf8(t.GetValueName(1)), "Linear down");
    f.generator.stepShapes[3] = 200; // a stored byte beyond the names
    EXPECT_EQ(Utf8(t.GetValueName(3)), "Wobble 4 mirror");
    EXPECT_DOUBLE_EQ(t.GetValue(3), 36.0 / 37);
    EXPECT_DOUBLE_EQ(t.ParseValueName(0, ZString("5")), 5.0 / 37);
    EXPECT_DOUBLE_EQ(t.ParseValueName(0, ZString("99")), 36.0 / 37);
    EXPECT_DOUBLE_EQ(t.ParseValueName(0, ZString("-3")), 0.0);
}

TEST(ParamSpecial, ADSRValues) {
    Fixture f;
    ADSR a;
    f.Bind(a);
    a.SetValue(1, 0.5, false);
    EXPECT_DOUBLE_EQ(f.adsr.values[ZADSR::Attack], 0.625);
    EXPECT_EQ(f.adsr.updateEnvelopeCalls, 1);
    EXPECT_NEAR(a.ParseValueName(1, ZString("625")), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(a.ParseValueName(5, ZString("50%")), 0.5);
    EXPECT_EQ(Utf8(a.GetValueName(1)), "625 ms");
    // The reserved value is only stored.
    f.effect.changes.clear();
    a.SetValue(10, 0.3, false);
    EXPECT_DOUBLE_EQ(a.GetValue(10), 0.3);
    EXPECT_EQ(f.adsr.updateEnvelopeCalls, 1);
    EXPECT_TRUE(f.effect.changes.empty());
}

TEST(ParamSpecial, HarmonicsFlagsAndRange) {
    Fixture f;
    Harmonics h;
    f.Bind(h);
    for (int32_t i = 0; i < 10; ++i) {
        f.generator.harmonicsToRegenerate = false;
        h.SetValue(i, 0.75, true);
        EXPECT_TRUE(f.generator.harmonicsToRegenerate) << i;
    }
    EXPECT_DOUBLE_EQ(f.generator.HarmonicsSetting(0), 0.5); // bipolar
    EXPECT_DOUBLE_EQ(f.generator.HarmonicsSetting(2), 0.75);
    h.SetValue(10, 0.25, true);
    EXPECT_FALSE(f.generator.harmonicsToRegenerate);
    EXPECT_FLOAT_EQ(f.generator.harmonics.Magnitudes[0], 0.25f);
    f.effect.changes.clear();
    h.SetValue(138, 0.5, false);
    EXPECT_TRUE(f.effect.changes.empty());
    EXPECT_EQ(h.GetValue(138), 0.0);
    EXPECT_TRUE(h.GetValueName(500).IsEmpty());
}

TEST(ParamSpecial, EnvelopePoints) {
    Fixture f;
    f.envelope.points = {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}};
    Envelope e;
    f.Bind(e);
    for (int32_t i = 12; i < 20; ++i) {
        e.SetValue(i, 0.7, false);
        EXPECT_EQ(e.GetValue(i), 0.0);
        EXPECT_TRUE(e.GetValueName(i).IsEmpty());
    }
    EXPECT_TRUE(f.effect.changes.empty());
    EXPECT_EQ(f.envelope.points.size(), 3u);

    e.SetValue(4, 1.0, false); // middle X beyond the third point
    EXPECT_DOUBLE_EQ(f.envelope.points[1].x, 1.0 - 1e-10);
    EXPECT_LT(f.envelope.points[1].x, f.envelope.points[2].x);

    f.envelope.points[1].flags = ZEnvelopePoint::Locked;
    e.SetValue(5, 0.9, false);
    e.SetValue(6, 0.9, false);
    EXPECT_DOUBLE_EQ(f.envelope.points[1].y, 0.5);
    EXPECT_DOUBLE_EQ(f.envelope.points[1].curvature, 0.0);
    f.envelope.points[1].flags = ZEnvelopePoint::FixedX;
    e.SetValue(4, 0.2, false);
    EXPECT_DOUBLE_EQ(f.envelope.points[1].x, 1.0 - 1e-10);
    e.SetValue(6, 1.0, false);
    EXPECT_DOUBLE_EQ(f.envelope.points[1].curvature, 1.0);
    EXPECT_DOUBLE_EQ(e.ParseValueName(6, ZString("100")), 1.0);
}

TEST(ParamSpecial, WritesWaitForTheLock) {
    Fixture f;
    Generator g;
    f.Bind(g);
    std::atomic<bool> written{false};
    std::thread writer;
    {
        ZSynchronizerGuard hold(f.effect.GetLockInUse());
        writer = std::thread([&] {
            g.SetValue(1, 0.75, true);
            written = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(written.load());
        EXPECT_DOUBLE_EQ(f.generator.customMorph, 0.0);
    }
    writer.join();
    EXPECT_DOUBLE_EQ(f.generator.customMorph, 0.75);
}

TEST(ParamSpecial, EditorEventsReachTheHost) {
    Fixture f;
    RecordingHost host;
    f.plugin.SetHostAdapter(&host);
    Steps s;
    f.Bind(s);
    s.first = 100;
    CountingGeneratorEditor editor;
    f.generatorEditor = &editor;
    s.AttachEditor();
    s.AttachEditor();
    EXPECT_EQ(editor.StepValueChanged.GetHandlerCount(), 1);

    // The adapter is not numbered by the plug-in here, so the host sees first + k directly.
    f.generator.steps[5] = 0.5f;
    ZOnItemParams<int32_t> item;
    item.item = 5;
    editor.StepValueChanged.Call(item);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].first, 105);

    Transformations t;
    f.Bind(t);
    t.AttachEditor();
    t.AttachEditor();
    EXPECT_EQ(editor.TransformationsChanged.GetHandlerCount(), 1);
    EXPECT_EQ(editor.PhaseChanged.GetHandlerCount(), 1);

    // A write queues the editor refresh while the editor is open.
    s.SetValue(0, 0.5, false);
    EXPECT_EQ(f.plugin.GetPendingEditorUpdateCount(), 1);
    const int32_t refreshes = editor.GetRefreshCount();
    s.UpdateEditor();
    EXPECT_EQ(editor.actualiseCalls, 1);
    EXPECT_EQ(editor.GetRefreshCount(), refreshes + 1);
    f.generatorEditor = nullptr;
}

TEST(ParamSpecial, SeededRandomize) {
    Fixture f;
    ADSR a;
    f.Bind(a);
    f.adsr.values[ZADSR::Delay] = 0.123;
    const uint32_t seed = 2024;
    ZRandomState::Set(seed);
    a.Randomize(0.5);
    Lcg r{seed};
    auto sq = [&] {
        const double x = r.Next();
        return x * x;
    };
    EXPECT_DOUBLE_EQ(f.adsr.values[ZADSR::Attack], 0.1 * sq());
    EXPECT_DOUBLE_EQ(f.adsr.values[ZADSR::Hold], 0.01 * sq());
    EXPECT_DOUBLE_EQ(f.adsr.values[ZADSR::Decay], 0.1 * sq());
    EXPECT_DOUBLE_EQ(f.adsr.values[ZADSR::Release], 10 * sq());
    EXPECT_DOUBLE_EQ(f.adsr.values[ZADSR::Sustain], r.Next());
    EXPECT_DOUBLE_EQ(f.adsr.values[ZADSR::Smoothing], sq());
    for (int32_t k = ZADSR::AttackShape; k <= ZADSR::ReleaseShape; ++k) {
        const double m = sq();
        const double sign = (r.Step() >> 16) & 1 ? -1.0 : 1.0;
        EXPECT_DOUBLE_EQ(f.adsr.values[k], sign * m);
    }
    EXPECT_DOUBLE_EQ(f.adsr.values[ZADSR::Delay], 0.123);
    EXPECT_EQ(ZRandomState::Get(), r.s);

    Generator g;
    f.Bind(g);
    f.generator.shape = 6;
    f.generator.stepAmount = 0.99;
    ZRandomState::Set(seed);
    g.Randomize(0.5);
    Lcg q{seed};
    const double r1 = q.Next();
    q.Step(); // skipped
    const double r2 = q.Next();
    const double r3 = q.Next();
    EXPECT_DOUBLE_EQ(f.generator.shape, 15 * std::clamp(6.0 / 15 + 2 * 0.5 * (r1 - 0.5), 0.0, 1.0));
    EXPECT_DOUBLE_EQ(f.generator.customMorph, r2);
    EXPECT_DOUBLE_EQ(f.generator.stepAmount, std::clamp(0.99 + 0.25 * (r3 - 0.5), 0.0, 1.0));
    EXPECT_EQ(f.generator.updateWaveTableCalls, 1);
    // The amount never leaves 0..1, whatever the draws.
    for (uint32_t s = 0; s < 64; ++s) {
        f.generator.stepAmount = 1.0;
        ZRandomState::Set(s * 977u);
        g.Randomize(0.9);
        EXPECT_LE(g.GetValue(2), 1.0);
        EXPECT_GE(g.GetValue(2), 0.0);
    }

    Harmonics h;
    f.Bind(h);
    const int32_t tablesBefore = f.generator.updateWaveTableCalls;
    h.Randomize(0.3);
    EXPECT_EQ(f.generator.randomizeHarmonicsCalls, 1);
    EXPECT_EQ(f.generator.regenerateHarmonicsCalls, 1);
    EXPECT_EQ(f.generator.updateWaveTableCalls, tablesBefore + 1);
}

TEST(ParamSpecial, RunTimeVariantReportsToItsListeners) {
    struct Listener : ZEventTarget {
        static void Heard(ZEventTarget* t, intptr_t, ZOnNotifyParams& p) {
            static_cast<Listener*>(t)->senders.push_back(p.sender);
        }
        std::vector<ZObject*> senders;
    } listener;
    ZAudioPlugin plugin;
    ZADSR adsr;
    ZADSREditor editor;
    ZADSREditor* place = &editor;
    ParameterADSRT<ParameterSpecialBaseCustom<ZADSR, ZADSREditor>> a;
    a.plugin = &plugin;
    a.Bind(nullptr, &adsr, &place);
    a.changeCallbacks.Add(&listener, 0, &Listener::Heard);
    a.SetValue(0, 0.5, false); // editor-update flag clear: nothing queued
    EXPECT_EQ(plugin.GetPendingEditorUpdateCount(), 0);
    a.editorUpdate = 1;
    a.SetValue(0, 0.5, true); // the ADSR queues only loud changes
    EXPECT_EQ(plugin.GetPendingEditorUpdateCount(), 0);
    a.SetValue(0, 0.5, false);
    EXPECT_EQ(plugin.GetPendingEditorUpdateCount(), 1);
    EXPECT_EQ(listener.senders, (std::vector<ZObject*>{&a, &a, &a}));

    // Writes happen under the plug-in's processing lock.
    std::atomic<bool> written{false};
    std::thread writer;
    {
        ZSynchronizerGuard hold(plugin.GetProcessingLock());
        writer = std::thread([&] {
            a.SetValue(5, 0.25, true);
            written = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(written.load());
    }
    writer.join();
    EXPECT_DOUBLE_EQ(adsr.values[ZADSR::Sustain], 0.25);
}

TEST(ParamSpecial, EnvelopeEditorRefresh) {
    Fixture f;
    f.envelope.points = {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}};
    Envelope e;
    f.Bind(e);
    ZEnvelopeGraph editor;
    f.envelopeEditor = &editor;
    // Without a window root, and without a linked invalidator, nothing is marked.
    EXPECT_FALSE(e.RefreshEditor());
    int dummy = 0;
    ZGlobalWindows = reinterpret_cast<ZWindows*>(&dummy);
    EXPECT_FALSE(e.RefreshEditor());
    ZGlobalWindows = nullptr;
    // A host write calls the editor's change event at once.
    struct Counter : ZEventTarget {
        void Heard(ZOnNotifyParams*) { ++calls; }
        int calls = 0;
    } counter;
    editor.changed.AddHandler(&counter, &Counter::Heard);
    e.SetValue(1, 0.3, false);
    EXPECT_EQ(counter.calls, 1);
    f.envelopeEditor = nullptr;
}

// A tracker of the advanced window's harmonic rows (user value 2k level, 2k + 1 phase) moves the
// shape harmonic of its row on the host, never a harmonic of the harmonics generator.
TEST(ParamSpecial, AdvancedWindowTrackersAutomateTheShapeHarmonicOfTheirRow) {
    Fixture f;
    RecordingHost host;
    f.plugin.SetHostAdapter(&host);
    ShapeHarmonics shape;
    Harmonics harmonics;
    f.Bind(shape);
    f.Bind(harmonics);
    shape.first = 100;
    harmonics.first = 300;
    CountingGeneratorEditor editor;
    f.generatorEditor = &editor;
    shape.AttachEditor();
    harmonics.AttachEditor();
    // The advanced window's harmonic notify event, which every tracker relays into.
    ZEvent<ZOnNotifyParams> relayed;
    relayed.AddHandler(static_cast<ZSignalGeneratorEditor*>(&editor),
                       &ZSignalGeneratorEditor::OnShapeHarmonicChanged);
    for (const intptr_t userValue : {7, 6, 0, 13}) {
        ZControl tracker(nullptr, ZString("tracker"));
        tracker.GetSystemData().Set(0, 1, userValue);
        ZOnNotifyParams changed;
        changed.sender = &tracker;
        host.sent.clear();
        relayed.Call(changed);
        ASSERT_EQ(host.sent.size(), 1u) << userValue;
        EXPECT_EQ(host.sent[0].first, 100 + userValue) << userValue;
    }
    f.generatorEditor = nullptr;
}
