#pragma once
// Sorting and searching over container storage.
//
// Every routine works on a range first..last (inclusive) of an element array and a comparison
// that returns a negative number, 0 or a positive number. Elements are exchanged as raw bytes
// (ZSwapRaw), so sorting texts touches no reference count.

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"

// Quicksort, not stable. Ranges of 8 or more elements are split around the median of the
// first, middle and last elements; shorter ranges are finished by selection sort.
template <class T, class Compare>
void ZQuickSort(T* items, int32_t first, int32_t last, Compare compare) {
    while (static_cast<int64_t>(last) - first + 1 >= 8) {
        int32_t middle = static_cast<int32_t>((static_cast<int64_t>(first) + last) / 2);
        if (compare(items[first], items[last]) > 0) ZSwapRaw(items[first], items[last]);
        if (compare(items[first], items[middle]) > 0) ZSwapRaw(items[first], items[middle]);
        if (compare(items[middle], items[last]) > 0) ZSwapRaw(items[middle], items[last]);

        // The pivot is the middle element, followed wherever a swap takes it. After the median
        // step the first element is not greater than it and the last not smaller, which keeps
        // both scans inside the range and makes each part smaller than the whole.
        int32_t pivot = middle;
        int32_t up = first;
        int32_t down = last;
        for (;;) {
            while (up <= last && compare(items[up], items[pivot]) <= 0)
                ++up;
            while (compare(items[down], items[pivot]) > 0)
                --down;
            if (up >= down) break;
            ZSwapRaw(items[up], items[down]);
            if (pivot == up)
                pivot = down;
            else if (pivot == down)
                pivot = up;
        }
        // Everything in first..down is not greater than the pivot, everything from up on is
        // greater. Elements equal to the pivot at the end of the left part are in place.
        int32_t leftEnd = down;
        while (leftEnd >= first && compare(items[leftEnd], items[pivot]) == 0)
            --leftEnd;
        ZQuickSort(items, first, leftEnd, compare);
        first = up;
    }
    // Selection sort: the first greatest element of first..end goes to end.
    for (int32_t end = last; end > first; --end) {
        int32_t greatest = first;
        for (int32_t i = first + 1; i <= end; ++i)
            if (compare(items[i], items[greatest]) > 0) greatest = i;
        if (greatest != end) ZSwapRaw(items[greatest], items[end]);
    }
}

// Shaker sort (bidirectional bubble sort), stable: forward and backward passes that swap
// neighbours whose left element compares greater, until a pass makes no swap.
template <class T, class Compare>
void ZShakerSort(T* items, int32_t first, int32_t last, Compare compare) {
    if (last <= first) return;
    for (;;) {
        bool swapped = false;
        for (int32_t i = first + 1; i <= last; ++i)
            if (compare(items[i - 1], items[i]) > 0) {
                ZSwapRaw(items[i - 1], items[i]);
                swapped = true;
            }
        if (!swapped) return;
        swapped = false;
        for (int32_t i = last; i > first; --i)
            if (compare(items[i - 1], items[i]) > 0) {
                ZSwapRaw(items[i - 1], items[i]);
                swapped = true;
            }
        if (!swapped) return;
    }
}

// Whole-container forms.
template <class Container, class Compare>
void ZQuickSortAll(Container& container, Compare compare) {
    ZQuickSort(container.GetItems(), 0, container.GetCount() - 1, compare);
}
template <class Container, class Compare>
void ZShakerSortAll(Container& container, Compare compare) {
    ZShakerSort(container.GetItems(), 0, container.GetCount() - 1, compare);
}

// Binary search over first..last (inclusive). compareAt(i) compares element i with the key
// (negative: the element is smaller). Looks at the lower middle of the range each time.
// Returns the index of an equal element, or -1 (also for an empty or inverted range).
template <class CompareAt>
int32_t ZBinarySearch(int32_t first, int32_t last, CompareAt compareAt) {
    int64_t span = static_cast<int64_t>(last) - first;
    if (span < 0 || span > 0x7FFFFFFE) return -1;
    while (first <= last) {
        int32_t n = last - first + 1;
        if (n == 1) return compareAt(first) == 0 ? first : -1;
        int32_t middle = (n % 2 == 0) ? first + n / 2 - 1 : first + n / 2;
        int c = compareAt(middle);
        if (c == 0) return middle;
        if (c < 0)
            first = middle + 1;
        else
            last = middle - 1;
    }
    return -1;
}

// The comparisons the framework sorts with.

// Pointers to texts, without regard to case or accents (quicksort: texts of the HTTP client).
struct ZCompareStringsNoCase {
    int operator()(const ZString* a, const ZString* b) const { return ZString::CompareNoCase(*a, *b); }
};

// Pointers to records that compare themselves: a->Compare(*b) (quicksort: font records).
struct ZCompareRecords {
    template <class T>
    int operator()(const T* a, const T* b) const {
        return a->Compare(*b);
    }
};

// Pointers to records with a float key; keys within 1e-20 are equal (quicksort: the
// multiparameter editor's entries).
template <class T, float T::*Key>
struct ZCompareFloatKeys {
    int operator()(const T* a, const T* b) const {
        float d = a->*Key - b->*Key;
        if (d >= -1e-20f && d <= 1e-20f) return 0;
        return d < 0 ? -1 : 1;
    }
};

// Doubles; values within 1e-50 are equal (quicksort: envelope-graph points).
struct ZCompareDoubles {
    int operator()(double a, double b) const {
        double d = a - b;
        if (d >= -1e-50 && d <= 1e-50) return 0;
        return d < 0 ? -1 : 1;
    }
};

// Pointers to records by a name field, without regard to case or accents (shaker sort:
// multiparameter panel entries).
template <class T, ZString T::*Name>
struct ZCompareNamesNoCase {
    int operator()(const T* a, const T* b) const { return ZString::CompareNoCase(a->*Name, b->*Name); }
};

// Pointers to records by an int32 sort key, ascending (shaker sort: parameters).
template <class T, int32_t T::*Key>
struct ZCompareIntKeys {
    int operator()(const T* a, const T* b) const {
        return (a->*Key < b->*Key) ? -1 : (a->*Key > b->*Key ? 1 : 0);
    }
};
