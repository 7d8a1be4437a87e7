#pragma once
// An array of texts with joining, sorted insertion, sorting and binary search; names
// compare with ZString::CompareNoCase. Splitting lives with ZString (Split, SplitText).

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"

class ZStringList : public ZArray<ZString> {
public:
    ZStringList() = default;

    // The elements with the separator between them; an empty list gives the empty string.
    ZString Join(const ZString& separator) const;
    // Inserts a copy before the first element that is not smaller, or appends it; returns
    // its index.
    int32_t AddSorted(const ZString& text);
    // Sorts first..last (inclusive); not stable.
    void Sort(int32_t first, int32_t last);
    void Sort() { Sort(0, GetCount() - 1); }
    // Binary search over first..last of a sorted list; the index of an equal text or -1.
    int32_t FindSorted(int32_t first, int32_t last, const ZString& text) const;
    int32_t FindSorted(const ZString& text) const { return FindSorted(0, GetCount() - 1, text); }
    // Removes blanks and every character that is not a letter or a digit from each word,
    // drops words that become empty, and appends a word made only of digits (not the
    // first) to the word before it with one space: "Band", "1", "Gain" -> "Band 1", "Gain".
    void NormalizeWords();
};
