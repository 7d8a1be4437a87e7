#pragma once
// The kernel-backed locks of the framework and their scope guard.
//
// ZSynchronizer is the small interface they share: Lock(timeout) with -1 = wait without limit and
// 0 = try once, answering 0 when the lock was taken and non-zero when not; Unlock(). These locks
// are not ZObjects: their owners destroy them directly, never through the interface.

#include <cstdint>
#include <mutex>
#include <semaphore>

class ZSynchronizer {
public:
    virtual int32_t Lock(int32_t timeout) = 0;
    virtual void Unlock() = 0;

protected:
    ZSynchronizer() = default;
    ~ZSynchronizer() = default;
};

// A critical section: recursive for its owning thread. Lock(0) tries once (1 when another thread
// holds it); every other timeout waits without limit, so a ZLock never times out.
class ZLock : public ZSynchronizer {
public:
    ZLock() = default;
    ZLock(const ZLock&) = delete;
    ZLock& operator=(const ZLock&) = delete;
    ~ZLock() = default;

    int32_t Lock(int32_t timeout = -1) override;
    void Unlock() override;

private:
    std::recursive_mutex section_;
};

// A mutex handle: recursive for its owning thread, waits honour the timeout. A mutex built
// without a handle counts as acquired at once and Unlock does nothing.
class ZMutex : public ZSynchronizer {
public:
    ZMutex();                        // creates an unnamed handle, not owned
    explicit ZMutex(std::nullptr_t); // no handle
    ZMutex(const ZMutex&) = delete;
    ZMutex& operator=(const ZMutex&) = delete;
    ~ZMutex();

    int32_t Lock(int32_t timeout = -1) override; // 0 acquired, 1 timed out
    void Unlock() override;
    bool HasHandle() const { return handle_ != nullptr; }

private:
    std::recursive_timed_mutex* handle_;
};

// A counting semaphore (count 0 at creation, maximum 0x7FFFFFFF). Lock waits for a count and
// consumes it (0), or gives 1 when the timeout passes first; Unlock releases one count. Not
// recursive: every Lock needs its own release.
class ZSemaphore : public ZSynchronizer {
public:
    static constexpr int32_t MaxCount = 0x7FFFFFFF;

    explicit ZSemaphore(int32_t initialCount = 0);
    ZSemaphore(const ZSemaphore&) = delete;
    ZSemaphore& operator=(const ZSemaphore&) = delete;
    ~ZSemaphore();

    int32_t Lock(int32_t timeout = -1) override;
    void Unlock() override;

private:
    std::counting_semaphore<MaxCount>* handle_;
};

// Locks on construction and unlocks when the scope ends. A lock that is not taken within the
// timeout throws ZException "Could not acquire mutex." (code 0). A null synchronizer does nothing.
class ZSynchronizerGuard {
public:
    explicit ZSynchronizerGuard(ZSynchronizer* synchronizer, int32_t timeout = -1);
    explicit ZSynchronizerGuard(ZSynchronizer& synchronizer, int32_t timeout = -1)
        : ZSynchronizerGuard(&synchronizer, timeout) {}
    ZSynchronizerGuard(const ZSynchronizerGuard&) = delete;
    ZSynchronizerGuard& operator=(const ZSynchronizerGuard&) = delete;
    ~ZSynchronizerGuard();

private:
    ZSynchronizer* synchronizer_;
};
