#pragma once
// The map from a description index to its host parameter: eight buckets chosen by index & 7, each
// kept sorted by index.

#include <cstdint>

#include "core/ZArray.h"
#include "plugin/ZAudioPlugin.h"

class ZBucketTable8 {
public:
    struct Entry {
        int32_t index;
        ZAudioPlugin::AutomationAdapter* adapter;
    };
    static constexpr int32_t BucketCount = 8;

    ZBucketTable8() = default;
    ZBucketTable8(const ZBucketTable8&) = delete;
    ZBucketTable8& operator=(const ZBucketTable8&) = delete;
    ~ZBucketTable8();

    // Inserts before the first entry of the bucket whose index is not smaller.
    void Add(int32_t index, ZAudioPlugin::AutomationAdapter* adapter);
    // The adapter of the index, or null.
    ZAudioPlugin::AutomationAdapter* Find(int32_t index) const;
    // Frees every bucket and sets the total to 0.
    void Clear();
    int32_t GetCount() const { return count_; }
    const ZArray<Entry>& GetBucket(int32_t b) const { return buckets_[b]; }

    // User data: kind 2 is an object owned by the table.
    void SetUserData(int32_t kind, intptr_t data);

private:
    ZArray<Entry> buckets_[BucketCount];
    int32_t count_ = 0;
    int32_t userDataKind_ = 0;
    intptr_t userData_ = 0;
};
