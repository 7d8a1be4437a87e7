/*
 * Keeps keyed entries and text pairs in ZString::CompareNoCase order and finds them by bisection.
 * Each search relies on the order its matching insert made, so records must not be added or
 * renamed in a way that breaks it.
 */
#include "core/ZStringMap.h"

int32_t ZStringMap::Add(const ZString& key, intptr_t value) {
    return ZInsertSorted(entries, Entry{key, value},
                         [](const Entry& a, const Entry& b) { return ZString::CompareNoCase(a.key, b.key); });
}

int32_t ZStringMap::Find(const ZString& key) const {
    return ZBinarySearch(0, entries.GetCount() - 1,
                         [&](int32_t i) { return ZString::CompareNoCase(entries[i].key, key); });
}

// The second texts matter only when the names are equal, so an array ordered by both is still
// ordered by name.
static int ComparePairs(const ZNamePair& a, const ZNamePair& b, bool bothTexts) {
    int c = ZString::CompareNoCase(a.name, b.name);
    if (c == 0 && bothTexts) c = ZString::CompareNoCase(a.second, b.second);
    return c;
}

int32_t ZAddSortedNamePair(ZArray<ZNamePair>& pairs, const ZNamePair& pair, bool bothTexts) {
    return ZInsertSorted(pairs, pair, [bothTexts](const ZNamePair& a, const ZNamePair& b) {
        return ComparePairs(a, b, bothTexts);
    });
}

// The bounds are passed on unclamped, so the caller keeps them inside the array.
int32_t ZFindNamePair(const ZArray<ZNamePair>& pairs, int32_t first, int32_t last, const ZString& name) {
    return ZBinarySearch(first, last, [&](int32_t i) { return ZString::CompareNoCase(pairs[i].name, name); });
}

int32_t ZFindNamePair(const ZArray<ZNamePair>& pairs, int32_t first, int32_t last, const ZString& name,
                      const ZString& second) {
    // The search compares both texts, so the pairs must have been added with bothTexts set.
    ZNamePair key{name, second};
    return ZBinarySearch(first, last, [&](int32_t i) { return ComparePairs(pairs[i], key, true); });
}
