/*
 * Keeps a handler list guarded by the global lock and notifies through a snapshot of it, so
 * registering or removing entries leaves a pass already running unchanged.
 */
#include "values/ZCallback.h"

#include "core/ZException.h"

ZCallback<ZOnNotifyParams, ZHandlerNoAdditionals>::~ZCallback() = default;

void ZCallback<ZOnNotifyParams, ZHandlerNoAdditionals>::Add(ZEventTarget* target, intptr_t user,
                                                            Handler handler) {
    if (!handler) return;
    ZGlobalLocker lock;
    entries_.Add(Entry{target, user, handler});
}

void ZCallback<ZOnNotifyParams, ZHandlerNoAdditionals>::RemoveTarget(ZEventTarget* target) {
    ZGlobalLocker lock;
    // Walks from the end because RemoveAt moves later entries down; counting up would skip the
    // second of two adjacent matches.
    for (int32_t i = entries_.GetCount() - 1; i >= 0; --i)
        if (entries_[i].target == target) entries_.RemoveAt(i);
}

bool ZCallback<ZOnNotifyParams, ZHandlerNoAdditionals>::Call(ZObject* sender) {
    ZArray<Entry> entries;
    {
        ZGlobalLocker lock;
        entries = entries_;
    }
    ZOnNotifyParams params;
    params.processor = nullptr;
    params.sender = sender;
    for (const Entry& e : entries)
        e.handler(e.target, e.user, params);
    return entries.GetCount() > 0;
}

int32_t ZCallback<ZOnNotifyParams, ZHandlerNoAdditionals>::GetCount() const {
    ZGlobalLocker lock;
    return entries_.GetCount();
}

ZCallback<ZOnNotifyParams, ZHandlerNoAdditionals>::Entry
ZCallback<ZOnNotifyParams, ZHandlerNoAdditionals>::GetEntry(int32_t index) const {
    // One lock spans both check and read, so the list can't shrink between them; an index taken
    // from an earlier GetCount may still throw.
    ZGlobalLocker lock;
    if (index < 0 || index >= entries_.GetCount()) ZThrow("Index out of range.");
    return entries_[index];
}
