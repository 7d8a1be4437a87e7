#pragma once
// Objects that receive events. A target remembers every event it has a handler on (each event
// once, exactly while it has at least one handler there) and disconnects from all of them when it
// is destroyed, so no event ever calls a handler of a destroyed object.

#include <cstdint>
#include <cstring>

#include "core/ZArray.h"
#include "core/ZObject.h"

class ZEventTarget;
class ZEventProcessor;

// What the processor and the targets need of every event, whatever its parameter record.
class ZEventInterface {
public:
    // Runs the oldest pending call; throws "Index out of range." when none is pending.
    virtual void Execute() = 0;
    // Drops every pending call.
    virtual void CancelPending() = 0;
    // Removes every handler of the target.
    virtual void RemoveTarget(ZEventTarget* target) = 0;

protected:
    ~ZEventInterface() = default;
};

// A pass over an event's handlers on some thread, registered under the global lock from the moment
// the event leaves a queue until its handlers are done; target is the one whose handler runs now
// (null between calls). A thread that removes a target, destroys a target or destroys an event
// waits, with the global lock released, until no other thread is in such a call: no handler
// starts after its removal returned, and none runs on freed memory. The thread that runs the call
// itself never waits for it (a handler may remove or destroy its own target). A thread must not
// remove or destroy a target while it holds a lock that a running handler of it is waiting for.
class ZEventCall {
public:
    // Registers the pass (under the global lock, taken here).
    explicit ZEventCall(ZEventInterface* event);
    ZEventCall(const ZEventCall&) = delete;
    ZEventCall& operator=(const ZEventCall&) = delete;
    // Unregisters it and wakes any thread waiting for it.
    ~ZEventCall();

    // Under the global lock: the target whose handler runs next (null once it returned).
    void SetTarget(ZEventTarget* target);

    // Under the global lock: waits until no other thread runs a call of the event (any event when
    // null) for the target (any target when null). The lock is released while waiting, so the
    // caller reads what it guards again afterwards.
    static void WaitForOthers(ZEventInterface* event, ZEventTarget* target);

private:
    ZEventInterface* event_;
    ZEventTarget* target_ = nullptr;
    uint64_t thread_;
    ZEventCall* next_ = nullptr;
};

class ZEventTarget : public ZObject {
public:
    ZEventTarget() = default;
    // A copy starts without connections: handlers belong to the object they were added for.
    ZEventTarget(const ZEventTarget&) : ZObject() {}
    ZEventTarget& operator=(const ZEventTarget&) { return *this; }
    ~ZEventTarget() override;

    // Removes the target's handlers from every event it is connected to, waiting for any of them
    // running on another thread (the destructor does the same). A class whose objects may be
    // destroyed on another thread than the one running their handlers calls it first thing in
    // its own destructor, so that no handler starts while its members are being destroyed.
    void DisconnectEvents();

    // Under the global lock: adds the event unless it is already remembered.
    void RememberEvent(ZEventInterface* event);
    // Under the global lock: removes the event; an event not remembered changes nothing.
    void ForgetEvent(ZEventInterface* event);

    int32_t GetEventCount() const { return events_.GetCount(); }

private:
    ZArray<ZEventInterface*> events_;
};

// The queue of posted calls, emptied by the thread that owns it (the GUI thread for the global
// processor). An event is in the queue once for every call it has pending. Taking the oldest entry
// and adding one cost the same whatever the queue's length.
class ZEventProcessor : public ZObject {
public:
    ZEventProcessor() = default;
    ZEventProcessor(const ZEventProcessor&) = delete;
    ZEventProcessor& operator=(const ZEventProcessor&) = delete;
    // Frees the queue without running it.
    ~ZEventProcessor() override;

    // Under the global lock: appends the event to the end of the queue.
    void AddEvent(ZEventInterface* event);
    // Under the global lock: removes every occurrence of the event.
    void RemoveEvent(ZEventInterface* event);
    // Runs the calls that were queued when it began and those its own handlers post meanwhile,
    // oldest first; calls other threads post meanwhile stay queued for the next pass (Notify is
    // called for them), so a pass ends even while other threads keep posting. Handlers run
    // without the global lock; an exception from one leaves the rest queued.
    void ExecuteEvents();
    // Called after a thread has posted its end event, so that an owner can wake the thread that
    // empties this processor: runs the hook when one is set (the window system sets one that
    // wakes the GUI thread for the global processor).
    virtual void Notify();
    static void SetNotifyHook(void (*hook)(ZEventProcessor* processor));

    int32_t GetQueueCount();
    int32_t GetQueueCapacity();

private:
    struct Entry {
        ZEventInterface* event;
        uint64_t serial; // order of posting, across the processor's life
        bool inPass;     // posted by the thread running a pass, during it
    };
    ZArray<Entry> queue_;
    int32_t head_ = 0; // entries before it have been taken
    uint64_t nextSerial_ = 0;
    uint64_t passThread_ = 0; // the thread running passes (while passDepth_ > 0)
    int32_t passDepth_ = 0;
};

// Drops the taken elements before head once they are at least half of the array, moving the rest
// down in one step: taking from the front of a queue kept this way costs the same on average
// whatever its length.
template <class T>
void ZDropTaken(ZArray<T>& array, int32_t& head) {
    const int32_t count = array.GetCount();
    if (head == 0 || head * 2 < count) return;
    T* items = array.GetItems();
    for (int32_t i = 0; i < head; ++i)
        items[i].~T();
    std::memmove(static_cast<void*>(items), static_cast<const void*>(items + head),
                 sizeof(T) * static_cast<size_t>(count - head));
    array.Truncate(count - head, true);
    head = 0;
}

// The plug-in's one processor, emptied by the GUI thread. It exists from static initialisation to
// the exit-time destructors; calls still queued then never run.
extern ZEventProcessor ZGlobalEventProcessor;
