// The modulator editor's commands while a real audio thread processes blocks through a running
// modulator: target list changes, loads and stores take the processing lock and then the
// modulator lock, the follower re-apply the editor lock and then the processing lock; none of
// them may deadlock against the blocks (a watchdog ends the program if they do).

#include "tests/editors/modulator/ModulatorEditorFixture.h"
#include "tests/support/StallWatchdog.h"

#include "controls/ZListBoxT.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace modeditor;

TEST_F(ModulatorEditorTest, CommandsAgainstTheAudioThreadNeverDeadlock) {
    Target(0, gain);
    Target(1, Other(0));
    ZLFO& m = Lfo();
    m.mode = ZLFOModeEnvelope; // the follower
    m.enableSwitch = 1;
    m.ApplyEnableSwitch();
    ZModulatorEditor& e = Open();

    StallWatchdog watchdog("the modulator editor's commands deadlocked against the audio thread");
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        while (!stop) {
            rig->Block();
            ++blocks;
            // A host leaves time between blocks.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    e.OnCopy();
    for (int32_t i = 0; i < 60; ++i) {
        watchdog.Step();
        SelectorAnswer = Other(i % 5);
        e.OnAddParameter();
        e.OnChooseParameter();
        e.selectedTarget = 0;
        e.OnDeleteParameter();
        e.OnFollowerTimeChanged();
        e.OnShapeChanged();
        e.OnPaste();
        if (i % 10 == 0) e.OnCopy();
    }
    while (blocks < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    audio.join();
    EXPECT_GE(m.rows.GetCount(), 1);
    EXPECT_TRUE(m.enabled) << "the running flag is restored after each change";
}

// A row whose identifier is still unknown has it looked up while the list is refreshed; that lookup
// reads the plug-in under the processing lock, which the audio thread holds while it waits for the
// modulator lock: the refresh must not hold the modulator lock meanwhile.
TEST_F(ModulatorEditorTest, RefreshingARowWithoutItsIdentifierLeavesTheModulatorLockFree) {
    Target(0, gain);
    ZModulatorEditor& e = Open();
    Lfo().rows[0]->parameterName = ZString();

    ZLock& processing = Shell().GetProcessingLock();
    std::atomic<bool> held{false};
    int32_t targets = -1;
    std::thread audio([&] {
        processing.Lock();
        held = true;
        // The refresh has started meanwhile; a block now wants the modulator lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while ((targets = ZLFO::TargetLock.Lock(0)) != 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (targets == 0) ZLFO::TargetLock.Unlock();
        processing.Unlock();
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    e.RefreshParameterList(true);
    audio.join();
    EXPECT_EQ(targets, 0) << "the modulator lock was held while the refresh waited for the processing lock";
    EXPECT_EQ(Text(Lfo().rows[0]->parameterName), "Gain");
    EXPECT_EQ(Text(e.list->GetItem(0)->text), "Gain");
}
