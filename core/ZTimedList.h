#pragma once
// Nearest-key search over sorted lists.
//
// The search keeps the key strictly between the keys at the two ends of the range and halves
// it at the lower middle; when the ends are neighbours it answers the lower one, or the upper
// one when asked. A key at or beyond an end gives that end; an equal key met on the way gives
// its index.

#include <cstdint>

#include "core/ZList.h"

class ZTimedList {
public:
    // Over records first..last sorted by an int32 start key (startOf(record) gives it).
    // -1 for an inverted range; 0 for a range of one record.
    template <class T, class StartOf>
    static int32_t FindNearest(int32_t first, int32_t last, const ZList<T>& list, int32_t key, bool upper,
                               StartOf startOf) {
        int64_t span = static_cast<int64_t>(last) - first;
        if (span < 0 || span > 0x7FFFFFFE) return -1;
        if (first == last) return 0;
        if (key <= startOf(list[first])) return first;
        if (key >= startOf(list[last])) return last;
        while (last - first > 1) {
            int32_t n = last - first + 1;
            int32_t middle = (n % 2 == 0) ? first + n / 2 - 1 : first + n / 2;
            int32_t k = startOf(list[middle]);
            if (k == key) return middle;
            if (k < key)
                first = middle;
            else
                last = middle;
        }
        return upper ? last : first;
    }

    // The same over doubles sorted ascending; values within 1e-50 of the key count as equal.
    static int32_t FindNearest(int32_t first, int32_t last, const double* values, double key, bool upper);
};
