// With a window-system root whose GUI thread runs a host's message loop, a preset slot asked for
// inside a block is performed on that GUI thread once the root wakes it: never on the worker or
// the audio thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/gui/HeadlessGuiThread.h"
#include "tests/shell/effect/StateFixture.h"

using namespace statetest;

namespace {

class SlotPlugin : public ZOrvanelAudioEffectPlugin {
public:
    void PrepareForProcessingOnce(float** inputs, float** outputs, int32_t count) override {
        ZOrvanelAudioEffectPlugin::PrepareForProcessingOnce(inputs, outputs, count);
        const int32_t p = program.exchange(-1);
        if (p >= 0) ProgramChange(0, 0.0, 0, p);
    }
    void PerformDeferredWork(uint32_t kinds) override {
        performer = std::this_thread::get_id();
        ZOrvanelAudioEffectPlugin::PerformDeferredWork(kinds);
    }
    std::atomic<int32_t> program{-1};
    std::atomic<std::thread::id> performer{};
};

TEST(DeferredWakeUp, TheGuiThreadOfARootPerformsASlotAskedInsideABlock) {
    Rig<SlotPlugin> rig;
    HeadlessGuiThread gui;
    rig.plugin.program = 2;
    rig.Block(); // this thread is the audio thread
    // The work holds the state lock while it runs: its result is read under it, until it shows
    // (the performer is known as soon as the work starts, the slot only once it is done).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int32_t current = 0;
    while (std::chrono::steady_clock::now() < end) {
        {
            ZSynchronizerGuard state(rig.plugin.GetStateLock(), -1);
            current = rig.plugin.presetSlots.current;
        }
        if (current == 2 && rig.plugin.performer.load() != std::thread::id()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(rig.plugin.performer.load(), gui.GetId());
    EXPECT_EQ(current, 2);
}

} // namespace
