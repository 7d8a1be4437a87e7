#pragma once
// A synchronous handler list for change and close notifications of parameters and controls.
// Unlike ZEvent it has no queue: calling the list runs every handler at once, in order.

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "core/ZGlobalLock.h"
#include "core/ZObject.h"

template <class P, class H>
class ZCallback;

template <>
class ZCallback<ZOnNotifyParams, ZHandlerNoAdditionals> : public ZObject {
public:
    using Handler = void (*)(ZEventTarget* target, intptr_t user, ZOnNotifyParams& params);
    struct Entry {
        ZEventTarget* target;
        intptr_t user;
        Handler handler;
    };

    ZCallback() = default;
    ZCallback(const ZCallback&) = delete;
    ZCallback& operator=(const ZCallback&) = delete;
    ~ZCallback() override;

    // Appends an entry under the global lock; a null handler is ignored.
    void Add(ZEventTarget* target, intptr_t user, Handler handler);
    // Under the global lock: removes every entry of the target, keeping the others' order.
    virtual void RemoveTarget(ZEventTarget* target);

    // Runs every entry in order with the record {no processor, sender}; true when at least one
    // handler ran. The entries are taken under the global lock; the handlers run without it, so
    // a handler may add or remove entries (that changes the next call, not this one).
    bool Call(ZObject* sender);

    int32_t GetCount() const;
    Entry GetEntry(int32_t index) const;

private:
    ZArray<Entry> entries_;
};

using ZNotifyCallback = ZCallback<ZOnNotifyParams, ZHandlerNoAdditionals>;
