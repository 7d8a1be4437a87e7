// A controller streaming into the product while the MIDI settings learn: 10,000 controller
// messages per block through each format's MIDI input (VST 2.4 processEvents, the VST 3 event
// list), two rows listening for what to learn, the editor open. The block's thread never takes
// the process's global lock (the GUI holds it while it runs the event queue), the queue stays
// bounded however long the stream, and one pass of the GUI's event loop hands each row every key
// that arrived, a few times at most.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/ZGlobalLock.h"
#include "core/ZLock.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/support/InProcessPlugin.h"

namespace {

constexpr int32_t Frames = 256;
constexpr int PerBlock = 10000;

// The global lock, counting how often the block's thread takes it while counting is on.
class CountingLock : public ZSynchronizer {
public:
    int32_t Lock(int32_t timeout) override {
        if (counting.load() && std::this_thread::get_id() == block) ++takes;
        return inner.Lock(timeout);
    }
    void Unlock() override { inner.Unlock(); }
    ZLock inner;
    std::atomic<bool> counting{false};
    std::thread::id block;
    std::atomic<int> takes{0};
};

CountingLock& TheLock() {
    static CountingLock lock; // stays installed for the rest of the process
    return lock;
}

// A row of the MIDI settings waiting to learn: the keys it was handed, in order.
class LearningRow : public ZEventTarget {
public:
    void OnSource(ZOnItemParams<ZIntPair>* p) { sources.emplace_back(p->item.first, p->item.second); }
    std::vector<std::pair<int, int>> sources;
};

// The flood's messages: controllers 20 and 21 on channels 1 and 2, values running.
std::vector<std::vector<uint8_t>> Messages() {
    std::vector<std::vector<uint8_t>> m(PerBlock);
    for (int k = 0; k < PerBlock; ++k)
        m[size_t(k)] = {uint8_t(0xB0 | (k & 1)), uint8_t(20 + (k >> 1) % 2), uint8_t(k % 128)};
    return m;
}

// One instance through one format's adapter, its editor open, with the flood in its MIDI input.
class Instance : public inprocess::InProcessPlugin {
public:
    explicit Instance(bool vst3)
        : InProcessPlugin(Options{.vst3 = vst3, .frames = Frames}), messages(Messages()) {
        if (v3) {
            for (int k = 0; k < PerBlock; ++k)
                events3.events.push_back(host3::Events::Data(k % Frames, messages[size_t(k)].data(), 3));
            block3.data.inputEvents = &events3;
        } else if (effect) {
            midi2.resize(PerBlock);
            for (int k = 0; k < PerBlock; ++k) {
                VstMidiEvent& e = midi2[size_t(k)];
                e = VstMidiEvent{};
                e.type = kVstMidiType;
                e.byteSize = int32_t(sizeof(VstMidiEvent));
                e.deltaFrames = k % Frames;
                for (int b = 0; b < 3; ++b)
                    e.midiData[b] = char(messages[size_t(k)][size_t(b)]);
            }
            list2.resize(sizeof(VstEvents) + sizeof(VstEvent*) * PerBlock);
            auto* events = reinterpret_cast<VstEvents*>(list2.data());
            events->numEvents = PerBlock;
            for (int k = 0; k < PerBlock; ++k)
                events->events[k] = reinterpret_cast<VstEvent*>(&midi2[size_t(k)]);
        }
    }

    // One block with the flood in its MIDI input.
    void Block() {
        if (v3) {
            v3->processor->process(block3.data);
        } else {
            effect->dispatcher(effect, effProcessEvents, 0, 0, list2.data(), 0);
            ProcessVst2();
        }
    }

    host3::Events events3;
    std::vector<std::vector<uint8_t>> messages;
    std::vector<VstMidiEvent> midi2;
    std::vector<uint8_t> list2;
};

class LearnFlood : public testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(inprocess::SetUpPluginProcess("vandrel-learn-flood"));
        ZGlobalLock::SetHostLock(&TheLock());
    }
};

} // namespace

TEST_P(LearnFlood, TheBlockNeverTakesTheGlobalLockAndOnePassLearnsEveryKey) {
    Instance i(GetParam());
    ASSERT_TRUE(i.Ready());
    LearningRow rows[2];
    for (LearningRow& row : rows)
        i.shell->midiLearnEvent.AddHandler(&row, &LearningRow::OnSource);
    CountingLock& lock = TheLock();
    const std::vector<std::pair<int, int>> keys = {{1, 20}, {2, 20}, {1, 21}, {2, 21}};
    for (int b = 0; b < 8; ++b) {
        SCOPED_TRACE(b);
        for (LearningRow& row : rows)
            row.sources.clear();
        std::thread audio([&] {
            lock.block = std::this_thread::get_id();
            lock.counting = true;
            i.Block();
            lock.counting = false;
        });
        audio.join();
        // The learn events arrive once the deferred work posted them (its thread may have posted
        // some while the block ran): each key a few times at most, however many messages
        // brought it, the last of them in the order of the keys' latest arrivals.
        i.shell->PostLearnEvents();
        EXPECT_LT(ZGlobalEventProcessor.GetQueueCount(), 64);
        ZGlobalEventProcessor.ExecuteEvents();
        for (LearningRow& row : rows) {
            ASSERT_GE(row.sources.size(), keys.size());
            EXPECT_LE(row.sources.size(), 4 * keys.size());
            const std::vector<std::pair<int, int>> last(row.sources.end() - keys.size(), row.sources.end());
            EXPECT_EQ(last, keys);
        }
    }
    EXPECT_EQ(lock.takes.load(), 0);
    for (LearningRow& row : rows)
        i.shell->midiLearnEvent.RemoveTarget(&row);
}

INSTANTIATE_TEST_SUITE_P(Formats, LearnFlood, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Vst3" : "Vst2";
                         });
