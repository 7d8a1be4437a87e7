/*
 * Builds the locks on the standard library and maps every outcome to 0 for taken and 1 for not
 * taken. The guard turns a non-zero answer into an exception and otherwise pairs the Lock with one
 * Unlock at scope end.
 */
#include "core/ZLock.h"

#include <chrono>

#include "core/ZException.h"

int32_t ZLock::Lock(int32_t timeout) {
    if (timeout == 0) return section_.try_lock() ? 0 : 1;
    section_.lock();
    return 0;
}

void ZLock::Unlock() {
    section_.unlock();
}

ZMutex::ZMutex() : handle_(new std::recursive_timed_mutex) {}

ZMutex::ZMutex(std::nullptr_t) : handle_(nullptr) {}

ZMutex::~ZMutex() {
    delete handle_;
    handle_ = nullptr;
}

int32_t ZMutex::Lock(int32_t timeout) {
    // Without a handle nothing is locked, yet the answer is 0, so callers go on without mutual
    // exclusion.
    if (!handle_) return 0;
    if (timeout == -1) {
        handle_->lock();
        return 0;
    }
    // Only -1 waits without limit; another negative value such as -5 tries once, like 0.
    if (timeout <= 0) return handle_->try_lock() ? 0 : 1;
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer does not see pthread_mutex_clocklock, which the steady-clock wait
    // uses, and would take the lock as never acquired; the wall-clock wait it does see.
    return handle_->try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(timeout)) ? 0
                                                                                                          : 1;
#else
    return handle_->try_lock_for(std::chrono::milliseconds(timeout)) ? 0 : 1;
#endif
}

void ZMutex::Unlock() {
    if (handle_) handle_->unlock();
}

// A negative initial count would break the standard semaphore's precondition, so -3 starts at 0.
ZSemaphore::ZSemaphore(int32_t initialCount)
    : handle_(new std::counting_semaphore<MaxCount>(initialCount < 0 ? 0 : initialCount)) {}

ZSemaphore::~ZSemaphore() {
    delete handle_;
    handle_ = nullptr;
}

int32_t ZSemaphore::Lock(int32_t timeout) {
    if (timeout == -1) {
        handle_->acquire();
        return 0;
    }
    if (timeout <= 0) return handle_->try_acquire() ? 0 : 1;
    return handle_->try_acquire_for(std::chrono::milliseconds(timeout)) ? 0 : 1;
}

void ZSemaphore::Unlock() {
    handle_->release(1);
}

ZSynchronizerGuard::ZSynchronizerGuard(ZSynchronizer* synchronizer, int32_t timeout)
    : synchronizer_(synchronizer) {
    // When this throws, the destructor does not run, so a lock that was never taken is not
    // released.
    if (synchronizer_ && synchronizer_->Lock(timeout) != 0) ZThrow("Could not acquire mutex.");
}

ZSynchronizerGuard::~ZSynchronizerGuard() {
    if (synchronizer_) synchronizer_->Unlock();
}
