#pragma once
// Hash tables of names whose buckets are sorted arrays.
//
// A key's bucket is ZString::HashNoCase(key) & (N - 1); each bucket is kept sorted by key
// (ZString::CompareNoCase) and searched by bisection. The table may also carry one attached
// object {kind, object}: kind 2 is owned and deleted when the table is cleared.

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZObject.h"
#include "core/ZSort.h"
#include "core/ZString.h"
#include "core/ZStringMap.h"

template <int N>
class ZStringHashTable {
    static_assert(N > 0 && (N & (N - 1)) == 0, "hash tables have a power-of-two bucket count");

public:
    struct Record {
        ZString key;
        intptr_t value;
    };
    enum AttachedKind : int32_t { AttachedNone = 0, AttachedWord = 1, AttachedOwned = 2 };

    ZStringHashTable() = default;
    ZStringHashTable(const ZStringHashTable&) = delete;
    ZStringHashTable& operator=(const ZStringHashTable&) = delete;
    ~ZStringHashTable() { Clear(); }

    static int32_t BucketOf(const ZString& key) { return static_cast<int32_t>(key.HashNoCase() & (N - 1)); }

    // Inserts the record into its bucket before the first key that is not smaller.
    void Add(const ZString& key, intptr_t value) {
        ZInsertSorted(buckets[BucketOf(key)], Record{key, value},
                      [](const Record& a, const Record& b) { return ZString::CompareNoCase(a.key, b.key); });
        ++count;
    }

    // True with the value when the key is there.
    bool Find(const ZString& key, intptr_t& value) const {
        const ZArray<Record>& bucket = buckets[BucketOf(key)];
        int32_t i = ZBinarySearch(0, bucket.GetCount() - 1,
                                  [&](int32_t k) { return ZString::CompareNoCase(bucket[k].key, key); });
        if (i < 0) return false;
        value = bucket[i].value;
        return true;
    }

    // Empties every bucket (releasing the keys) and drops the attached object, deleting it
    // when it is owned.
    void Clear() {
        for (ZArray<Record>& bucket : buckets)
            bucket.Clear();
        count = 0;
        DropAttached();
    }

    // Attaches an object (kind 2: owned by the table); an owned object attached before is
    // deleted first.
    void SetAttached(int32_t kind, intptr_t object) {
        DropAttached();
        attachedKind = kind;
        attached = object;
    }
    int32_t GetAttachedKind() const { return attachedKind; }
    intptr_t GetAttached() const { return attached; }

    int32_t GetCount() const { return count; }
    const ZArray<Record>& GetBucket(int32_t i) const { return buckets[i]; }

private:
    void DropAttached() {
        if (attachedKind == AttachedOwned) delete reinterpret_cast<ZObject*>(attached);
        attachedKind = AttachedNone;
        attached = 0;
    }

    ZArray<Record> buckets[N];
    int32_t count = 0;
    int32_t attachedKind = AttachedNone;
    intptr_t attached = 0;
};
