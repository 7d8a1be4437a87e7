// Parameter changes that arrive with a block, through each format's real adapter with the editor
// open: applying them on the block's thread allocates nothing and touches no control of the
// editor. Every host parameter is changed once, the modulators' envelope, shape and rate
// parameters among them. Counted with malloc and operator new replaced in this program; the
// editor's window lock is held by the test while the block runs on a thread of its own, so a
// block that touched a control would wait for it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ZERWLock.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/support/InProcessPlugin.h"

#include "tests/plugin/CountingAllocator.h"

namespace {

using inprocess::Text;

constexpr int32_t Frames = 256;

// One instance through one format's adapter, processing 256-sample blocks, its editor open.
class Instance : public inprocess::InProcessPlugin {
public:
    explicit Instance(bool vst3) : InProcessPlugin(Options{.vst3 = vst3, .frames = Frames}) {}

    // One block carrying a change of parameter g (none when g is negative), as each format
    // delivers it: in the block's change list, or set by the host on its audio thread right
    // before the block.
    void Block(int32_t g, double value) {
        if (v3) {
            Vst3::ProcessData& data = block3.data;
            data.inputParameterChanges = nullptr;
            if (g >= 0) {
                changes.queues[0].id = Vst3::ParamID(g);
                changes.queues[0].points[0].second = value;
                data.inputParameterChanges = &changes;
            }
            v3->processor->process(data);
        } else {
            if (g >= 0) effect->setParameter(effect, g, float(value));
            ProcessVst2();
        }
    }

    host3::Changes changes;
};

// The host's audio thread: one thread that runs every block, as hosts keep one.
class AudioThread {
public:
    AudioThread() : thread_([this] { Body(); }) {}
    ~AudioThread() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // Hands the job over; the job must stay alive until Wait returns true.
    void Start(const std::function<void()>* job) {
        std::lock_guard<std::mutex> hold(lock_);
        job_ = job;
        done_ = false;
        wake_.notify_all();
    }
    // Whether the job finished within the deadline.
    bool Wait(std::chrono::seconds deadline) {
        std::unique_lock<std::mutex> hold(lock_);
        return wake_.wait_for(hold, deadline, [this] { return done_; });
    }
    void Run(const std::function<void()>* job) {
        Start(job);
        Wait(std::chrono::seconds(600));
    }

private:
    void Body() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return stop_ || job_; });
            if (stop_) return;
            const std::function<void()>* job = job_;
            hold.unlock();
            (*job)();
            hold.lock();
            job_ = nullptr;
            done_ = true;
            wake_.notify_all();
        }
    }
    std::mutex lock_;
    std::condition_variable wake_;
    const std::function<void()>* job_ = nullptr;
    bool done_ = false;
    bool stop_ = false;
    std::thread thread_;
};

class AudioThreadChanges : public testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(inprocess::SetUpPluginProcess("vandrel-block-changes")); }
};

} // namespace

TEST_P(AudioThreadChanges, EveryParameterChangedWithABlockAllocatesNothingAndTouchesNoControl) {
#ifndef VANDREL_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    Instance i(GetParam());
    ASSERT_TRUE(i.Ready());
    i.changes.Add(0, {{0, 0.0}});
    i.changes.queues[0].points.reserve(1);
    const int32_t count = i.plugin->GetParameterCount();
    ASSERT_GT(count, 100);
    // The modulators' envelope, shape and rate parameters are among the host's.
    int32_t envelope = 0, shape = 0, rate = 0;
    for (int32_t g = 0; g < count; ++g) {
        const std::string id = Text(i.plugin->GetParameterID(g));
        if (id.rfind("LFO ", 0) != 0) continue;
        const std::string attack = " - Envelope - Attack";
        envelope +=
            id.size() > attack.size() && id.compare(id.size() - attack.size(), attack.size(), attack) == 0;
        shape += id.find(" - Shape - ") != std::string::npos;
        rate += id.find(" - Frequency") != std::string::npos;
    }
    EXPECT_EQ(envelope, 4);
    EXPECT_GT(shape, 4);
    EXPECT_EQ(rate, 4);

    // The first blocks set everything up; the editor takes what they queued.
    AudioThread audio;
    int32_t g = -1;
    double value = 0;
    const std::function<void()> plain = [&] { i.Block(-1, 0); };
    // Only the block's own thread counts: the editor's timers and the plug-in's other threads
    // may allocate while it runs.
    countOneThread = true;
    const std::function<void()> counted = [&] {
        countedThread = true;
        counting = true;
        i.Block(g, value);
        counting = false;
        countedThread = false;
    };
    for (int b = 0; b < 4; ++b)
        audio.Run(&plain);
    inprocess::RunGuiEvents();

    // The editor's window lock, held here while the block runs.
    ZERWLock* windowLock = i.shell->GetEditor()->GetLock();
    ASSERT_NE(windowLock, nullptr);
    std::vector<std::string> allocating, touching;
    for (g = 0; g < count; ++g) {
        const double before = i.plugin->GetParameter(g);
        value = before < 0.5 ? before + 0.37 : before - 0.37;
        allocations = 0;
        windowLock->Acquire(1);
        audio.Start(&counted);
        const bool inTime = audio.Wait(std::chrono::seconds(60));
        windowLock->Release(1);
        if (!inTime) audio.Wait(std::chrono::seconds(600));
        const std::string id = Text(i.plugin->GetParameterID(g));
        if (allocations.load() != 0)
            allocating.push_back(id + " (" + std::to_string(allocations.load()) + ")");
        if (!inTime) touching.push_back(id);
        // The editor shows what changed on its own thread.
        inprocess::RunGuiEvents();
    }
    // What a change left for the GUI thread is done there: the envelope the attack shapes is
    // rebuilt by the editor's update.
    const ZADSR& adsr = i.shell->modulators[0].envelope.adsr;
    const double attackEnd = adsr.AttackEnd;
    for (g = 0; g < count; ++g)
        if (Text(i.plugin->GetParameterID(g)) == "LFO 1 - Envelope - Attack") break;
    ASSERT_LT(g, count);
    value = i.plugin->GetParameter(g) < 0.5 ? 0.9 : 0.1;
    audio.Run(&counted);
    EXPECT_EQ(adsr.AttackEnd, attackEnd);
    i.plugin->OnAutomationUpdateRequest();
    EXPECT_NE(adsr.AttackEnd, attackEnd);

    EXPECT_TRUE(allocating.empty()) << allocating.size() << " parameters allocate, the first "
                                    << (allocating.empty() ? std::string() : allocating.front());
    for (size_t k = 0; k < allocating.size() && k < 40; ++k)
        ADD_FAILURE() << allocating[k];
    EXPECT_TRUE(touching.empty()) << touching.size()
                                  << " parameters wait for the editor's window lock, the first "
                                  << (touching.empty() ? std::string() : touching.front());
#endif
}

// The buffers a block needs are made when the host sets the instance up: a fresh instance's
// first and second blocks of the announced size allocate nothing.
TEST_P(AudioThreadChanges, TheFirstBlocksAfterSetUpAllocateNothing) {
#ifndef VANDREL_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    Instance i(GetParam());
    ASSERT_TRUE(i.Ready());
    AudioThread audio;
    countOneThread = true;
    const std::function<void()> counted = [&] {
        countedThread = true;
        counting = true;
        i.Block(-1, 0);
        counting = false;
        countedThread = false;
    };
    allocations = 0;
    audio.Run(&counted);
    EXPECT_EQ(allocations.load(), 0) << "the first block";
    allocations = 0;
    audio.Run(&counted);
    EXPECT_EQ(allocations.load(), 0) << "the second block";
#endif
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioThreadChanges, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Vst3" : "Vst2";
                         });
