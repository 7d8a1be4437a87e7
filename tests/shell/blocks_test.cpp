// The modulators' input blocks: pitch smoother, level follower, MIDI retrigger filter and the
// input filter's defaults and reset.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/modulation/ZDynamicsProcessorFollower.h"
#include "shell/modulation/ZLFOPitchSmoother.h"
#include "shell/modulation/ZMIDIResetProcessor.h"
#include "shell/modulation/ZSideChainSettings.h"

namespace {

TEST(ZLFOPitchSmoother, NearestAllowedNote) {
    const uint8_t onlyC[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t cAndE[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t none[12] = {};
    struct Case {
        const uint8_t* allowed;
        double x;
        int32_t note;
    };
    // Ties go to the lower note when notes are limited: with C only, 66.0 lies 6 from both 60 and
    // 72 and gives 60, while 66.2 is 5.8 from 72 and gives 72. With no limit a half rounds up,
    // 61.5 to 62. A table that allows nothing gives -1.
    const Case cases[] = {
        {nullptr, 61.4, 61}, {nullptr, 61.5, 62}, {nullptr, -0.6, -1}, {onlyC, 61.4, 60},
        {onlyC, 66.2, 72},   {onlyC, 65.8, 60},   {onlyC, 66.0, 60},   {cAndE, 62.0, 60},
        {cAndE, 62.1, 64},   {none, 60.0, -1},    {onlyC, 0.2, 0},     {onlyC, 5.0, 0},
    };
    for (const Case& c : cases) {
        ZLFOPitchSmoother s;
        // A null table leaves the smoother's own default in place, which has to allow both 61 and
        // 62 for the first rows to hold.
        if (c.allowed)
            for (int i = 0; i < 12; ++i)
                s.allowed[i] = c.allowed[i];
        EXPECT_EQ(s.NearestNote(c.x), c.note) << c.x;
    }
}

TEST(ZLFOPitchSmoother, OnlyCPullsTowardSixty) {
    ZLFOPitchSmoother s;
    for (uint8_t& a : s.allowed)
        a = 0;
    s.allowed[0] = 1;
    s.speed = 0.9;
    s.depth = 0.9;
    s.SetSampleRate(48000);
    EXPECT_NEAR(s.k1, 1 / (1e-4 * 48000 + 1), 1e-12);
    EXPECT_NEAR(s.k2, 48000 * 1e-4, 1e-12);

    // The first call picks the target, 60 being 1.4 away and 72 being 10.6, yet returns the pitch
    // as it came.
    EXPECT_DOUBLE_EQ(s.Step(61.4, 64), 61.4); // no correction yet
    EXPECT_EQ(s.lastTarget, 60);
    double previous = 61.4;
    for (int block = 0; block < 20; ++block) {
        const double out = s.Step(61.4, 64);
        // The slack of 1e-12 lets the output repeat once it has settled; demanding a strict fall
        // would fail there.
        EXPECT_LT(out, previous + 1e-12);
        EXPECT_GE(out, 60.0);
        previous = out;
    }
    EXPECT_NEAR(previous, 60.0, 1e-9); // full correction
    EXPECT_EQ(s.progress, 1.0);

    // A new target note restarts the correction; a pitch with no note passes through.
    EXPECT_DOUBLE_EQ(s.Step(70.0, 64), 70.0);
    // 70 is 2 below 72 and 10 above 60, so the target moves up an octave and the first call
    // returns the input again.
    EXPECT_EQ(s.lastTarget, 72);
    for (uint8_t& a : s.allowed)
        a = 0;
    EXPECT_DOUBLE_EQ(s.Step(65.3, 64), 65.3);
    EXPECT_EQ(s.lastTarget, -1);
}

// A follower with both coefficients 0 and linear rules: the level equals each detected value.
struct FollowerFixture {
    ZDynamicsProcessorFollower settings;
    ZDynamicsProcessorFollower::ZAttackReleaseProcessor processor;
    ZDynamicsProcessorFollower::State state;

    FollowerFixture() {
        settings.SampleRate = 48000;
        settings.Attack = 0;
        settings.Release = 0;
        settings.AttackMode = 3;  // linear attack
        settings.ReleaseMode = 1; // linear release
        // Prepare reads the settings, so they are all filled in before it runs; a setting changed
        // later needs another Prepare to reach the processor.
        processor.Prepare(settings);
        processor.Attach(state);
    }
};

TEST(ZDynamicsProcessorFollower, DetectorModesOnAStep) {
    using P = ZDynamicsProcessorFollower::ZAttackReleaseProcessor;
    struct Case {
        const char* name;
        int32_t detector;
        double decay, scale, gain, feedback;
        int32_t window;
        std::vector<double> expected; // before the square root
    };
    // The input is a single 1 at index 2. Peak hold multiplies by 0.5 each sample: 1, 0.5, 0.25.
    // The two-sample window scaled by 0.5 gives 0.5 while the 1 is inside it, then 0; with a decay
    // of 0.9 the result cannot fall faster than that, so the last value is 0.9 * 0.5 = 0.45. The
    // one pole computes 0.5 * input + 0.5 * previous: 0.5, 0.25, 0.125.
    const std::vector<Case> cases = {
        {"peak hold", P::PeakHold, 0.5, 0, 1, 0, 0, {0, 0, 1, 0.5, 0.25}},
        {"moving window", P::MovingWindow, 0, 0.5, 1, 0, 2, {0, 0, 0.5, 0.5, 0}},
        {"moving window with decay", P::MovingWindow, 0.9, 0.5, 1, 0, 2, {0, 0, 0.5, 0.5, 0.45}},
        {"one pole", P::OnePole, 0, 0, 0.5, 0.5, 0, {0, 0, 0.5, 0.25, 0.125}},
    };
    for (const Case& c : cases) {
        FollowerFixture f;
        f.processor.detector = c.detector;
        f.processor.decay = c.decay;
        f.processor.windowScale = c.scale;
        f.processor.windowLength = c.window;
        f.processor.inputGain = c.gain;
        f.processor.feedback = c.feedback;
        f.processor.Attach(f.state);
        float v[5] = {0, 0, 1, 0, 0};
        f.processor.Process(f.state, v, 5);
        float largest = 0;
        for (int i = 0; i < 5; ++i) {
            // Process overwrites the samples with levels, so v now holds the square roots: the
            // last peak hold value of 0.25 reads 0.5.
            EXPECT_NEAR(v[i], std::sqrt(c.expected[size_t(i)]) + 1e-15, 1e-6) << c.name << " " << i;
            largest = std::max(largest, v[i]);
        }
        EXPECT_EQ(f.state.blockMaximum, largest) << c.name;
        EXPECT_EQ(f.state.level, double(v[4])) << c.name;
    }
}

TEST(ZDynamicsProcessorFollower, OffsetAndEmptyBlock) {
    FollowerFixture f;
    float silence[4] = {0, 0, 0, 0};
    f.processor.Process(f.state, silence, 4);
    for (float v : silence)
        EXPECT_EQ(v, 1e-15f); // the square root of silence is raised by 1e-15
    f.state.level = 0.25;
    f.processor.Process(f.state, nullptr, 0);
    EXPECT_EQ(f.state.level, 0.25 + 1e-15); // the level's own offset, once per block
    // The maximum starts anew with each block: the 1e-15 of the silent one is gone.
    EXPECT_EQ(f.state.blockMaximum, 0.0);
}

TEST(ZDynamicsProcessorFollower, PreparedDetector) {
    ZDynamicsProcessorFollower s;
    s.SampleRate = 1000;
    ZDynamicsProcessorFollower::ZAttackReleaseProcessor p;
    p.Prepare(s); // RMSLength 0: peak detection
    EXPECT_EQ(p.detector, p.PeakHold);
    EXPECT_DOUBLE_EQ(p.attackCoefficient, std::exp(-1.0)); // 0.001 s at 1 kHz: one sample
    // The default release of 0.01 s is ten samples at 1 kHz, hence exp(-1 / 10).
    EXPECT_DOUBLE_EQ(p.releaseCoefficient, std::exp(-0.1));
    s.RMSLength = 0.01;
    p.Prepare(s);
    EXPECT_EQ(p.detector, p.MovingWindow);
    EXPECT_EQ(p.windowLength, 10);
    s.TrueRMS = 0;
    p.Prepare(s);
    EXPECT_EQ(p.detector, p.OnePole);
    EXPECT_DOUBLE_EQ(p.feedback, std::exp(-0.1));
    // The two gains add up to 1, about 0.095 and 0.905, so a constant input settles at its own
    // value.
    EXPECT_DOUBLE_EQ(p.inputGain + p.feedback, 1.0);
    // An attack time of 0 gives a coefficient of exactly 0, which FollowerFixture depends on to
    // make the level jump.
    s.Attack = 0;
    p.Prepare(s);
    EXPECT_EQ(p.attackCoefficient, 0.0);
}

// ProcessNote reports a trigger through the virtual Reset, so counting the calls shows both
// whether it fired and that it fired just once.
class CountingReset : public ZMIDIResetProcessor {
public:
    void Reset() override { ++resets; }
    int resets = 0;
};

TEST(ZMIDIResetProcessor, Trigger) {
    struct Case {
        const char* name;
        void (*setup)(ZMIDIResetProcessor&);
        ZMIDINoteEvent event;
        bool resets;
    };
    // The held count is taken after the event: a first note-on carries 1, and the note-off that
    // releases the last key carries 0.
    auto event = [](int channel, int note, double velocity, bool isOn, int held) {
        ZMIDINoteEvent e;
        e.channel = uint8_t(channel);
        e.note = uint8_t(note);
        e.velocity = velocity;
        e.on = isOn;
        e.channelHeld = held;
        return e;
    };
    auto on = [&](int channel, int note, double velocity, int held) {
        return event(channel, note, velocity, true, held);
    };
    auto off = [&](int channel, int note, int held) { return event(channel, note, 0.5, false, held); };
    // The setting's channels count from 1 and the event's from 0, so Channel 16 matches event
    // channel 15, and the default accepts channel 9 as well. Note and velocity limits are
    // inclusive: note 60 passes with MaxNote 60. The last-only option merely narrows NoteOff,
    // which is off by default, so the rows that test it turn NoteOff on as well.
    const std::vector<Case> cases = {
        {"disabled", [](ZMIDIResetProcessor& p) { p.Enabled = 0; }, on(0, 60, 1, 1), false},
        {"note-on", [](ZMIDIResetProcessor&) {}, on(0, 60, 1, 1), true},
        {"note-on off", [](ZMIDIResetProcessor& p) { p.NoteOn = 0; }, on(0, 60, 1, 1), false},
        {"note-off disabled", [](ZMIDIResetProcessor&) {}, off(0, 60, 0), false},
        {"note-off", [](ZMIDIResetProcessor& p) { p.NoteOff = 1; }, off(0, 60, 1), true},
        {"first note", [](ZMIDIResetProcessor& p) { p.NoteOnOnlyFirst = 1; }, on(0, 60, 1, 1), true},
        {"second held note", [](ZMIDIResetProcessor& p) { p.NoteOnOnlyFirst = 1; }, on(0, 62, 1, 2), false},
        {"last note",
         [](ZMIDIResetProcessor& p) {
             p.NoteOff = 1;
             p.NoteOffOnlyLast = 1;
         },
         off(0, 60, 0), true},
        {"not the last note",
         [](ZMIDIResetProcessor& p) {
             p.NoteOff = 1;
             p.NoteOffOnlyLast = 1;
         },
         off(0, 60, 1), false},
        {"below the range", [](ZMIDIResetProcessor& p) { p.MinNote = 61; }, on(0, 60, 1, 1), false},
        {"range edge", [](ZMIDIResetProcessor& p) { p.MaxNote = 60; }, on(0, 60, 1, 1), true},
        {"above the range", [](ZMIDIResetProcessor& p) { p.MaxNote = 59; }, on(0, 60, 1, 1), false},
        {"channel 1, first channel", [](ZMIDIResetProcessor& p) { p.Channel = 1; }, on(0, 60, 1, 1), true},
        {"channel 1, second channel", [](ZMIDIResetProcessor& p) { p.Channel = 1; }, on(1, 60, 1, 1), false},
        {"channel 16", [](ZMIDIResetProcessor& p) { p.Channel = 16; }, on(15, 60, 1, 1), true},
        {"any channel", [](ZMIDIResetProcessor&) {}, on(9, 60, 1, 1), true},
        {"velocity at the top", [](ZMIDIResetProcessor& p) { p.MaxVelocity = 0.5; }, on(0, 60, 0.5, 1), true},
        {"velocity within 1e-20", [](ZMIDIResetProcessor& p) { p.MaxVelocity = 0.5; },
         on(0, 60, 0.5 + 5e-21, 1), true},
        {"velocity above", [](ZMIDIResetProcessor& p) { p.MaxVelocity = 0.5; }, on(0, 60, 0.5001, 1), false},
        {"velocity below", [](ZMIDIResetProcessor& p) { p.MinVelocity = 0.2; }, on(0, 60, 0.1999, 1), false},
    };
    for (const Case& c : cases) {
        CountingReset p;
        // Processors start disabled, so each one is enabled before its setup runs; the first row
        // can then switch it off again.
        p.Enabled = 1;
        c.setup(p);
        ZMIDINoteEvent e = c.event;
        p.ProcessNote(e);
        EXPECT_EQ(p.resets, c.resets ? 1 : 0) << c.name;
    }
    ZMIDIResetProcessor defaults;
    EXPECT_EQ(defaults.Enabled, 0);
    EXPECT_EQ(defaults.NoteOn, 1);
    EXPECT_EQ(defaults.MaxNote, 127);
    EXPECT_EQ(defaults.MaxVelocity, 1.0);
}

TEST(ZSideChainSettings, DefaultsAndReset) {
    ZSideChainSettings s;
    EXPECT_EQ(s.SideChainMinF, 20.0);
    EXPECT_EQ(s.SideChainMaxF, 20000.0);
    EXPECT_EQ(s.SideChainResonance, 0.707);
    EXPECT_EQ(s.SideChainMaxQ, 0.5);
    EXPECT_EQ(s.EnabledSideChain + s.DynamicsPsychoAcousticPrefiltering + s.ThreePhaseFiltering +
                  s.SideChainEqEnabled,
              0);
    EXPECT_FALSE(s.equalizer.parallelSupported);
    EXPECT_FALSE(s.equalizer.stage.highPassOn);
    EXPECT_FALSE(s.equalizer.stage.lowPassOn);
    EXPECT_EQ(s.prefilter.count, 4);

    // Every state runs once (and so holds a filter and memory), then Reset frees them all.
    ZSideChainSettings::ChannelState state;
    ZAudioFilters::Filter<double> section;
    section.Design(ZAudioFilters::LowPass, 0.0, 1000.0, 48000.0, 0.7071);
    float block[4] = {1, 0.5f, 0.25f, 0};
    // One list drives the run, the check and the look after Reset. A filter state added to
    // ChannelState must join it here, or a Reset that misses it goes unnoticed.
    std::vector<ZFilterState*> all = {&state.bandLimit1, &state.bandLimit2};
    for (ZFilterState& f : state.equalizer.sections)
        all.push_back(&f);
    for (ZFilterState& f : state.prefilter)
        all.push_back(&f);
    for (ZFilterState& f : state.threePhase)
        all.push_back(&f);
    for (ZFilterState* f : all)
        f->RunSection(section, block, block, 4);
    // Without this check the null tests after Reset would also pass for a state that never held a
    // filter.
    for (ZFilterState* f : all)
        ASSERT_NE(f->doubled.filter, nullptr);
    s.Reset(state);
    for (ZFilterState* f : all) {
        EXPECT_EQ(f->doubled.filter, nullptr);
        EXPECT_EQ(f->delayLine[2], 0.0);
    }
}

} // namespace
