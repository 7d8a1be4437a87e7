#include "core/ZEventTarget.h"

#include <atomic>

#include "core/ZEvent.h"
#include "core/ZGlobalLock.h"
#include "core/ZStaticInit.h"

ZEventTarget::~ZEventTarget() {
    ZGlobalLocker lock;
    while (events_.GetCount() > 0) {
        ZEventInterface* first = events_[0];
        first->RemoveTarget(this);
        // RemoveTarget forgets the event; should the lists ever disagree, drop it here so that the
        // loop still ends.
        if (events_.GetCount() > 0 && events_[0] == first) events_.RemoveAt(0);
    }
    events_.Clear();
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
}

void ZEventProcessor::AddEvent(ZEventInterface* event) {
    ZGlobalLocker lock;
    queue_.Add(event);
}

void ZEventProcessor::RemoveEvent(ZEventInterface* event) {
    ZGlobalLocker lock;
    for (int32_t i = queue_.GetCount() - 1; i >= 0; --i)
        if (queue_[i] == event) queue_.RemoveAt(i);
}

void ZEventProcessor::ExecuteEvents() {
    ZSynchronizer* lock = ZGlobalLock::Get();
    lock->Lock(-1);
    while (queue_.GetCount() > 0) {
        ZEventInterface* event = queue_[0];
        queue_.RemoveAt(0);
        lock->Unlock();
        // An exception from a handler goes to the caller; the lock is not held then.
        event->Execute();
        lock = ZGlobalLock::Get();
        lock->Lock(-1);
    }
    lock->Unlock();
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
    return queue_.GetCount();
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
