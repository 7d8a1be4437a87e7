#pragma once
// The process-wide lock that guards every event's handler list, every event target's list of
// events and the event queue. At load it is the library's own default lock; a host program built
// on the same framework hands its own lock over through ZLibraryDLLInitialize, and from then on
// that lock is used instead (nothing restores the default).

#include <atomic>
#include <cstdint>

#include "core/ZLock.h"

class ZGlobalLock {
public:
    // The lock in use now.
    static ZSynchronizer* Get() { return current_.load(std::memory_order_acquire); }
    // Installs the host program's lock (ZLibraryDLLInitialize). A null lock is ignored. Install it
    // before the library's objects are used: holders of the old lock still release that one.
    static void SetHostLock(ZSynchronizer* lock);
    // The library's own lock (the one in use until a host lock is installed).
    static ZLock& GetDefaultLock();

    // How often this thread holds the lock through ZGlobalLocker (and ZGlobalUnlocker's release).
    static int32_t GetDepth() { return depth_; }

private:
    friend class ZGlobalLocker;
    friend class ZGlobalUnlocker;
    static inline thread_local int32_t depth_ = 0;

    static std::atomic<ZSynchronizer*> current_;
};

// Holds ZGlobalLock for a scope (waiting without limit). It releases the lock it took, even
// when another lock has been installed meanwhile.
class ZGlobalLocker {
public:
    ZGlobalLocker() : lock_(ZGlobalLock::Get()) {
        lock_->Lock(-1);
        ++ZGlobalLock::depth_;
    }
    ZGlobalLocker(const ZGlobalLocker&) = delete;
    ZGlobalLocker& operator=(const ZGlobalLocker&) = delete;
    ~ZGlobalLocker() {
        --ZGlobalLock::depth_;
        lock_->Unlock();
    }

private:
    ZSynchronizer* lock_;
};

// Releases every hold this thread has on the global lock through ZGlobalLocker for a scope and
// takes them all again at its end: for a thread that must wait for another one that may need the
// lock meanwhile. Whatever the holders read under the lock must be read again afterwards.
class ZGlobalUnlocker {
public:
    ZGlobalUnlocker() : lock_(ZGlobalLock::Get()), depth_(ZGlobalLock::depth_) {
        ZGlobalLock::depth_ = 0;
        for (int32_t i = 0; i < depth_; ++i)
            lock_->Unlock();
    }
    ZGlobalUnlocker(const ZGlobalUnlocker&) = delete;
    ZGlobalUnlocker& operator=(const ZGlobalUnlocker&) = delete;
    ~ZGlobalUnlocker() {
        for (int32_t i = 0; i < depth_; ++i)
            lock_->Lock(-1);
        ZGlobalLock::depth_ = depth_;
    }

private:
    ZSynchronizer* lock_;
    int32_t depth_;
};
