/*
 * Orders polygon side records in place for the scanline fill. The fill sorts its whole table once
 * by starting row and column, then moves sides into an active list as their rows come up. That
 * list is put back in column order after each advance, since crossing sides change places.
 */
#include "graphics/raster/ZPolygonEdge.h"

namespace {

// Record a comes after record b: by row, then by column.
inline bool After(const ZPolygonEdge& a, const ZPolygonEdge& b) {
    // Widened to 64 bits, as the difference of two extreme 32-bit rows would overflow.
    const int64_t dy = int64_t(a.y) - b.y;
    return dy > 0 || (dy == 0 && int64_t(a.x) - b.x > 0);
}
inline bool Equal(const ZPolygonEdge& a, const ZPolygonEdge& b) {
    return a.y == b.y && a.x == b.x;
}

} // namespace

void ZPolygonEdgeArray::Sort(int32_t first, int32_t last) {
    ZPolygonEdge* e = GetItems();
    if (!e || first < 0 || last >= GetCount()) return;
    while (last - first + 1 >= 8) {
        if (After(e[first], e[last])) Swap(first, last);
        int32_t m = (first + last) / 2;
        if (After(e[first], e[m])) Swap(first, m);
        if (After(e[m], e[last])) Swap(m, last);
        int32_t i = first, j = last;
        for (;;) {
            bool stoppedBelow = false;
            if (i < m) {
                do {
                    ++i;
                } while (i < m && !After(e[i], e[m]));
                stoppedBelow = i < m;
            }
            // The first scan ran up to m, so go on past it; i never stops on the pivot itself.
            if (!stoppedBelow && i >= m) {
                do {
                    ++i;
                } while (i <= last && !After(e[i], e[m]));
            }
            do {
                --j;
            } while (j > m && After(e[j], e[m]));
            if (j < i) break;
            Swap(i, j);
            // The pivot is tracked by index, not copied, so m must follow when the swap moves it.
            if (m == j) m = i;
        }
        ++j;
        // Records equal to the pivot beside the split are already in place and drop out of both
        // parts.
        if (m < j) {
            do {
                --j;
            } while (j > m && Equal(e[j], e[m]));
        }
        if (m >= j) {
            do {
                --j;
            } while (j > first && Equal(e[j], e[m]));
        }
        // The two parts are disjoint, so sorting the smaller one first (by recursion) and going
        // on with the larger one keeps the result and bounds the depth.
        if (j - first < last - i) {
            Sort(first, j);
            first = i;
        } else {
            Sort(i, last);
            last = j;
        }
    }
    // The strict test keeps the earliest maximum, so two equal records A, B end as B, A.
    for (int32_t end = last; end > first; --end) {
        int32_t max = first;
        for (int32_t k = first + 1; k <= end; ++k)
            if (After(e[k], e[max])) max = k;
        Swap(max, end);
    }
}

void ZPolygonEdgeArray::SortActive() {
    const int32_t n = GetCount();
    if (n < 2) return;
    ZPolygonEdge* e = GetItems();
    auto after = [e](int32_t i) { return int64_t(e[i - 1].x) - e[i].x > 0; };
    for (;;) {
        bool swapped = false;
        for (int32_t i = 1; i < n; ++i)
            if (after(i)) {
                Swap(i - 1, i);
                swapped = true;
            }
        if (!swapped) return;
        // Cleared so the backward pass decides alone: 5, 1, 3 becomes 1, 3, 5 going forward, then
        // no swap going back ends the sort.
        swapped = false;
        for (int32_t i = n - 1; i >= 1; --i)
            if (after(i)) {
                Swap(i - 1, i);
                swapped = true;
            }
        if (!swapped) return;
    }
}
