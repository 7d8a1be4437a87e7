// The deferred state work: preset steps and slot switches asked for inside blocks are performed
// after them, off the audio thread, in the one lock order; never while the asking thread holds the
// processing lock.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "gui/ZGlobalWindows.h"
#include "io/ZMemoryStream.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/shell/effect/StateFixture.h"

using namespace statetest;

namespace {

// Asks for a slot or a step from inside a block, as the host's MIDI and the preset triggers do,
// and remembers where the work was performed.
class BlockPlugin : public ZOrvanelAudioEffectPlugin {
public:
    // The work calls into this class: it ends before this class goes.
    ~BlockPlugin() override { deferredWork.Shutdown(); }
    void PrepareForProcessingOnce(float** inputs, float** outputs, int32_t count) override {
        ZOrvanelAudioEffectPlugin::PrepareForProcessingOnce(inputs, outputs, count);
        const int32_t p = program.exchange(-1);
        const int32_t s = step.exchange(0);
        if ((p >= 0 || s != 0) && !IsProcessingLockHeldHere()) askedOutsideBlock = true;
        if (p >= 0) ProgramChange(0, 0.0, 0, p);
        if (s != 0) PostPresetStep(s);
    }
    void PerformDeferredWork(uint32_t kinds) override {
        performer = std::this_thread::get_id();
        ZOrvanelAudioEffectPlugin::PerformDeferredWork(kinds);
    }

    std::atomic<int32_t> program{-1};
    std::atomic<int32_t> step{0};
    std::atomic<bool> askedOutsideBlock{false};
    std::atomic<std::thread::id> performer{};
};

using BlockRig = Rig<BlockPlugin>;

const double PresetGains[3] = {-12, 3, 12};

// Slot s holds gain s - 4; the whole-plug-in presets file holds three presets with PresetGains.
void Prepare(BlockRig& rig) {
    for (int32_t s = 0; s < ZPresetSlots::Count; ++s) {
        rig.SetGain(s - 4);
        ZXmlItem& item = rig.plugin.presetSlots.Item(s);
        item.ClearContent();
        rig.plugin.StoreSettings(item, true);
    }
    rig.plugin.StoreSettings(rig.plugin.presetSlots.Item(0), false);
    ZXmlItem presets;
    presets.SetName(rig.plugin.presetManager.GetRootName());
    int n = 0;
    for (double g : PresetGains) {
        rig.SetGain(g);
        ZXmlItem* preset = presets.AddSubItem("preset");
        rig.plugin.StoreSettings(*preset, true);
        preset->SetAttribute("name", ZString::FromInt64(++n));
    }
    presets.SaveToFile(rig.plugin.presetManager.GetPresetsFileName(), false);
    rig.plugin.StoreSettings(rig.plugin.presetSlots.Item(0), false);
}

// Fails the run, instead of letting it hang, when done is not set in time.
class Watchdog {
public:
    explicit Watchdog(int seconds)
        : thread_([this, seconds] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
                  std::fputs("watchdog: the state work deadlocked or never finished\n", stderr);
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace

TEST(DeferredWork, SwitchesAndStepsFromBlocksNeverDeadlockAndAllHappen) {
    BlockRig rig;
    Prepare(rig);
    Watchdog watchdog(60);

    // The GUI side: editor lock, then processing lock, over and over.
    std::atomic<bool> stop{false};
    std::atomic<int64_t> rounds{0};
    std::thread gui([&] {
        while (!stop) {
            ZSynchronizerGuard editor(rig.plugin.GetEditorLock(), -1);
            std::this_thread::sleep_for(std::chrono::microseconds(30));
            ZSynchronizerGuard processing(rig.plugin.GetProcessingLock(), -1);
            std::this_thread::sleep_for(std::chrono::microseconds(30));
            ++rounds;
        }
    });

    // What each slot holds: a switch saves the live state into the slot it leaves.
    double slotGains[ZPresetSlots::Count];
    for (int32_t s = 0; s < ZPresetSlots::Count; ++s)
        slotGains[s] = s - 4;
    double live = slotGains[0];
    int32_t switches = 0, steps = 0;
    for (int i = 0; i < 40; ++i) {
        double expected = 0;
        int32_t slot = rig.plugin.presetSlots.current;
        const int64_t before = rig.plugin.deferredWork.GetCompletedCount();
        if (i % 2 == 0) {
            const int32_t from = rig.plugin.presetSlots.current;
            const int32_t target = (from + 1 + i % 6) % ZPresetSlots::Count;
            rig.plugin.program = target + 8 * (i % 3); // any program with that remainder
            slotGains[from] = live;
            slot = target;
            expected = live = slotGains[target];
            ++switches;
        } else {
            const int32_t current = rig.plugin.presetManager.currentPresetIndex;
            rig.plugin.step = 1;
            expected = live = PresetGains[(current + 1) % 3];
            ++steps;
        }
        // Blocks go on until the request was made in one and performed after it.
        while (rig.plugin.program != -1 || rig.plugin.step != 0 ||
               rig.plugin.deferredWork.GetCompletedCount() <= before ||
               rig.plugin.deferredWork.GetPendingKinds() != 0)
            rig.Block();
        // Wait out the rest of the performance before checking what it left.
        ZSynchronizerGuard state(rig.plugin.GetStateLock(), -1);
        EXPECT_DOUBLE_EQ(rig.Gain(), expected) << i;
        EXPECT_EQ(rig.plugin.presetSlots.current, slot) << i;
    }
    stop = true;
    gui.join();

    EXPECT_EQ(switches, 20);
    EXPECT_EQ(steps, 20);
    EXPECT_GT(rounds.load(), 0);
    EXPECT_FALSE(rig.plugin.askedOutsideBlock);
    EXPECT_NE(rig.plugin.performer.load(), std::this_thread::get_id()); // never on the audio thread
    EXPECT_TRUE(rig.Block());
}

TEST(DeferredWork, WithAWindowSystemTheGUIThreadPerformsIt) {
    BlockRig rig;
    Prepare(rig);
    int dummy = 0;
    ZGlobalWindows = reinterpret_cast<ZWindows*>(&dummy);
    rig.plugin.program = 3;
    rig.Block();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ZGlobalEventProcessor.GetQueueCount() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(ZGlobalEventProcessor.GetQueueCount(), 0);
    EXPECT_EQ(rig.plugin.presetSlots.current, 0); // posted, not performed by the worker

    ZGlobalEventProcessor.ExecuteEvents(); // this thread is the GUI thread here
    ZGlobalWindows = nullptr;
    EXPECT_EQ(rig.plugin.presetSlots.current, 3);
    EXPECT_DOUBLE_EQ(rig.Gain(), -1);
    EXPECT_EQ(rig.plugin.performer.load(), std::this_thread::get_id());
}

TEST(DeferredWork, LaterStepReplacesAnEarlierOneAndShutdownDropsTheRest) {
    BlockRig rig;
    Prepare(rig);
    // Both asked before the worker runs (the state lock holds it back): one step, the later one.
    {
        ZSynchronizerGuard state(rig.plugin.GetStateLock(), -1);
        rig.plugin.PostPresetStep(+1);
        rig.plugin.PostPresetStep(-1);
    }
    ASSERT_TRUE(WaitForDeferred(rig.plugin.deferredWork, 0));
    EXPECT_DOUBLE_EQ(rig.Gain(), PresetGains[2]); // one back from the first preset: the last one
    EXPECT_EQ(rig.plugin.presetManager.currentPresetIndex, 2);
    EXPECT_EQ(rig.plugin.GetPendingPresetStep(), 0);

    rig.plugin.deferredWork.Shutdown();
    EXPECT_FALSE(rig.plugin.deferredWork.IsRunning());
    rig.plugin.ProgramChange(0, 0.0, 0, 5);
    EXPECT_EQ(rig.plugin.deferredWork.GetPendingKinds(), 0u);
    EXPECT_FALSE(rig.plugin.deferredWork.RunPending());
    EXPECT_EQ(rig.plugin.presetSlots.current, 0);
}

// Counts the performances that began and ended, in a record that outlives the plug-in; each
// performance lingers, so that the plug-in is destroyed while it runs.
struct PerformanceLog {
    std::atomic<int32_t> begun{0}, ended{0};
    std::atomic<int32_t> slot{-1}; // the slot the last performance left current
};
PerformanceLog slowLog;

class SlowSwitchPlugin : public ZOrvanelAudioEffectPlugin {
public:
    ~SlowSwitchPlugin() override { deferredWork.Shutdown(); }
    void PerformDeferredWork(uint32_t kinds) override {
        ++slowLog.begun;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ZOrvanelAudioEffectPlugin::PerformDeferredWork(kinds);
        slowLog.slot = presetSlots.current;
        ++slowLog.ended;
    }
};

TEST(DeferredWork, DestroyingWhileASwitchRunsWaitsForIt) {
    for (int32_t i = 0; i < 3; ++i) {
        slowLog.begun = slowLog.ended = 0;
        slowLog.slot = -1;
        auto rig = std::make_unique<Rig<SlowSwitchPlugin>>();
        rig->plugin.ProgramChange(0, 0.0, 0, 1 + i);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (slowLog.begun == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(slowLog.begun, 1) << i;
        // A second switch asked for while the first runs is dropped by the shutdown, or runs
        // through when the worker takes it first; never half.
        rig->plugin.ProgramChange(0, 0.0, 0, 4);
        rig.reset();
        EXPECT_EQ(slowLog.ended.load(), slowLog.begun.load()) << i; // none is left running
        EXPECT_TRUE(slowLog.slot == 1 + i || slowLog.slot == 4) << i << ": " << slowLog.slot;
    }
}

TEST(DeferredWorkDeathTest, StoringUnderTheProcessingLockIsCaughtInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BlockRig rig;
    ZXmlItem item;
    EXPECT_DEBUG_DEATH(
        {
            ZSynchronizerGuard processing(rig.plugin.GetProcessingLock(), -1);
            rig.plugin.StoreSettings(item, true);
        },
        "processing lock");
}

TEST(DeferredWork, StepOnAShellWithoutEffectDoesNothing) {
    shelltest::UseFreshDataFolder();
    ZAudioEffectPluginToAudioPluginAdapter shell;
    shell.PostPresetStep(+1);
    ASSERT_TRUE(WaitForDeferred(shell.deferredWork, 0));
    EXPECT_EQ(shell.GetPendingPresetStep(), +1); // kept: nothing could take it
}
