// A state load while the GUI thread holds the editor window's lock and waits for the effect lock:
// the load never takes the window lock under the effect lock, so both finish. The waits are
// bounded, so a regression fails instead of hanging.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/ZERWLock.h"
#include "core/ZEventTarget.h"
#include "io/ZXmlItem.h"
#include "tests/equalizer/effect/EffectFixture.h"

namespace {

using Effect = TorvaneAudioEffectPlugin;
using Clock = std::chrono::steady_clock;

// Tries the lock until the deadline; true when taken.
bool LockWithin(ZSynchronizer* lock, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (lock->Lock(0) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(EffectLockOrder, LoadWhileTheWindowLockWaitsForTheEffectLock) {
    Effect effect;
    effect.SetFormat(2, 44100);
    ZXmlItem state;
    state.SetName("settings");
    effect.SaveSettings(state);

    ZERWLock windowLock;
    ZObject editorStandIn;
    effect.editor = &editorStandIn;
    effect.editorWindowLock = &windowLock;
    const int32_t queued = ZGlobalEventProcessor.GetQueueCount();

    std::atomic<bool> guiHolds{false}, guiGotEffectLock{false}, loadDone{false};
    std::thread gui([&] {
        // Band edits and the shape-graph snapshot: the window lock, then the effect lock.
        ZSynchronizationGuard window(&windowLock, 1);
        guiHolds = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let the load take the effect lock
        if (LockWithin(effect.GetEffectLock(), std::chrono::seconds(10))) {
            guiGotEffectLock = true;
            effect.GetEffectLock()->Unlock();
        }
    });
    while (!guiHolds)
        std::this_thread::yield();
    std::thread loader([&] {
        for (int i = 0; i < 20; ++i)
            effect.LoadSettings(state);
        loadDone = true;
    });
    loader.join();
    gui.join();
    EXPECT_TRUE(loadDone);
    EXPECT_TRUE(guiGotEffectLock);

    // The refresh of the band controls waits in the GUI thread's queue, once per load, and runs
    // there under the window lock.
    EXPECT_EQ(ZGlobalEventProcessor.GetQueueCount(), queued + 20);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(ZGlobalEventProcessor.GetQueueCount(), 0);
    EXPECT_EQ(windowLock.GetWriteHolds(), 0);

    // Without an editor nothing is posted.
    effect.DestroyEditor(0);
    effect.LoadSettings(state);
    EXPECT_EQ(ZGlobalEventProcessor.GetQueueCount(), 0);
}

} // namespace
