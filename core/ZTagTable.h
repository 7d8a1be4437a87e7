#pragma once
// Small open-addressing tables keyed by a four-character tag.
//
// N slots are stored inline (no allocation). A key's home slot is
// (t ^ t>>8 ^ t>>16 ^ t>>24) & (N - 1); a collision takes the next slot, wrapping from N - 1
// to 0. Each entry carries a kind: 0 a plain value, 1 a value the owner resolves itself,
// 2 an object the table owns and deletes.

#include <cstdint>

#include "core/ZObject.h"

// Resolves the entries of kinds 1 and 2 when a table is looked up.
class ZTagResolver {
public:
    virtual ~ZTagResolver() = default;
    // Kind 1: the stored value resolved by the owner.
    virtual intptr_t ResolveValue(intptr_t value) = 0;
    // Kind 2: the owned object resolved by the owner.
    virtual intptr_t ResolveObject(ZObject* object) = 0;
};

template <int N>
class ZTagTable {
    static_assert(N > 0 && (N & (N - 1)) == 0, "tag tables have a power-of-two size");

public:
    enum Kind : int32_t { Plain = 0, Resolved = 1, Owned = 2 };
    static constexpr uint32_t EmptyKey = 0xFFFFFFFFu;

    struct Entry {
        uint32_t key = EmptyKey;
        int32_t kind = Plain;
        intptr_t value = 0;

        // Deletes an owned object; the entry becomes a plain one.
        void Reset() {
            if (kind == Owned) {
                delete reinterpret_cast<ZObject*>(value);
                value = 0;
            }
            kind = Plain;
        }
    };

    ZTagTable() = default;
    ZTagTable(const ZTagTable&) = delete;
    ZTagTable& operator=(const ZTagTable&) = delete;
    ~ZTagTable() { Clear(); }

    static int32_t HomeSlot(uint32_t key) {
        return static_cast<int32_t>((key ^ (key >> 8) ^ (key >> 16) ^ (key >> 24)) & (N - 1));
    }

    // Stores the entry in the first empty slot from the key's home slot and returns that slot.
    // Keys are set once: an existing entry of the same key is not looked for. A full table
    // takes nothing and gives -1.
    int32_t Set(uint32_t key, int32_t kind, intptr_t value) {
        int32_t home = HomeSlot(key);
        int32_t slot = home;
        do {
            if (entries[slot].key == EmptyKey) {
                entries[slot].key = key;
                entries[slot].kind = kind;
                entries[slot].value = value;
                return slot;
            }
            slot = (slot + 1) & (N - 1);
        } while (slot != home);
        return -1;
    }

    // The value of the key: kind 0 as stored, kind 1 through the resolver's ResolveValue,
    // kind 2 through its ResolveObject (without a resolver, the stored value). A missing key
    // gives 0 after one round of the table.
    intptr_t Lookup(uint32_t key, ZTagResolver* resolver = nullptr) const {
        int32_t home = HomeSlot(key);
        int32_t slot = home;
        do {
            const Entry& entry = entries[slot];
            if (entry.key == key) {
                if (resolver && entry.kind == Resolved) return resolver->ResolveValue(entry.value);
                if (resolver && entry.kind == Owned)
                    return resolver->ResolveObject(reinterpret_cast<ZObject*>(entry.value));
                return entry.value;
            }
            slot = (slot + 1) & (N - 1);
        } while (slot != home);
        return 0;
    }

    // Empties the key's slot, deleting an owned object; false when the key is absent.
    bool Release(uint32_t key) {
        int32_t home = HomeSlot(key);
        int32_t slot = home;
        do {
            Entry& entry = entries[slot];
            if (entry.key == key) {
                entry.Reset();
                entry.key = EmptyKey;
                entry.value = 0;
                return true;
            }
            slot = (slot + 1) & (N - 1);
        } while (slot != home);
        return false;
    }

    // Empties every used slot, deleting owned objects.
    void Clear() {
        for (Entry& entry : entries) {
            if (entry.key == EmptyKey) continue;
            entry.Reset();
            entry.key = EmptyKey;
            entry.value = 0;
        }
    }

    const Entry& GetEntry(int32_t slot) const { return entries[slot]; }
    static constexpr int32_t GetSize() { return N; }

private:
    Entry entries[N];
};
