#pragma once
// Emulated locks whose admission rule lives in virtual hooks, and the re-entrant reader/writer
// lock that every top-level window owns.
//
// Waiting threads poll: they take the inner lock, ask CanAcquire, and yield the processor between
// tries (after a few hundred tries they sleep 50 microseconds between them instead). A release
// that leaves the object free yields at once, so that a polling waiter can run, unless the mode
// word carries NoYield.

#include <cstdint>
#include <pthread.h>

#include "core/ZLock.h"
#include "core/ZObject.h"

class ZSynchronizationObject : public ZObject {
public:
    // Bits 0-27 of a mode word are the mode handed to the hooks; bits 28-31 are flags.
    static constexpr uint32_t ModeMask = 0x0FFFFFFF;
    // On a release: do not yield the processor afterwards.
    static constexpr uint32_t NoYield = 0x40000000;

    ZSynchronizationObject() = default;
    ~ZSynchronizationObject() override;

    // 0 acquired, 1 timed out. timeout -1 waits without limit, 0 tries once, otherwise milliseconds
    // of the 32-bit millisecond clock (correct across its wrap).
    int32_t Acquire(uint32_t modeWord, int32_t timeout = -1);
    void Release(uint32_t modeWord);

    // The processor yield of polling waits and freeing releases (tests count it). Null restores
    // the default. Returns the previous hook.
    using YieldFunction = void (*)();
    static YieldFunction SetYieldHook(YieldFunction hook);

protected:
    virtual void BeginWait(uint32_t mode) {}
    virtual bool CanAcquire(uint32_t mode) = 0;
    virtual void OnAcquired(uint32_t mode) {}
    virtual void EndWait(bool acquired, uint32_t mode) {}
    // True when the object is now entirely free.
    virtual bool OnReleased(uint32_t mode) { return false; }

    // Guards the bookkeeping of the hooks, never the caller's work.
    ZLock inner_;
};

// Re-entrant reader/writer lock. Mode 0 is a shared (read) hold, any other mode an exclusive
// (write) hold. A thread may take it again in any combination: read in read, read in write, write
// in write, and write in read (an upgrade, admitted once every other reader is itself waiting to
// write). New readers give way to writers that hold or wait. Each thread's holds are counted in a
// per-thread word (low 16 bits reads, high 16 bits writes) kept in a thread-local slot of its own,
// which reads 0 in every thread when the lock is new.
class ZERWLock : public ZSynchronizationObject {
public:
    // Throws ZException "Could not create thread local storage." when no slot is left.
    ZERWLock();
    ZERWLock(const ZERWLock&) = delete;
    ZERWLock& operator=(const ZERWLock&) = delete;
    ~ZERWLock() override;

    // Totals over all threads (for inspection).
    int32_t GetReadHolds();
    int32_t GetWriteHolds();
    int32_t GetWaitingWriters();
    // The calling thread's holds on this lock.
    int32_t GetThreadReadHolds() const { return int32_t(ThreadWord() & 0xFFFF); }
    int32_t GetThreadWriteHolds() const { return int32_t(ThreadWord() >> 16); }

protected:
    void BeginWait(uint32_t mode) override;
    bool CanAcquire(uint32_t mode) override;
    void OnAcquired(uint32_t mode) override;
    void EndWait(bool acquired, uint32_t mode) override;
    bool OnReleased(uint32_t mode) override;

private:
    uint32_t ThreadWord() const;
    void SetThreadWord(uint32_t word);

    int32_t readHolds_ = 0;
    int32_t writeHolds_ = 0;
    int32_t waitingWriters_ = 0;
    int32_t waitingWritersReadHolds_ = 0;
    pthread_key_t slot_;
};

// Acquires an emulated lock for a scope and releases it in the same mode on every way out. A null
// object does nothing. A failed acquire throws ZException "Could not acquire emulated
// synchronization object." (code 0).
class ZSynchronizationGuard {
public:
    ZSynchronizationGuard(ZSynchronizationObject* object, uint32_t mode, int32_t timeout = -1);
    ZSynchronizationGuard(const ZSynchronizationGuard&) = delete;
    ZSynchronizationGuard& operator=(const ZSynchronizationGuard&) = delete;
    ~ZSynchronizationGuard();

private:
    ZSynchronizationObject* object_;
    uint32_t mode_;
};
