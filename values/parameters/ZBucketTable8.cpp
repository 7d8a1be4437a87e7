/*
 * Keeps each bucket in ascending order on insertion so that Find can halve its range, and refers
 * to adapters without deleting them.
 */
#include "values/parameters/ZBucketTable8.h"

#include "core/ZObject.h"

ZBucketTable8::~ZBucketTable8() {
    Clear();
    SetUserData(0, 0);
}

void ZBucketTable8::Add(int32_t index, ZAudioPlugin::AutomationAdapter* adapter) {
    // The mask gives 0..7 even for a negative index: 13 goes to bucket 5, -1 to bucket 7.
    ZArray<Entry>& bucket = buckets_[index & 7];
    int32_t at = 0;
    while (at < bucket.GetCount() && bucket[at].index < index)
        ++at;
    bucket.Insert(at, Entry{index, adapter});
    ++count_;
}

ZAudioPlugin::AutomationAdapter* ZBucketTable8::Find(int32_t index) const {
    const ZArray<Entry>& bucket = buckets_[index & 7];
    int32_t lo = 0;
    int32_t hi = bucket.GetCount() - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        if (bucket[mid].index == index) return bucket[mid].adapter;
        if (bucket[mid].index < index)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

void ZBucketTable8::Clear() {
    for (ZArray<Entry>& bucket : buckets_)
        bucket.Free();
    count_ = 0;
}

void ZBucketTable8::SetUserData(int32_t kind, intptr_t data) {
    // Passing the same pointer again must not delete it; the destructor's call with 0, 0 releases
    // an owned object.
    if (userDataKind_ == 2 && userData_ != data) delete reinterpret_cast<ZObject*>(userData_);
    userDataKind_ = kind;
    userData_ = data;
}
