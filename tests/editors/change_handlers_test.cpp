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

namespace {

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

} // namespace
