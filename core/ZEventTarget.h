#pragma once
// Objects that receive events. A target remembers every event it has a handler on (each event
// once, exactly while it has at least one handler there) and disconnects from all of them when it
// is destroyed, so no event ever calls a handler of a destroyed object.

#include <cstdint>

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

class ZEventTarget : public ZObject {
public:
    ZEventTarget() = default;
    // A copy starts without connections: handlers belong to the object they were added for.
    ZEventTarget(const ZEventTarget&) : ZObject() {}
    ZEventTarget& operator=(const ZEventTarget&) { return *this; }
    ~ZEventTarget() override;

    // Under the global lock: adds the event unless it is already remembered.
    void RememberEvent(ZEventInterface* event);
    // Under the global lock: removes the event; an event not remembered changes nothing.
    void ForgetEvent(ZEventInterface* event);

    int32_t GetEventCount() const { return events_.GetCount(); }

private:
    ZArray<ZEventInterface*> events_;
};

// The queue of posted calls, emptied by the thread that owns it (the GUI thread for the global
// processor). An event is in the queue once for every call it has pending.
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
    // Runs queued calls, oldest first, until the queue is empty; calls posted meanwhile run in the
    // same pass. Handlers run without the global lock; an exception from one leaves the rest queued.
    void ExecuteEvents();
    // Called after a thread has posted its end event, so that an owner can wake the thread that
    // empties this processor: runs the hook when one is set (the window system sets one that
    // wakes the GUI thread for the global processor).
    virtual void Notify();
    static void SetNotifyHook(void (*hook)(ZEventProcessor* processor));

    int32_t GetQueueCount();
    int32_t GetQueueCapacity();

private:
    ZArray<ZEventInterface*> queue_;
};

// The plug-in's one processor, emptied by the GUI thread. It exists from static initialisation to
// the exit-time destructors; calls still queued then never run.
extern ZEventProcessor ZGlobalEventProcessor;
