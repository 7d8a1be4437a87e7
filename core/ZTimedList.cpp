/*
 * Binary search over ascending doubles for a nearest key or an enclosing interval. ZFindInterval
 * answers values outside the keys itself and leaves the rest to FindNearest; both use one
 * tolerance.
 */
#include "core/ZTimedList.h"

#include "core/ZFindInterval.h"

static constexpr double Tolerance = 1e-50;

int32_t ZTimedList::FindNearest(int32_t first, int32_t last, const double* values, double key, bool upper) {
    int64_t span = static_cast<int64_t>(last) - first;
    if (span < 0 || span > 0x7FFFFFFE) return -1;
    if (first == last) return 0;
    if (key <= values[first] + Tolerance) return first;
    if (key >= values[last] - Tolerance) return last;
    while (last - first > 1) {
        int32_t n = last - first + 1;
        // Both forms equal first + (n - 1) / 2: four keys from 0 give middle 1, five give 2.
        int32_t middle = (n % 2 == 0) ? first + n / 2 - 1 : first + n / 2;
        double d = values[middle] - key;
        if (d >= -Tolerance && d <= Tolerance) return middle;
        if (d < 0)
            first = middle;
        else
            last = middle;
    }
    return upper ? last : first;
}

int32_t ZFindInterval(int32_t first, int32_t last, const double* values, double x) {
    int64_t span = static_cast<int64_t>(last) - first - 1;
    if (span < 0 || span > 0x7FFFFFFD) return -1;
    if (last == first + 1) return 0;
    if (x < values[first] - Tolerance) return first;
    if (x > values[last] + Tolerance) return last - 1;
    int32_t i = ZTimedList::FindNearest(first, last, values, x, false);
    // An interval needs a key on its right, so the last index is lowered: keys 0, 10, 20 and x =
    // 20 give 2, then 1.
    return i < last - 1 ? i : last - 1;
}
