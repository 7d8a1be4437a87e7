// Every command that changes a modulator waits for the plug-in's processing lock, and does not
// hold the modulators' target lock while it waits (processing lock first, target lock second).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/shell/effect/ShellFixture.h"
#include "tests/shell/lfo/LFOFixture.h"

using namespace lfotest;

namespace {

// Runs the command while another thread holds the processing lock. The holder checks, after the
// command has had time to start, that the target lock is free; it releases the processing lock
// after marking itself done, so a command that returns before that mark never waited.
struct Order {
    bool waited = false;
    bool targetFree = false;
    bool untouched = true; // what the probe saw while the holder held the lock
};

Order RunAgainstHolder(ZSynchronizer& processing, const std::function<void()>& command,
                       const std::function<bool()>& probe = nullptr) {
    std::atomic<bool> held{false}, done{false}, targetFree{false}, untouched{true};
    std::thread holder([&] {
        ZSynchronizerGuard guard(processing);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        if (probe) untouched = probe();
        if (ZLFO::TargetLock.Lock(0) == 0) {
            targetFree = true;
            ZLFO::TargetLock.Unlock();
        }
        done = true;
    });
    while (!held)
        std::this_thread::yield();
    command();
    Order order;
    order.waited = done;
    holder.join();
    order.targetFree = targetFree;
    order.untouched = untouched;
    return order;
}

} // namespace

TEST(LFOLocks, ModulatorCommandsTakeTheProcessingLockThenTheTargetLock) {
    TestHooks hooks;
    HookScope scope(hooks);
    Rig rig;
    rig.Target(0, 1);
    rig.lfo.CopyToClipboard();
    ZXmlItem preset;
    preset.SetName(ZString("preset"));
    ASSERT_TRUE(rig.lfo.SavePreset(preset, 0, nullptr, true));
    int32_t current = 0;
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"copy", [&] { rig.lfo.CopyToClipboard(); }},
        {"paste", [&] { rig.lfo.PasteFromClipboard(); }},
        {"choose target",
         [&] {
             hooks.selection = 2;
             rig.lfo.ChooseTargetParameter(0);
         }},
        {"add target",
         [&] {
             hooks.selection = 3;
             rig.lfo.AddTarget(current);
         }},
        {"load preset", [&] { rig.lfo.LoadPreset(preset, nullptr); }},
        {"random settings", [&] { rig.lfo.GenerateRandomSettings(nullptr); }},
        {"undo random",
         [&] {
             // The undo copy is the caller's (the editor window's).
             ZXmlItem backup;
             bool held = false;
             rig.lfo.RandomButton(false, backup, held);
             rig.lfo.RandomButton(true, backup, held);
         }},
        {"enable switch",
         [&] {
             rig.lfo.enableSwitch = 1;
             rig.lfo.ApplyEnableSwitch();
         }},
    };
    for (const auto& c : commands) {
        const Order order = RunAgainstHolder(rig.plugin.GetProcessingLock(), c.run);
        EXPECT_TRUE(order.waited) << c.name;
        EXPECT_TRUE(order.targetFree) << c.name;
    }
}

TEST(LFOLocks, ShellCommandsTakeTheProcessingLockThenTheTargetLock) {
    shelltest::EffectSetup setup;
    setup.outputGain = true;
    shelltest::ShellRig rig(setup);
    auto& s = rig.shell;
    s.modulators[0].rows[0]->Bind(0, s);
    s.modulators[0].rows[0]->parameterEnabled = true;
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"random set", [&] { s.RandomizeModulatorSet(); }},
        {"restore enabled", [&] { s.RestoreEnabledModulatorTargets(); }},
        {"enable switch",
         [&] {
             s.modulators[0].enableSwitch = 1;
             s.OnModulatorEnableSwitch(0);
         }},
    };
    for (const auto& c : commands) {
        const Order order = RunAgainstHolder(s.GetProcessingLock(), c.run);
        EXPECT_TRUE(order.waited) << c.name;
        EXPECT_TRUE(order.targetFree) << c.name;
    }

    // A follower setting prepares all four modulators again: none of it may run beside a block.
    // (The envelope's rebuild takes the processing lock by itself; what comes before must not
    // run either.)
    for (ZLFO& m : s.modulators)
        m.wasEnabled = 1;
    const Order order = RunAgainstHolder(
        s.GetProcessingLock(), [&] { s.SetModulatorsSampleRate(); },
        [&] {
            for (ZLFO& m : s.modulators)
                if (!m.wasEnabled) return false;
            return true;
        });
    EXPECT_TRUE(order.waited);
    EXPECT_TRUE(order.untouched);
}

TEST(LFOLocks, TheModulatorsMenuRandomisesUnderTheProcessingLock) {
    shelltest::EffectSetup setup;
    setup.outputGain = true;
    shelltest::ShellRig rig(setup);
    auto& s = rig.shell;
    s.modulators[0].rows[0]->Bind(0, s);
    s.modulators[0].rows[0]->parameterEnabled = true;
    s.modulators[0].enableSwitch = 1;
    s.OnModulatorEnableSwitch(0);
    for (int32_t tag : {2, 3}) {
        s.modulators[0].enabled = true;
        s.interpolationReset = false;
        const Order order = RunAgainstHolder(
            s.GetProcessingLock(), [&] { s.OnModulatorsMenu(tag); }, [&] { return !s.interpolationReset; });
        EXPECT_TRUE(order.waited) << tag;
        EXPECT_TRUE(order.targetFree) << tag;
        EXPECT_TRUE(order.untouched) << tag;
        EXPECT_TRUE(s.interpolationReset) << tag;
    }
}
