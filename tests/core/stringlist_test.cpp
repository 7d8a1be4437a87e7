// String lists, splitting and word similarity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "core/ZStringList.h"
#include "tests/core/ByteVectorStream.h"

namespace {

using Parts = std::vector<std::u16string>;

// Copies the texts into standard strings, in list order, so that a whole list can be compared in
// one check.
Parts PartsOf(const ZStringList& list) {
    Parts parts;
    for (const ZString& s : list)
        parts.push_back(UnitsOf(s));
    return parts;
}

// The strings wrap the given pointers without copying, which holds because the callers pass string
// literals that live as long as the program.
ZStringList ListOf(std::initializer_list<const char*> texts) {
    ZStringList list;
    for (const char* t : texts)
        list.Add(ZString(t));
    return list;
}

TEST(StringList, Split) {
    struct Case {
        const char* text;
        char16_t separator;
        Parts parts;
    };
    // Empty pieces at the front or in the middle are kept, those at the end are dropped. So
    // ",a,,b," gives an empty piece, "a", an empty piece and "b", while ",,," gives nothing at
    // all.
    const Case cases[] = {
        {"a b  c", u' ', {u"a", u"b", u"", u"c"}},
        {",a,,b,", u',', {u"a", u"", u"b"}},
        {"", u',', {}},
        {",,,", u',', {}},
        {"abc", u',', {u"abc"}},
    };
    for (const auto& c : cases) {
        ZStringList list;
        ZString(c.text).Split(c.separator, list);
        EXPECT_EQ(PartsOf(list), c.parts) << c.text;
    }
    // The list is appended to, not cleared.
    ZStringList list = ListOf({"keep"});
    ZString("x y").Split(u' ', list);
    EXPECT_EQ(PartsOf(list), (Parts{u"keep", u"x", u"y"}));
}

TEST(StringList, SplitText) {
    struct Case {
        const char* text;
        const char* separator;
        Parts parts;
    };
    // The separator matches without regard to case, so "aANDbandc" splits at both "AND" and "and".
    // An empty separator splits nothing and gives the whole text as one piece.
    const Case cases[] = {
        {"x--y--", "--", {u"x", u"y"}},
        {"--y", "--", {u"", u"y"}},
        {"aANDbandc", "and", {u"a", u"b", u"c"}},
        {"a----b", "--", {u"a", u"", u"b"}},
        {"whole", "", {u"whole"}},
        {"", "--", {}},
    };
    for (const auto& c : cases) {
        ZStringList list;
        ZString(c.text).SplitText(ZString(c.separator), list);
        EXPECT_EQ(PartsOf(list), c.parts) << c.text;
    }
}

TEST(StringList, JoinAndAddSorted) {
    EXPECT_EQ(UnitsOf(ListOf({}).Join(ZString(", "))), u"");
    EXPECT_EQ(UnitsOf(ListOf({"a", "b", "c"}).Join(ZString(", "))), u"a, b, c");

    ZStringList list = ListOf({"A", "C"});
    EXPECT_EQ(list.AddSorted(ZString("b")), 1);
    // The two bytes widen to 0xFFC3 and 0xFFA9, far above any ASCII letter, so the text goes
    // behind "A", "b" and "C", at index 3.
    EXPECT_EQ(list.AddSorted(ZString("\xC3\xA9")), 3); // a literal 0xC3 byte sorts high
    EXPECT_EQ(list.AddSorted(ZString("a")), 0);        // equal goes first
    EXPECT_EQ(PartsOf(list), (Parts{u"a", u"A", u"b", u"C", UnitsOf(ZString("\xC3\xA9"))}));
}

TEST(StringList, SortAgainstTheStandardSort) {
    // The fixed seed gives the same lists on every run, so a failure can be repeated.
    std::mt19937 random(7);
    const char* words[] = {"alpha",    "Beta",  "beta", "Gamma", "delta",
                           "\xC3\xA9", "Ecole", "zeta", "eta",   "A"};
    for (int size : {1, 2, 7, 8, 9, 15, 16, 100, 1000}) {
        ZStringList list;
        std::vector<ZString> reference;
        for (int i = 0; i < size; ++i) {
            ZString text(words[random() % 10]);
            if (random() % 3 == 0) text = ZString::Copy8Bit(words[random() % 10]); // owned too
            list.Add(text);
            reference.push_back(text);
        }
        list.Sort();
        // "Beta" and "beta" are equal under CompareNoCase, and Sort may leave them in either
        // order. The two results are therefore compared by key and not by exact text.
        std::stable_sort(reference.begin(), reference.end(),
                         [](const ZString& a, const ZString& b) { return ZString::CompareNoCase(a, b) < 0; });
        ASSERT_EQ(list.GetCount(), size);
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(ZString::CompareNoCase(list[i], reference[size_t(i)]), 0) << size << " at " << i;
    }
    // A sub-range leaves the rest alone.
    ZStringList part = ListOf({"z", "c", "b", "a", "y"});
    // Both bounds are inclusive: indexes 1 to 3 hold "c", "b", "a" and get sorted, while "z" and
    // "y" keep their places.
    part.Sort(1, 3);
    EXPECT_EQ(PartsOf(part), (Parts{u"z", u"a", u"b", u"c", u"y"}));
}

TEST(StringList, FindSorted) {
    // The texts must already be in CompareNoCase order, because FindSorted relies on it.
    ZStringList list = ListOf({"apple", "Banana", "cherry", "date", "Elder", "fig"});
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        EXPECT_EQ(list.FindSorted(ZString::ToUpper(list[i])), i);
        // The upper bound is i itself, so the match sits on the last index of the range; the
        // search has to include that index.
        EXPECT_EQ(list.FindSorted(0, i, list[i]), i);
    }
    EXPECT_EQ(list.FindSorted(ZString("coconut")), -1);
    EXPECT_EQ(list.FindSorted(ZString("zzz")), -1);
    EXPECT_EQ(list.FindSorted(ZString("")), -1);
    EXPECT_EQ(list.FindSorted(3, 2, ZString("date")), -1); // empty range
    EXPECT_EQ(ListOf({}).FindSorted(ZString("a")), -1);
}

TEST(StringList, ClearDetachesOrReleases) {
    ZString owned = ZString::Copy8Bit("shared");
    {
        ZStringList list;
        list.Add(owned);
        EXPECT_EQ(owned.GetRefCount(), 2);
        list.Clear();
        EXPECT_EQ(owned.GetRefCount(), 1);
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.GetCapacity(), 0);
    }
    ZString kept = ZString::Copy8Bit("kept");
    ZStringList list;
    list.Add(kept);
    // Detaching hands the element's bytes, and its reference, to the caller.
    alignas(ZString) unsigned char held[sizeof(ZString)];
    // The raw copy runs no constructor, so the reference count does not change: the list's
    // reference now also lies in held.
    std::memcpy(held, static_cast<void*>(&list[0]), sizeof(ZString));
    list.Clear(true);
    EXPECT_EQ(list.GetCount(), 0);
    // One reference is kept's own, the other the one in held. Clear(true) forgot the element
    // without destroying it.
    EXPECT_EQ(kept.GetRefCount(), 2);
    // With the list out of the picture, this destructor call is what releases the detached
    // reference; leaving it out would leak the text. std::launder gives a usable pointer to the
    // object whose bytes were copied in.
    std::launder(reinterpret_cast<ZString*>(held))->~ZString();
    EXPECT_EQ(kept.GetRefCount(), 1);
}

TEST(StringList, NormalizeWords) {
    // A number joins the word before it, so "Band" and "1" become "Band 1". "(dB)" loses its
    // brackets, the empty and blank entries vanish, and "12" then follows "dB" directly and gives
    // "dB 12".
    ZStringList words = ListOf({"Band", "1", "Gain", "(dB)", "", " ", "12", "x-y"});
    words.NormalizeWords();
    EXPECT_EQ(PartsOf(words), (Parts{u"Band 1", u"Gain", u"dB 12", u"xy"}));
    // A leading number has no word before it to join, so it stays an entry of its own.
    ZStringList leading = ListOf({"2", "Band"});
    leading.NormalizeWords();
    EXPECT_EQ(PartsOf(leading), (Parts{u"2", u"Band"}));
}

TEST(StringList, WordSimilarity) {
    struct Case {
        const char* a;
        const char* b;
        int32_t score;
    };
    // 0x7FFFFFFF, the largest int32_t, is the score when every word of a occurs in b, which an
    // empty a meets too. Extra words in b do not lower it: "Gain" reaches it against "Band Gain
    // Q".
    const Case cases[] = {
        {"Band 1 Gain", "Band 1 Gain", 0x7FFFFFFF},
        {"Low Band Gain", "Band Gain Q", 5},
        {"", "anything", 0x7FFFFFFF},
        {"Gain", "Band Gain Q", 0x7FFFFFFF}, // every word of a is in b
        {"Band 2 Gain Q", "Band 1 Gain", 1}, // "Band 2" is one word, "Gain" another
        {"Low Freq", "High Gain", 0},
        {"low band GAIN", "Band Gain Q", 5}, // runs compare without case
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZString::WordSimilarity(ZString(c.a), ZString(c.b)), c.score) << c.a << " / " << c.b;
}

} // namespace
