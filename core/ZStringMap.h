#pragma once
// Sorted arrays of named records, searched by binary search.
//
// Keys compare with ZString::CompareNoCase (without regard to ASCII case or accents). A sorted
// insert scans from the start for the first record whose key is not smaller than the new key
// and inserts before it (so a key equal to existing ones goes before them), else appends.

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZList.h"
#include "core/ZSort.h"
#include "core/ZString.h"

// Inserts the record before the first one for which compare(existing, record) >= 0, else at
// the end; returns its index.
template <class Record, class Compare>
int32_t ZInsertSorted(ZArray<Record>& array, const Record& record, Compare compare) {
    int32_t count = array.GetCount();
    int32_t i = 0;
    while (i < count && compare(array[i], record) < 0)
        ++i;
    return array.Insert(i, record);
}

// The same for a list of pointers to records.
template <class T, class Compare>
int32_t ZInsertSorted(ZList<T>& list, T* record, Compare compare) {
    int32_t count = list.GetCount();
    int32_t i = 0;
    while (i < count && compare(list[i], record) < 0)
        ++i;
    return list.Insert(i, record);
}

// Binary search of a list of pointers to records sorted by name; nameOf(record) gives the
// record's name (a leading field, a later one, or the object's own name operation).
template <class T, class NameOf>
int32_t ZFindSortedByName(const ZList<T>& list, int32_t first, int32_t last, const ZString& name,
                          NameOf nameOf) {
    return ZBinarySearch(first, last,
                         [&](int32_t i) { return ZString::CompareNoCase(nameOf(list[i]), name); });
}

// Sorted text keys with a value each (a number or a pointer the map does not own).
class ZStringMap {
public:
    struct Entry {
        ZString key;
        intptr_t value;
    };

    // Sorted insert; returns the index of the new entry.
    int32_t Add(const ZString& key, intptr_t value);
    // Index of an entry with that key, or -1.
    int32_t Find(const ZString& key) const;
    // Releases every key and frees the storage.
    void Clear() { entries.Clear(); }

    int32_t GetCount() const { return entries.GetCount(); }
    const ZString& GetKey(int32_t index) const { return entries[index].key; }
    intptr_t GetValue(int32_t index) const { return entries[index].value; }
    const ZArray<Entry>& GetEntries() const { return entries; }

private:
    ZArray<Entry> entries;
};

// A pair of texts kept sorted by the first text, or by both.
struct ZNamePair {
    ZString name;
    ZString second;
};

// Sorted insert by the first text (bothTexts: then by the second when the first ones are
// equal); returns the index.
int32_t ZAddSortedNamePair(ZArray<ZNamePair>& pairs, const ZNamePair& pair, bool bothTexts = false);
// Binary search over first..last by the first text; index or -1.
int32_t ZFindNamePair(const ZArray<ZNamePair>& pairs, int32_t first, int32_t last, const ZString& name);
// Binary search by the first text, then the second; index or -1.
int32_t ZFindNamePair(const ZArray<ZNamePair>& pairs, int32_t first, int32_t last, const ZString& name,
                      const ZString& second);
