/*
 * Builds lists from texts and back, keeps lists in order, and scores how alike two texts are word
 * by word. Sorted insertion, sorting and bisection all order by ZString::CompareNoCase, so a list
 * must already be in that order before FindSorted or AddSorted is used on it. WordSimilarity runs
 * the whole chain: Split cuts both texts at spaces, NormalizeWords cleans the pieces, and the two
 * word lists are then compared.
 */
#include "core/ZStringList.h"

#include "core/ZCharFilter.h"
#include "core/ZSort.h"

namespace {
struct CompareTextsNoCase {
    int operator()(const ZString& a, const ZString& b) const { return ZString::CompareNoCase(a, b); }
};
} // namespace

ZString ZStringList::Join(const ZString& separator) const {
    ZString text;
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (i > 0) text.Append(separator);
        text.Append((*this)[i]);
    }
    return text;
}

int32_t ZStringList::AddSorted(const ZString& text) {
    int32_t i = 0;
    while (i < GetCount() && ZString::CompareNoCase((*this)[i], text) < 0)
        ++i;
    return Insert(i, text);
}

void ZStringList::Sort(int32_t first, int32_t last) {
    if (first < 0) first = 0;
    if (last >= GetCount()) last = GetCount() - 1;
    // Also ends the call for an empty list, where last has become -1.
    if (last <= first) return;
    ZQuickSort(GetItems(), first, last, CompareTextsNoCase());
}

int32_t ZStringList::FindSorted(int32_t first, int32_t last, const ZString& text) const {
    if (first < 0) first = 0;
    if (last >= GetCount()) last = GetCount() - 1;
    const ZString* items = GetItems();
    return ZBinarySearch(first, last, [&](int32_t i) { return ZString::CompareNoCase(items[i], text); });
}

// The result is gathered in a second list, so reading by index is not disturbed by dropped or
// merged words. Numbers in a row all join the same word: "Band", "1", "2" become "Band 1 2".
void ZStringList::NormalizeWords() {
    ZStringList words;
    for (int32_t i = 0; i < GetCount(); ++i) {
        ZString word = (*this)[i];
        word.RemoveBlanks();
        word.Filter(ZCharFilter::AlphaStrictFilter::Instance);
        if (word.IsEmpty()) continue;
        if (word.IsDigits() && words.GetCount() > 0) {
            ZString& before = words[words.GetCount() - 1];
            before.Append(" ");
            before.Append(word);
        } else {
            words.Add(word);
        }
    }
    *static_cast<ZArray<ZString>*>(this) = static_cast<ZArray<ZString>&&>(words);
}

// Leading separators are skipped, but a doubled one further on gives an empty item and a final one
// adds nothing: ",a,,b," split at a comma gives "a", "", "b".
void ZString::Split(char16_t separator, ZStringList& list) const {
    int32_t n = GetLength();
    int32_t p = 0;
    while (p < n && GetChar(p) == separator)
        ++p;
    while (p < n) {
        int32_t at = Find(separator, p);
        if (at < 0) {
            list.Add(Mid(p));
            return;
        }
        list.Add(Mid(p, at - p));
        p = at + 1;
    }
}

void ZString::SplitText(const ZString& separator, ZStringList& list) const {
    int32_t n = GetLength();
    int32_t p = 0;
    while (p < n) {
        // An empty separator counts as not found, because p would not advance past it; the rest of
        // the text becomes one item.
        int32_t at = separator.IsEmpty() ? -1 : FindNoCase(separator, p);
        if (at < 0) {
            list.Add(Mid(p));
            return;
        }
        list.Add(Mid(p, at - p));
        p = at + separator.GetLength();
    }
}

// The largest int32_t stands for a full match: every word of one list occurs in the other, or the
// first list is empty. Otherwise the result is the sum over shared runs.
int32_t ZString::WordSimilarity(const ZString& a, const ZString& b) {
    ZStringList wordsA, wordsB;
    a.Split(u' ', wordsA);
    b.Split(u' ', wordsB);
    wordsA.NormalizeWords();
    wordsB.NormalizeWords();
    int32_t countA = wordsA.GetCount();
    int32_t countB = wordsB.GetCount();
    if (countA == 0) return 0x7FFFFFFF;

    int32_t equal = 0;
    for (int32_t i = 0; i < countA; ++i)
        for (int32_t j = 0; j < countB; ++j)
            if (Compare(wordsA[i], wordsB[j]) == 0) {
                ++equal;
                // One match is enough, so a word of a adds at most 1 to equal however often b
                // repeats it.
                break;
            }
    if (equal >= countA || equal >= countB) return 0x7FFFFFFF;

    // Runs of consecutive words that both lists share, each weighed by its length squared.
    int32_t score = 0;
    for (int32_t i = 0; i < countA; ++i) {
        int32_t c = 0;
        while (c < countB) {
            if (CompareNoCase(wordsA[i], wordsB[c]) == 0) {
                int32_t d = 1;
                while (i + d < countA && c + d < countB && CompareNoCase(wordsA[i + d], wordsB[c + d]) == 0)
                    ++d;
                // A run is measured again from each of its words: "low cut gain" against "low cut
                // freq" scores 4 for "low cut" and 1 for "cut", 5 in all.
                score += d * d;
                c += d;
            } else {
                ++c;
            }
        }
    }
    return score;
}
