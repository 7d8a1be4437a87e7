#pragma once
// The process-wide lock that guards every event's handler list, every event target's list of
// events and the event queue. At load it is the library's own default lock; a host program built
// on the same framework hands its own lock over through ZLibraryDLLInitialize, and from then on
// that lock is used instead (nothing restores the default).

#include <atomic>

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

private:
    static std::atomic<ZSynchronizer*> current_;
};

// Holds ZGlobalLock for a scope (waiting without limit). It releases the lock it took, even
// when another lock has been installed meanwhile.
class ZGlobalLocker {
public:
    ZGlobalLocker() : lock_(ZGlobalLock::Get()) { lock_->Lock(-1); }
    ZGlobalLocker(const ZGlobalLocker&) = delete;
    ZGlobalLocker& operator=(const ZGlobalLocker&) = delete;
    ~ZGlobalLocker() { lock_->Unlock(); }

private:
    ZSynchronizer* lock_;
};
