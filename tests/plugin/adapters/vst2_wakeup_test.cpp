// A MIDI learn posted while the VST 2.4 host delivers events runs on the GUI thread of the
// window-system root after the force-execute thread woke it; without a root nothing is posted.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/ZEvent.h"
#include "plugin/ZAudioPluginVSTAdapter.h"
#include "tests/gui/HeadlessGuiThread.h"
#include "tests/plugin/adapters/TestPlugin.h"

namespace {

intptr_t Callback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Learner : ZEventTarget {
    void OnLearn(ZOnNotifyParams*) { thread = std::this_thread::get_id(); }
    std::atomic<std::thread::id> thread{};
};

// Posts a learn call for every controller it hears, as the shell does while an editor exists.
class LearningPlugin : public adapters::TestPlugin {
public:
    LearningPlugin() { learnEvent.AddHandler(&learner, &Learner::OnLearn); }
    bool ProcessMIDIController(int32_t d, double pos, int32_t ch, int32_t controller, double value) override {
        if (ZGlobalWindows) {
            ZOnNotifyParams params;
            learnEvent.Post(&ZGlobalEventProcessor, params);
        }
        return adapters::TestPlugin::ProcessMIDIController(d, pos, ch, controller, value);
    }
    Learner learner;
    ZEvent<ZOnNotifyParams> learnEvent;
};

void SendController(AEffect* e) {
    VstMidiEvent cc{kVstMidiType, 32, 0, 0, 0, 0, {char(0xB0), 7, 127, 0}, 0, 0, 0, 0};
    struct {
        int32_t numEvents;
        intptr_t reserved;
        VstEvent* events[1];
    } list{1, 0, {reinterpret_cast<VstEvent*>(&cc)}};
    EXPECT_EQ(e->dispatcher(e, effProcessEvents, 0, 0, &list, 0), 1);
}

TEST(Vst2WakeUp, ALearnPostedDuringProcessEventsRunsOnTheGuiThread) {
    auto* plugin = new LearningPlugin;
    auto* adapter = new Vst2::ZAudioPluginVSTAdapter(&Callback, plugin);
    AEffect* e = adapter->getAeffect();
    SendController(e); // no root: nothing posted
    EXPECT_EQ(plugin->learnEvent.GetPendingCount(), 0);
    {
        HeadlessGuiThread gui;
        SendController(e);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (plugin->learner.thread.load() == std::thread::id() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(plugin->learner.thread.load(), gui.GetId());
    }
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);
}

} // namespace
