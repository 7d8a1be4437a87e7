// A multiparameter's modes, glides and value texts.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "tests/shell/effect/ShellFixture.h"
#include "tests/shell/multi/MultiFixture.h"
#include "values/ZFormatUnits.h"

using namespace multitest;

namespace {

// Fills the banks from index 0 and leaves those past the end of the list as they were. The list
// must not be longer than bankValues, and bankCount is not touched, so a test sets it separately.
void SetBanks(ZMultiParameter::Row& row, std::initializer_list<float> values) {
    int k = 0;
    for (float v : values)
        row.bankValues[k++] = v;
}

} // namespace

// In banks mode the limited value is spread over banks - 1 steps: with 4 banks, 0.5 lands at 1.5,
// which rounds to bank 2 (0.3) or blends banks 1 and 2 to 0.25. At 0.25 the place is 0.75, so the
// blend is 0.25 * 0.1 + 0.75 * 0.2 = 0.175. Normal mode goes through the interval instead: 0.2 +
// 0.25 * (0.6 - 0.2) = 0.3.
TEST(MultiParameter, ModesWriteTheirTargets) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t banks;
        bool interpolate;
        double value;
        double expected; // parameter "A"
    } cases[] = {
        {"last bank at 1.0", ZMultiParameterModeBanks, 4, false, 1.0, 0.4},
        {"last bank at 1.0, interpolated", ZMultiParameterModeBanks, 4, true, 1.0, 0.4},
        {"0.5 rounds up to bank 2", ZMultiParameterModeBanks, 4, false, 0.5, 0.3},
        {"0.5 blends banks 1 and 2", ZMultiParameterModeBanks, 4, true, 0.5, 0.25},
        {"0.25 weighs bank 1 three times bank 0", ZMultiParameterModeBanks, 4, true, 0.25, 0.175},
        {"0.25 nearest is bank 1", ZMultiParameterModeBanks, 4, false, 0.25, 0.2},
        {"one bank: always bank 0", ZMultiParameterModeBanks, 1, true, 0.7, 0.1},
        {"a value above 1 is limited first", ZMultiParameterModeBanks, 4, true, 7.0, 0.4},
        {"a value below 0 is limited first", ZMultiParameterModeBanks, 4, false, -3.0, 0.1},
        {"normal: the value through the interval", ZMultiParameterModeNormal, 4, true, 0.25, 0.3},
    };
    // Each case builds its own shell, so no value or mode carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiShell f;
        ZMultiParameter& mp = f.shell.multiParameters[0];
        ZMultiParameter::Row& row = f.Target(0, 0, "A");
        SetBanks(row, {0.1f, 0.2f, 0.3f, 0.4f});
        // At 1.0 the place is exactly 3, so a blend's upper partner would be index 4. Any weight
        // on it would pull the result from 0.4 towards 0.9.
        row.bankValues[4] = 0.9f; // read only with weight 0
        row.interpolate = c.interpolate;
        row.rangeMode = ZRangeModeInterval;
        // The interval is set for the bank cases too, though they must not use it: a bank value of
        // 0.4 sent through 0.2 .. 0.6 would come out as 0.36.
        ZShellTargetTypes::ZParameterLink::Write(row.value, 0.2);
        ZShellTargetTypes::ZParameterLink::Write(row.maxValue, 0.6);
        mp.mode = c.mode;
        mp.bankCount = c.banks;
        mp.value.v.real.value = c.value;
        mp.Apply(false);
        // The bank values pass through float, so 0.1f and its like differ slightly from the double
        // constants; the tolerance covers that.
        EXPECT_NEAR(f.effect.Value(0), c.expected, 1e-6);
    }
}

TEST(MultiParameter, LearningAndTheApplyGuardStopApply) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    ZMultiParameter::Row& row = f.Target(0, 0, "A");
    row.rangeMode = ZRangeModeInterval;
    ZShellTargetTypes::ZParameterLink::Write(row.value, 0.0);
    ZShellTargetTypes::ZParameterLink::Write(row.maxValue, 1.0);
    mp.value.v.real.value = 0.9;
    mp.learning = true;
    mp.Apply(false);
    EXPECT_DOUBLE_EQ(f.effect.Value(0), 0.5);
    mp.learning = false;
    mp.applyGuard = true;
    mp.Apply(false);
    EXPECT_DOUBLE_EQ(f.effect.Value(0), 0.5);
    mp.applyGuard = false;
    // With both flags clear the same call writes, which shows that the flags, and not the row's
    // setup, stopped the two calls before.
    mp.Apply(false);
    EXPECT_NEAR(f.effect.Value(0), 0.9, 1e-12);

    // A row that targets the multiparameter's own value does not re-enter Apply.
    ZMultiParameter::Row& self = f.Target(0, 1, "MultiParameter 1");
    self.rangeMode = ZRangeModeInterval;
    mp.Apply(false);
    // The guard has to be released when Apply returns; left set, it would block the next Apply
    // just as it did above.
    EXPECT_FALSE(mp.applyGuard);
}

// Apply is not called here: setting the host parameter has to lead to it. The array index 1 and
// the name "MultiParameter 2" mean the same multiparameter, since the names count from 1.
TEST(MultiParameter, HostParameterChangeApplies) {
    MultiShell f;
    ZMultiParameter::Row& row = f.Target(1, 0, "B");
    row.rangeMode = ZRangeModeInterval;
    ZShellTargetTypes::ZParameterLink::Write(row.value, 0.0);
    ZShellTargetTypes::ZParameterLink::Write(row.maxValue, 1.0);
    f.shell.SetParameter(f.Index("MultiParameter 2"), 0.75, false);
    EXPECT_NEAR(f.effect.Value(1), 0.75, 1e-12);
}

TEST(MultiParameter, ApplyTakesTheProcessingLockBeforeItsOwn) {
    // A row on the second multiparameter's value: writing it runs that one's change handler,
    // which takes the processing lock. The audio thread holds the processing lock for a block and
    // takes the multiparameter lock inside it, so a command waiting for the processing lock must
    // not hold the multiparameter lock meanwhile.
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    f.Target(0, 0, "MultiParameter 2");
    ZLock& processing = f.shell.GetProcessingLock();
    // This thread plays the audio thread's part. The command needs a thread of its own, because it
    // has to wait while the lock is held here.
    processing.Lock();
    std::atomic<bool> started{false};
    std::thread command([&] {
        started = true;
        mp.SelectBank(0);
    });
    while (!started)
        std::this_thread::yield();
    // The flag is set before SelectBank is entered, so it only proves that the thread runs. The
    // pause gives the command time to get as far as the processing lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A result of 0 means the lock was obtained, and only then may it be released. The attempt
    // must not block: if the command held this lock while waiting for the processing lock, both
    // threads would wait for each other.
    const int32_t taken = ZMultiParameter::TargetLock().Lock(0);
    if (taken == 0) ZMultiParameter::TargetLock().Unlock();
    // The processing lock is released before the join, since a command waiting for it could never
    // finish otherwise. The result is kept in a variable and checked once both threads are done.
    processing.Unlock();
    command.join();
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(f.shell.multiParameters[1].value.v.real.value, 0.0); // the row's default swing at 0
}

// Uses the same method as the test before, with one worker per operation: hold the processing
// lock, let the worker run into it, then see whether the target lock can still be had.
TEST(MultiParameter, RowWorkReadingParametersTakesTheProcessingLockFirst) {
    // Binding a row and falling back to parameter 0 read parameters, which takes the processing
    // lock; a thread that holds the processing lock takes the target lock inside it, so none of
    // these may hold the target lock while waiting for the processing lock.
    struct Case {
        const char* name;
        // Multiparameters and modulators have separate target locks, so each case names the one
        // its operation could be holding. Probing the other would prove nothing.
        ZLock& targets;
        // The lambdas capture nothing, so they convert to a plain function pointer; a new case has
        // to get all it needs from f.
        void (*run)(MultiShell& f);
    } cases[] = {
        {"adding a row", ZMultiParameter::TargetLock(),
         [](MultiShell& f) { f.shell.multiParameters[0].AddParameterAfter(0); }},
        {"re-binding a row", ZMultiParameter::TargetLock(),
         [](MultiShell& f) { f.shell.multiParameters[0].SelectRowParameter(0); }},
        {"resolving a lost target", ZMultiParameter::TargetLock(),
         [](MultiShell& f) {
             // No parameter goes by this name, so ResolveTargets cannot find the target and has to
             // take the fallback road.
             f.shell.multiParameters[0].rows[0]->parameterName = ZString("Gone");
             f.shell.multiParameters[0].ResolveTargets();
         }},
        {"resolving a modulator's lost target", ZLFO::TargetLock,
         [](MultiShell& f) {
             f.shell.modulators[0].rows[0]->parameterName = ZString("Gone");
             f.shell.modulators[0].ResolveTargets();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiShell f;
        // The row is bound before the processing lock is taken, so that the worker's operation is
        // the only row work done while it is held.
        f.Target(0, 0, "A");
        // The fixture clears the hooks: the parameter dialog answers "C".
        ZGetMultiParameterUIHooks().selectParameter = [](ZAudioEffectPluginToAudioPluginAdapter& shell,
                                                         int32_t) {
            // The answer differs from the row's present target "A", so re-binding has a real
            // change to make.
            return shell.FindParameterByID(ZString("C"));
        };
        ZLock& processing = f.shell.GetProcessingLock();
        processing.Lock();
        std::atomic<bool> started{false};
        std::thread worker([&] {
            started = true;
            c.run(f);
        });
        while (!started)
            std::this_thread::yield();
        // As above, the started flag comes before the operation itself, so the worker needs time
        // to reach the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int32_t taken = c.targets.Lock(0);
        if (taken == 0) c.targets.Unlock();
        processing.Unlock();
        worker.join();
        EXPECT_EQ(taken, 0);
    }
}

// One block of 128 samples moves the position by 0.125. Such steps are exact in binary, which is
// why the positions are compared with EXPECT_EQ and not with a tolerance.
TEST(MultiParameter, TriggerGlidesUpAndBack) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    ZMultiParameter::Row& row = f.Target(0, 0, "A");
    row.rangeMode = ZRangeModeInterval;
    ZShellTargetTypes::ZParameterLink::Write(row.value, 0.0);
    ZShellTargetTypes::ZParameterLink::Write(row.maxValue, 1.0);
    mp.mode = ZMultiParameterModeTrigger;
    const int32_t host = f.Index("MultiParameter 1");
    f.shell.SetParameter(host, 1.0, false);
    mp.AdvanceTransition(128);
    EXPECT_TRUE(mp.inTransition);
    EXPECT_EQ(f.shell.GetParameter(host), 0.0); // the trigger's value falls back at once
    EXPECT_EQ(mp.position, 0.125);
    EXPECT_EQ(f.effect.Value(0), 0.125);
    // The first block reached 0.125, so seven more arrive at 1.0. The eighth only turns the glide
    // round: the position stays at 1.0 and the direction becomes -1.
    for (int i = 0; i < 8; ++i) // to 1, past it, back
        mp.AdvanceTransition(128);
    EXPECT_EQ(mp.position, 1.0);
    EXPECT_EQ(mp.direction, -1);
    for (int i = 0; i < 4; ++i)
        mp.AdvanceTransition(128);
    EXPECT_EQ(mp.position, 0.5);
    // Triggered again on the way down: up again from where it is.
    f.shell.SetParameter(host, 1.0, false);
    // The new trigger takes effect within this same block: the direction flips first and the step
    // then goes up from 0.5 to 0.625, with no jump back to 0.
    mp.AdvanceTransition(128);
    EXPECT_EQ(mp.direction, 1);
    EXPECT_EQ(mp.position, 0.625);
    int32_t blocks = 0;
    // The limit of 100 keeps a glide that never ends from hanging the test; the count check below
    // then fails instead.
    while (mp.inTransition && blocks < 100) {
        mp.AdvanceTransition(128);
        ++blocks;
    }
    // From 0.625 three blocks reach 1.0 and a fourth turns round; eight more reach 0 and a ninth
    // ends the glide. Arriving at an end does not finish a leg, the next block does.
    EXPECT_EQ(blocks, 4 + 9); // up to 1 and past it, then down to 0 and past it
    EXPECT_EQ(mp.position, 0.0);
    EXPECT_EQ(f.effect.Value(0), 0.0);
}

// Unlike a trigger, a switch keeps its value at the end it is heading for, and a change of that
// value in mid-glide reverses the movement from the current position.
TEST(MultiParameter, SwitchReversesHalfway) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[2];
    ZMultiParameter::Row& row = f.Target(2, 0, "C");
    row.rangeMode = ZRangeModeInterval;
    ZShellTargetTypes::ZParameterLink::Write(row.value, 0.0);
    ZShellTargetTypes::ZParameterLink::Write(row.maxValue, 1.0);
    mp.mode = ZMultiParameterModeSwitch;
    mp.value.v.real.value = 0.2;
    // 0.2 lies on the off side, where the switch already rests, so there is nothing to start.
    EXPECT_FALSE(mp.SyncSwitch());
    mp.value.v.real.value = 0.8;
    for (int i = 0; i < 4; ++i)
        mp.AdvanceTransition(128);
    EXPECT_TRUE(mp.inTransition);
    EXPECT_EQ(mp.value.v.real.value, 1.0); // the switch shows where it points
    EXPECT_EQ(mp.position, 0.5);
    EXPECT_EQ(f.effect.Value(2), 0.5);
    mp.value.v.real.value = 0.3;
    // The reversal costs no block: this one already moves down, from 0.5 to 0.375.
    mp.AdvanceTransition(128);
    EXPECT_EQ(mp.direction, -1);
    EXPECT_EQ(mp.value.v.real.value, 0.0);
    EXPECT_EQ(mp.position, 0.375);
    // Three blocks bring 0.375 down to 0, and the fourth ends the glide.
    for (int i = 0; i < 4; ++i)
        mp.AdvanceTransition(128);
    EXPECT_FALSE(mp.inTransition);
    EXPECT_EQ(mp.position, 0.0);
    EXPECT_EQ(f.effect.Value(2), 0.0);
}

// The host's value turns a switch on from exactly 0.5, and a trigger fires from there.
TEST(MultiParameter, SwitchAndTriggerTurnAtExactlyAHalf) {
    const struct {
        int32_t mode;
        double value;
        bool moves;
    } cases[] = {
        {ZMultiParameterModeSwitch, 0.5, true},
        {ZMultiParameterModeSwitch, 0.49999, false},
        {ZMultiParameterModeTrigger, 0.5, true},
        {ZMultiParameterModeTrigger, 0.49999, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.value);
        MultiShell f;
        ZMultiParameter& mp = f.shell.multiParameters[0];
        f.Target(0, 0, "A");
        mp.mode = c.mode;
        mp.value.v.real.value = c.value;
        // The return value and inTransition must agree: SyncSwitch reports true just when it has
        // set a glide going.
        EXPECT_EQ(mp.SyncSwitch(), c.moves);
        EXPECT_EQ(mp.inTransition, c.moves);
        // The direction is checked only for a glide that started; the cases just below a half make
        // no claim about it.
        if (c.moves) EXPECT_EQ(mp.direction, 1);
    }
}

// The length in samples is the switch time times the rate: 0.5 s at 1024 Hz is 512 samples, or 4
// blocks, plus the one that ends the glide. A time of 0 must jump to the end within a single
// block.
TEST(MultiParameter, GlideLastsSwitchTimeTimesRate) {
    struct Case {
        double time;
        int32_t blocks; // of 128 samples at 1024 Hz until the glide has ended
    } cases[] = {{0.5, 4 + 1}, {2.0, 16 + 1}, {0.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        MultiShell f;
        ZMultiParameter& mp = f.shell.multiParameters[0];
        mp.mode = ZMultiParameterModeSwitch;
        mp.switchTime.v.real.value = c.time;
        mp.value.v.real.value = 1.0;
        int32_t blocks = 0;
        // The loop tests at its end because inTransition becomes true only inside the first
        // AdvanceTransition; a test at the top would leave at once.
        do {
            mp.AdvanceTransition(128);
            ++blocks;
        } while (mp.inTransition && blocks < 100);
        EXPECT_EQ(blocks, c.blocks);
        EXPECT_EQ(mp.position, 1.0);
    }
}

TEST(MultiParameter, LearningSuspendsTheGlide) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    mp.mode = ZMultiParameterModeSwitch;
    mp.value.v.real.value = 1.0;
    mp.learning = true;
    // Without learning, 100 samples would have moved the position to about 0.098, so a position of
    // 0 shows that the glide is held.
    mp.AdvanceTransition(100);
    EXPECT_TRUE(mp.inTransition); // the switch follows its value
    EXPECT_EQ(mp.position, 0.0);  // but nothing moves
    EXPECT_EQ(mp.transitionSamples, 0);
}

// Here the glide is driven by processing audio instead of by direct AdvanceTransition calls, which
// also checks that the shell passes on its sample rate and block sizes.
TEST(MultiParameter, ProcessingRoadMovesTheGlide) {
    shelltest::EffectSetup setup;
    setup.outputGain = true; // one parameter "Gain", -24 .. 24 dB
    shelltest::ShellRig rig(setup);
    ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
    ZMultiParameter& mp = s.multiParameters[3];
    // The sample counts below rest on this rate: 0.01 s times 44100 is 441 samples.
    EXPECT_EQ(mp.sampleRate, 44100.0);
    const int32_t gain = s.FindParameterByID(ZString("Gain"));
    ZMultiParameter::Row& row = *mp.rows[0];
    // The row is bound by hand, as this rig is not the MultiShell whose Target helper the other
    // tests use. It also has to be enabled.
    row.Bind(gain, s);
    row.parameterEnabled = true;
    row.rangeMode = ZRangeModeInterval;
    ZShellTargetTypes::ZParameterLink::Write(row.value, 0.0);
    ZShellTargetTypes::ZParameterLink::Write(row.maxValue, 1.0);
    mp.mode = ZMultiParameterModeSwitch;
    mp.switchTime.v.real.value = 0.01; // 441 samples
    mp.value.v.real.value = 1.0;
    rig.Run(256);
    EXPECT_TRUE(mp.inTransition);
    EXPECT_NEAR(s.GetParameter(gain), 256.0 / 441.0, 1e-9);
    // The running glide cuts the next block into short sub-blocks.
    rig.effect->blocks.clear();
    // With the list of block sizes emptied, its front entry is the first sub-block of this run.
    // The two runs add up to 512 samples, more than the 441 of the glide, so it ends in here.
    rig.Run(256);
    EXPECT_TRUE(s.modulationActive);
    EXPECT_EQ(rig.effect->blocks.front(), s.maxLFOBlockSizeSetting);
    EXPECT_FALSE(mp.inTransition);
    EXPECT_EQ(mp.position, 1.0);
    EXPECT_NEAR(s.GetParameter(gain), 1.0, 1e-12);
}

// Expected texts for the first parameter come from the shell's own formatting, so the test checks
// which value is shown and not how "Freq" is written.
TEST(MultiParameter, ValueTexts) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    ZMultiParameter::Row& row = f.Target(0, 0, "Freq");
    row.rangeMode = ZRangeModeInterval;
    ZShellTargetTypes::ZParameterLink::Write(row.value, 0.0);
    ZShellTargetTypes::ZParameterLink::Write(row.maxValue, 1.0);
    SetBanks(row, {0.25f, 0.5f, 0.75f, 1.0f});
    const int32_t freq = f.Index("Freq");

    mp.mode = ZMultiParameterModeBanks;
    // Banks are shown counting from 1: 0.5 * 3 + 1 = 2.5. With a single bank there is no span, and
    // the text stays at 1 whatever the value.
    EXPECT_EQ(Utf8(mp.GetValueText(0.5)), "2.50");
    mp.bankCount = 1;
    EXPECT_EQ(Utf8(mp.GetValueText(0.5)), "1.00");
    mp.bankCount = 4;
    mp.valueMode = ZMultiParameterValueByFirstParameter;
    EXPECT_EQ(Utf8(mp.GetValueText(1.0)), Utf8(f.shell.GetParameterValueNameFrom01(freq, 1.0)));
    // Halfway between the second and third bank, the blended value is (0.5 + 0.75) / 2 = 0.625.
    EXPECT_EQ(Utf8(mp.GetValueText(0.5)), Utf8(f.shell.GetParameterValueNameFrom01(freq, 0.625)));

    mp.mode = ZMultiParameterModeNormal;
    EXPECT_EQ(Utf8(mp.GetValueText(0.3)), Utf8(f.shell.GetParameterValueNameFrom01(freq, 0.3)));
    mp.valueMode = ZMultiParameterValuePercents;
    EXPECT_EQ(Utf8(mp.GetValueText(0.25)), Utf8(ZFormatPercent(0.25)));
    // The host parameter shows the same text.
    mp.value.v.real.value = 0.25;
    EXPECT_EQ(Utf8(f.shell.GetParameterValueName(f.Index("MultiParameter 1"))), Utf8(ZFormatPercent(0.25)));
    EXPECT_EQ(Utf8(mp.GetCurrentValueText()), Utf8(ZFormatPercent(0.25)));
    mp.valueMode = ZMultiParameterValueByFirstParameter;
    // The current text is compared with what the target parameter shows at this moment, not with a
    // text worked out for a given position.
    EXPECT_EQ(Utf8(mp.GetCurrentValueText()), Utf8(f.shell.GetParameterValueName(freq)));
    // An unknown value mode gives an empty text instead of falling back to percent.
    mp.valueMode = 7;
    EXPECT_TRUE(mp.GetValueText(0.5).IsEmpty());

    // A first row on the multiparameter's own value: the recursion ends in percent.
    f.Target(0, 0, "MultiParameter 1");
    mp.valueMode = ZMultiParameterValueByFirstParameter;
    // The first parameter's text is here the multiparameter's own text, so without an end to the
    // recursion this call would not return.
    EXPECT_EQ(Utf8(mp.GetValueText(0.4)), Utf8(ZFormatPercent(0.4)));
}

// Text that cannot be turned into a position leaves the value at 0.1. A bank number counts from 1,
// so "2.5" gives 1.5 / 3 = 0.5. The bisection case looks for 0.5 between 0.2 and 0.6 and finds
// 0.75, while 0.9 lies outside.
TEST(MultiParameter, TypedTexts) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t valueMode;
        int32_t banks;
        const char* text;
        double expected; // from a value of 0.1
    } cases[] = {
        {"percent, limited", ZMultiParameterModeNormal, ZMultiParameterValuePercents, 4, "150", 1.0},
        {"percent", ZMultiParameterModeSwitch, ZMultiParameterValuePercents, 4, "40", 0.4},
        {"bank number", ZMultiParameterModeBanks, ZMultiParameterValuePercents, 4, "2.5", 0.5},
        {"bank number with one bank", ZMultiParameterModeBanks, ZMultiParameterValuePercents, 1, "3", 0.0},
        {"enclosing bank pair", ZMultiParameterModeBanks, ZMultiParameterValueByFirstParameter, 4, "0.4",
         0.25},
        {"no enclosing pair", ZMultiParameterModeBanks, ZMultiParameterValueByFirstParameter, 4, "0.95", 0.1},
        {"bisection", ZMultiParameterModeNormal, ZMultiParameterValueByFirstParameter, 4, "0.5", 0.75},
        {"bisection misses", ZMultiParameterModeNormal, ZMultiParameterValueByFirstParameter, 4, "0.9", 0.1},
        {"not a value mode", ZMultiParameterModeNormal, 5, 4, "50", 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiShell f;
        ZMultiParameter& mp = f.shell.multiParameters[0];
        ZMultiParameter::Row& row = f.Target(0, 0, "A");
        row.rangeMode = ZRangeModeInterval;
        ZShellTargetTypes::ZParameterLink::Write(row.value, 0.2);
        ZShellTargetTypes::ZParameterLink::Write(row.maxValue, 0.6);
        // The banks rise, fall and rise, so 0.4 lies within two pairs. The first one counts: 0.75
        // of the way from 0.1 to 0.5 gives 0.75 / 3 = 0.25, while the second pair would give 0.5.
        SetBanks(row, {0.1f, 0.5f, 0.3f, 0.9f});
        mp.mode = c.mode;
        mp.valueMode = c.valueMode;
        mp.bankCount = c.banks;
        mp.value.v.real.value = 0.1;
        mp.SetValueFromText(ZString(c.text));
        EXPECT_NEAR(mp.value.v.real.value, c.expected, 1e-9);
        // The host parameter parses the same way without changing the value.
        mp.value.v.real.value = 0.1;
        EXPECT_NEAR(f.shell.ParseParameterValueName(f.Index("MultiParameter 1"), ZString(c.text)),
                    std::clamp(c.expected, 0.0, 1.0), 1e-9);
        // Parsing for the host is a pure query, so the value set just before must come back
        // exactly.
        EXPECT_EQ(mp.value.v.real.value, 0.1);
    }
}

// The interval runs from 0.9 down to 0.1, so the search has to cope with values that fall as the
// position rises. The exact position is (0.9 - 0.3333) / 0.8 = 0.708375.
TEST(MultiParameter, BisectionFindsThePositionClosely) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    ZMultiParameter::Row& row = f.Target(0, 0, "A");
    row.rangeMode = ZRangeModeInterval;
    ZShellTargetTypes::ZParameterLink::Write(row.value, 0.9); // runs downward
    ZShellTargetTypes::ZParameterLink::Write(row.maxValue, 0.1);
    mp.valueMode = ZMultiParameterValueByFirstParameter;
    const double x = mp.ValueFromText(ZString("0.3333"), 0.0);
    // The found position is sent back through the row and compared as a value. A result of 0.0
    // would give 0.9 here and fail.
    EXPECT_LE(std::fabs(mp.GetFirstRowValue(x) - 0.3333), 1e-10);
}
