// The modulator object: a new modulator, the shared name tables and the descriptions the reset
// defines.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/shell/lfo/LFOFixture.h"
#include "values/names/ZEnumNameTable.h"

using namespace lfotest;

// With no owner and no sample rate given, this pins down what the constructor alone sets up. The
// fixture's Target counts on the single row: it binds row 0 in place and adds just the higher
// ones.
TEST(LFOObject, NewModulatorHasOneDisabledRowAndTheEditRows) {
    ZLFO m;
    ASSERT_EQ(m.rows.GetCount(), 1);
    EXPECT_FALSE(m.rows[0]->parameterEnabled);
    EXPECT_TRUE(m.rows[0]->parameterName.IsEmpty());
    // As it lies outside the 0.1 to 0.6 that the fixture's parameters hold, -1 cannot be taken for
    // a value saved from one of them. Switching the modulator on replaces it with the target's
    // value.
    EXPECT_EQ(m.rows[0]->valueBackup, -1.0);
    EXPECT_FALSE(m.enabled);
    EXPECT_EQ(m.enableSwitch, 0);
    EXPECT_EQ(m.mode, ZLFOModeNormal);
    EXPECT_EQ(m.phase, 0.0);
    EXPECT_EQ(m.sampleRate, 0.0);
    EXPECT_EQ(targettest::Utf8(m.presets.name), "Kelsor");
    // The presets point back at the modulator that holds them, so the address itself is compared.
    EXPECT_EQ(m.presets.GetOwner(), &m);
    // The number in a name is the index plus 2, since the first row's parameters carry no number:
    // editRows[0] is Parameter 2 and editRows[2] is Parameter 4.
    const char* expected[3][3] = {{"Parameter 2 Value", "Parameter 2 MaxValue", "Parameter 2 Range"},
                                  {"Parameter 3 Value", "Parameter 3 MaxValue", "Parameter 3 Range"},
                                  {"Parameter 4 Value", "Parameter 4 MaxValue", "Parameter 4 Range"}};
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(targettest::Utf8(m.editRows[r][f].name), expected[r][f]);
}

// Covers both directions: from a value to its display text, spelled exactly, and from a text back
// to a value, where letter case is ignored. The way back has no error result, so a caller cannot
// tell an unknown name from the first entry.
TEST(LFOObject, NameTablesIgnoreCaseAndFallBackToTheFirst) {
    struct Case {
        ZString (*name)(int32_t);
        int32_t value;
        const char* text;
    } cases[] = {
        {&ZLFOModeName, 2, "MIDI Envelope"},
        {&ZLFOModeName, 4, "Pitch"},
        {&ZLFOFollowerModeName, 3, "Direct"},
        {&ZLFOEnvelopeModeName, 1, "Audio"},
        {&ZMultiParameterModeName, 3, "Banks"},
        {&ZMultiParameterValueModeName, 1, "By first parameter"},
        {&ZNoteControllerModeName, 5, "Switch (all octaves)"},
        {&ZRangeModeName, 4, "Interval"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(targettest::Utf8(c.name(c.value)), c.text);
    EXPECT_EQ(ZEnumNameTable<ZLFOMode>::Find(ZString("midi envelope")), ZLFOModeMIDIEnvelope);
    EXPECT_EQ(ZEnumNameTable<ZLFOMode>::Find(ZString("MIDI ENVELOPE")), ZLFOModeMIDIEnvelope);
    // Neither an unknown word nor an empty string fails; both give the first entry, so the mode
    // stays a valid one.
    EXPECT_EQ(ZEnumNameTable<ZLFOMode>::Find(ZString("Sawtooth")), ZLFOModeNormal);
    EXPECT_EQ(ZEnumNameTable<ZLFOMode>::Find(ZString()), ZLFOModeNormal);
    EXPECT_EQ(ZEnumNameTable<ZLFOFollowerMode>::Find(ZString("squared")), ZLFOFollowerSquared);
}

TEST(LFOObject, ResetDefinesEveryDescription) {
    ZLFO m;
    // Values unlike the defaults (0.1, Normal, Logarithmic) go in first, so the checks below hold
    // only if Reset really writes these fields.
    m.frequency.v.real.value = 0.7;
    m.mode = ZLFOModePitch;
    m.follower.mode = ZLFOFollowerDirect;
    m.Reset();
    // Frequency limits in the bandpass and pitch descriptions are logarithms of the hertz value:
    // 20 Hz is about 1.301 and 20000 Hz about 4.301, a span of 3.
    const double l20 = std::log10(20.0), l20k = std::log10(20000.0);
    struct Row {
        const ZPluginParameterInfo* d;
        const char* name;
        double minimum, maximum, defaultValue;
        int32_t scale;
    } table[] = {
        {&m.frequency, "Frequency", 0.001, 1, 0.1, 0},
        {&m.automatedValue, "Automated value", 0, 1, 0.5, 0},
        {&m.follower.lfoModulation, "Follower - LFO modulation", 0, 1, 0, 0},
        {&m.follower.levelMin, "Follower - Level min", -120, 0, -50, 0},
        {&m.follower.levelMax, "Follower - Level max", -120, 0, 0, 0},
        {&m.follower.attack, "Follower - Attack", 0, 1, 0.01, 1},
        {&m.follower.release, "Follower - Release", 0, 1, 0.1, 1},
        {&m.follower.hold, "Follower - Hold", 0, 1, 0, 1},
        {&m.follower.rmsLength, "Follower - RMS length", 0, 0.01, 0, 1},
        {&m.follower.phase, "Follower - Phase", 0, 1, 0.75, 0},
        {&m.follower.intervalSize, "Follower - Interval size", 0, 2, 0.5, 0},
        {&m.follower.threshold, "Follower - Threshold", 0, 1, 0.025, 0},
        {&m.follower.bandpassMin, "Follower - Bandpass min", l20, l20k, l20, 0},
        {&m.follower.bandpassMax, "Follower - Bandpass max", l20, l20k, l20k, 0},
        {&m.follower.bandpassQ, "Follower - Bandpass Q", 0.05, 10, 0.7071067811865476, 2},
        {&m.envelope.lfoModulation, "Envelope - LFO modulation", 0, 1, 0, 0},
        {&m.envelope.thresholdOn, "Envelope - Threshold on", 0, 1, 0.1778279410038923, 1},
        {&m.envelope.thresholdOff, "Envelope - Threshold off", 0, 1, 0.05623413251903491, 1},
        {&m.envelope.rmsLength, "Envelope - RMS length", 0, 0.1, 0.01, 1},
        {&m.envelope.phase, "Envelope - Phase", 0, 1, 0.75, 0},
        {&m.envelope.intervalSize, "Envelope - Interval size", 0, 2, 0.5, 0},
        {&m.random.lfoModulation, "Randomizer - LFO modulation", 0, 1, 0, 0},
        {&m.random.speed, "Randomizer - Speed", -10, 10, 0, 0},
        {&m.random.smoothness, "Randomizer - Smoothness", 0, 1, 1, 0},
        {&m.random.phase, "Randomizer - Phase", 0, 1, 0.75, 0},
        {&m.random.intervalSize, "Randomizer - Interval size", 0, 2, 0.5, 0},
        {&m.pitch.lfoModulation, "Pitch - LFO modulation", 0, 1, 0, 0},
        {&m.pitch.shiftCents, "Pitch - Shift cents", -100, 100, 0, 0},
        {&m.pitch.minFrequency, "Pitch - Min frequency", l20, l20k, l20, 0},
        {&m.pitch.maxFrequency, "Pitch - Max frequency", l20, l20k, l20k, 0},
        {&m.pitch.minRecognized, "Pitch - Min recognized frequency", l20, l20k, std::log10(50.0), 0},
        {&m.pitch.maxRecognized, "Pitch - Max recognized frequency", l20, l20k, std::log10(2000.0), 0},
        {&m.pitch.stabilization, "Pitch - Stabilization", 0, 1, 0.01, 1},
        {&m.pitch.speed, "Pitch - Speed", 0, 1, 0.75, 0},
        {&m.pitch.threshold, "Pitch - Threshold", 0, 1, 0.1, 0},
        {&m.pitch.accuracy, "Pitch - Detection accuracy", 0, 1, 0.8, 0},
        {&m.pitch.autoTuneSpeed, "Pitch - Auto-tune speed", 0, 1, 0.5, 0},
        {&m.pitch.autoTuneDepth, "Pitch - Auto-tune depth", 0, 1, 0.5, 0},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(targettest::Utf8(r.d->name), r.name);
        // kind tells which member of v holds the data: 1 goes with v.real, 2 with v.integer and 4
        // with v.boolean.
        EXPECT_EQ(r.d->kind, 1);
        EXPECT_NEAR(r.d->v.real.minimum, r.minimum, 1e-15);
        EXPECT_NEAR(r.d->v.real.maximum, r.maximum, 1e-15);
        EXPECT_NEAR(r.d->v.real.defaultValue, r.defaultValue, 1e-15);
        EXPECT_NEAR(r.d->v.real.value, r.defaultValue, 1e-15);
        // The scale shapes the host's 0 to 1 value: 0 is linear, 1 takes the square root of the
        // position in the range and 2 the fourth root. Attack 0.01 in 0 to 1 thus shows as 0.1,
        // and a Q of 0.7071 in 0.05 to 10 as about 0.507.
        EXPECT_EQ(r.d->v.real.scale, r.scale);
    }
    EXPECT_EQ(m.pitch.shiftOctaves.kind, 2);
    EXPECT_EQ(m.pitch.shiftOctaves.v.integer.minimum, -10);
    EXPECT_EQ(m.pitch.shiftSemitones.v.integer.maximum, 24);
    EXPECT_EQ(m.enabledInfo.kind, 4);
    EXPECT_EQ(m.sideChain.kind, 4);
    // The reset values of the fields that are no descriptions.
    EXPECT_EQ(m.mode, ZLFOModeNormal);
    EXPECT_EQ(m.follower.mode, ZLFOFollowerLogarithmic);
    EXPECT_EQ(m.envelope.source, ZLFOEnvelopeAudio);
    EXPECT_EQ(m.follower.project + m.envelope.project + m.random.project, 0);
    // HostSynchronisedRateAndPhase sets no length and so runs with this one.
    EXPECT_EQ(m.hostSync.GetLengthIndex(), 9);
    // This limit is in plain hertz, unlike bandpassMax above, which holds a logarithm.
    EXPECT_EQ(m.follower.sideChain.SideChainMaxF, 20000);
}
