// Tag tables, name hash tables, sorted maps and the nearest-key searches.
#include <gtest/gtest.h>

#include <vector>

#include "core/ZFindInterval.h"
#include "core/ZIntMap.h"
#include "core/ZList.h"
#include "core/ZObject.h"
#include "core/ZString.h"
#include "core/ZStringHashTable.h"
#include "core/ZStringMap.h"
#include "core/ZTagTable.h"
#include "core/ZTimedList.h"

namespace {

// Adds one to the caller's counter when deleted, which makes ownership visible to the tests. The
// counter must outlive the object.
struct Counted : ZObject {
    Counted(int v, int* deaths) : value(v), deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    int value;
    int* deaths;
};

// Kind 1 values are doubled, kind 2 objects give their value.
struct TestResolver : ZTagResolver {
    intptr_t ResolveValue(intptr_t value) override { return value * 2; }
    intptr_t ResolveObject(ZObject* object) override { return static_cast<Counted*>(object)->value; }
};

// The first character goes into the lowest byte: 'a', 'b', 'c', 'd' give 0x64636261. The uint8_t
// casts keep a negative char from spreading its sign into the upper bytes.
constexpr uint32_t Tag(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

} // namespace

TEST(TagTable, CollisionsProbeOnAndWrap) {
    ZTagTable<8> table;
    // Three keys whose home slot is the last one.
    std::vector<uint32_t> homeSeven;
    // The keys are searched for rather than written down, so the test follows HomeSlot whatever it
    // computes.
    for (uint32_t k = 0; homeSeven.size() < 3; ++k)
        if (ZTagTable<8>::HomeSlot(k) == 7) homeSeven.push_back(k);
    // Set returns the slot it used. The first key gets its home, 7; the next finds 7 taken and
    // goes on to 0, the third passes 7 and 0 and lands in 1.
    EXPECT_EQ(table.Set(homeSeven[0], 0, 10), 7);
    EXPECT_EQ(table.Set(homeSeven[1], 0, 11), 0); // wraps to the start
    EXPECT_EQ(table.Set(homeSeven[2], 0, 12), 1);
    // Each lookup has to repeat the probing of Set, comparing keys on the way, or the two
    // displaced keys would not be found.
    EXPECT_EQ(table.Lookup(homeSeven[0]), 10);
    EXPECT_EQ(table.Lookup(homeSeven[1]), 11);
    EXPECT_EQ(table.Lookup(homeSeven[2]), 12);
    // The home slot is the XOR of the four bytes, masked by the size less one: 0x61 ^ 0x62 is 3,
    // 0x63 ^ 0x64 is 7, and 3 ^ 7 gives slot 4.
    EXPECT_EQ(ZTagTable<64>::HomeSlot(Tag('a', 'b', 'c', 'd')), (0x61 ^ 0x62 ^ 0x63 ^ 0x64) & 63);
}

TEST(TagTable, FullTableMissesAfterOneRoundAndTakesNoMore) {
    ZTagTable<8> table;
    // The values run from 1 to 8, because Lookup answers 0 for a missing key and a stored 0 would
    // look the same.
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_GE(table.Set(Tag('t', 'a', 'g', char('0' + k)), 0, k + 1), 0);
    // A full table has no empty slot to stop the probing, so the search must end by itself after
    // one round.
    EXPECT_EQ(table.Lookup(Tag('n', 'o', 'n', 'e')), 0);
    EXPECT_EQ(table.Set(Tag('m', 'o', 'r', 'e'), 0, 99), -1);
    EXPECT_EQ(table.Lookup(Tag('t', 'a', 'g', '7')), 8);
}

TEST(TagTable, ThreeKindsAndOwnedObjects) {
    int deaths = 0;
    TestResolver resolver;
    {
        ZTagTable<16> table;
        table.Set(Tag('p', 'l', 'a', 'n'), ZTagTable<16>::Plain, 5);
        table.Set(Tag('r', 'e', 's', 'o'), ZTagTable<16>::Resolved, 21);
        table.Set(Tag('o', 'w', 'n', 'd'), ZTagTable<16>::Owned,
                  reinterpret_cast<intptr_t>(new Counted(77, &deaths)));
        // A plain value comes back as stored, without passing through the resolver, which would
        // have made it 10.
        EXPECT_EQ(table.Lookup(Tag('p', 'l', 'a', 'n'), &resolver), 5);
        // Doubled by ResolveValue: 21 becomes 42.
        EXPECT_EQ(table.Lookup(Tag('r', 'e', 's', 'o'), &resolver), 42);
        EXPECT_EQ(table.Lookup(Tag('o', 'w', 'n', 'd'), &resolver), 77);

        // Clear deletes the one owned object and sets every slot back to the empty key.
        table.Clear();
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(table.Lookup(Tag('p', 'l', 'a', 'n'), &resolver), 0);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(table.GetEntry(i).key, ZTagTable<16>::EmptyKey);

        // Added after Clear, so the table is shown to be usable again and its destructor has
        // something to delete.
        table.Set(Tag('a', 'g', 'a', 'i'), ZTagTable<16>::Owned,
                  reinterpret_cast<intptr_t>(new Counted(1, &deaths)));
    }
    EXPECT_EQ(deaths, 2); // the table's destructor deletes what it owns
}

TEST(StringHashTable, FindsWithoutCaseAndOwnsItsAttachedObject) {
    int deaths = 0;
    ZStringHashTable<32> table;
    table.Add("Gain", 1);
    table.Add(ZString(u"Frequency"), 2);
    table.Add("Q", 3);
    EXPECT_EQ(table.GetCount(), 3);
    intptr_t value = 0;
    EXPECT_TRUE(table.Find("GAIN", value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(table.Find(ZString(u"frequency"), value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(table.Find("Bandwidth", value));
    // The bucket is the caseless hash masked to 0..31, so "Gain" and "gain" share one.
    EXPECT_EQ(ZStringHashTable<32>::BucketOf("Gain"), int32_t(ZString("gain").HashNoCase() & 31));

    // Texts of 20 characters and more hash by characters 0 and 4 alone: one bucket, sorted.
    table.Add("Band 1 Gain Position", 10);
    table.Add("Band 1 Freq Position", 11);
    int32_t bucket = ZStringHashTable<32>::BucketOf("Band 1 Gain Position");
    ASSERT_EQ(bucket, ZStringHashTable<32>::BucketOf("Band 1 Freq Position"));
    // At least 2 rather than exactly 2, since one of the short names added earlier may fall into
    // the same bucket.
    ASSERT_GE(table.GetBucket(bucket).GetCount(), 2);
    // Sharing a bucket does not mix the names up: the whole text is still compared, without case.
    EXPECT_TRUE(table.Find("band 1 gain position", value));
    EXPECT_EQ(value, 10);

    table.SetAttached(ZStringHashTable<32>::AttachedOwned,
                      reinterpret_cast<intptr_t>(new Counted(0, &deaths)));
    table.SetAttached(ZStringHashTable<32>::AttachedOwned,
                      reinterpret_cast<intptr_t>(new Counted(0, &deaths)));
    // Attaching the second object deleted the first. Clear then deletes the second and resets the
    // attached kind to 0.
    EXPECT_EQ(deaths, 1);
    table.Clear();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetAttachedKind(), 0);
    EXPECT_FALSE(table.Find("Gain", value));
}

TEST(SortedMaps, EqualKeysInsertFirstAndGreaterKeysAppend) {
    ZStringMap map;
    // Add returns the index at which the entry was inserted, and entries behind it move up by one.
    EXPECT_EQ(map.Add("b", 1), 0);
    EXPECT_EQ(map.Add("d", 2), 1);
    EXPECT_EQ(map.Add("B", 3), 0); // equal without case: before the existing one
    EXPECT_EQ(map.Add("z", 4), 3);
    EXPECT_EQ(map.Add(ZString(u"\u00c7"), 5), 2); // folds to "C"
    std::vector<intptr_t> values;
    for (int32_t i = 0; i < map.GetCount(); ++i)
        values.push_back(map.GetValue(i));
    EXPECT_EQ(values, (std::vector<intptr_t>{3, 1, 5, 2, 4}));
    EXPECT_EQ(map.Find("D"), 3);
    EXPECT_EQ(map.Find("c"), 2);
    EXPECT_EQ(map.Find("a"), -1);
    map.Clear();
    EXPECT_EQ(map.Find("b"), -1);

    ZIntMap<> ints;
    EXPECT_EQ(ints.Add(5, 50), 0);
    EXPECT_EQ(ints.Add(2, 20), 0);
    // The list is 2, 5 at this point; the new 5 goes in front of the old one, at index 1. With 9
    // and -4 added it ends as -4, 2, 5, 5, 9.
    EXPECT_EQ(ints.Add(5, 51), 1);
    EXPECT_EQ(ints.Add(9, 90), 3);
    EXPECT_EQ(ints.Add(-4, -40), 0);
    EXPECT_EQ(ints.Find(2), 1);
    EXPECT_EQ(ints.GetValue(ints.Find(9)), 90);
    EXPECT_EQ(ints.Find(3), -1);

    ZArray<ZNamePair> pairs;
    ZAddSortedNamePair(pairs, {"Low", "b"}, true);
    ZAddSortedNamePair(pairs, {"low", "a"}, true);
    ZAddSortedNamePair(pairs, {"High", "x"}, true);
    // Pairs are ordered by first name, then by second, both without case: High/x, low/a, Low/b.
    // "LOW" with "B" is therefore index 2.
    EXPECT_EQ(ZFindNamePair(pairs, 0, pairs.GetCount() - 1, "LOW", "B"), 2);
    EXPECT_EQ(ZFindNamePair(pairs, 0, pairs.GetCount() - 1, "Low", "c"), -1);
    // Without a second name, the first name alone decides the match.
    EXPECT_EQ(ZFindNamePair(pairs, 0, pairs.GetCount() - 1, "high"), 0);
}

TEST(SortedMaps, IntMapOfObjectsDeletesUnlessDetaching) {
    int deaths = 0;
    Counted* kept = new Counted(1, &deaths);
    {
        ZIntMap<Counted*> map;
        map.Add(1, kept);
        // Passing true drops the entries without deleting their objects, so kept remains the
        // test's to delete.
        map.Clear(true);
        EXPECT_EQ(deaths, 0);
        map.Add(3, new Counted(3, &deaths));
        map.Add(4, new Counted(4, &deaths));
        map.Clear();
        EXPECT_EQ(deaths, 2);
        map.Add(5, new Counted(5, &deaths));
    }
    // Two deaths came from Clear, the third from the map's destructor.
    EXPECT_EQ(deaths, 3);
    delete kept;
}

TEST(SortedMaps, FindSortedByName) {
    struct Named {
        int id;
        ZString name; // the name at the second field
    };
    ZList<Named> list;
    auto nameOf = [](const Named* n) -> const ZString& { return n->name; };
    auto compare = [&](const Named* a, const Named* b) { return ZString::CompareNoCase(a->name, b->name); };
    // The ids record the order of insertion, while the list itself ends up as Attack, Gain, Mid,
    // Release, Zoom. The search below relies on that order, which must come from the same caseless
    // comparison.
    for (const char* name : {"Mid", "Attack", "Zoom", "Gain", "Release"})
        ZInsertSorted(list, new Named{list.GetCount(), ZString(name)}, compare);
    EXPECT_EQ(ZFindSortedByName(list, 0, list.GetCount() - 1, "gain", nameOf), 1);
    EXPECT_EQ(ZFindSortedByName(list, 0, list.GetCount() - 1, "ZOOM", nameOf), 4);
    EXPECT_EQ(ZFindSortedByName(list, 0, list.GetCount() - 1, "Hold", nameOf), -1);
}

// The plug-in finds the parameter group of a global parameter index: the group whose first
// index is the greatest one not above it.
TEST(TimedList, FindNearestFindsTheParameterGroup) {
    struct Group {
        int32_t firstIndex;
    };
    ZList<Group> groups;
    for (int32_t first : {0, 3, 4, 10, 26, 40})
        groups.Add(new Group{first});
    // Tells the search which number to compare, so the list must be in ascending order of
    // firstIndex.
    auto startOf = [](const Group* g) { return g->firstIndex; };
    struct Case {
        int32_t index;
        bool upper;
        int32_t group;
    };
    // Without upper the result is the last group starting at or below the index: 9 lies between
    // the starts 4 and 10 and gives group 2. With upper it is the first group starting at or above
    // it, so 9 gives group 3. An exact start gives its own group either way, and an index beyond
    // either end gives the group at that end.
    const Case cases[] = {
        {0, false, 0},  {2, false, 0},  {3, false, 1},  {4, false, 2},  {9, false, 2},   {10, false, 3},
        {25, false, 3}, {26, false, 4}, {39, false, 4}, {40, false, 5}, {500, false, 5}, {-7, false, 0},
        {2, true, 1},   {9, true, 3},   {26, true, 4},  {-7, true, 0},  {41, true, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZTimedList::FindNearest(0, groups.GetCount() - 1, groups, c.index, c.upper, startOf),
                  c.group)
            << "index " << c.index << (c.upper ? " upper" : "");
    EXPECT_EQ(ZTimedList::FindNearest(0, 0, groups, 30, false, startOf), 0);
    // A first position after the last means an empty range, for which there is no group.
    EXPECT_EQ(ZTimedList::FindNearest(3, 2, groups, 30, false, startOf), -1);
    EXPECT_EQ(ZTimedList::FindNearest(2, 4, groups, 30, false, startOf), 4); // a sub-range
    // Groups 2 to 4 start at 4, 10 and 26. An index of 1 lies below them all and is held at 2, the
    // range's first position, although group 0 would fit in the full list.
    EXPECT_EQ(ZTimedList::FindNearest(2, 4, groups, 1, false, startOf), 2);
}

TEST(FindInterval, LowerNeighbourWithTolerance) {
    // Five points bound four intervals, 0 to 3. An x outside the points gets the nearest end
    // interval, so 4.0 and 7.0 both give 3.
    const double values[] = {-1.0, 0.0, 1.0, 2.5, 4.0};
    struct Case {
        double x;
        int32_t interval;
    };
    const Case cases[] = {
        {-5.0, 0},   {-1.0, 0}, {-0.5, 0}, {0.0, 1}, {0.5, 1},
        {2.5, 3},    {3.9, 3},  {4.0, 3},  {7.0, 3}, {-1e-51, 1}, // within 1e-50 of 0: counts as 0
        {-1e-49, 0},                                              // beyond the tolerance: below 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZFindInterval(0, 4, values, c.x), c.interval) << "x " << c.x;
    EXPECT_EQ(ZFindInterval(0, 1, values, 0.5), 0);
    // A single point bounds no interval, hence -1.
    EXPECT_EQ(ZFindInterval(0, 0, values, 0.5), -1);
    // The result is a position in the whole array, not relative to the range's start.
    EXPECT_EQ(ZFindInterval(2, 4, values, 1.5), 2);
    // The flag picks the side, not the distance: 1.7 is closer to 1.0 at index 2, yet the upper
    // search gives 2.5 at index 3.
    EXPECT_EQ(ZTimedList::FindNearest(0, 4, values, 1.7, true), 3);
    EXPECT_EQ(ZTimedList::FindNearest(0, 4, values, 1.7, false), 2);
}
