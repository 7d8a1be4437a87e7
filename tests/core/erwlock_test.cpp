// The re-entrant reader/writer lock, with real threads.

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <string>

#include <gtest/gtest.h>

#include "core/ZClock.h"
#include "core/ZERWLock.h"
#include "core/ZException.h"

namespace {

// The text as ASCII (the tests compare plain texts).
std::string S(const ZString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += char(text.GetChar(i));
    return out;
}

using namespace std::chrono_literals;
constexpr uint32_t Read = 0, Write = 1;

// Polls a condition for up to a generous minute: it usually holds within milliseconds, and a
// loaded machine may hold a thread up for seconds.
template <class F>
bool Eventually(F condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(1ms);
    }
    // A last look after the deadline counts a condition that came true during the final sleep.
    return condition();
}

TEST(ZERWLock, AReaderReentersWhileAWriterWaits) {
    ZERWLock lock;
    ASSERT_EQ(lock.Acquire(Read), 0);
    auto writer = std::async(std::launch::async, [&] {
        lock.Acquire(Write);
        // Read while the write is held: 0 proves that both of the main thread's reads were gone
        // before the writer got in.
        int32_t reads = lock.GetReadHolds();
        lock.Release(Write);
        return reads;
    });
    // The writer must already be queued before the read is re-entered; otherwise the next acquire
    // would succeed without testing anything.
    ASSERT_TRUE(Eventually([&] { return lock.GetWaitingWriters() == 1; }));
    EXPECT_EQ(lock.Acquire(Read, 0), 0) << "a re-entered read must not wait for the waiting writer";
    EXPECT_EQ(lock.GetThreadReadHolds(), 2);
    lock.Release(Read);
    // One of the two reads is still held, so the writer must stay blocked.
    EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout);
    lock.Release(Read);
    EXPECT_EQ(writer.get(), 0);
    EXPECT_EQ(lock.GetThreadReadHolds(), 0);
}

TEST(ZERWLock, TwoReadersBothUpgradingAreAdmittedOneAfterTheOther) {
    ZERWLock lock;
    std::atomic<int> readers{0}, inWrite{0};
    std::atomic<bool> overlap{false};
    auto upgrade = [&] {
        lock.Acquire(Read);
        ++readers;
        // Both threads hold their read before either asks to write. Without this wait one could
        // upgrade and leave before the other arrived, and the contested case would not occur.
        while (readers.load() < 2)
            std::this_thread::yield();
        lock.Acquire(Write);
        // fetch_add returns the count before the increment, so anything but 0 means that the other
        // thread is inside its write as well.
        if (inWrite.fetch_add(1) != 0) overlap = true;
        // The first admitted sees both reads (the other thread waits to write); the second only its
        // own, because the first has released its write and its read by then.
        int32_t reads = lock.GetReadHolds();
        std::this_thread::sleep_for(20ms);
        inWrite.fetch_sub(1);
        lock.Release(Write);
        lock.Release(Read);
        return reads;
    };
    auto a = std::async(std::launch::async, upgrade);
    auto b = std::async(std::launch::async, upgrade);
    ASSERT_EQ(a.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(b.wait_for(10s), std::future_status::ready);
    int32_t ra = a.get(), rb = b.get();
    EXPECT_FALSE(overlap.load());
    EXPECT_EQ(std::min(ra, rb), 1);
    EXPECT_EQ(std::max(ra, rb), 2);
    EXPECT_EQ(lock.GetReadHolds(), 0);
    EXPECT_EQ(lock.GetWriteHolds(), 0);
}

TEST(ZERWLock, ANewReaderWaitsBehindAWaitingWriter) {
    ZERWLock lock;
    std::atomic<int> step{0};
    ASSERT_EQ(lock.Acquire(Read), 0);
    auto writer = std::async(std::launch::async, [&] {
        lock.Acquire(Write);
        step = 1;
        // The pause between the two steps gives a reader admitted too early time to see 1. Step 2
        // is set before the release, so a reader admitted in turn sees 2.
        std::this_thread::sleep_for(30ms);
        step = 2;
        lock.Release(Write);
    });
    ASSERT_TRUE(Eventually([&] { return lock.GetWaitingWriters() == 1; }));
    auto reader = std::async(std::launch::async, [&] {
        int32_t tried = lock.Acquire(Read, 20); // the writer waits: held back
        lock.Acquire(Read);
        int seen = step.load();
        lock.Release(Read);
        return std::make_pair(tried, seen);
    });
    std::this_thread::sleep_for(60ms);
    // The main thread's read still keeps the writer out, so no step has been taken. Releasing it
    // next lets the writer go first and the reader after it.
    EXPECT_EQ(step.load(), 0);
    lock.Release(Read);
    writer.get();
    auto [tried, seen] = reader.get();
    EXPECT_EQ(tried, 1);
    EXPECT_EQ(seen, 2) << "the new reader got in before the writer had released";
}

// At namespace scope because the hook is a plain function, which cannot capture a counter from the
// test.
std::atomic<int> yields{0};
void CountYield() {
    ++yields;
}

TEST(ZERWLock, OnlyAFreeingReleaseYieldsAndBit30SuppressesIt) {
    ZERWLock lock;
    auto previous = ZSynchronizationObject::SetYieldHook(&CountYield);
    // With nested at 2 a read is taken first and c.mode inside it, so the measured release leaves
    // the lock held and must not yield. The hook is shared by all locks, hence the previous one is
    // put back at the end.
    struct Case {
        const char* name;
        uint32_t mode;
        int nested;
        uint32_t releaseFlags;
        int expected;
    } cases[] = {
        {"last read", Read, 1, 0, 1},
        {"last write", Write, 1, 0, 1},
        {"last read, bit 30", Read, 1, ZSynchronizationObject::NoYield, 0},
        {"inner of two reads", Read, 2, 0, 0},
        {"write inside read", Write, 2, 0, 0},
        {"bits 28-31 never reach the hooks", Write | 0x80000000u, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.nested == 2) {
            ASSERT_EQ(lock.Acquire(Read), 0);
        }
        ASSERT_EQ(lock.Acquire(c.mode), 0);
        // Reset after the acquires, so that only the release below is counted.
        yields = 0;
        lock.Release(c.mode | c.releaseFlags);
        EXPECT_EQ(yields.load(), c.expected);
        // Frees the outer read without a yield, leaving the lock free for the check that follows.
        if (c.nested == 2) lock.Release(Read | ZSynchronizationObject::NoYield);
        EXPECT_EQ(lock.GetReadHolds() + lock.GetWriteHolds(), 0);
    }
    ZSynchronizationObject::SetYieldHook(previous);
}

// Waits for a read on a lock that another thread holds for writing, and measures how long the
// timed acquire takes; the holder lets go once the wait has ended or after five seconds.
int64_t TimedWaitOnHeldLock(int32_t timeout, int32_t& result) {
    ZERWLock lock;
    std::promise<void> held, done;
    auto doneFuture = done.get_future();
    std::thread holder([&] {
        lock.Acquire(Write);
        held.set_value();
        doneFuture.wait_for(5s);
        lock.Release(Write);
    });
    // The clock starts only once the holder owns the lock; otherwise the read could be granted at
    // once.
    held.get_future().wait();
    auto start = std::chrono::steady_clock::now();
    result = lock.Acquire(Read, timeout);
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    done.set_value();
    holder.join();
    // A read that was granted after all is given back, so the lock is not destroyed while held.
    if (result == 0) lock.Release(Read);
    return elapsed.count();
}

TEST(ZERWLock, ATimedAcquireEndsAfterItsTimeAlsoAcrossTheClockWrap) {
    int32_t result = -1;
    int64_t ms = TimedWaitOnHeldLock(100, result);
    EXPECT_EQ(result, 1);
    // The lower bound allows a millisecond for rounding. The upper one lies below the holder's
    // five seconds, so a wait that ended only because the lock came free would fail.
    EXPECT_GE(ms, 99);
    EXPECT_LT(ms, 4000);

    // Put the millisecond counter 30 ms before its wrap: the wait spans it.
    uint32_t offset = ZClock::GetTimeOffsetMS();
    // Unsigned arithmetic wraps on purpose: taking away the current reading and 30 more leaves the
    // counter near 0xFFFFFFE2, so a wait of 100 ms crosses zero after about 30.
    ZClock::SetTimeOffsetMS(offset - ZClock::GetTimeMS() - 30u);
    ASSERT_GT(ZClock::GetTimeMS(), 0xFFFFFF00u);
    ms = TimedWaitOnHeldLock(100, result);
    ZClock::SetTimeOffsetMS(offset);
    EXPECT_EQ(result, 1);
    EXPECT_GE(ms, 99);
    EXPECT_LT(ms, 4000) << "the wait did not end across the wrap";
}

TEST(ZSynchronizationGuard, NullDoesNothingAndAFailedAcquireThrows) {
    { ZSynchronizationGuard none(nullptr, Write, 0); }
    ZERWLock lock;
    {
        // The thread that holds the write may also take a read. The guards are destroyed in
        // reverse order, the read before the write, and the counts after the block must be zero
        // again.
        ZSynchronizationGuard write(&lock, Write);
        ZSynchronizationGuard readInside(&lock, Read);
        EXPECT_EQ(lock.GetThreadWriteHolds(), 1);
        EXPECT_EQ(lock.GetThreadReadHolds(), 1);
        // The attempt needs a thread of its own, because this one would be let in through the
        // holds it already has. The timeout of 0 makes the acquire fail at once, and the guard
        // turns that into an exception.
        auto other = std::async(std::launch::async, [&] {
            try {
                ZSynchronizationGuard guard(&lock, Read, 0);
                return std::string("acquired");
            } catch (const ZException& e) {
                return S(e.GetMessage());
            }
        });
        EXPECT_EQ(other.get(), "Could not acquire emulated synchronization object.");
    }
    EXPECT_EQ(lock.GetReadHolds() + lock.GetWriteHolds(), 0);
    EXPECT_EQ(lock.GetThreadWriteHolds(), 0);
}

TEST(ZERWLock, ANewLockReadsZeroInEveryThread) {
    std::vector<ZERWLock*> locks;
    for (int i = 0; i < 3; ++i) {
        auto* lock = new ZERWLock;
        lock->Acquire(Write);
        lock->Acquire(Read);
        delete lock; // destroyed while held: its thread word must not carry over
        auto* fresh = new ZERWLock;
        EXPECT_EQ(fresh->GetThreadReadHolds(), 0);
        EXPECT_EQ(fresh->GetThreadWriteHolds(), 0);
        // The fresh locks stay alive until the loop is over, so a later round cannot be given the
        // place of an earlier fresh one.
        locks.push_back(fresh);
    }
    for (ZERWLock* lock : locks)
        delete lock;
}

} // namespace
