#include "core/ZERWLock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "core/ZClock.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"

namespace {
void DefaultYield() {
    std::this_thread::yield();
}
std::atomic<ZSynchronizationObject::YieldFunction> yieldHook{&DefaultYield};

inline void YieldProcessor() {
    yieldHook.load(std::memory_order_relaxed)();
}

// Between two polls of a waiting acquire: the processor is yielded, and a wait that has gone on
// for many polls sleeps a little between them so that a long hold does not keep a core busy.
inline void PausePolling(int& polls) {
    if (++polls < 256)
        YieldProcessor();
    else
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}
} // namespace

ZSynchronizationObject::~ZSynchronizationObject() {}

ZSynchronizationObject::YieldFunction ZSynchronizationObject::SetYieldHook(YieldFunction hook) {
    return yieldHook.exchange(hook ? hook : &DefaultYield);
}

int32_t ZSynchronizationObject::Acquire(uint32_t modeWord, int32_t timeout) {
    const uint32_t mode = modeWord & ModeMask;
    // The first poll follows BeginWait under the same hold of the inner lock, so an uncontended
    // acquire takes the inner lock once.
    inner_.Lock(-1);
    BeginWait(mode);

    int polls = 0;
    if (timeout == -1) {
        while (!CanAcquire(mode)) {
            inner_.Unlock();
            PausePolling(polls);
            inner_.Lock(-1);
        }
        OnAcquired(mode);
        EndWait(true, mode);
        inner_.Unlock();
        return 0;
    }

    // The elapsed time is the 32-bit modular difference of two readings, so a wait that spans the
    // wrap of the millisecond counter still ends after its time.
    const uint32_t limit = timeout < 0 ? 0u : uint32_t(timeout);
    const uint32_t start = ZClock::GetTimeMS();
    for (;;) {
        if (CanAcquire(mode)) {
            EndWait(true, mode);
            OnAcquired(mode);
            inner_.Unlock();
            return 0;
        }
        inner_.Unlock();
        PausePolling(polls);
        inner_.Lock(-1);
        if (ZClock::ElapsedMS(start, ZClock::GetTimeMS()) >= limit) break;
    }
    EndWait(false, mode);
    inner_.Unlock();
    return 1;
}

void ZSynchronizationObject::Release(uint32_t modeWord) {
    inner_.Lock(-1);
    bool free = OnReleased(modeWord & ModeMask);
    inner_.Unlock();
    if (free && !(modeWord & NoYield)) YieldProcessor();
}

ZERWLock::ZERWLock() {
    if (pthread_key_create(&slot_, nullptr) != 0)
        ZThrow(ZTranslate("Could not create thread local storage."));
}

ZERWLock::~ZERWLock() {
    pthread_key_delete(slot_);
}

uint32_t ZERWLock::ThreadWord() const {
    return uint32_t(reinterpret_cast<uintptr_t>(pthread_getspecific(slot_)));
}

void ZERWLock::SetThreadWord(uint32_t word) {
    pthread_setspecific(slot_, reinterpret_cast<void*>(uintptr_t(word)));
}

int32_t ZERWLock::GetReadHolds() {
    ZSynchronizerGuard guard(inner_);
    return readHolds_;
}

int32_t ZERWLock::GetWriteHolds() {
    ZSynchronizerGuard guard(inner_);
    return writeHolds_;
}

int32_t ZERWLock::GetWaitingWriters() {
    ZSynchronizerGuard guard(inner_);
    return waitingWriters_;
}

void ZERWLock::BeginWait(uint32_t mode) {
    if (mode == 0) return;
    waitingWriters_ += 1;
    waitingWritersReadHolds_ += int32_t(ThreadWord() & 0xFFFF);
}

bool ZERWLock::CanAcquire(uint32_t mode) {
    const uint32_t w = ThreadWord();
    const uint32_t r = w & 0xFFFF, x = w >> 16;
    if (mode == 0) {
        if (x > 0 || r > 0) return true;
        return writeHolds_ == 0 && waitingWriters_ == 0;
    }
    if (x > 0) return true;
    if (writeHolds_ > 0) return false;
    return readHolds_ == waitingWritersReadHolds_;
}

void ZERWLock::OnAcquired(uint32_t mode) {
    uint32_t w = ThreadWord();
    if (mode == 0) {
        readHolds_ += 1;
        w += 1;
    } else {
        writeHolds_ += 1;
        w += 0x10000;
    }
    SetThreadWord(w);
}

void ZERWLock::EndWait(bool acquired, uint32_t mode) {
    if (mode == 0) return;
    waitingWriters_ -= 1;
    waitingWritersReadHolds_ -= int32_t(ThreadWord() & 0xFFFF);
}

bool ZERWLock::OnReleased(uint32_t mode) {
    uint32_t w = ThreadWord();
    if (mode == 0) {
        readHolds_ -= 1;
        w -= 1;
    } else {
        writeHolds_ -= 1;
        w -= 0x10000;
    }
    SetThreadWord(w);
    return readHolds_ == 0 && writeHolds_ == 0;
}

ZSynchronizationGuard::ZSynchronizationGuard(ZSynchronizationObject* object, uint32_t mode, int32_t timeout)
    : object_(nullptr), mode_(mode) {
    if (!object) return;
    if (object->Acquire(mode, timeout) != 0) ZThrow("Could not acquire emulated synchronization object.");
    object_ = object;
}

ZSynchronizationGuard::~ZSynchronizationGuard() {
    if (object_) object_->Release(mode_);
}
