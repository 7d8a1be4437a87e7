#pragma once
// Sorted arrays of int32 keys with a value each, searched by binary search.
//
// ZIntMap<> holds numbers or pointers it does not own. ZIntMap<T*> owns its value objects:
// clearing it (and destroying it) deletes them unless told only to detach them.

#include <cstdint>
#include <type_traits>

#include "core/ZArray.h"
#include "core/ZSort.h"

template <class V = intptr_t>
class ZIntMap {
public:
    struct Entry {
        int32_t key;
        V value;
    };

    ZIntMap() = default;
    ZIntMap(const ZIntMap&) = delete;
    ZIntMap& operator=(const ZIntMap&) = delete;
    ~ZIntMap() { Clear(); }

    // Inserts before the first entry whose key is not smaller (so before equal keys), else
    // appends; returns the index.
    int32_t Add(int32_t key, V value) {
        int32_t n = entries.GetCount();
        int32_t i = 0;
        while (i < n && entries[i].key < key)
            ++i;
        return entries.Insert(i, Entry{key, value});
    }

    // Index of an entry with that key, or -1.
    int32_t Find(int32_t key) const {
        return ZBinarySearch(0, entries.GetCount() - 1, [&](int32_t i) {
            return entries[i].key < key ? -1 : (entries[i].key > key ? 1 : 0);
        });
    }

    // Frees the storage; owned value objects are deleted first unless detaching.
    void Clear(bool detachOnly = false) {
        if constexpr (std::is_pointer_v<V>) {
            if (!detachOnly)
                for (Entry& entry : entries) {
                    V value = entry.value;
                    entry.value = nullptr;
                    delete value;
                }
        }
        entries.Clear();
    }

    int32_t GetCount() const { return entries.GetCount(); }
    int32_t GetKey(int32_t index) const { return entries[index].key; }
    V GetValue(int32_t index) const { return entries[index].value; }
    const ZArray<Entry>& GetEntries() const { return entries; }

private:
    ZArray<Entry> entries;
};
