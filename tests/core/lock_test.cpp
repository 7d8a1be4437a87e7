// Kernel locks, their guards and the global lock.

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <string>

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "core/ZGlobalLock.h"
#include "core/ZLock.h"

namespace {

// The text as ASCII (the tests compare plain texts).
std::string S(const ZString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += char(text.GetChar(i));
    return out;
}

using Clock = std::chrono::steady_clock;

// The cast drops the fraction, so 45.9 ms counts as 45.
int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Holds a synchronizer on another thread until released.
class Holder {
public:
    // Returns only once the worker owns the lock, so a test can rely on it being held from the
    // next line on. The worker uses the caller's lock by reference, so the lock must outlive the
    // Holder.
    explicit Holder(ZSynchronizer& lock) {
        thread_ = std::thread([this, &lock] {
            lock.Lock(-1);
            held_.set_value();
            release_.get_future().wait();
            // Unlocked by the thread that locked it, since ownership belongs to a thread.
            lock.Unlock();
        });
        held_.get_future().wait();
    }
    void Release() {
        // After the first call the thread is no longer joinable, so the destructor may follow an
        // explicit Release. Setting the promise a second time would throw.
        if (thread_.joinable()) {
            release_.set_value();
            thread_.join();
        }
    }
    ~Holder() { Release(); }

private:
    // One-shot signals: the worker sets held_, the owner sets release_. A Holder therefore serves
    // for a single hold.
    std::promise<void> held_, release_;
    std::thread thread_;
};

TEST(ZLock, TryOnceFailsAtOnceWhileAnotherThreadHoldsItAndAnyOtherTimeoutWaits) {
    ZLock lock;
    Holder holder(lock);
    auto start = Clock::now();
    // Lock returns 0 when the lock was taken and 1 when it was not.
    EXPECT_EQ(lock.Lock(0), 1);
    EXPECT_LT(MillisecondsSince(start), 100);

    // Lock(500) does not time out: it returns 0 once the holder lets go, however long that takes.
    auto waiter = std::async(std::launch::async, [&] {
        int32_t r = lock.Lock(500);
        if (r == 0) lock.Unlock();
        return r;
    });
    // 700 ms is longer than the 500 passed to Lock, so a waiter still blocked here shows that the
    // timeout did not end its wait.
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout);
    // Must come before get(), which would otherwise wait for a thread that cannot go on.
    holder.Release();
    EXPECT_EQ(waiter.get(), 0);
}

TEST(ZLock, IsRecursiveForItsOwner) {
    ZLock lock;
    EXPECT_EQ(lock.Lock(-1), 0);
    EXPECT_EQ(lock.Lock(0), 0);
    // One Unlock for each successful Lock; after a single one the lock would still belong to this
    // thread.
    lock.Unlock();
    lock.Unlock();
    // Tried from another thread, because the owner would get a recursive lock whether or not it
    // had been released.
    EXPECT_EQ(std::async(std::launch::async,
                         [&] {
                             int32_t r = lock.Lock(0);
                             if (r == 0) lock.Unlock();
                             return r;
                         })
                  .get(),
              0);
}

TEST(ZMutex, TimesOutOnAHeldHandleAndANullHandleCountsAsAcquired) {
    ZMutex mutex;
    {
        Holder holder(mutex);
        auto start = Clock::now();
        EXPECT_EQ(mutex.Lock(50), 1);
        // The 5 ms below the timeout allow for timer granularity and for the truncated
        // measurement.
        EXPECT_GE(MillisecondsSince(start), 45);
        EXPECT_EQ(mutex.Lock(0), 1);
    }
    // The Holder's scope has ended, so its destructor has released the mutex and joined the
    // thread.
    EXPECT_EQ(mutex.Lock(50), 0);
    mutex.Unlock();

    ZMutex none(nullptr);
    EXPECT_FALSE(none.HasHandle());
    EXPECT_EQ(none.Lock(-1), 0);
    none.Unlock();
}

TEST(ZSemaphore, AWaitConsumesOneRelease) {
    ZSemaphore semaphore;
    // A new semaphore has nothing to consume, so both the immediate try and the 20 ms wait fail.
    EXPECT_EQ(semaphore.Lock(0), 1);
    EXPECT_EQ(semaphore.Lock(20), 1);
    semaphore.Unlock();
    semaphore.Unlock();
    // The two releases above were counted, not merged: two waits succeed and the third finds
    // nothing left.
    EXPECT_EQ(semaphore.Lock(0), 0);
    EXPECT_EQ(semaphore.Lock(-1), 0);
    EXPECT_EQ(semaphore.Lock(0), 1);

    auto waiter = std::async(std::launch::async, [&] { return semaphore.Lock(5000); });
    // Either order gives 0: a waiter already blocked is woken, and one that starts later finds the
    // release still counted.
    semaphore.Unlock();
    EXPECT_EQ(waiter.get(), 0);
}

TEST(ZSynchronizerGuard, ThrowsWhenTheLockIsNotTakenAndNullDoesNothing) {
    ZMutex mutex;
    Holder holder(mutex);
    try {
        // The exception leaves the constructor, so the guard's destructor never runs and the
        // holder's mutex is not unlocked from this thread.
        ZSynchronizerGuard guard(&mutex, 10);
        FAIL() << "the guard took a held mutex";
    } catch (const ZException& e) {
        EXPECT_EQ(S(e.GetMessage()), "Could not acquire mutex.");
        EXPECT_EQ(e.GetCode(), 0);
    }
    ZSynchronizerGuard none(nullptr, 0);
}

// Counts its locks and unlocks around a real lock.
class CountingLock : public ZSynchronizer {
public:
    int32_t Lock(int32_t timeout) override {
        // Counted before the inner lock answers, so a failed attempt would count as well.
        ++locks;
        return inner.Lock(timeout);
    }
    void Unlock() override {
        ++unlocks;
        inner.Unlock();
    }
    ZLock inner;
    int locks = 0, unlocks = 0;
};

TEST(ZGlobalLock, TheLockerTakesTheHostLockOnceInstalled) {
    // Holds only as long as nothing in this process has installed a host lock.
    EXPECT_EQ(ZGlobalLock::Get(), &ZGlobalLock::GetDefaultLock());
    static CountingLock host; // stays installed for the rest of the process, as in a host
    {
        ZGlobalLocker outer;
        // Installed while the default lock is held: this locker still releases the default lock.
        ZGlobalLock::SetHostLock(&host);
        ZGlobalLocker inner;
        EXPECT_EQ(host.locks, 1);
    }
    // Inner is destroyed first and unlocks the host, then outer unlocks the lock it took itself. A
    // count of 2 would mean that outer had looked up the global lock again on release.
    EXPECT_EQ(host.unlocks, 1);
    EXPECT_EQ(ZGlobalLock::Get(), &host);
    // The default lock is free again and no longer used.
    EXPECT_EQ(std::async(std::launch::async,
                         [] {
                             int32_t r = ZGlobalLock::GetDefaultLock().Lock(0);
                             if (r == 0) ZGlobalLock::GetDefaultLock().Unlock();
                             return r;
                         })
                  .get(),
              0);
    ZGlobalLock::SetHostLock(nullptr); // ignored
    EXPECT_EQ(ZGlobalLock::Get(), &host);
}

} // namespace
