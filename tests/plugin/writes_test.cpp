// Parameter writes from a thread that meets the processing lock held: the write returns at once,
// waits in the queue and lands when the holder takes or lets go of the lock, in the order the
// writes arrived; a read after the write sees it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "plugin/ZAudioPlugin.h"

namespace {

using Clock = std::chrono::steady_clock;

// n parameters; records every write with the thread that made it.
class Recorder : public ZAudioPlugin::AutomationAdapter {
public:
    explicit Recorder(int32_t n) {
        count = n;
        values.assign(size_t(n), 0.5);
    }
    void SetValue(int32_t i, double v, bool) override {
        values.at(size_t(i)) = v;
        writes.emplace_back(i, v);
        threads.push_back(std::this_thread::get_id());
    }
    double GetValue(int32_t i) override { return values.at(size_t(i)); }
    std::vector<double> values;
    std::vector<std::pair<int32_t, double>> writes;
    std::vector<std::thread::id> threads;
};

// Parameter 0 also sets parameter 1 to its value, through the plug-in, as a parameter that drives
// others does.
class Driver : public Recorder {
public:
    Driver() : Recorder(3) {}
    void SetValue(int32_t i, double v, bool fromEditor) override {
        Recorder::SetValue(i, v, fromEditor);
        if (i == 0) plugin->SetParameter(first + 1, v, false);
    }
};

// A block that stays inside Process until it is let go.
class HeldBlockPlugin : public ZAudioPlugin {
public:
    void Process(float**, float**, int32_t) override {
        inside = true;
        while (!release)
            std::this_thread::yield();
        writesSeenInside = int32_t(recorder->writes.size());
    }
    Recorder* recorder = nullptr;
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    int32_t writesSeenInside = -1;
};

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Runs writes on a thread of their own while another thread holds the processing lock, and
// answers whether they returned before letGo is called: they must not wait for the holder. A
// write that does wait is let go after a minute, so that it fails the test instead of hanging
// it. The writes' own time goes to seconds.
bool ReturnsWhileHeld(const std::function<void()>& writes, const std::function<void()>& letGo,
                      double& seconds) {
    std::mutex m;
    std::condition_variable cv;
    bool returned = false;
    std::thread writer([&] {
        const auto start = Clock::now();
        writes();
        std::lock_guard<std::mutex> l(m);
        seconds = Seconds(start);
        returned = true;
        cv.notify_all();
    });
    bool inTime = false;
    {
        std::unique_lock<std::mutex> l(m);
        inTime = cv.wait_for(l, std::chrono::minutes(1), [&] { return returned; });
    }
    if (!inTime) letGo();
    writer.join();
    return inTime;
}

// A write that meets the lock returns at once. Nothing in it waits; the bound is generous so
// that a thread held up on a loaded machine does not fail it, yet a write that waits for the lock
// with a time-out of its own still shows.
constexpr double AtOnceSeconds = 5.0;

// Another thread that takes the processing lock and keeps it until let go.
class LockHolder {
public:
    explicit LockHolder(ZAudioPlugin& plugin)
        : thread_([this, &plugin] {
              id = std::this_thread::get_id();
              plugin.GetProcessingLock().Lock();
              held_ = true;
              while (!letGo_)
                  std::this_thread::yield();
              plugin.GetProcessingLock().Unlock();
          }) {
        while (!held_)
            std::this_thread::yield();
    }
    ~LockHolder() { Join(); }
    void LetGo() { letGo_ = true; }
    void Join() {
        LetGo();
        if (thread_.joinable()) thread_.join();
    }
    std::thread::id id;

private:
    std::atomic<bool> held_{false}, letGo_{false};
    std::thread thread_;
};

} // namespace

// A holder keeps the lock; the writer's calls return at once. The holder's release applies them
// on its own thread, the second write to parameter 0 replacing the first at the end; a read on
// another thread waits for the lock and sees the written value.
TEST(ParamWrites, WritesThatMeetTheLockLandInOrderWhenItIsLetGo) {
    ZAudioPlugin plugin;
    auto* r = new Recorder(3);
    plugin.AddAutomationAdapter(r);
    plugin.RebuildParameterIndex();

    LockHolder holder(plugin);
    double seconds = 0;
    ASSERT_TRUE(ReturnsWhileHeld(
        [&] {
            plugin.SetParameter(0, 0.2, false);
            plugin.SetParameter(2, 0.7, false);
            plugin.SetParameter(0, 0.9, false);
            plugin.SetParameter(7, 0.1, false); // outside the index: dropped
        },
        [&] { holder.LetGo(); }, seconds))
        << "the writes waited for the lock's holder";
    EXPECT_LT(seconds, AtOnceSeconds);
    EXPECT_TRUE(r->writes.empty());
    EXPECT_TRUE(plugin.HasParameterWritesWaiting());

    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        holder.LetGo();
    });
    EXPECT_DOUBLE_EQ(plugin.GetParameter(0), 0.9);
    releaser.join();
    holder.Join();
    const std::vector<std::pair<int32_t, double>> expected = {{2, 0.7}, {0, 0.9}};
    EXPECT_EQ(r->writes, expected);
    for (std::thread::id t : r->threads)
        EXPECT_EQ(t, holder.id);
    EXPECT_FALSE(plugin.HasParameterWritesWaiting());

    // With the lock free, a write lands at once on the writer's thread.
    plugin.SetParameter(1, 0.3, false);
    ASSERT_EQ(r->writes.size(), 3u);
    EXPECT_EQ(r->writes.back(), std::make_pair(int32_t(1), 0.3));
    EXPECT_EQ(r->threads.back(), std::this_thread::get_id());
}

// A write that meets a running block waits for it: the block does not see it, and the block
// applies it as it lets go of the lock (a plug-in that does not hand writes to another thread).
// Writes made on the thread that holds the lock land at once, after those still waiting.
TEST(ParamWrites, WriteDuringABlockLandsAsTheBlockEnds) {
    HeldBlockPlugin plugin;
    auto* r = new Recorder(2);
    plugin.recorder = r;
    plugin.AddAutomationAdapter(r);
    plugin.RebuildParameterIndex();
    plugin.InitProcessing();

    std::vector<float> buffers[4];
    float* in[16] = {};
    float* out[16] = {};
    for (int c = 0; c < 2; ++c) {
        buffers[c].assign(32, 0.0f);
        buffers[2 + c].assign(32, 0.0f);
        in[c] = buffers[c].data();
        out[c] = buffers[2 + c].data();
    }
    std::thread::id audioId;
    std::thread audio([&] {
        audioId = std::this_thread::get_id();
        plugin.ProcessBlock(in, out, 32, true);
    });
    while (!plugin.inside)
        std::this_thread::yield();
    double seconds = 0;
    EXPECT_TRUE(ReturnsWhileHeld([&] { plugin.SetParameter(1, 0.25, false); }, [&] { plugin.release = true; },
                                 seconds))
        << "the write waited for the block";
    EXPECT_LT(seconds, AtOnceSeconds);
    plugin.release = true;
    audio.join();
    EXPECT_EQ(plugin.writesSeenInside, 0);
    ASSERT_EQ(r->writes.size(), 1u);
    EXPECT_EQ(r->writes[0], std::make_pair(int32_t(1), 0.25));
    EXPECT_EQ(r->threads[0], audioId);

    // The holder's own write comes after one that was waiting.
    std::atomic<bool> held{false}, queued{false};
    std::thread writer([&] {
        while (!held)
            std::this_thread::yield();
        plugin.SetParameter(0, 0.1, false);
        queued = true;
    });
    plugin.GetProcessingLock().Lock();
    held = true;
    while (!queued)
        std::this_thread::yield();
    plugin.SetParameter(0, 0.6, false);
    plugin.GetProcessingLock().Unlock();
    writer.join();
    const std::vector<std::pair<int32_t, double>> expected = {{1, 0.25}, {0, 0.1}, {0, 0.6}};
    EXPECT_EQ(r->writes, expected);
    EXPECT_DOUBLE_EQ(plugin.GetParameter(0), 0.6);
}

// A waiting write whose adapter writes another parameter while the waiting writes are applied:
// that write lands at once, between the two waiting ones, and nothing is applied twice.
TEST(ParamWrites, AWriteThatWritesAnotherKeepsTheOrder) {
    ZAudioPlugin plugin;
    auto* d = new Driver();
    d->plugin = &plugin;
    plugin.AddAutomationAdapter(d);
    plugin.RebuildParameterIndex();
    LockHolder holder(plugin);
    plugin.SetParameter(0, 0.4, false);
    plugin.SetParameter(2, 0.8, false);
    holder.Join();
    const std::vector<std::pair<int32_t, double>> expected = {{0, 0.4}, {1, 0.4}, {2, 0.8}};
    EXPECT_EQ(d->writes, expected);
}

// A write to a parameter that is still waiting lands after the writes that came between it and
// the first one: a driving parameter written between them must not overwrite the later value.
// Writes that replace waiting ones fill the room made at numbering and the queue closes up.
TEST(ParamWrites, ASecondWriteLandsAfterTheWritesBetween) {
    struct Case {
        const char* name;
        bool driver;
        std::vector<std::pair<int32_t, double>> sent;
        std::vector<std::pair<int32_t, double>> expected;
    } cases[] = {
        {"a driver between two writes of its target",
         true,
         {{1, 0.1}, {0, 0.4}, {1, 0.6}},
         {{0, 0.4}, {1, 0.4}, {1, 0.6}}},
        {"replacements past the room",
         false,
         {{0, 0.1}, {1, 0.2}, {0, 0.3}, {2, 0.4}, {1, 0.5}, {0, 0.6}, {0, 0.7}},
         {{2, 0.4}, {1, 0.5}, {0, 0.7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZAudioPlugin plugin;
        Recorder* r = c.driver ? new Driver() : new Recorder(3);
        r->plugin = &plugin;
        plugin.AddAutomationAdapter(r);
        plugin.RebuildParameterIndex();
        LockHolder holder(plugin);
        for (const auto& [g, v] : c.sent)
            plugin.SetParameter(g, v, false);
        holder.Join();
        EXPECT_EQ(r->writes, c.expected);
        EXPECT_FALSE(plugin.HasParameterWritesWaiting());
    }
}
