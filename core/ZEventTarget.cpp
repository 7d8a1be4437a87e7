#include "core/ZEventTarget.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "core/ZEvent.h"
#include "core/ZGlobalLock.h"
#include "core/ZStaticInit.h"

namespace {

uint64_t ThisThread() {
    return std::hash<std::thread::id>()(std::this_thread::get_id());
}

// The calls in progress on every thread (under the global lock), and the signal their ends give
// to the threads waiting for them.
ZEventCall* Calls = nullptr;
int32_t Waiters = 0; // under the global lock

// Made at the first wait (nothing to build at load time) and kept to the end of the process.
struct CallEnds {
    std::mutex lock;
    std::condition_variable signal;
    uint64_t count = 0; // under lock
};
CallEnds& Ends() {
    static CallEnds* ends = new CallEnds;
    return *ends;
}

void SignalEnd() {
    if (Waiters == 0) return;
    CallEnds& ends = Ends();
    std::lock_guard<std::mutex> guard(ends.lock);
    ++ends.count;
    ends.signal.notify_all();
}

} // namespace

ZEventCall::ZEventCall(ZEventInterface* event) : event_(event), thread_(ThisThread()) {
    ZGlobalLocker lock;
    next_ = Calls;
    Calls = this;
}

ZEventCall::~ZEventCall() {
    ZGlobalLocker lock;
    for (ZEventCall** p = &Calls; *p; p = &(*p)->next_)
        if (*p == this) {
            *p = next_;
            break;
        }
    SignalEnd();
}

void ZEventCall::SetTarget(ZEventTarget* target) {
    const bool ended = target_ != nullptr;
    target_ = target;
    if (ended) SignalEnd();
}

void ZEventCall::WaitForOthers(ZEventInterface* event, ZEventTarget* target) {
    ZGlobalLocker lock;
    const uint64_t self = ThisThread();
    for (;;) {
        bool busy = false;
        for (ZEventCall* c = Calls; c && !busy; c = c->next_)
            busy = c->thread_ != self && (!event || c->event_ == event) && (!target || c->target_ == target);
        if (!busy) return;
        CallEnds& ends = Ends();
        uint64_t seen;
        {
            std::lock_guard<std::mutex> guard(ends.lock);
            seen = ends.count;
        }
        // The call can only end under the global lock, so its end comes after the count was read.
        ++Waiters;
        {
            ZGlobalUnlocker unlocked;
            std::unique_lock<std::mutex> guard(ends.lock);
            ends.signal.wait(guard, [&] { return ends.count != seen; });
        }
        --Waiters;
    }
}

ZEventTarget::~ZEventTarget() {
    DisconnectEvents();
}

void ZEventTarget::DisconnectEvents() {
    ZGlobalLocker lock;
    while (events_.GetCount() > 0) {
        ZEventInterface* first = events_[0];
        first->RemoveTarget(this);
        // RemoveTarget forgets the event; should the lists ever disagree, drop it here so that the
        // loop still ends.
        if (events_.GetCount() > 0 && events_[0] == first) events_.RemoveAt(0);
    }
    events_.Clear();
    // A call whose handler was removed by its own thread may still run there.
    ZEventCall::WaitForOthers(nullptr, this);
}

void ZEventTarget::RememberEvent(ZEventInterface* event) {
    ZGlobalLocker lock;
    for (ZEventInterface* e : events_)
        if (e == event) return;
    events_.Add(event);
}

void ZEventTarget::ForgetEvent(ZEventInterface* event) {
    ZGlobalLocker lock;
    for (int32_t i = 0; i < events_.GetCount(); ++i)
        if (events_[i] == event) {
            events_.RemoveAt(i);
            return;
        }
}

ZEventProcessor::~ZEventProcessor() {
    queue_.Clear();
    head_ = 0;
}

void ZEventProcessor::AddEvent(ZEventInterface* event) {
    ZGlobalLocker lock;
    queue_.Add(Entry{event, nextSerial_, passDepth_ > 0 && passThread_ == ThisThread()});
    ++nextSerial_;
}

void ZEventProcessor::RemoveEvent(ZEventInterface* event) {
    ZGlobalLocker lock;
    // One pass that keeps the other entries in order.
    int32_t kept = head_;
    for (int32_t i = head_; i < queue_.GetCount(); ++i)
        if (queue_[i].event != event) queue_[kept++] = queue_[i];
    if (kept == queue_.GetCount()) return;
    queue_.Truncate(kept);
    if (head_ == queue_.GetCount()) {
        queue_.Truncate(0);
        head_ = 0;
    }
}

void ZEventProcessor::ExecuteEvents() {
    uint64_t end;
    const uint64_t self = ThisThread();
    {
        ZGlobalLocker lock;
        end = nextSerial_;
        // Passes run on one thread at a time (the GUI thread); nested passes count.
        if (passDepth_ == 0 || passThread_ == self) {
            passThread_ = self;
            ++passDepth_;
        }
    }
    struct PassEnd {
        ZEventProcessor* p;
        uint64_t self;
        ~PassEnd() {
            ZGlobalLocker lock;
            if (p->passDepth_ > 0 && p->passThread_ == self) --p->passDepth_;
        }
    } passEnd{this, self};
    for (;;) {
        std::optional<ZEventCall> call;
        ZEventInterface* event;
        {
            ZGlobalLocker lock;
            if (head_ == queue_.GetCount()) break;
            const Entry& first = queue_[head_];
            if (first.serial >= end && !first.inPass) break;
            event = queue_[head_++].event;
            if (head_ == queue_.GetCount()) {
                queue_.Truncate(0);
                head_ = 0;
            } else {
                ZDropTaken(queue_, head_);
            }
            // Registered before the lock is released: a thread destroying the event meanwhile
            // waits for this call.
            call.emplace(event);
        }
        // An exception from a handler goes to the caller; the lock is not held then.
        event->Execute();
    }
    if (GetQueueCount() > 0) Notify();
}

namespace {
std::atomic<void (*)(ZEventProcessor*)> NotifyHook{nullptr};
}

void ZEventProcessor::SetNotifyHook(void (*hook)(ZEventProcessor* processor)) {
    NotifyHook.store(hook, std::memory_order_release);
}

void ZEventProcessor::Notify() {
    if (auto hook = NotifyHook.load(std::memory_order_acquire)) hook(this);
}

int32_t ZEventProcessor::GetQueueCount() {
    ZGlobalLocker lock;
    return queue_.GetCount() - head_;
}

int32_t ZEventProcessor::GetQueueCapacity() {
    ZGlobalLocker lock;
    return queue_.GetCapacity();
}

// The plug-in's processor: its storage is constant data (an empty queue), its destructor is
// registered after the default global lock's.
ZEventProcessor ZGlobalEventProcessor ZSTARTUP_ROW(ZStartupRow::EventProcessor);

bool ZOnKeyboardShortcut::Post(ZEventProcessor* processor, ZOnKeyboardShortcutParams params) {
    ZGlobalLocker lock;
    if (handlers_.GetCount() == 0) return false;
    processor_ = processor;
    params.modifiers &= uint8_t(~ZKeyboardShortcut::MouseButtons);
    for (const Record& r : handlers_)
        if (r.Matches(params.keyCode, params.modifiers, params.stage)) {
            Enqueue(processor, params);
            return true;
        }
    return false;
}

bool ZOnKeyboardShortcut::HasShortcut(int32_t keyCode, uint8_t modifiers, uint8_t stage) {
    ZGlobalLocker lock;
    modifiers &= uint8_t(~ZKeyboardShortcut::MouseButtons);
    for (const Record& r : handlers_)
        if (r.Matches(keyCode, modifiers, stage)) return true;
    return false;
}

void ZOnKeyboardShortcut::Execute() {
    ZOnKeyboardShortcutParams params = TakeOldest();
    RunHandlers(params, [](const Record& r, ZOnKeyboardShortcutParams& p) {
        if (!r.Matches(p.keyCode, p.modifiers, p.stage)) return false;
        p.userValue1 = r.userValue1;
        p.userValue2 = r.userValue2;
        return true;
    });
}
