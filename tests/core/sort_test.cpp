// The sort routines and each comparison the framework sorts with, checked against the
// standard library on data full of duplicates; the binary search's probing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "core/ZArray.h"
#include "core/ZList.h"
#include "core/ZSort.h"
#include "core/ZString.h"

namespace {

// Key patterns: random with many duplicates, ascending, descending, all equal.
enum class Pattern { Random, Ascending, Descending, Equal };

// Every key lies in 0 to distinct - 1, which callers rely on when they use keys as indices into
// their word tables. The size n must be at least 1, as the callers ensure.
std::vector<int> Keys(int n, Pattern pattern, int distinct, std::mt19937& rng) {
    std::vector<int> keys(n);
    for (int i = 0; i < n; ++i)
        switch (pattern) {
        case Pattern::Random:
            keys[i] = int(rng() % distinct);
            break;
        case Pattern::Ascending:
            // Spreads the keys into equal runs: with n = 1000 and distinct = 10, positions 0 to 99
            // get 0 and positions 900 to 999 get 9.
            keys[i] = i * distinct / n;
            break;
        case Pattern::Descending:
            // The mirror image of the ascending case: position 0 gets 9 and position 999 gets 0.
            keys[i] = (n - 1 - i) * distinct / n;
            break;
        case Pattern::Equal:
            keys[i] = 0;
            break;
        }
    return keys;
}

// One data set to sort; the tests use it to fill Keys and to label failures.
struct SortRun {
    int size;
    Pattern pattern;
};

std::vector<SortRun> Runs() {
    std::vector<SortRun> runs;
    // Every small size is tried once, so that one, two and odd or even counts are all met; the
    // thousand-element runs then cover each pattern.
    for (int n = 1; n <= 20; ++n)
        runs.push_back({n, Pattern::Random});
    for (Pattern p : {Pattern::Random, Pattern::Ascending, Pattern::Descending, Pattern::Equal})
        runs.push_back({1000, p});
    return runs;
}

// Quicksorts the elements and checks the result against std::sort: the same element (under
// the comparison) at every position, and the same elements overall (by identity).
template <class T, class Compare, class Identity>
void CheckQuickSort(std::vector<T> data, Compare compare, Identity identity) {
    std::vector<T> expected = data;
    // The comparisons are three-way, while std::sort wants a strict "less", hence the test for a
    // negative result.
    std::sort(expected.begin(), expected.end(), [&](const T& a, const T& b) { return compare(a, b) < 0; });
    ZArray<T> sorted;
    for (const T& t : data)
        sorted.Add(t);
    ZQuickSortAll(sorted, compare);
    // A failing ASSERT leaves only this helper; the calling test goes on with its next comparison.
    ASSERT_EQ(sorted.GetCount(), int32_t(data.size()));
    // Quicksort need not keep the order of equal elements, so each position is checked for
    // equality under the comparison, not for being the very same element.
    for (size_t i = 0; i < data.size(); ++i)
        ASSERT_EQ(compare(sorted[int32_t(i)], expected[i]), 0) << "position " << i << " of " << data.size();
    std::vector<T> got(sorted.begin(), sorted.end());
    // The identities are mostly pointers into separate objects. std::less gives these a total
    // order, which the plain operator does not promise.
    auto byIdentity = [&](const T& a, const T& b) { return std::less<>()(identity(a), identity(b)); };
    // Sorting both sides by identity shows that nothing was lost or doubled, which the check by
    // position would miss among equal elements.
    std::sort(got.begin(), got.end(), byIdentity);
    std::sort(data.begin(), data.end(), byIdentity);
    for (size_t i = 0; i < data.size(); ++i)
        ASSERT_EQ(identity(got[i]), identity(data[i]));
}

// Records of the comparison instances.
struct FontRecord {
    int weight;
    // The difference serves as a three-way result; weights here come from keys 0 to 9, so it
    // cannot overflow.
    int Compare(const FontRecord& other) const { return weight - other.weight; }
};
struct FloatKeyed {
    float key;
};
struct NamedEntry {
    ZString name;
    int id;
};
struct Parameter {
    int32_t sortKey;
    int id;
};

ZString Owned(const char16_t* units) {
    return ZString(units);
}

} // namespace

TEST(QuickSort, MatchesStdSortForEveryComparison) {
    // The fixed seed makes each run sort the same data, so a failure can be repeated.
    std::mt19937 rng(1234);
    // Texts in classes that compare equal without case or accents ("e", "E", "é", "É").
    const ZString words[] = {Owned(u"a"),      Owned(u"A"),  Owned(u"e"),   Owned(u"E"),  Owned(u"\u00e9"),
                             Owned(u"\u00c9"), ZString("b"), ZString("ab"), Owned(u"Ab"), ZString("ba")};
    for (const SortRun& run : Runs()) {
        SCOPED_TRACE(::testing::Message() << "size " << run.size << " pattern " << int(run.pattern));
        // Ten distinct keys match the ten entries of words, which they index below.
        std::vector<int> keys = Keys(run.size, run.pattern, 10, rng);

        // Each text lives in its own allocation, so the pointers stay valid while the vector
        // grows, and two copies of one word still have different identities.
        std::vector<std::unique_ptr<ZString>> texts;
        std::vector<const ZString*> textPointers;
        for (int k : keys) {
            texts.push_back(std::make_unique<ZString>(words[k]));
            textPointers.push_back(texts.back().get());
        }
        CheckQuickSort(textPointers, ZCompareStringsNoCase(), [](const ZString* p) { return p; });

        std::vector<FontRecord> fonts;
        // With the capacity reserved and the pointers taken only after filling, no reallocation
        // can invalidate them.
        fonts.reserve(keys.size());
        std::vector<const FontRecord*> fontPointers;
        for (int k : keys)
            fonts.push_back({k});
        for (const FontRecord& f : fonts)
            fontPointers.push_back(&f);
        CheckQuickSort(fontPointers, ZCompareRecords(), [](const FontRecord* p) { return p; });

        // Keys near 0 differ by less than the tolerance and so compare equal.
        std::vector<FloatKeyed> floats;
        floats.reserve(keys.size());
        std::vector<const FloatKeyed*> floatPointers;
        // Keys 0, 1 and 2 become 0, 4e-21 and 8e-21, three different floats in one class of
        // equals; key 3 becomes 1.5 and stands clearly apart.
        for (size_t i = 0; i < keys.size(); ++i)
            floats.push_back({keys[i] < 3 ? float(keys[i]) * 4e-21f : float(keys[i]) * 0.5f});
        for (const FloatKeyed& f : floats)
            floatPointers.push_back(&f);
        CheckQuickSort(floatPointers, ZCompareFloatKeys<FloatKeyed, &FloatKeyed::key>(),
                       [](const FloatKeyed* p) { return p; });

        std::vector<double> doubles;
        // Keys 0 to 2 become 0, 3e-51 and 6e-51. Key 3 gives -0.25 and key 4 exactly 0, so the
        // value order differs from the key order and key 4 joins the class around zero.
        for (size_t i = 0; i < keys.size(); ++i)
            doubles.push_back(keys[i] < 3 ? keys[i] * 3e-51 : keys[i] * 0.25 - 1.0);
        // The value itself is the identity, which tells apart doubles that the tolerance calls
        // equal.
        CheckQuickSort(doubles, ZCompareDoubles(), [](double d) { return d; });
    }
}

TEST(QuickSort, TextsMoveWithoutTouchingTheirCounts) {
    ZString a(u"alpha"), b(u"beta"), c(u"Gamma");
    ZArray<ZString> texts;
    for (int i = 0; i < 4; ++i) {
        texts.Add(c);
        texts.Add(a);
        texts.Add(b);
    }
    // Ignoring case puts "Gamma" after "beta"; by code unit the capital G would come first.
    ZQuickSortAll(texts, [](const ZString& x, const ZString& y) { return ZString::CompareNoCase(x, y); });
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ZString::Compare(texts[i], i < 4 ? a : (i < 8 ? b : c)), 0) << i;
    // One reference is the local variable and four are the copies in the array. A sort that copied
    // texts without releasing them, or released too often, would change this number.
    EXPECT_EQ(a.GetRefCount(), 5);
}

TEST(ShakerSort, IsStableForItsComparisons) {
    std::mt19937 rng(99);
    const ZString names[] = {ZString("Gain"), Owned(u"gain"), ZString("Freq"),
                             Owned(u"Q"),     ZString("q"),   ZString("Band")};
    for (const SortRun& run : Runs()) {
        SCOPED_TRACE(::testing::Message() << "size " << run.size << " pattern " << int(run.pattern));
        // Six distinct keys index the six names, of which "Gain" and "gain", and "Q" and "q",
        // compare equal.
        std::vector<int> keys = Keys(run.size, run.pattern, 6, rng);

        std::vector<NamedEntry> entries;
        std::vector<Parameter> parameters;
        for (size_t i = 0; i < keys.size(); ++i) {
            entries.push_back({names[keys[i]], int(i)});
            // Maps keys 0 to 5 to sort keys -5 to 10, so that negative and positive keys mix.
            parameters.push_back({keys[i] * 3 - 5, int(i)});
        }
        std::vector<NamedEntry*> entryPointers;
        for (NamedEntry& e : entries)
            entryPointers.push_back(&e);
        std::vector<Parameter*> parameterPointers;
        for (Parameter& p : parameters)
            parameterPointers.push_back(&p);

        auto byName = ZCompareNamesNoCase<NamedEntry, &NamedEntry::name>();
        // A stable order is unique, so the whole pointer sequence can be compared, including the
        // order among equal entries.
        std::vector<NamedEntry*> expectedEntries = entryPointers;
        std::stable_sort(expectedEntries.begin(), expectedEntries.end(),
                         [&](NamedEntry* a, NamedEntry* b) { return byName(a, b) < 0; });
        // Both bounds are inclusive, hence the size minus one.
        ZShakerSort(entryPointers.data(), 0, int32_t(entryPointers.size()) - 1, byName);
        EXPECT_EQ(entryPointers, expectedEntries);

        auto byKey = ZCompareIntKeys<Parameter, &Parameter::sortKey>();
        std::vector<Parameter*> expectedParameters = parameterPointers;
        std::stable_sort(expectedParameters.begin(), expectedParameters.end(),
                         [&](Parameter* a, Parameter* b) { return byKey(a, b) < 0; });
        // The list receives the parameters in their unsorted order, the same input
        // std::stable_sort had.
        ZList<Parameter> list;
        for (Parameter* p : parameterPointers)
            list.Add(p);
        ZShakerSortAll(list, byKey);
        EXPECT_EQ(std::vector<Parameter*>(list.begin(), list.end()), expectedParameters);
        list.Clear(true); // the records belong to the vector
    }
}

// The first index probed is the middle rounded down: 1 for the range 0 to 3, and 2 for 2 to 3.
TEST(BinarySearch, ProbesTheLowerMiddle) {
    struct Case {
        int32_t first, last;
        int32_t firstProbe;
    };
    for (const Case& c : {Case{0, 3, 1}, Case{0, 4, 2}, Case{2, 3, 2}, Case{5, 5, 5}}) {
        std::vector<int32_t> probes;
        ZBinarySearch(c.first, c.last, [&](int32_t i) {
            probes.push_back(i);
            return 1; // every element greater: the search runs down to the start
        });
        ASSERT_FALSE(probes.empty());
        EXPECT_EQ(probes.front(), c.firstProbe) << c.first << ".." << c.last;
    }

    const int values[] = {1, 3, 3, 5, 8, 13};
    // The callback receives an index and returns the sign of element minus key; the search itself
    // never sees the values.
    auto find = [&](int32_t first, int32_t last, int key) {
        return ZBinarySearch(first, last, [&](int32_t i) { return values[i] - key; });
    };
    EXPECT_EQ(find(0, 5, 13), 5);
    EXPECT_EQ(find(0, 5, 1), 0);
    EXPECT_EQ(find(0, 5, 8), 4);
    // Key 3 sits at indices 1 and 2. The first probe, (0 + 5) / 2 = 2, hits at once, so among
    // duplicates the result depends on the probing and is not the first one.
    EXPECT_EQ(find(0, 5, 3), 2); // the lower middle of six is index 2
    EXPECT_EQ(find(0, 5, 4), -1);
    EXPECT_EQ(find(0, 5, 99), -1);
    // Index 3 does hold 5, so a search that probed before checking the range would wrongly return
    // 3.
    EXPECT_EQ(find(3, 2, 5), -1); // empty range
    EXPECT_EQ(find(4, 1, 5), -1);
}

TEST(SortComparisons, ToleranceDecidesEquality) {
    FloatKeyed f0{0.0f}, fNear{1e-21f}, fFar{1e-19f};
    auto floats = ZCompareFloatKeys<FloatKeyed, &FloatKeyed::key>();
    // Together with the data above, this places the float tolerance between 8e-21 and 1e-19.
    EXPECT_EQ(floats(&f0, &fNear), 0);
    EXPECT_LT(floats(&f0, &fFar), 0);
    EXPECT_GT(floats(&fFar, &f0), 0);

    ZCompareDoubles doubles;
    EXPECT_EQ(doubles(1e-51, 0.0), 0);
    EXPECT_GT(doubles(1e-49, 0.0), 0);
    // The tolerance is absolute: around 1.0 even a difference of 1e-15 still decides the order.
    EXPECT_LT(doubles(1.0, 1.0 + 1e-15), 0);

    NamedEntry a{ZString("GAIN"), 0}, b{ZString(u"g\u00e4in"), 1};
    // Case and accent are ignored together, and a narrow text is compared with a wide one.
    EXPECT_EQ((ZCompareNamesNoCase<NamedEntry, &NamedEntry::name>()(&a, &b)), 0);
}
