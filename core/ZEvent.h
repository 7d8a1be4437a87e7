#pragma once
// Typed events. A ZEvent<P, H> holds handlers (member functions of event targets) and calls them
// at once on the calling thread (Call), or queues the call in a ZEventProcessor (Post) so that the
// handlers run later on the thread that empties the processor. Every parameter record begins with
// the processor that delivered the call (null for Call) and the sender.
//
// One process-wide re-entrant lock (ZGlobalLock) guards every handler list, pending list, target
// list and the processor's queue; handlers never run under it.

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZEventTarget.h"
#include "core/ZException.h"
#include "core/ZGlobalLock.h"
#include "core/ZObject.h"
#include "core/ZString.h"

// The fields every parameter record starts with.
struct ZEventParams {
    ZEventProcessor* processor = nullptr; // the processor that delivered the call; null when called at once
    ZObject* sender = nullptr;            // the object that fired the event
};

struct ZOnNotifyParams : ZEventParams {};
// The sender is the thread that ended.
struct ZOnThreadNotifyParams : ZEventParams {};
template <class Item>
struct ZOnItemParams : ZEventParams {
    Item item{};
};
// A two-dimensional integer vector (grid cells, points).
struct ZIntVector2 {
    int32_t x = 0;
    int32_t y = 0;
};
struct ZOnClickParams : ZEventParams {
    int32_t x = 0; // mouse position in window coordinates
    int32_t y = 0;
};
// Two values whose meaning belongs to the menu that fires the event (pointer-sized).
struct ZOnMenuParams : ZEventParams {
    intptr_t value1 = 0;
    intptr_t value2 = 0;
};
// Two values whose meaning belongs to the plug-in that fires the event (pointer-sized).
struct ZOnPluginParameterChangeParams : ZEventParams {
    intptr_t value1 = 0;
    intptr_t value2 = 0;
};
struct ZOnStringParams : ZEventParams {
    ZString text;
};
struct ZOnKeyboardShortcutParams : ZEventParams {
    int32_t keyCode = 0;
    uint8_t modifiers = 0; // 16 Control, 32 Alt, 64 Shift; the mouse-button bits 1, 2, 4 are cleared
    int32_t x = 0;
    int32_t y = 0;
    uint8_t stage = 0;
    intptr_t userValue1 = 0; // of the matching shortcut, filled in before each handler call
    intptr_t userValue2 = 0;
};

// Handler kinds: what a handler record carries besides its target, method and invoker.
struct ZHandlerNoAdditionals {};
struct ZKeyboardShortcut {
    enum : uint8_t { Control = 16, Alt = 32, Shift = 64, MouseButtons = 1 | 2 | 4 };
    int32_t keyCode = 0;
    uint8_t modifiers = 0;
    uint8_t atLeast = 0; // 0: modifiers must be equal; 1: the shortcut's must all be held, others may be
    uint8_t stage = 0;   // 0: the key reached the control itself; 1: a parent previewed it
    intptr_t userValue1 = 0;
    intptr_t userValue2 = 0;

    // Whether a key with these modifiers (button bits already cleared) at this stage matches.
    bool Matches(int32_t key, uint8_t mods, uint8_t atStage) const {
        if (stage != atStage || keyCode != key) return false;
        return atLeast ? (modifiers & mods) == modifiers : modifiers == mods;
    }
};

// One handler: the kind's fields, then target, member function and invoker. serial orders the
// handlers of one event (it only grows), so that a posted call reaches exactly the handlers
// present when its calls began.
template <class P, class H>
struct ZHandlerRecord : H {
    using Invoker = void (*)(ZEventTarget* target, const ZMethodPointer& method, P* params);
    ZEventTarget* target = nullptr;
    ZMethodPointer method;
    Invoker invoker = nullptr;
    uint32_t serial = 0;

    void Invoke(P* params) const { invoker(target, method, params); }
};

// The non-virtual part of every event: the last processor posted to, the handlers and the pending
// records (copies of the posted records, oldest first; copied and destroyed as records).
template <class P, class H>
class ZEventBase {
public:
    using Record = ZHandlerRecord<P, H>;

    int32_t GetHandlerCount() const { return handlers_.GetCount(); }
    int32_t GetPendingCount() const { return pending_.GetCount() - pendingHead_; }
    int32_t GetPendingCapacity() const { return pending_.GetCapacity(); }
    ZEventProcessor* GetProcessor() const { return processor_; }

protected:
    ZEventProcessor* processor_ = nullptr;
    ZArray<Record> handlers_;
    ZArray<P> pending_;
    int32_t pendingHead_ = 0; // records before it have been taken (and reset)
    uint32_t nextSerial_ = 1;
};

template <class P, class H = ZHandlerNoAdditionals>
class ZEvent : public ZEventBase<P, H>, public ZEventTarget, public ZEventInterface {
public:
    using Record = ZHandlerRecord<P, H>;

    ZEvent() = default;
    // Events are not copied: their handlers and queued calls belong to this object.
    ZEvent(const ZEvent&) = delete;
    ZEvent& operator=(const ZEvent&) = delete;
    ~ZEvent() override {
        {
            ZGlobalLocker lock;
            if (this->processor_) this->processor_->RemoveEvent(this);
            for (const Record& r : this->handlers_)
                r.target->ForgetEvent(this);
            this->pending_.Clear();
            this->pendingHead_ = 0;
            this->handlers_.Clear();
            // A pass over the handlers on another thread finds the list empty and ends.
            ZEventCall::WaitForOthers(this, nullptr);
        }
    }

    // Appends a handler (a method of T taking a pointer to the record). The same target and method
    // added twice run twice per call.
    template <class T>
    void AddHandler(T* target, void (T::*method)(P*), const H& kind = H()) {
        Record r;
        static_cast<H&>(r) = kind;
        r.target = target;
        r.method = ZMethodPointer::From(method);
        r.invoker = &ZInvokeBoundMethod<ZEventTarget, T, P*>;
        AddHandlerRecord(r);
    }
    // The same with a complete record copied from elsewhere.
    void AddHandlerRecord(const Record& record) {
        ZGlobalLocker lock;
        Record r = record;
        r.serial = this->nextSerial_++;
        this->handlers_.Add(r);
        try {
            r.target->RememberEvent(this);
        } catch (...) {
            this->handlers_.RemoveAt(this->handlers_.GetCount() - 1);
            throw;
        }
    }

    // Calls every handler at once, first to last, with processor null; a handler added meanwhile
    // runs in the same pass. False when there is no handler. Takes no lock: for the thread that
    // owns the objects concerned.
    bool Call(P params) {
        params.processor = nullptr;
        bool called = false;
        for (int32_t i = 0; i < this->handlers_.GetCount(); ++i) {
            Record r = this->handlers_[i];
            r.Invoke(&params);
            called = true;
        }
        return called;
    }

    // Queues one call in the processor; false (and nothing queued) when there is no handler.
    bool Post(ZEventProcessor* processor, P params) {
        ZGlobalLocker lock;
        if (this->handlers_.GetCount() == 0) return false;
        Enqueue(processor, params);
        return true;
    }

    // Runs the oldest pending record for the handlers present now; a handler added during the
    // calls is not called for it, a handler removed during them is not called any more.
    void Execute() override {
        P params = TakeOldest();
        RunHandlers(params, [](const Record&, P&) { return true; });
    }

    void CancelPending() override {
        ZGlobalLocker lock;
        if (this->GetPendingCount() == 0) return;
        if (this->processor_) this->processor_->RemoveEvent(this);
        this->pending_.Clear();
        this->pendingHead_ = 0;
    }

    // Returns once no handler of the target runs on another thread: after it no handler of the
    // target starts.
    void RemoveTarget(ZEventTarget* target) override {
        ZGlobalLocker lock;
        bool removed = false;
        for (int32_t i = this->handlers_.GetCount() - 1; i >= 0; --i)
            if (this->handlers_[i].target == target) {
                this->handlers_.RemoveAt(i);
                removed = true;
            }
        if (removed) target->ForgetEvent(this);
        ZEventCall::WaitForOthers(this, target);
    }

    // A handler for another event of the same record: passes the call on with the same delivery
    // (posted through the same processor when it was posted, called at once when it was called).
    void Relay(P* params) {
        if (params->processor)
            Post(params->processor, *params);
        else
            Call(*params);
    }

protected:
    // Under the global lock (held by the caller): remembers the processor, appends the pending
    // record and queues the event.
    void Enqueue(ZEventProcessor* processor, P& params) {
        this->processor_ = processor;
        params.processor = processor;
        this->pending_.Add(params);
        try {
            processor->AddEvent(this);
        } catch (...) {
            this->pending_.RemoveAt(this->pending_.GetCount() - 1);
            throw;
        }
    }

    P TakeOldest() {
        ZGlobalLocker lock;
        if (this->GetPendingCount() == 0) ZThrowIndexOutOfRange();
        P params = this->pending_[this->pendingHead_];
        this->pending_[this->pendingHead_++] = P();
        if (this->pendingHead_ == this->pending_.GetCount()) {
            this->pending_.Truncate(0);
            this->pendingHead_ = 0;
        } else {
            ZDropTaken(this->pending_, this->pendingHead_);
        }
        return params;
    }

    // Calls, without the lock, each handler present at the start that is still there and that
    // accepts the record (accept may also adjust the record before the call). The pass is
    // registered (ZEventCall), so that removing a target waits for its running handler.
    template <class Accept>
    void RunHandlers(P& params, Accept accept) {
        uint32_t last;
        uint32_t done = 0;
        int32_t next = 0; // where the entry after the last one called stood
        ZEventCall call(this);
        {
            ZGlobalLocker lock;
            last = this->nextSerial_ - 1;
        }
        for (;;) {
            Record r;
            {
                ZGlobalLocker lock;
                call.SetTarget(nullptr);
                // Serials rise along the list, so the first entry not yet called lies at or
                // before the remembered place (entries before it may have gone meanwhile).
                const int32_t n = this->handlers_.GetCount();
                int32_t i = next < n ? next : n;
                while (i > 0 && this->handlers_[i - 1].serial > done)
                    --i;
                while (i < n && this->handlers_[i].serial <= done)
                    ++i;
                if (i == n || this->handlers_[i].serial > last) return;
                r = this->handlers_[i];
                next = i + 1;
                call.SetTarget(r.target);
            }
            done = r.serial;
            if (accept(r, params)) r.Invoke(&params);
        }
    }
};

// The keyboard-shortcut event: each handler carries its shortcut, a post is queued only when some
// handler matches, and a queued call reaches only the matching handlers, each with its own user
// values in the record.
class ZOnKeyboardShortcut : public ZEvent<ZOnKeyboardShortcutParams, ZKeyboardShortcut> {
public:
    bool Post(ZEventProcessor* processor, ZOnKeyboardShortcutParams params);
    // Whether a handler of the stage (0: the key reached the control, 1: a parent previews it)
    // matches the key and modifiers.
    bool HasShortcut(int32_t keyCode, uint8_t modifiers, uint8_t stage = 0);
    void Execute() override;
};

// The lighter relative of the event, a handler list without a queue that is called at once
// (ZCallback<ZOnNotifyParams, ZHandlerNoAdditionals>), is values/ZCallback.h.
