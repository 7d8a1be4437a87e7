// The handlers that keep an ADSR, a signal generator, an envelope and a plug-in consistent with
// the editors that show them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ZBuffer.h"

#include "core/ZEventTarget.h"
#include "editors/ZObjectEditors.h"
#include "gui/ZControl.h"
#include "plugin/ZPlugin.h"
#include "shell/ZSignalGenerator.h"
#include "values/ZFormatUnits.h"

namespace {

std::string Utf8Of(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

struct Counter : ZEventTarget {
    int32_t calls = 0;
    int32_t updatesSeen = -1; // the ADSR's rebuild count when the change arrived
    ZADSR* adsr = nullptr;
    void OnChange(ZOnNotifyParams*) {
        ++calls;
        if (adsr) updatesSeen = adsr->updateEnvelopeCalls;
    }
};

TEST(ADSREditor, PlaceBindsTheControlsToTheADSROrToTheirOwnStorage) {
    ZADSREditor editor;
    editor.Place();
    struct Case {
        const char* name;
        int32_t index;
    };
    const Case cases[] = {{"Delay", ZADSR::Delay},
                          {"Attack", ZADSR::Attack},
                          {"Attack shape", ZADSR::AttackShape},
                          {"Hold", ZADSR::Hold},
                          {"Decay", ZADSR::Decay},
                          {"Decay shape", ZADSR::DecayShape},
                          {"Release", ZADSR::Release},
                          {"Release shape", ZADSR::ReleaseShape},
                          {"Sustain", ZADSR::Sustain},
                          {"Smoothing", ZADSR::Smoothing}};
    for (const Case& c : cases)
        EXPECT_EQ(editor.GetBinding(ZString(c.name)), &editor.ownValues[c.index]) << c.name;
    EXPECT_EQ(editor.GetBinding(ZString("Volume")), nullptr);

    // A second placement with an ADSR moves every control onto the ADSR's own fields.
    ZADSR adsr;
    editor.adsr = &adsr;
    const int32_t refreshes = editor.actualiseCalls;
    editor.Place();
    for (const Case& c : cases)
        EXPECT_EQ(editor.GetBinding(ZString(c.name)), &adsr.values[c.index]) << c.name;
    EXPECT_EQ(editor.actualiseCalls, refreshes + 1);
}

TEST(ADSREditor, AValueChangeCallsThePanelsChangeThenRebuildsTheCurve) {
    ZADSR adsr;
    ZADSREditor editor;
    editor.adsr = &adsr;
    editor.Place();
    Counter counter;
    counter.adsr = &adsr;
    editor.changed.AddHandler(&counter, &Counter::OnChange);
    const int32_t before = adsr.updateEnvelopeCalls;
    *editor.GetBinding(ZString("Attack")) = 0.25;
    editor.OnValueChange(nullptr);
    EXPECT_EQ(counter.calls, 1); // called at once, not posted
    EXPECT_EQ(counter.updatesSeen, before);
    EXPECT_EQ(adsr.updateEnvelopeCalls, before + 1);
    EXPECT_EQ(adsr.values[ZADSR::Attack], 0.25);

    // Without an ADSR only the change and the refresh happen.
    ZADSREditor alone;
    alone.Place();
    alone.changed.AddHandler(&counter, &Counter::OnChange);
    counter.adsr = nullptr;
    alone.OnValueChange(nullptr);
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(alone.actualiseCalls, 2);
}

TEST(SignalGeneratorEditor, TrackersAndGraphChangesRenderTheGeneratorAndPostOneChange) {
    ZSignalGenerator generator, reference;
    ZSignalGeneratorEditor editor;
    editor.generator = &generator;
    Counter counter;
    editor.generatorChanged.AddHandler(&counter, &Counter::OnChange);

    editor.trackerValues[ZSignalGeneratorEditor::ShapeTracker] = 11.5;
    editor.trackerValues[ZSignalGeneratorEditor::EnvelopeDepthTracker] = 0.25;
    editor.trackerValues[ZSignalGeneratorEditor::StepDepthTracker] = 0.5;
    editor.trackerValues[ZSignalGeneratorEditor::SmoothnessTracker] = 0.75;
    const int32_t renders = generator.updateWaveTableCalls;
    editor.OnTrackersChange(nullptr);
    EXPECT_EQ(generator.shape, 11.5);
    EXPECT_EQ(generator.customMorph, 0.25);
    EXPECT_EQ(generator.stepAmount, 0.5);
    EXPECT_EQ(generator.smoothness, 0.75);
    EXPECT_EQ(generator.updateWaveTableCalls, renders + 1);
    EXPECT_EQ(editor.refreshViewCalls, 1);
    // The table is the one of a generator given the same settings directly.
    reference.shape = 11.5;
    reference.customMorph = 0.25;
    reference.stepAmount = 0.5;
    reference.smoothness = 0.75;
    reference.UpdateWaveTable();
    for (double phase : {0.0, 0.1, 0.3, 0.5, 0.77})
        EXPECT_FLOAT_EQ(float(generator.GetValue(phase)), float(reference.GetValue(phase))) << phase;
    EXPECT_EQ(counter.calls, 0); // posted, not called
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(counter.calls, 1);

    editor.OnGraphChange(nullptr);
    EXPECT_EQ(generator.updateWaveTableCalls, renders + 2);
    EXPECT_EQ(editor.refreshViewCalls, 2);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(counter.calls, 2);

    // The shape text follows the generator's shape position, not the value it is handed.
    EXPECT_EQ(Utf8Of(ZSignalGeneratorEditor::ShapeText(editor, 2.5)),
              Utf8Of(ZFormatSignalGeneratorShape(11.5)));

    // An editor without a generator does nothing.
    ZSignalGeneratorEditor empty;
    empty.OnTrackersChange(nullptr);
    empty.OnGraphChange(nullptr);
    EXPECT_EQ(empty.refreshViewCalls, 0);
    EXPECT_EQ(Utf8Of(ZSignalGeneratorEditor::ShapeText(empty, 2.5)),
              Utf8Of(ZFormatSignalGeneratorShape(2.5)));
}

} // namespace
