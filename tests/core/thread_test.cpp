// Thread objects: start gate, stop flag, ends, results, the end event and unloading.

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <string>

#include <gtest/gtest.h>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "core/ZThread.h"

namespace {

// The text as ASCII (the tests compare plain texts).
std::string S(const ZString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += char(text.GetChar(i));
    return out;
}

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A generous limit: the condition usually holds within milliseconds, and a loaded machine may hold
// a thread up for seconds.
template <class F>
bool Eventually(F condition, std::chrono::milliseconds limit = 60s) {
    auto start = Clock::now();
    while (!condition()) {
        if (Clock::now() - start > limit) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A body of the framework's shape: check the flag, count a cycle, sleep for the period.
//
// An end that must not wait for the period is bounded by EndBoundMS, with the period far above
// it: a thread held up on a loaded machine stays within the bound, a wait for the period does not.
constexpr int32_t LongPeriodMS = 60000;
constexpr int64_t EndBoundMS = 20000;
class Worker : public ZThread {
public:
    enum Kind { Loop, Once, Throws, ThrowsOther };
    explicit Worker(Kind kind = Loop, int32_t period = 100, int32_t result = 0)
        : kind_(kind), period_(period), result_(result) {}
    ~Worker() override {
        Stop();
        WaitForEnd();
    }

    std::atomic<int> bodies{0}, cycles{0}, ends{0};
    std::atomic<int32_t> resultAtEnd{99};

protected:
    int32_t Thread() override {
        ++bodies;
        if (kind_ == Throws) ZThrow("body failed");
        if (kind_ == ThrowsOther) throw 42;
        if (kind_ == Once) return result_;
        while (!IsStopRequested()) {
            ++cycles;
            WaitForWakeUp(period_);
        }
        return result_;
    }
    void OnThreadEnd() override {
        resultAtEnd = GetResult();
        ++ends;
    }

private:
    Kind kind_;
    int32_t period_;
    int32_t result_;
};

TEST(ZThread, StartAndEndTable) {
    struct Case {
        const char* name;
        void (*run)(Worker&);
        int bodies, ends;
    } cases[] = {
        {"stop before start still runs",
         [](Worker& w) {
             w.Stop();
             w.Start();
             ASSERT_TRUE(Eventually([&] { return w.cycles.load() > 0; }));
             w.Stop();
             ASSERT_TRUE(w.WaitForEnd());
         },
         1, 1},
        {"created suspended, stopped, then ended: nothing runs",
         [](Worker& w) {
             w.CreateSystemThread();
             EXPECT_TRUE(w.HasSystemThread());
             EXPECT_FALSE(w.WaitForEnd(0)) << "a thread held at the gate cannot end";
             w.Stop();
         },
         0, 0},
        {"priority first creates the thread suspended, then start runs it",
         [](Worker& w) {
             w.SetPriority(ZThread::Lowest);
             EXPECT_TRUE(w.HasSystemThread());
             std::this_thread::sleep_for(20ms);
             EXPECT_EQ(w.bodies.load(), 0);
             w.Start();
             ASSERT_TRUE(Eventually([&] { return w.cycles.load() > 0; }));
             EXPECT_EQ(w.GetPriority(), ZThread::Lowest);
         },
         1, 1},
        {"never started: WaitForEnd is true at once",
         [](Worker& w) {
             auto start = Clock::now();
             EXPECT_TRUE(w.WaitForEnd());
             EXPECT_LT(MillisecondsSince(start), EndBoundMS);
         },
         0, 0},
        {"terminate ends a running thread and the object can start again",
         [](Worker& w) {
             w.Start();
             ASSERT_TRUE(Eventually([&] { return w.cycles.load() > 0; }));
             w.Terminate();
             EXPECT_FALSE(w.HasSystemThread());
             EXPECT_EQ(w.GetResult(), -2);
             EXPECT_FALSE(w.IsStopRequested());
             w.Start();
             ASSERT_TRUE(Eventually([&] { return w.bodies.load() == 2; }));
         },
         2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int bodies, ends;
        {
            Worker w(Worker::Loop, LongPeriodMS);
            c.run(w);
            w.Stop();
            w.WaitForEnd();
            bodies = w.bodies;
            ends = w.ends;
        }
        EXPECT_EQ(bodies, c.bodies);
        EXPECT_EQ(ends, c.ends);
    }
}

// Counts its body and end hook where they outlive the object.
std::atomic<int> heldBodies{0}, heldEnds{0};

class Held : public ZThread {
protected:
    int32_t Thread() override {
        ++heldBodies;
        return 0;
    }
    void OnThreadEnd() override { ++heldEnds; }
};

TEST(ZThread, DestroyingSuspendedOrRunningObjectsDoesNotWaitForThePeriod) {
    {
        auto* suspended = new Worker(Worker::Loop, LongPeriodMS);
        suspended->CreateSystemThread();
        auto start = Clock::now();
        delete suspended; // the gate opens, the entry sees the flag and returns
        EXPECT_LT(MillisecondsSince(start), EndBoundMS);
    }
    // Held at the gate, with or without a stop first: destroying it lets the entry go without
    // running the body or the end hook, and returns.
    for (bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "stopped, then destroyed" : "destroyed");
        heldBodies = 0;
        heldEnds = 0;
        auto* held = new Held;
        held->CreateSystemThread();
        if (stopFirst) held->Stop();
        auto start = Clock::now();
        delete held;
        EXPECT_LT(MillisecondsSince(start), EndBoundMS);
        EXPECT_EQ(heldBodies.load(), 0);
        EXPECT_EQ(heldEnds.load(), 0);
    }
    std::atomic<int> bodies{0};
    {
        // A period far above the bound: only the wake-up on stop makes the end prompt.
        class Plain : public ZThread {
        public:
            explicit Plain(std::atomic<int>& b) : bodies(b) {}
            std::atomic<int>& bodies;
            int32_t Thread() override {
                ++bodies;
                while (!IsStopRequested())
                    WaitForWakeUp(LongPeriodMS);
                return 0;
            }
        };
        auto* running = new Plain(bodies);
        running->Start();
        ASSERT_TRUE(Eventually([&] { return bodies.load() == 1; }));
        auto start = Clock::now();
        delete running; // the base destructor stops, wakes and joins
        EXPECT_LT(MillisecondsSince(start), EndBoundMS);
    }
}

TEST(ZThread, ResultsAndExitCodes) {
    struct Case {
        const char* name;
        Worker::Kind kind;
        int32_t result;
        int32_t resultAtEnd, exitCode, ends;
    } cases[] = {
        {"a body's value is its result and exit code", Worker::Once, 7, 7, 7, 1},
        {"a ZException gives exit code -1 and leaves the result at -2", Worker::Throws, 7, -2, -1, 1},
        {"any other exception ends the thread with -1 before the end hook", Worker::ThrowsOther, 7, 99, -1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Worker w(c.kind, 10, c.result);
        w.Start();
        ASSERT_TRUE(Eventually([&] { return w.bodies.load() == 1; }));
        ASSERT_TRUE(w.WaitForEnd());
        EXPECT_EQ(w.resultAtEnd.load(), c.resultAtEnd);
        EXPECT_EQ(w.GetExitCode(), c.exitCode);
        EXPECT_EQ(w.ends.load(), c.ends);
        EXPECT_EQ(w.GetResult(), -2) << "WaitForEnd returns the object to the not-started state";
        EXPECT_FALSE(w.HasSystemThread());
    }
}

class CountingProcessor : public ZEventProcessor {
public:
    void Notify() override { ++notified; }
    std::atomic<int> notified{0};
};

class EndListener : public ZEventTarget {
public:
    void OnEnd(ZOnThreadNotifyParams* p) {
        sender = p->sender;
        processor = p->processor;
        onThread = std::this_thread::get_id();
        ++calls;
    }
    ZObject* sender = nullptr;
    ZEventProcessor* processor = nullptr;
    std::thread::id onThread;
    int calls = 0;
};

TEST(ZThread, TheEndEventRunsWhenTheProcessorIsEmptiedWithTheThreadAsSender) {
    CountingProcessor processor;
    EndListener listener;
    Worker w(Worker::Once, 10, 3);
    w.OnThreadEndEvent.AddHandler(&listener, &EndListener::OnEnd);
    w.SetEventProcessor(&processor);
    w.Start();
    ASSERT_TRUE(Eventually([&] { return processor.notified.load() == 1; }));
    EXPECT_EQ(listener.calls, 0) << "posted, not called";
    EXPECT_EQ(processor.GetQueueCount(), 1);
    processor.ExecuteEvents();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.sender, static_cast<ZObject*>(&w));
    EXPECT_EQ(listener.processor, &processor);
    EXPECT_EQ(listener.onThread, std::this_thread::get_id());
    EXPECT_TRUE(w.WaitForEnd());
}

std::atomic<int> selfDeleted{0};

TEST(ZThread, ASelfDeletingObjectDeletesItselfOnItsThread) {
    class Once : public ZThread {
    public:
        ~Once() override { ++selfDeleted; }
    };
    auto* t = new Once;
    t->SetSelfDeleting(true);
    t->Start();
    EXPECT_TRUE(Eventually([] { return selfDeleted.load() == 1; }));
}

// Terminating a self-deleting object from outside deletes it exactly once, whether its body ends
// during the bounded wait (the entry must then leave the deletion to the terminating side, which
// holds the thread mutex that the destructor takes) or only after it (the thread is let go).
std::atomic<int> slowDeleted{0};

class SlowSelfDeleting : public ZThread {
public:
    explicit SlowSelfDeleting(int32_t ms) : ms_(ms) { SetSelfDeleting(true); }
    ~SlowSelfDeleting() override { ++slowDeleted; }
    std::atomic<bool> started{false};

protected:
    int32_t Thread() override {
        // Read before the start is announced: once Terminate lets the thread go it deletes the
        // object, and the body touches nothing of it afterwards.
        const int32_t ms = ms_;
        started = true;
        ZThread::Sleep(ms);
        return 0;
    }

private:
    int32_t ms_;
};

TEST(ZThread, TerminatingASelfDeletingObjectDeletesItOnce) {
    struct Case {
        const char* name;
        int32_t bodyMS;
    } cases[] = {
        {"the body ends during the wait", ZThread::UnloadJoinMS / 2},
        {"the body outlasts the wait", ZThread::UnloadJoinMS * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slowDeleted = 0;
        auto* t = new SlowSelfDeleting(c.bodyMS);
        t->Start();
        ASSERT_TRUE(Eventually([&] { return t->started.load(); }));
        // On a thread of its own, so that a hang fails the test instead of stopping it.
        auto returned = std::make_shared<std::atomic<bool>>(false);
        std::thread([t, returned] {
            t->Terminate();
            *returned = true;
        }).detach();
        ASSERT_TRUE(Eventually([&] { return returned->load(); })) << "Terminate did not return";
        ASSERT_TRUE(Eventually([] { return slowDeleted.load() > 0; })) << "never deleted";
        EXPECT_EQ(slowDeleted.load(), 1);
    }
}

// A body that ignores its stop flag: it runs on after its object was destroyed, and once it
// returns the entry must touch only what it co-owns.
// It runs until the test lets it go (a minute at most, so that a destruction that waits for it
// fails instead of hanging).
std::atomic<int> stubbornEnds{0}, stubbornReturned{0};
std::atomic<bool> stubbornLetGo{false};

class Stubborn : public ZThread {
public:
    std::atomic<bool> started{false};

protected:
    int32_t Thread() override {
        started = true;
        for (int i = 0; i < 6000 && !stubbornLetGo; ++i)
            ZThread::Sleep(10);
        ++stubbornReturned;
        return 0;
    }
    void OnThreadEnd() override { ++stubbornEnds; }
};

TEST(ZThread, WhileUnloadingEndsAreBoundedAndAStubbornThreadIsLetGo) {
    ZLibraryUnloading = 1;
    {
        Worker w(Worker::Loop, LongPeriodMS);
        w.Start();
        ASSERT_TRUE(Eventually([&] { return w.cycles.load() > 0; }));
        EXPECT_TRUE(w.WaitForEnd()); // terminates instead of waiting
        EXPECT_FALSE(w.HasSystemThread());
        EXPECT_EQ(w.ends.load(), 1) << "a thread that heeds its flag ends normally";
    }
    auto* stubborn = new Stubborn;
    stubborn->Start();
    ASSERT_TRUE(Eventually([&] { return stubborn->started.load(); }));
    auto start = Clock::now();
    delete stubborn;
    int64_t ms = MillisecondsSince(start);
    EXPECT_GE(ms, ZThread::UnloadJoinMS - 10);
    EXPECT_EQ(stubbornReturned.load(), 0) << "destruction waited for the body instead of the bound";
    stubbornLetGo = true;
    ASSERT_TRUE(Eventually([] { return stubbornReturned.load() == 1; }));
    EXPECT_EQ(stubbornEnds.load(), 0) << "the end hook of a destroyed object ran";
    std::this_thread::sleep_for(20ms); // let the let-go entry return before the process ends
    ZLibraryUnloading = 0;
}

TEST(ZThread, PriorityNamesAndValues) {
    const char* names[] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
    const int32_t values[] = {-15, -2, -1, 0, 1, 2, 15};
    for (int i = 0; i < ZThread::PriorityCount; ++i) {
        EXPECT_STREQ(ZThread::PriorityName(i), names[i]);
        EXPECT_EQ(ZThread::PriorityValue(i), values[i]);
    }
    ZThread t;
    try {
        t.SetPriority(7);
        FAIL();
    } catch (const ZException& e) {
        EXPECT_EQ(S(e.GetMessage()), "Could not set thread priority.");
    }
    EXPECT_FALSE(t.HasSystemThread());
    t.SetPriority(ZThread::High); // not refused, even where the system does not allow it
    EXPECT_EQ(t.GetPriority(), ZThread::High);
}

} // namespace
