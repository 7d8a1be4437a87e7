// The modulator's sub-block per mode, the phase-synchronisation groups and the writes into the
// targets, on synthetic signals.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/effect/ZShellHelpers.h"
#include "tests/shell/lfo/LFOFixture.h"

using namespace lfotest;

namespace {

// Channel buffers of n samples in buses of eight slots.
struct Signal {
    // The storage must be complete before the slots are taken, since assign can reallocate and
    // leave earlier pointers dangling. A copied Signal would keep slots that point into the
    // original's buffers.
    explicit Signal(int32_t n) {
        for (auto& b : buffers)
            b.assign(size_t(n), 0.0f);
        for (int i = 0; i < 16; ++i)
            slots[i] = buffers[i].data();
    }
    void Fill(int32_t slot, float value) { std::fill(buffers[slot].begin(), buffers[slot].end(), value); }
    std::vector<float> buffers[16];
    float* slots[16];
};

// -50 dB as an amplitude, about 0.00316. This is the follower's default Level min, from which the
// expected levels below are worked out.
const double Lo50 = std::pow(10.0, -50 * 0.05);

} // namespace

// In 256 samples at 0.1 Hz the phase moves by about 5.8e-4, or 5.8e-3 with hiSpeed, far from a
// wrap. The enabled flag is not set here, so Process computes and advances without it.
TEST(LFOProcess, NormalPhaseAdvancesByTheRateAndHiSpeedTenfold) {
    for (int hi = 0; hi < 2; ++hi) {
        Rig rig;
        rig.lfo.hiSpeed = uint8_t(hi);
        rig.Run(256);
        EXPECT_NEAR(rig.lfo.phase, 256 * 0.1 / 44100 * (hi ? 10 : 1), 1e-15);
        // v is the shape's value at the phase the sub-block started from.
        EXPECT_DOUBLE_EQ(rig.lfo.GetLastValue(), rig.lfo.shape.GetValue(0.0));
    }
}

TEST(LFOProcess, TargetsWrittenInListOrderSkippingDisabledRows) {
    Rig rig;
    rig.Target(0, 0);
    rig.Target(1, 1).parameterEnabled = false;
    rig.Target(2, 2);
    rig.lfo.rows[2]->rangeMode = ZRangeModeInterval;
    rig.Run(64);
    const double u = (rig.lfo.GetLastValue() + 1) / 2;
    EXPECT_EQ(rig.plugin.parameters[0]->writes.size(), 1u);
    EXPECT_TRUE(rig.plugin.parameters[1]->writes.empty());
    ASSERT_EQ(rig.plugin.parameters[2]->writes.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.plugin.parameters[2]->writes[0], rig.lfo.rows[2]->Map(u, *rig.lfo.rows[0]));
}

// Each parameter records its own number in one shared log, because separate write lists per
// parameter could not show the order between them.
TEST(LFOProcess, TargetsFollowTheRowOrder) {
    struct Logged : ZAudioPlugin::AutomationAdapter {
        Logged(std::vector<int>& l, int i) : log(l), id(i) {}
        void SetValue(int32_t, double, bool) override { log.push_back(id); }
        std::vector<int>& log;
        int id;
    };
    std::vector<int> log;
    ZAudioPlugin plugin;
    for (int i = 0; i < 5; ++i)
        plugin.AddAutomationAdapter(new Logged(log, i));
    plugin.RebuildParameterIndex();
    ZLFO m;
    m.owner = &plugin;
    m.SetSampleRate(44100);
    // Walking the parameters instead of the rows would give 0, 2, 4, so the expected 2, 0, 4
    // proves the row order. The fourth row is disabled, hence no 1.
    const int order[] = {2, 0, 4, 1};
    for (int r = 0; r < 4; ++r) {
        ZLFO::Row* row = r == 0 ? m.rows[0] : m.Add(new ZLFO::Row);
        row->Bind(order[r], plugin);
        row->parameterEnabled = r != 3;
    }
    float zeros[32] = {};
    float* in[16] = {zeros, zeros};
    m.Process(ZTimeInfo(), in, 32, 2);
    EXPECT_EQ(log, (std::vector<int>{2, 0, 4}));
}

// At 120 quarter notes a minute and 48000 Hz a quarter note lasts 24000 samples, and factor 4
// gives one cycle per quarter. Position 3.0 leaves only the offset 0.25, so 100 samples later the
// phase is about 0.25417.
TEST(LFOProcess, HostSynchronisedRateAndPhase) {
    ZTimeInfo time;
    time.tempo = 120;
    time.songPosition = 3.0;
    Rig rig(48000);
    rig.lfo.hostSync.enabled = 1; // "1 / 4": factor 4
    rig.Run(100, nullptr, 2, time);
    // The phase is the host's (frac(0.25 + 3.0 x 4 / 4)), then it moves at 1/24000 per sample.
    EXPECT_NEAR(rig.lfo.phase, 0.25 + 100.0 / 24000, 1e-12);

    // With retrigger enabled only the rate follows the host.
    Rig own(48000);
    own.lfo.hostSync.enabled = 1;
    own.lfo.trigger.Enabled = 1;
    own.lfo.phase = 0.5;
    own.Run(100, nullptr, 2, time);
    EXPECT_NEAR(own.lfo.phase, 0.5 + 100.0 / 24000, 1e-12);

    // Without a tempo the free rate stays.
    ZTimeInfo none;
    Rig free(48000);
    free.lfo.hostSync.enabled = 1;
    free.Run(100, nullptr, 2, none);
    EXPECT_NEAR(free.lfo.phase, 100 * 0.1 / 48000, 1e-15);
}

TEST(LFOProcess, AutomationReplayFreezesThePhaseAndRecordingComputes) {
    Rig rig;
    rig.lfo.automationR = 1;
    rig.lfo.automatedValue.v.real.value = 0.8;
    rig.lfo.phase = 0.3;
    rig.Run(256);
    EXPECT_DOUBLE_EQ(rig.lfo.GetLastValue(), 0.6);
    EXPECT_EQ(rig.lfo.phase, 0.3);

    // The read flag is still set, so this shows that writing wins over reading: the value is
    // computed from the shape again and stored back in the 0 to 1 range.
    rig.lfo.automationW = 1;
    rig.Run(256);
    EXPECT_DOUBLE_EQ(rig.lfo.GetLastValue(), rig.lfo.shape.GetValue(0.3));
    EXPECT_DOUBLE_EQ(rig.lfo.automatedValue.v.real.value, (rig.lfo.GetLastValue() + 1) / 2);
    EXPECT_GT(rig.lfo.phase, 0.3);
}

// With Level max at 0 dB the level 0.01 gives (0.01 + 0.00316) / (1 + 0.00316), about 0.0131. A
// Level max of -60 dB lies below Level min, so -49 dB, 1 dB above Level min, is used; the quotient
// is then about 1.96 and is capped at 1.
TEST(LFOProcess, FollowerDirectLagsOneSubBlockAndRaisesLevelMax) {
    struct Case {
        double levelMax, hi;
    } cases[] = {{0, 1.0}, {-60, std::pow(10.0, -49 * 0.05)}};
    for (const Case& c : cases) {
        Rig rig;
        rig.lfo.mode = ZLFOModeEnvelope;
        rig.lfo.follower.mode = ZLFOFollowerDirect;
        rig.lfo.follower.levelMax.v.real.value = c.levelMax;
        Signal s(128);
        s.Fill(0, 0.01f);
        s.Fill(1, 0.01f);
        rig.Run(128, s.slots);
        EXPECT_DOUBLE_EQ(rig.lfo.GetLastValue(), -1.0); // the level of the previous sub-block: 0
        const double L = std::min(1.0, (double(0.01f) + Lo50) / (c.hi + Lo50));
        EXPECT_NEAR(rig.lfo.followerLevel, L, 1e-12);
        rig.Run(128, s.slots);
        EXPECT_NEAR(rig.lfo.GetLastValue(), 2 * L - 1, 1e-12);
    }
}

// The first bus is silent, so reading it by mistake would give about 0.003 instead of the expected
// 0.502.
TEST(LFOProcess, FollowerSideChainReadsSlotsFromEight) {
    Rig rig;
    rig.lfo.mode = ZLFOModeEnvelope;
    rig.lfo.follower.mode = ZLFOFollowerDirect;
    rig.lfo.sideChain.v.boolean.value = 1;
    Signal s(64);
    s.Fill(8, 0.5f);
    s.Fill(9, 0.5f);
    rig.Run(64, s.slots);
    EXPECT_NEAR(rig.lfo.followerLevel, (0.5 + Lo50) / (1 + Lo50), 1e-12);
}

// All three modes see the same detected level and differ in how they map it between -50 dB and 0
// dB. For 0.1 they give about 0.097, its square root 0.312, and 0.6 on the decibel scale.
TEST(LFOProcess, FollowerModesMapAKnownLevel) {
    const double c = 0.1; // -20 dB on both channels
    struct Case {
        int32_t mode;
        double expected;
    } cases[] = {
        {ZLFOFollowerLinear, (c - Lo50) / (1 - Lo50)},
        {ZLFOFollowerSquared, std::sqrt((c - Lo50) / (1 - Lo50))},
        {ZLFOFollowerLogarithmic, (-20.0 + 50) / 50},
    };
    for (const Case& k : cases) {
        Rig rig;
        rig.lfo.mode = ZLFOModeEnvelope;
        rig.lfo.follower.mode = k.mode;
        Signal s(256);
        s.Fill(0, float(c));
        s.Fill(1, float(c));
        // About 2.3 seconds of signal, long against the default attack of 0.01 s and release of
        // 0.1 s, so the detector has settled.
        for (int i = 0; i < 400; ++i)
            rig.Run(256, s.slots);
        EXPECT_NEAR(rig.lfo.follower.output.level, c, 1e-4) << k.mode;
        EXPECT_NEAR(rig.lfo.followerLevel, k.expected, 2e-3) << k.mode;
    }
}

TEST(LFOProcess, FollowerMaximizeTurnsTheLevelIntoAGate) {
    Rig rig;
    rig.lfo.mode = ZLFOModeEnvelope;
    rig.lfo.follower.mode = ZLFOFollowerLinear;
    rig.lfo.follower.maximize = 1;
    Signal s(256);
    s.Fill(0, 0.3f); // 0.09 + 0 summed, above the threshold 0.025
    for (int i = 0; i < 400; ++i)
        rig.Run(256, s.slots);
    // Every value 1, times w = 1/2.
    EXPECT_NEAR(rig.lfo.follower.output.level, std::sqrt(0.5), 1e-3);
}

TEST(LFOProcess, EnvelopeAudioSourceRetriggersAtTheSwitch) {
    Rig rig;
    rig.lfo.mode = ZLFOModeMIDIEnvelope;
    rig.lfo.envelope.rmsLength.v.real.value = 0; // the detector follows each sample
    Signal s(256);
    for (int i = 100; i < 256; ++i)
        s.buffers[0][i] = s.buffers[1][i] = 0.9f;
    rig.Run(256, s.slots);
    EXPECT_EQ(rig.lfo.envelope.gate, 1);
    // The trigger is timed inside the sub-block: the signal starts at sample 100, so the envelope
    // has run for the remaining 156 samples.
    EXPECT_DOUBLE_EQ(rig.lfo.envelope.position.x, 256 - 100);

    // On and off again inside one sub-block leaves the envelope alone.
    Rig quiet;
    quiet.lfo.mode = ZLFOModeMIDIEnvelope;
    quiet.lfo.envelope.rmsLength.v.real.value = 0;
    Signal b(256);
    for (int i = 100; i < 120; ++i)
        b.buffers[0][i] = 0.9f;
    quiet.Run(256, b.slots);
    EXPECT_EQ(quiet.lfo.envelope.gate, 0);
    EXPECT_EQ(quiet.lfo.envelope.position.x, 1e50);
}

// No block is run: ProcessNote itself moves the gate and the position. The gate stays open while
// the channel holds 1, 2 and 1 notes and closes at 0, so releasing one of two notes does not end
// the envelope.
TEST(LFOProcess, EnvelopeMIDISourceCountsSoundingNotes) {
    Rig rig;
    rig.lfo.mode = ZLFOModeMIDIEnvelope;
    rig.lfo.envelope.source = ZLFOEnvelopeMIDI;
    auto note = [&](bool on, int held) {
        ZMIDINoteEvent e;
        e.on = on;
        e.note = 60;
        e.velocity = 1;
        e.channelHeld = held;
        rig.lfo.trigger.ProcessNote(e);
    };
    note(true, 1);
    EXPECT_EQ(rig.lfo.envelope.gate, 1);
    EXPECT_EQ(rig.lfo.envelope.position.x, 0.0); // retriggered at 0
    note(true, 2);                               // a second note on the channel
    EXPECT_EQ(rig.lfo.envelope.gate, 1);
    note(false, 1);
    EXPECT_EQ(rig.lfo.envelope.gate, 1);
    note(false, 0);
    EXPECT_EQ(rig.lfo.envelope.gate, 0);
    note(false, 0); // never below 0
    EXPECT_EQ(rig.lfo.envelope.gate, 0);
}

// Two conditions must hold, the retrigger setting and the modulator's own enabled flag. The note
// then sets the phase at once, without a block in between.
TEST(LFOProcess, RetriggerSetsThePhaseOfAnEnabledModulator) {
    Rig rig;
    rig.lfo.trigger.Enabled = 1;
    rig.lfo.trigger.Phase = 0.4;
    ZMIDINoteEvent e;
    e.on = true;
    e.velocity = 0.5;
    rig.lfo.trigger.ProcessNote(e);
    EXPECT_EQ(rig.lfo.phase, 0.0); // disabled: no retrigger
    rig.lfo.enabled = true;
    rig.lfo.trigger.ProcessNote(e);
    EXPECT_EQ(rig.lfo.phase, 0.4);
}

// 100 blocks of 480 samples make one second at 48000 Hz. With no tempo from the host two quarter
// notes a second are counted. The position stays in quarter notes whatever the speed, so it reads
// 2.0 both times; the speed is a factor applied on top.
TEST(LFOProcess, RandomValuesPerSecondAndInterpolation) {
    for (double speed : {0.0, 1.0}) {
        Rig rig(48000);
        rig.lfo.mode = ZLFOModeRandom;
        rig.lfo.random.speed.v.real.value = speed;
        for (int i = 0; i < 100; ++i)
            rig.Run(480);
        // One second: two quarter notes, so 2 x 2^speed new values.
        EXPECT_NEAR(rig.lfo.random.position, 2.0, 1e-9);
        EXPECT_NEAR(rig.lfo.random.position * std::pow(2.0, speed), speed ? 4.0 : 2.0, 1e-9);
    }
    // A song position of -1 stands for no host position, so the modulator's own x counts. The last
    // call below gives 3.25 as the host's position, which then takes the place of x = 0.
    auto valueAt = [](double x, double smoothness, double songPosition) {
        Rig rig;
        rig.lfo.mode = ZLFOModeRandom;
        rig.lfo.random.smoothness.v.real.value = smoothness;
        rig.lfo.random.position = x;
        ZTimeInfo time;
        time.songPosition = songPosition;
        rig.Run(1, nullptr, 2, time);
        return rig.lfo.GetLastValue();
    };
    const double r1 = ZHashToUnit(4), r2 = ZHashToUnit(5); // i + 1 and i + 2 for i = 3
    EXPECT_NEAR(valueAt(3.25, 0, -1), 2 * (0.75 * r1 + 0.25 * r2) - 1, 1e-12);
    EXPECT_NEAR(valueAt(3.0, 1, -1), 2 * r1 - 1, 1e-12); // the spline passes through r1
    EXPECT_NEAR(valueAt(0, 0, 3.25), 2 * (0.75 * r1 + 0.25 * r2) - 1, 1e-12);
}

// 882 blocks of 100 samples last two seconds, so x runs from 0 to 4, or to 8 at speed 1. The knots
// inside are 1 to 3 and 1 to 7, hence the expected 3 and 7.
TEST(LFOProcess, RandomCurveIsPiecewiseLinearWithTwoOrFourKnotsPerSecond) {
    // Without host position at 44.1 kHz in sub-blocks of 100 samples, over two seconds: the slope
    // changes at every new value, 2 x 2^Speed per second (the knots at x = 1, 2, ... inside).
    for (double speed : {0.0, 1.0}) {
        Rig rig;
        rig.lfo.mode = ZLFOModeRandom;
        rig.lfo.random.smoothness.v.real.value = 0;
        rig.lfo.random.speed.v.real.value = speed;
        std::vector<double> v;
        for (int b = 0; b < 882; ++b) {
            rig.Run(100);
            v.push_back(rig.lfo.GetLastValue());
        }
        int32_t knots = 0;
        bool previous = false;
        for (size_t j = 2; j < v.size(); ++j) {
            // The second difference is zero on a straight stretch, up to rounding, which 1e-9
            // leaves room for.
            const bool bend = std::fabs((v[j] - v[j - 1]) - (v[j - 1] - v[j - 2])) > 1e-9;
            if (bend && !previous) ++knots; // a knot between two samples bends two differences
            previous = bend;
        }
        EXPECT_EQ(knots, speed ? 7 : 3) << speed;
    }
}

// 2 to the power of 1e6 overflows, and 1e300 is far too large for an integer index. Such an x,
// infinity and NaN included, falls back to 0, where the value is the hash of 1 alone.
TEST(LFOProcess, RandomOutOfRangeSpeedOrPositionCountsAsZero) {
    auto valueWith = [](double speed, double songPosition) {
        Rig rig;
        rig.lfo.mode = ZLFOModeRandom;
        rig.lfo.random.smoothness.v.real.value = 0;
        rig.lfo.random.speed.v.real.value = speed;
        ZTimeInfo time;
        time.songPosition = songPosition;
        rig.Run(1, nullptr, 2, time);
        return rig.lfo.GetLastValue();
    };
    const double atZero = 2 * ZHashToUnit(1) - 1;
    EXPECT_DOUBLE_EQ(valueWith(1e6, 1.0), atZero);
    EXPECT_DOUBLE_EQ(valueWith(0, 1e300), atZero);
    EXPECT_DOUBLE_EQ(valueWith(0, INFINITY), atZero);
    EXPECT_DOUBLE_EQ(valueWith(NAN, 1.0), atZero);
}

// The sine's argument runs on across blocks (b * n + i), as a jump at each block edge would
// disturb the detection. The 172 blocks give about one second.
TEST(LFOProcess, PitchModeFollowsTheDetectedPitch) {
    const double l20 = std::log10(20.0);
    for (double f : {110.0, 440.0, 1500.0}) {
        Rig rig;
        rig.lfo.mode = ZLFOModePitch;
        const int32_t n = 256;
        std::vector<float> x(n);
        float* slots[16] = {x.data(), x.data()};
        for (int b = 0; b < 44100 / n; ++b) {
            for (int i = 0; i < n; ++i)
                x[size_t(i)] = float(0.5 * std::sin(2 * M_PI * f * double(b * n + i) / 44100));
            rig.Run(n, slots);
        }
        const double detected = rig.lfo.pitch.detector.GetPitch();
        // Detection itself may be off by 2 percent. The mapping is then checked from the detected
        // pitch and not from f, which allows the much tighter 1e-9.
        EXPECT_NEAR(detected, f, f * 0.02) << f;
        EXPECT_NEAR(rig.lfo.GetLastValue(), 2 * (std::log10(detected) - l20) / 3 - 1, 1e-9) << f;

        // An octave up and Max not above Min (the full range is used); silence keeps the output.
        rig.lfo.pitch.shiftOctaves.v.integer.value = 1;
        // Equal limits leave a span of zero, which the mapping could not divide by; the expected
        // value therefore uses the full span of 3.
        rig.lfo.pitch.maxFrequency.v.real.value = rig.lfo.pitch.minFrequency.v.real.value;
        std::fill(x.begin(), x.end(), 0.0f);
        rig.Run(n, slots);
        const double shifted = 2 * (std::log10(rig.lfo.pitch.detector.GetPitch() * 2) - l20) / 3 - 1;
        EXPECT_NEAR(rig.lfo.GetLastValue(), std::min(shifted, 1.0), 1e-9) << f;
    }
    Rig none;
    none.lfo.mode = ZLFOModePitch;
    // No pitch has been detected yet, so the output held from before is returned unchanged.
    none.lfo.pitchOutput = 0.3;
    none.Run(256);
    EXPECT_EQ(none.lfo.GetLastValue(), 0.3);
}

TEST(LFOProcess, AutoTunePullsTowardTheNearestNote) {
    // 450 Hz lies between two notes; the nearest is 440 Hz (note 57 with note 60 at 440 x 2^(1/4)).
    auto valueFor = [](bool autoTune) {
        Rig rig;
        rig.lfo.mode = ZLFOModePitch;
        rig.lfo.pitch.autoTuneEnable = autoTune ? 1 : 0;
        rig.lfo.pitch.autoTuneDepth.v.real.value = 1;
        rig.lfo.pitch.autoTuneSpeed.v.real.value = 1;
        const int32_t n = 256;
        std::vector<float> x(n);
        float* slots[16] = {x.data(), x.data()};
        for (int b = 0; b < 44100 / n; ++b) {
            for (int i = 0; i < n; ++i)
                x[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 450 * double(b * n + i) / 44100));
            rig.Run(n, slots);
        }
        return rig.lfo.GetLastValue();
    };
    const double u440 = 2 * (std::log10(440.0) - std::log10(20.0)) / 3 - 1;
    const double plain = valueFor(false), tuned = valueFor(true);
    // 450 Hz maps to about -0.0985 and 440 Hz to about -0.1051. The gap of 0.0065 is wider than
    // the 2e-3 allowed below, so an untuned value would fail there.
    EXPECT_LT(std::fabs(tuned - u440), std::fabs(plain - u440));
    EXPECT_NEAR(tuned, u440, 2e-3);
}

// The first member processed after BeginBlock leads its group, and the later one takes over its
// rate and phase: b gives up its 0.7 and 0.3 Hz for a's values. Swapping the two Process calls
// would change the leader.
TEST(LFOProcess, PhaseGroupMembersTakeTheLeadersRateAndPhase) {
    TestPlugin plugin;
    // Declared before the modulators, which are given a pointer to the array, so that it is
    // destroyed after them.
    ZPhaseSyncGroup groups[4];
    ZLFO a, b;
    for (ZLFO* m : {&a, &b}) {
        m->owner = &plugin;
        m->syncGroups = groups;
        m->phaseSyncGroup = 1;
        m->SetSampleRate(44100);
    }
    a.frequency.v.real.value = 0.1;
    b.frequency.v.real.value = 0.3;
    b.phase = 0.7;
    float zeros[64] = {};
    float* in[16] = {zeros, zeros};
    for (int i = 0; i < 3; ++i) {
        for (ZPhaseSyncGroup& g : groups)
            g.BeginBlock();
        const double before = a.phase;
        a.Process(ZTimeInfo(), in, 64, 2);
        b.Process(ZTimeInfo(), in, 64, 2);
        EXPECT_DOUBLE_EQ(b.phase, a.phase);
        EXPECT_NEAR(a.phase - before, 64 * 0.1 / 44100, 1e-15);
    }
    // Without the first, the second leads at its own rate.
    const double before = b.phase;
    for (ZPhaseSyncGroup& g : groups)
        g.BeginBlock();
    b.Process(ZTimeInfo(), in, 64, 2);
    EXPECT_NEAR(b.phase - before, 64 * 0.3 / 44100, 1e-15);
}

// Each time is limited where it is used and not where it is stored. Without that, a window of 1e9
// seconds would ask for 4.41e13 samples, whereas the limit of 0.01 s leaves at most 442.
TEST(LFOProcess, DetectorTimesAreUsedWithinTheirRanges) {
    for (double stored : {1e9, -1.0}) {
        Rig rig;
        rig.lfo.follower.rmsLength.v.real.value = stored;
        rig.lfo.follower.attack.v.real.value = stored;
        rig.lfo.follower.release.v.real.value = stored;
        rig.lfo.follower.hold.v.real.value = stored;
        rig.lfo.follower.settings.TrueRMS = 1;
        rig.lfo.ApplyDetectorSettings();
        const auto& p = rig.lfo.follower.processor;
        EXPECT_LE(p.windowLength, int32_t(0.01 * 44100) + 1) << stored;
        EXPECT_LE(rig.lfo.follower.output.window.size(), size_t(0.01 * 44100) + 1) << stored;
        EXPECT_LE(p.releaseTime, 1.0) << stored;
        EXPECT_GE(p.releaseTime, 0.0) << stored;
        // The attack has a floor of 0.001 s, so a stored -1 does not become 0.
        EXPECT_GE(p.attackTime, 0.001) << stored;
        // The settings keep what they hold.
        EXPECT_EQ(rig.lfo.follower.rmsLength.v.real.value, stored);
        // Processing stays finite.
        rig.lfo.mode = ZLFOModeEnvelope;
        Signal s(256);
        s.Fill(0, 0.5f);
        rig.Run(256, s.slots);
        rig.Run(256, s.slots);
        EXPECT_TRUE(std::isfinite(rig.lfo.GetLastValue()));
    }
}

// enableSwitch asks for the change and ApplyEnableSwitch carries it out. Switching on saves the
// target's 0.2 in the row, the run overwrites the parameter, and switching off writes the saved
// value back.
TEST(LFOProcess, EnableSwitchTakesAndRestoresBackups) {
    Rig rig;
    rig.Target(0, 1); // "B", 0.2
    rig.lfo.enableSwitch = 1;
    rig.lfo.ApplyEnableSwitch();
    EXPECT_TRUE(rig.lfo.enabled);
    EXPECT_DOUBLE_EQ(rig.lfo.rows[0]->valueBackup, 0.2);
    rig.Run(64);
    EXPECT_NE(rig.plugin.parameters[1]->value, 0.2);
    rig.lfo.enableSwitch = 0;
    rig.lfo.ApplyEnableSwitch();
    EXPECT_FALSE(rig.lfo.enabled);
    EXPECT_DOUBLE_EQ(rig.plugin.parameters[1]->value, 0.2);
}

// The memory factor is exp(-1 / (length x rate)). A length of -0.001 s would give exp(1 / 44.1),
// about 1.023, while 0.1 s gives about 0.99977.
TEST(LFOProcess, EnvelopeAudioDetectorUsesTheRMSLengthWithinItsRange) {
    // A stored negative length would give the detector's memory a weight above 1: the power then
    // grows without bound and the gate never closes again. It is used as 0; 1e9 as 0.1 s.
    struct Case {
        double stored, used;
    };
    for (const Case& c : {Case{-1.0, 0.0}, Case{-1e-3, 0.0}, Case{1e9, 0.1}, Case{std::nan(""), 0.0}}) {
        Rig rig;
        rig.lfo.mode = ZLFOModeMIDIEnvelope;
        rig.lfo.envelope.rmsLength.v.real.value = c.stored;
        Signal loud(256);
        loud.Fill(0, 0.9f);
        Signal quiet(256);
        for (int b = 0; b < 4; ++b)
            rig.Run(256, loud.slots);
        // These 2.3 seconds of silence are over twenty times the longest memory of 0.1 s, so the
        // power has to fall below Threshold off.
        for (int b = 0; b < 400; ++b)
            rig.Run(256, quiet.slots);
        EXPECT_TRUE(std::isfinite(rig.lfo.envelope.power)) << c.stored;
        // Length 0 is a case of its own, as the formula would divide by zero; a factor of 0 means
        // no memory.
        const double c2 = c.used > 0 ? std::exp(-1 / (c.used * 44100)) : 0.0;
        EXPECT_DOUBLE_EQ(rig.lfo.envelope.c2, c2) << c.stored;
        EXPECT_EQ(rig.lfo.envelope.gate, 0) << c.stored; // the silence released it
        // NaN does not equal itself, so the unchanged setting needs isnan in that case.
        EXPECT_TRUE(std::isnan(c.stored) ? std::isnan(rig.lfo.envelope.rmsLength.v.real.value)
                                         : rig.lfo.envelope.rmsLength.v.real.value == c.stored);
    }
}

// Ten loud blocks are 2560 samples, past the decay, and the position then waits between DecayEnd
// and ReleaseStart. When the gate closes it jumps to ReleaseStart, and the release is counted in
// samples from the next block on, hence the 256.
TEST(LFOProcess, EnvelopeAudioReleaseLeavesTheSustainWithinTheSubBlock) {
    Rig rig;
    rig.lfo.mode = ZLFOModeMIDIEnvelope;
    rig.lfo.envelope.rmsLength.v.real.value = 0;
    Signal loud(256);
    loud.Fill(0, 0.9f);
    for (int b = 0; b < 10; ++b) // past the decay (882 samples) into the sustain
        rig.Run(256, loud.slots);
    const ZADSR& adsr = rig.lfo.envelope.adsr;
    EXPECT_GE(rig.lfo.envelope.position.x, adsr.DecayEnd);
    EXPECT_LT(rig.lfo.envelope.position.x, adsr.ReleaseStart);
    Signal quiet(256);
    // The release comes at offset 0: the sustain counts calls, not samples, so a sample offset
    // would hold it for that many further sub-blocks. The next sub-block starts the release.
    rig.Run(256, quiet.slots);
    EXPECT_EQ(rig.lfo.envelope.gate, 0);
    EXPECT_EQ(rig.lfo.envelope.position.x, adsr.ReleaseStart);
    rig.Run(256, quiet.slots);
    EXPECT_EQ(rig.lfo.envelope.position.x, adsr.ReleaseStart + 256);
}

// 7.25 wraps to 0.25 and -0.25 to 0.75. Doubles as large as 1e305 have no fraction, so they wrap
// to 0.
TEST(LFOProcess, PhasesFarOutsideTheCycleAreWrapped) {
    // A stored retrigger phase, phase shift or interval size is kept as read; the oscillator's
    // phase and the shape's argument are taken modulo 1, so even values whose product with the
    // table length overflows read the table inside its bounds.
    for (double stored : {1e305, -1e305, 7.25, -0.25}) {
        Rig rig;
        rig.Target(0, 0);
        // A disabled modulator ignores the retrigger, and the stored phase would not reach the
        // oscillator.
        rig.lfo.enabled = true;
        rig.lfo.trigger.Enabled = 1;
        rig.lfo.trigger.Phase = stored;
        ZMIDINoteEvent e;
        e.on = true;
        e.velocity = 0.5;
        rig.lfo.trigger.ProcessNote(e);
        rig.Run(64);
        EXPECT_GE(rig.lfo.phase, 0.0) << stored;
        EXPECT_LT(rig.lfo.phase, 1.0) << stored;
        const double wrapped = stored - std::floor(stored);
        EXPECT_NEAR(rig.lfo.GetLastValue(), rig.lfo.shape.GetValue(wrapped), 1e-12) << stored;
        EXPECT_EQ(rig.lfo.trigger.Phase, stored);

        for (int32_t mode : {ZLFOModeEnvelope, ZLFOModeMIDIEnvelope, ZLFOModeRandom}) {
            rig.lfo.mode = mode;
            // With project on, the phase shift and the interval size enter the shape's argument,
            // so the stored extremes really reach the table lookup.
            rig.lfo.follower.project = rig.lfo.envelope.project = rig.lfo.random.project = 1;
            rig.lfo.follower.intervalSize.v.real.value = rig.lfo.envelope.intervalSize.v.real.value =
                rig.lfo.random.intervalSize.v.real.value = stored;
            rig.lfo.follower.phase.v.real.value = rig.lfo.envelope.phase.v.real.value =
                rig.lfo.random.phase.v.real.value = stored;
            rig.Run(64);
            EXPECT_TRUE(std::isfinite(rig.lfo.GetLastValue())) << stored << " mode " << mode;
            EXPECT_LE(std::fabs(rig.lfo.GetLastValue()), 1.0 + 1e-6) << stored << " mode " << mode;
        }
    }
}
