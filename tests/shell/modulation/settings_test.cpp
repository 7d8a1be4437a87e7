// The follower, trigger and side-chain settings: stored forms, the prepared detector with its
// curves and release-time rules, the band limits and the pitch smoother's coefficients.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "shell/modulation/ZDynamicsProcessorFollower.h"
#include "shell/modulation/ZLFOPitchSmoother.h"
#include "shell/modulation/ZMIDIResetProcessor.h"
#include "shell/modulation/ZSideChainSettings.h"
#include "tests/io/xml_test_util.h"

namespace {

using xmltest::Dump;
using Follower = ZDynamicsProcessorFollower;
using Processor = ZDynamicsProcessorFollower::ZAttackReleaseProcessor;

// Exercises the modulation settings in two ways: objects are written to and read from XML items
// whose text dumps are compared, and processors are built from settings so that their derived
// values and their output can be checked. In the follower tests a settings object is filled first,
// Prepare derives the coefficients from it, Attach fits a fresh State to the prepared processor,
// and Process then replaces blocks of squared input with levels. That order matters, because each
// step uses the result of the one before. Saved serves the storage tests, while RunLevels, Step
// and FallTime turn the block output into whole runs and measured fall times.
std::string Saved(const std::function<void(const ZStoreArchive&)>& store, const char* name) {
    ZXmlItem item;
    item.SetName(name);
    store(ZStoreArchive(ZStoreArchive::Save, &item));
    return Dump(item);
}

// The attributes line of an item's dump (its first line).
std::string FirstLine(const std::string& dump) {
    // Without a newline find returns npos, and substr then gives back the whole text.
    return dump.substr(0, dump.find('\n'));
}

// ---- Retrigger filter ----------------------------------------------------------------------

class CountingReset : public ZMIDIResetProcessor {
public:
    // Only counts; the base reset is not called, so a reset has no other effect in these tests.
    void Reset() override { ++resets; }
    void ProcessNote(ZMIDINoteEvent& e) override {
        ++notes;
        // The base does the filtering and the forwarding. Without this call no reset would be
        // triggered and no sub-processor would see the note.
        ZMIDIResetProcessor::ProcessNote(e);
    }
    int resets = 0;
    int notes = 0;
};

TEST(ModRetrigger, StoredForm) {
    ZMIDIResetProcessor defaults;
    // Settings at their default values are left out of the item, so an untouched filter saves as a
    // bare name.
    EXPECT_EQ(Saved([&](const ZStoreArchive& a) { defaults.Store(a); }, "MIDIReset"), "MIDIReset[]\n");

    ZMIDIResetProcessor noteOnOff;
    noteOnOff.NoteOn = 0;
    EXPECT_EQ(Saved([&](const ZStoreArchive& a) { noteOnOff.Store(a); }, "MIDIReset"),
              "MIDIReset[] NoteOn=0\n");

    ZMIDIResetProcessor all;
    all.Enabled = 1;
    all.NoteOn = 0;
    all.NoteOnOnlyFirst = 1;
    all.NoteOff = 1;
    all.NoteOffOnlyLast = 1;
    all.MinVelocity = 0.25;
    all.MaxVelocity = 0.75;
    all.Channel = 3;
    all.MinNote = 12;
    all.MaxNote = 100;
    all.Phase = 0.5;
    ZXmlItem item;
    item.SetName("MIDIReset");
    all.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    ZMIDIResetProcessor back;
    back.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    // Comparing dumps covers the stored attributes together. If nothing were saved, both dumps
    // would be bare and still agree, which the two field checks below rule out.
    EXPECT_EQ(Saved([&](const ZStoreArchive& a) { back.Store(a); }, "MIDIReset"), Dump(item));
    EXPECT_EQ(back.Channel, 3);
    EXPECT_EQ(back.MaxVelocity, 0.75);

    // Saving the defaults again removes every attribute; an empty item loads the defaults.
    defaults.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    EXPECT_EQ(Dump(item), "MIDIReset[]\n");
    // The object still holds the values of the first load here, so this shows that absent keys are
    // set back to their defaults. The follower and side-chain settings differ: there an absent key
    // leaves the field alone.
    back.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    EXPECT_EQ(Saved([&](const ZStoreArchive& a) { back.Store(a); }, "MIDIReset"), "MIDIReset[]\n");
}

TEST(ModRetrigger, ForwardsBeforeTheFilter) {
    CountingReset filter;
    CountingReset sub;
    sub.channelMask = 1 << 2; // only channel 3
    filter.AddSubProcessor(&sub);
    filter.Enabled = 1;
    filter.NoteOnOnlyFirst = 1;
    struct Case {
        int channel, held;
        int filterResets, subNotes;
    };
    // The expected counts run on from row to row, since both filters live through the loop. Event
    // channels count from 0, so channel 2 is the one the mask lets through. In the third row a
    // second note is held: the reset count stays at 2 because of NoteOnOnlyFirst, yet the
    // sub-processor still receives the note and goes to 2.
    const Case cases[] = {{0, 1, 1, 0}, {2, 1, 2, 1}, {2, 2, 2, 2}, {5, 1, 3, 2}};
    for (const Case& c : cases) {
        ZMIDINoteEvent e;
        e.channel = uint8_t(c.channel);
        e.note = 60;
        e.velocity = 1;
        e.on = true;
        // The held count includes the note being sent, so 1 marks the first note on its channel.
        e.channelHeld = c.held;
        filter.ProcessNote(e);
        EXPECT_EQ(filter.resets, c.filterResets) << c.channel << " " << c.held;
        EXPECT_EQ(sub.notes, c.subNotes) << c.channel << " " << c.held;
    }
    EXPECT_EQ(sub.resets, 0); // the sub-processor is not enabled
    EXPECT_FALSE(filter.ProcessMIDIEvent(0, nullptr));
}

// ---- Follower settings ----------------------------------------------------------------------

TEST(ModFollower, StoredForm) {
    Follower defaults;
    // Unlike the retrigger filter, the follower writes attributes that stand at their defaults
    // too, and it stores the modes by name rather than by number.
    EXPECT_EQ(Saved([&](const ZStoreArchive& a) { defaults.Store(a); }, "Advanced"),
              "Advanced[] Attack=0.001 AttackMode=Fast AutoReleaseSpeed=0.1 PeakHold=0 Release=0.01 "
              "ReleaseMode=Fast ReleaseTimeMode=Manual RMSLength=0 Threshold=0.3 TrueRMS=1\n");

    struct Case {
        const char* xml;
        int32_t releaseTimeMode, attackMode, releaseMode;
        double attack, rms;
    };
    // Mode names are matched without regard to case: "fast" loads as attack mode 3 and "opto" as
    // release-time mode 5. An unknown name such as "Quick" gives mode 0 and does not keep the 5
    // set before loading.
    const Case cases[] = {
        {"<A/>", 2, 5, 6, 0.02, 0.005}, // absent keys keep their values
        {"<A AttackMode=\"fast\" ReleaseMode=\"CUSTOM (LOGARITHMIC)\" ReleaseTimeMode=\"opto\"/>", 5, 3, 7,
         0.02, 0.005},
        {"<A AttackMode=\"Quick\" ReleaseMode=\"\" ReleaseTimeMode=\"Automatic fast\"/>", 2, 0, 0, 0.02,
         0.005},
        {"<A Attack=\"1e9\" RMSLength=\"-1\"/>", 2, 5, 6, 1e9, -1}, // stored as read
    };
    for (const Case& c : cases) {
        Follower f;
        // These starting values differ from the defaults, so a kept value can be told from one
        // that was reset.
        f.ReleaseTimeMode = 2;
        f.AttackMode = 5;
        f.ReleaseMode = 6;
        f.Attack = 0.02;
        f.RMSLength = 0.005;
        ZXmlItem item;
        xmltest::LoadText(item, c.xml);
        f.Store(ZStoreArchive(ZStoreArchive::Load, &item));
        EXPECT_EQ(f.ReleaseTimeMode, c.releaseTimeMode) << c.xml;
        EXPECT_EQ(f.AttackMode, c.attackMode) << c.xml;
        EXPECT_EQ(f.ReleaseMode, c.releaseMode) << c.xml;
        EXPECT_EQ(f.Attack, c.attack) << c.xml;
        EXPECT_EQ(f.RMSLength, c.rms) << c.xml;
    }
    Follower changed;
    changed.Attack = 0.5;
    changed.ReleaseTimeMode = 4;
    changed.SetDefaults();
    EXPECT_EQ(Saved([&](const ZStoreArchive& a) { changed.Store(a); }, "Advanced"),
              Saved([&](const ZStoreArchive& a) { defaults.Store(a); }, "Advanced"));
}

TEST(ModFollower, AttackAndReleaseCurves) {
    struct Case {
        int32_t mode;
        ZFollowerCurve attack, release;
        int32_t attackStep, releaseStep;
    };
    // One number can mean different curves on the two sides: linear is 3 for the attack but 1 for
    // the release, and logarithmic is 0 for the attack but 3 for the release. Code that wants the
    // same curve on both sides has to pick two numbers.
    const Case cases[] = {
        {0, ZFollowerLogarithmic, ZFollowerSquare, Processor::CurveStep, Processor::CurveStep},
        {1, ZFollowerSquareRoot, ZFollowerLinear, Processor::CurveStep, Processor::CurveStep},
        {2, ZFollowerAdaptiveAttack1, ZFollowerSquareRoot, Processor::CurveStep, Processor::CurveStep},
        {3, ZFollowerLinear, ZFollowerLogarithmic, Processor::CurveStep, Processor::CurveStep},
        {4, ZFollowerSquare, ZFollowerAdaptiveRelease1, Processor::CurveStep, Processor::CurveStep},
        {5, ZFollowerAdaptiveAttack2, ZFollowerAdaptiveRelease2, Processor::CurveStep, Processor::CurveStep},
        {6, nullptr, nullptr, Processor::CustomStep, Processor::CustomStep},
        {7, nullptr, nullptr, Processor::CustomLogStep, Processor::CustomLogStep},
    };
    for (const Case& c : cases) {
        Follower s;
        s.AttackMode = c.mode;
        s.ReleaseMode = c.mode;
        Processor p;
        p.Prepare(s);
        EXPECT_EQ(p.attackStep, c.attackStep) << c.mode;
        EXPECT_EQ(p.releaseStep, c.releaseStep) << c.mode;
        // Modes 6 and 7 work from a drawn shape instead of a curve function. Their rows hold null,
        // and only the step kind is compared.
        if (c.attack) {
            EXPECT_EQ(p.attackCurve, c.attack) << c.mode;
        }
        if (c.release) {
            EXPECT_EQ(p.releaseCurve, c.release) << c.mode;
        }
    }
}

// Runs the follower over n samples of squared input in blocks of 64; returns the levels.
std::vector<double> RunLevels(Processor& p, Follower::State& state, int32_t n,
                              const std::function<float(int32_t)>& in) {
    std::vector<double> levels;
    std::vector<float> block(64);
    for (int32_t start = 0; start < n; start += 64) {
        // The last block may be shorter: 1400 samples make 21 blocks of 64 and one of 56.
        const int32_t k = std::min(64, n - start);
        for (int32_t i = 0; i < k; ++i)
            block[size_t(i)] = in(start + i);
        // Process works in place, so after the call the block holds levels and no longer the
        // input.
        p.Process(state, block.data(), k);
        for (int32_t i = 0; i < k; ++i)
            levels.push_back(block[size_t(i)]);
    }
    return levels;
}

TEST(ModFollower, CustomShapes) {
    // The default shapes are flat at 1: the custom steps follow the linear and the logarithmic rule.
    const std::function<float(int32_t)> steps = [](int32_t i) {
        return i < 400 ? 0.64f : i < 900 ? 0.04f : 0.25f;
    };
    struct Case {
        int32_t custom, reference;
    };
    for (const Case c : {Case{6, 1}, Case{7, 3}}) {
        std::vector<double> levels[2];
        for (int k = 0; k < 2; ++k) {
            Follower s;
            s.SampleRate = 48000;
            s.Attack = 0.002;
            s.Release = 0.004;
            // Run 0 uses the custom mode and run 1 the built-in curve. The reference field holds
            // the release number only; the attack number is chosen here because the two sides are
            // numbered differently. Mode 6 is compared with attack 3 and release 1, mode 7 with
            // attack 0 and release 3.
            s.AttackMode = k == 0 ? c.custom : (c.custom == 6 ? 3 : 0);
            s.ReleaseMode = k == 0 ? c.custom : c.reference;
            Processor p;
            p.Prepare(s);
            // Each run gets its own state, so the second does not start from the level where the
            // first ended.
            Follower::State state;
            p.Attach(state);
            levels[k] = RunLevels(p, state, 1400, steps);
        }
        for (size_t i = 0; i < levels[0].size(); ++i)
            ASSERT_NEAR(levels[0][i], levels[1][i], 1e-6) << c.custom << " " << i;
        // The last 500 samples aim at the root of 0.25, and with an attack of 96 samples that
        // leaves about five time constants to settle.
        EXPECT_NEAR(levels[0].back(), 0.5, 0.01);
    }
    // A shape at 0 all along barely moves the level.
    Follower s;
    s.SampleRate = 48000;
    s.AttackMode = 6;
    Processor p;
    // The shape belongs to the processor and not to the settings. It is flattened before Prepare,
    // so preparation already finds it at 0.
    for (ZEnvelope::Point& point : p.attackShape.points)
        point.y = 0;
    p.Prepare(s);
    Follower::State state;
    p.Attach(state);
    // With the default attack of 1 ms, 256 samples are more than five time constants, so a normal
    // attack would bring the level close to 1.
    const std::vector<double> levels = RunLevels(p, state, 256, [](int32_t) { return 1.0f; });
    EXPECT_LT(levels.back(), 1e-6);
}

TEST(ModFollower, PreparedValues) {
    Follower s;
    s.SampleRate = 48000;
    s.Attack = 0;
    Processor p;
    p.Prepare(s);
    // An attack of 0 gives a coefficient of 0, yet attackTime still reads 1 ms and not 0.
    EXPECT_EQ(p.attackCoefficient, 0.0);
    EXPECT_EQ(p.attackTime, 0.001);
    // A coefficient is exp(-1 / samples), here with 0.01 * 48000 = 480 samples.
    EXPECT_EQ(p.releaseCoefficient, std::exp(-1 / (0.01 * 48000)));

    // The release-time modes and their parameters (attack 0.001 s, release 0.1 s, threshold 0.3,
    // speed 0.1).
    struct Case {
        int32_t mode;
        double p0, p1;
        double down, up, minimum, maximum, scale, effectiveAttack;
    };
    const double r = 48000;
    // Modes 1 and 2 keep their times in samples (48 to 4800, scale 1), modes 3 to 5 in seconds
    // with the sample rate as scale. The linear rates spread the 0.099 s between attack and
    // release over the 0.7 between threshold and full level: in mode 4 a level of 0.65 gives 0.001
    // + 0.35 * 0.099 / 0.7 = 0.0505 s. Mode 5 starts from 0.1 s and subtracts, reaching 0.001 s at
    // level 1.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 1, 0.001},
        {1, 1.6, -1.6, 1.6, 1.6, 0.001 * r, 0.1 * r, 1, 0.001}, // moved by the signed distance
        {2, 1.6, -1.6, -1.6, 1.6, 0.001 * r, 0.1 * r, 1, 0.001},
        {3, 1 / 0.7, 0.099, 1 / 0.7, 0.099, 0.001, 0.1, r, 0.001},
        {4, 0.099 / 0.7, 0, 0.099 / 0.7, 0, 0.001, 0.1, r, 0.001},
        {5, -0.099 / 0.7, 0, -0.099 / 0.7, 0, 0.1, 0.1, r, 0.1},
    };
    for (const Case& c : cases) {
        Follower f;
        f.SampleRate = r;
        f.Attack = 0.001;
        f.Release = 0.1;
        f.ReleaseTimeMode = c.mode;
        Processor q;
        q.Prepare(f);
        EXPECT_EQ(q.releaseTimeMode, c.mode);
        EXPECT_NEAR(q.modeParameters[0], c.p0, 1e-12) << c.mode;
        EXPECT_NEAR(q.modeParameters[1], c.p1, 1e-12) << c.mode;
        EXPECT_NEAR(q.releaseSettings.downRate, c.down, 1e-12) << c.mode;
        EXPECT_NEAR(q.releaseSettings.upRate, c.up, 1e-12) << c.mode;
        EXPECT_NEAR(q.releaseSettings.minimumTime, c.minimum, 1e-9) << c.mode;
        // The 0 in the row of mode 0 is no expected maximum, so that field is not compared there.
        if (c.mode != 0) {
            EXPECT_NEAR(q.releaseSettings.maximumTime, c.maximum, 1e-9) << c.mode;
        }
        EXPECT_EQ(q.releaseSettings.timeScale, c.scale) << c.mode;
        EXPECT_EQ(q.releaseSettings.threshold, 0.3) << c.mode;
        // Opto differs from the other modes: its attackTime reads 0.1, the release time, which is
        // also the base its rule counts down from.
        EXPECT_EQ(q.attackTime, c.effectiveAttack) << c.mode;
    }
    // Linear 2 with a threshold within 1e-50 of 0 takes the threshold-free variant.
    Follower zero;
    zero.Threshold = 1e-60;
    zero.ReleaseTimeMode = 4;
    Processor z;
    z.Prepare(zero);
    EXPECT_EQ(z.releaseSettings.threshold, 0.0);
}

TEST(ModFollower, DetectorTimesWithinTheirRanges) {
    // Stored values are used within 0 .. 0.01 s (RMS window) and 0 .. 1 s (the times); the
    // settings keep what they hold.
    struct Case {
        double value;
        int32_t window;     // samples at 48 kHz
        double coefficient; // of a 1 s time, or 0
    };
    // A value of 1e9 is cut to 0.01 s for the window, which is 480 samples, and to 1 s for the
    // times. A negative value and NaN both act as 0, giving no window and coefficients of 0.
    const Case cases[] = {{1e9, 480, std::exp(-1 / 48000.0)}, {-1, 0, 0}, {std::nan(""), 0, 0}};
    for (const Case& c : cases) {
        Follower s;
        s.SampleRate = 48000;
        s.RMSLength = c.value;
        s.PeakHold = c.value;
        s.Attack = c.value;
        s.Release = c.value;
        Processor p;
        p.Prepare(s);
        EXPECT_EQ(p.windowLength, c.window) << c.value;
        // The window length chooses the detector: a window of 0 samples falls back to peak hold.
        EXPECT_EQ(p.detector, c.window ? Processor::MovingWindow : Processor::PeakHold) << c.value;
        EXPECT_DOUBLE_EQ(p.decay, c.coefficient) << c.value;
        EXPECT_DOUBLE_EQ(p.attackCoefficient, c.coefficient) << c.value;
        EXPECT_DOUBLE_EQ(p.releaseCoefficient, c.coefficient) << c.value;
        Follower::State state;
        // Attach sizes the state's window to the prepared length, so it has to follow Prepare.
        p.Attach(state);
        EXPECT_EQ(state.window.size(), size_t(c.window)) << c.value;
        std::vector<float> block(300, 0.5f);
        p.Process(state, block.data(), 300);
        EXPECT_TRUE(std::isfinite(state.level)) << c.value;
        // NaN never equals itself, so the check that the setting is left unchanged would fail for
        // that row.
        if (!std::isnan(c.value)) {
            EXPECT_EQ(s.RMSLength, c.value);
        }
    }
    // Without TrueRMS the long window is a one-pole average of the limited length.
    Follower s;
    s.SampleRate = 48000;
    s.RMSLength = 1e9;
    s.TrueRMS = 0;
    Processor p;
    p.Prepare(s);
    EXPECT_EQ(p.detector, Processor::OnePole);
    EXPECT_DOUBLE_EQ(p.feedback, std::exp(-1 / 480.0));
}

// Samples from the first value below `from` until the level falls below `to`.
int32_t FallTime(const std::vector<double>& levels, size_t start, double from, double to) {
    // The count starts at the first sample below the upper level, not at the start index, so a
    // measurement can begin part of the way down a release.
    size_t i = start;
    while (i < levels.size() && levels[i] >= from)
        ++i;
    const size_t begin = i;
    while (i < levels.size() && levels[i] >= to)
        ++i;
    // The result is -1 when the run ends before the level has dropped below the lower bound.
    return i < levels.size() ? int32_t(i - begin) : -1;
}

// There is one level per sample but one release time per block of 64. The block that ends at
// sample 24000 is therefore releaseTimes[374].
struct StepRun {
    std::vector<double> levels;
    std::vector<double> releaseTimes; // after each block
    double lastReleaseTime = 0;
};

// A loud step (squared value 1) for `loud` samples, then silence; attack 1 ms, release 0.1 s,
// threshold 0.3, linear curves.
StepRun Step(int32_t mode, int32_t loud, int32_t total = 48000) {
    Follower s;
    s.SampleRate = 48000;
    s.Attack = 0.001;
    s.Release = 0.1;
    s.ReleaseTimeMode = mode;
    s.AttackMode = 3;
    s.ReleaseMode = 1;
    Processor p;
    p.Prepare(s);
    Follower::State state;
    p.Attach(state);
    StepRun run;
    std::vector<float> block(64);
    // Blocks are full here, so a total that is no multiple of 64 is rounded up: 30000 gives 469
    // blocks, or 30016 samples.
    for (int32_t start = 0; start < total; start += 64) {
        for (int32_t i = 0; i < 64; ++i)
            block[size_t(i)] = start + i < loud ? 1.0f : 0.0f;
        p.Process(state, block.data(), 64);
        for (float v : block)
            run.levels.push_back(v);
        run.releaseTimes.push_back(state.release.releaseTime);
    }
    run.lastReleaseTime = state.release.releaseTime;
    return run;
}

TEST(ModFollower, ReleaseTimeModesOnAStep) {
    const int32_t loud = 24000;
    const StepRun manual = Step(0, loud), automatic = Step(1, loud), fast = Step(2, loud),
                  linear1 = Step(3, loud), linear2 = Step(4, loud), opto = Step(5, loud);
    const size_t at = size_t(loud);
    const int32_t manualHalf = FallTime(manual.levels, at, 1.0, 0.5);
    // Manual: one time constant of 0.1 s.
    EXPECT_NEAR(manualHalf, 4800 * std::log(2.0), 3);
    // Linear 1 and 2: from 0.1 s at level 1 down to the attack time at the threshold; the square
    // root of Linear 1 keeps its time longer. Below the threshold both fall within a few ms.
    const int32_t half1 = FallTime(linear1.levels, at, 1.0, 0.5),
                  half2 = FallTime(linear2.levels, at, 1.0, 0.5);
    EXPECT_LT(half1, manualHalf);
    EXPECT_LT(half2, half1);
    // At 0.25 the level is already below the threshold of 0.3. A fall by the factor e lasts one
    // time constant, which is 48 samples at the 1 ms attack time; the other 32 are tolerance.
    EXPECT_LT(FallTime(linear1.levels, at, 0.25, 0.25 / M_E), 48 + 32);
    EXPECT_LT(FallTime(linear2.levels, at, 0.25, 0.25 / M_E), 48 + 32);
    // Opto: the reverse, fast from the top, the full release time below the threshold.
    EXPECT_LT(FallTime(opto.levels, at, 1.0, 0.5), half2);
    EXPECT_NEAR(FallTime(opto.levels, at, 0.25, 0.25 / M_E), 4800, 100);
    // Automatic modes: the release time grows while the level is above the threshold, so a
    // longer loud part releases more slowly; it stays between the attack and the release time.
    const StepRun shortAutomatic = Step(1, 4800), shortFast = Step(2, 4800);
    EXPECT_GT(FallTime(automatic.levels, at, 1.0, 0.5), FallTime(shortAutomatic.levels, 4800, 1.0, 0.5));
    EXPECT_GT(FallTime(fast.levels, at, 1.0, 0.5), FallTime(shortFast.levels, 4800, 1.0, 0.5));
    for (const StepRun* run : {&automatic, &fast, &shortAutomatic, &shortFast})
        for (double t : run->releaseTimes) {
            // The automatic modes hold the time in samples, so 48 is the 1 ms attack and 4800 the
            // 0.1 s release. The small margin only absorbs rounding.
            ASSERT_GE(t, 48 - 1e-9);
            ASSERT_LE(t, 4800 + 1e-9);
        }
    // In silence both return to the attack time: the fast mode by fixed steps, the automatic
    // one by the distance to the threshold, so it falls slower near the threshold.
    EXPECT_NEAR(Step(2, 4800, 96000).lastReleaseTime, 48, 1e-9);
    // The slower return of the automatic mode gets 240000 samples, where the fast mode has 96000.
    EXPECT_NEAR(Step(1, 4800, 240000).lastReleaseTime, 48, 1e-9);
    const StepRun falling = Step(1, 24000, 30000);
    // Both runs have the same loud part, so they agree up to sample 24000. The right-hand side is
    // the release time at the end of that part, and the left-hand side is the time about 6000
    // silent samples later.
    EXPECT_LT(falling.lastReleaseTime, automatic.releaseTimes[24000 / 64 - 1]);
}

// ---- Side-chain settings --------------------------------------------------------------------

TEST(ModSideChain, StoredForm) {
    ZSideChainSettings defaults;
    // The flag selects the fuller form. With false, the first line lacks the two band limits and
    // their two Q values.
    const std::string saved = Saved([&](const ZStoreArchive& a) { defaults.Store(a, true); }, "Advanced");
    EXPECT_EQ(FirstLine(saved), "Advanced[] DynamicsPsychoAcousticPrefiltering=0 EnabledSideChain=0 "
                                "SideChainEqEnabled=0 SideChainMaxF=20000 SideChainMaxQ=0.5 "
                                "SideChainMinF=20 SideChainResonance=0.707 ThreePhaseFiltering=0");
    // The equaliser is stored as a child item on its own indented line, which is why the attribute
    // checks look at the first line only.
    EXPECT_NE(saved.find("\n  SideChainEq[]"), std::string::npos);
    EXPECT_EQ(FirstLine(Saved([&](const ZStoreArchive& a) { defaults.Store(a, false); }, "Advanced")),
              "Advanced[] DynamicsPsychoAcousticPrefiltering=0 EnabledSideChain=0 SideChainEqEnabled=0 "
              "ThreePhaseFiltering=0");

    ZSideChainSettings changed;
    changed.EnabledSideChain = 1;
    changed.SideChainMinF = 100;
    changed.SideChainMaxF = 5000;
    changed.SideChainResonance = 2;
    changed.SideChainMaxQ = 0.25;
    changed.DynamicsPsychoAcousticPrefiltering = 1;
    changed.ThreePhaseFiltering = 1;
    changed.SideChainEqEnabled = 1;
    // A change inside the equaliser shows that the nested item takes part in the round trip as
    // well.
    changed.equalizer.GetBand(3).y = 6;
    ZXmlItem item;
    item.SetName("Advanced");
    changed.Store(ZStoreArchive(ZStoreArchive::Save, &item), true);
    ZSideChainSettings back;
    back.Store(ZStoreArchive(ZStoreArchive::Load, &item), true);
    EXPECT_EQ(Saved([&](const ZStoreArchive& a) { back.Store(a, true); }, "Advanced"), Dump(item));
    EXPECT_EQ(back.equalizer.GetBand(3).y, 6);

    // Absent keys keep their values.
    ZXmlItem empty;
    // The key that is present carries 0 where the object holds 1, so the load has to change this
    // field and leave the others as they are.
    xmltest::LoadText(empty, "<Advanced ThreePhaseFiltering=\"0\"/>");
    back.Store(ZStoreArchive(ZStoreArchive::Load, &empty), true);
    EXPECT_EQ(back.ThreePhaseFiltering, 0);
    EXPECT_EQ(back.SideChainMinF, 100);
    EXPECT_EQ(back.EnabledSideChain, 1);
    back.Reset();
    EXPECT_EQ(FirstLine(Saved([&](const ZStoreArchive& a) { back.Store(a, true); }, "Advanced")),
              FirstLine(saved));
}

TEST(ModSideChain, BandLimitsAndNeedsProcessing) {
    struct Case {
        uint8_t enabled;
        double minF, maxF, resonance, maxQ;
        bool lowPass, highPass;
    };
    // The limits are compared in whole Hz. The high-pass filter stays off at 20.9 and starts at
    // 21; the low-pass filter stays off at 20000.9 but runs at 19999 and also at 30000. A
    // resonance of 0 or a NaN Q keeps the filter it belongs to off, as does a disabled side chain
    // for both.
    const Case cases[] = {
        {1, 20, 20000, 0.707, 0.5, false, false}, {1, 20, 20000.5, 0.707, 0.5, false, false},
        {1, 20, 19999, 0.707, 0.5, true, false},  {1, 20.9, 20000, 0.707, 0.5, false, false},
        {1, 21, 20000, 0.707, 0.5, false, true},  {0, 100, 1000, 0.707, 0.5, false, false},
        {1, 100, 1000, 0.707, 0.5, true, true},   {1, 19.5, 20000.9, 0.707, 0.5, false, false},
        {1, -50, 1000, 0, 0.5, false, false},     {1, 100, 30000, 0.707, std::nan(""), true, false},
    };
    for (const Case& c : cases) {
        ZSideChainSettings s;
        s.EnabledSideChain = c.enabled;
        s.SideChainMinF = c.minF;
        s.SideChainMaxF = c.maxF;
        s.SideChainResonance = c.resonance;
        s.SideChainMaxQ = c.maxQ;
        // The two active flags are results of Prepare, so they are read only after it.
        s.Prepare(48000);
        EXPECT_EQ(s.lowPassActive, c.lowPass) << c.minF << " " << c.maxF;
        EXPECT_EQ(s.highPassActive, c.highPass) << c.minF << " " << c.maxF;
        EXPECT_EQ(s.NeedsProcessing(), c.lowPass || c.highPass) << c.minF << " " << c.maxF;
        if (c.lowPass) {
            EXPECT_EQ(s.lowPass.type, ZAudioFilters::LowPass);
            EXPECT_EQ(s.lowPass.q, c.resonance);
            EXPECT_EQ(s.lowPass.frequency, c.maxF);
        }
        if (c.highPass) {
            EXPECT_EQ(s.highPass.type, ZAudioFilters::HighPass);
            // The high-pass filter takes its Q from SideChainMaxQ, the low-pass filter from
            // SideChainResonance.
            EXPECT_EQ(s.highPass.q, c.maxQ);
        }
    }
    for (int k = 0; k < 3; ++k) {
        // The conditional below yields the chosen field itself, so the assignment switches on
        // exactly one option per pass. Prepare is not called and the side chain stays disabled, so
        // each option alone must be enough to require processing.
        ZSideChainSettings s;
        (k == 0   ? s.DynamicsPsychoAcousticPrefiltering
         : k == 1 ? s.ThreePhaseFiltering
                  : s.SideChainEqEnabled) = 1;
        EXPECT_TRUE(s.NeedsProcessing()) << k;
    }
}

// ---- Pitch smoother --------------------------------------------------------------------------

TEST(ModPitchSmoother, Coefficients) {
    struct Case {
        double speed, depth, rate, k1, k2;
    };
    // With s = (1 - speed)^4 and d = (1 - depth)^4, k1 is 1 / (s * rate + 1) and k2 is d * rate.
    // Speed 0.5 at 44100 Hz gives s = 0.0625 and k1 = 1 / 2757.25. Speed 1 makes k1 exactly 1, and
    // depth 1 makes k2 exactly 0.
    const Case cases[] = {
        {0.5, 0.5, 44100, 1 / (0.0625 * 44100 + 1), 44100 * 0.0625},
        {1, 0, 48000, 1, 48000},
        {0, 1, 48000, 1 / 48001.0, 0},
        {0.9, 0.9, 96000, 1 / (1e-4 * 96000 + 1), 9.6},
    };
    for (const Case& c : cases) {
        ZLFOPitchSmoother s;
        s.SetSampleRate(c.rate);
        s.SetDepth(c.depth);
        s.SetSpeed(c.speed);
        // The tolerance scales with k1, which can be as small as 1 / 48001, where a fixed margin
        // would be loose.
        EXPECT_NEAR(s.k1, c.k1, 1e-12 * c.k1) << c.speed << " " << c.depth;
        EXPECT_NEAR(s.k2, c.k2, 1e-9) << c.speed << " " << c.depth;
    }
    // Depth 1: the deviation is taken over at once, so a full correction lands on the note.
    ZLFOPitchSmoother s;
    s.SetSampleRate(48000);
    s.SetDepth(1);
    s.SetSpeed(1);
    s.Step(61.3, 256);
    // Full speed and depth give k1 = 1 and k2 = 0, so the second step removes the whole deviation
    // of 0.3 from note 61.
    EXPECT_DOUBLE_EQ(s.Step(61.3, 256), 61.0);
}

} // namespace
