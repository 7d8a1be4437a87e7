// Lists and arrays: the growth rule, removal and detaching, moves, ownership and copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ZArray.h"
#include "core/ZException.h"
#include "core/ZList.h"
#include "core/ZObject.h"
#include "core/ZString.h"

namespace {

// A polymorphic element that counts its destructions.
struct Tracked : ZObject {
    // Without a counter nothing is counted. A copied element carries the pointer along and counts
    // in the same int, which must therefore outlive every copy.
    explicit Tracked(int v, int* deaths = nullptr) : value(v), deaths(deaths) {}
    ~Tracked() override {
        if (deaths) ++*deaths;
    }
    int value;
    int* deaths;
};

// A null slot shows as -1, so lists with gaps can be compared too.
std::vector<int> Values(const ZList<Tracked>& list) {
    std::vector<int> out;
    for (Tracked* t : list)
        out.push_back(t ? t->value : -1);
    return out;
}

std::vector<int> Values(const ZArray<int>& array) {
    return std::vector<int>(array.begin(), array.end());
}

// The elements get the values 0 to n - 1, so their order after an operation tells where each one
// went.
ZList<Tracked> MakeList(int n, int* deaths = nullptr) {
    ZList<Tracked> list;
    for (int i = 0; i < n; ++i)
        list.Add(new Tracked(i, deaths));
    return list;
}

// Narrows each character to 8 bits, which is enough for the ASCII texts used here.
std::string Text(const ZString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        out += char(s[i]);
    return out;
}

} // namespace

TEST(Containers, CapacityFollowsTheGrowthRule) {
    // Capacity is the smallest power of two that holds the count: the fifth element raises it from
    // 4 to 8 and the ninth to 16.
    const std::vector<int32_t> expected = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    ZArray<int> array;
    ZList<Tracked> list;
    EXPECT_EQ(array.GetCapacity(), 0);
    // An empty container holds no storage at all.
    EXPECT_EQ(array.GetItems(), nullptr);
    for (size_t i = 0; i < expected.size(); ++i) {
        array.Add(int(i));
        list.Add(new Tracked(int(i)));
        EXPECT_EQ(array.GetCapacity(), expected[i]) << "array after " << i + 1;
        EXPECT_EQ(list.GetCapacity(), expected[i]) << "list after " << i + 1;
    }
    EXPECT_EQ(ZContainerCapacity(1000), 1024);
    // A count that is already a power of two is not rounded up further.
    EXPECT_EQ(ZContainerCapacity(1024), 1024);
}

TEST(Containers, RemovalShrinksStorageAndEmptyFreesIt) {
    int deaths = 0;
    ZList<Tracked> list = MakeList(5, &deaths);
    ASSERT_EQ(list.GetCapacity(), 8);
    list.RemoveAt(4);
    EXPECT_EQ(list.GetCount(), 4);
    // Four elements fit exactly into 4, so the block shrinks as soon as the fifth is gone.
    EXPECT_EQ(list.GetCapacity(), 4);
    EXPECT_EQ(deaths, 1);
    list.Truncate(0);
    EXPECT_EQ(list.GetCapacity(), 0);
    EXPECT_EQ(list.GetItems(), nullptr);
    // One element died in RemoveAt and the other four in Truncate.
    EXPECT_EQ(deaths, 5);

    ZArray<int> array;
    for (int i = 0; i < 5; ++i)
        array.Add(i);
    array.RemoveAt(0);
    EXPECT_EQ(array.GetCapacity(), 4);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 3, 4}));
    while (array.GetCount())
        array.RemoveAt(0);
    EXPECT_EQ(array.GetItems(), nullptr);
}

TEST(Containers, InsertClampsItsIndex) {
    ZArray<int> array;
    for (int i = 0; i < 3; ++i)
        array.Add(i);
    // Insert returns the index it really used. Starting from 0, 1, 2, the index -3 becomes 0 and
    // gives 7, 0, 1, 2; then 99 becomes 4 and puts 8 at the end; 9 at index 2 moves the rest up.
    EXPECT_EQ(array.Insert(-3, 7), 0);
    EXPECT_EQ(array.Insert(99, 8), 4);
    EXPECT_EQ(array.Insert(2, 9), 2);
    EXPECT_EQ(Values(array), (std::vector<int>{7, 0, 9, 1, 2, 8}));

    ZList<Tracked> list = MakeList(2);
    EXPECT_EQ(list.Insert(-3, new Tracked(7)), 0);
    EXPECT_EQ(list.Insert(5, new Tracked(8)), 3);
    EXPECT_EQ(Values(list), (std::vector<int>{7, 0, 1, 8}));
}

TEST(Containers, Truncate) {
    int deaths = 0;
    ZList<Tracked> list = MakeList(3, &deaths);
    // A length beyond the count changes nothing: Truncate never adds elements.
    list.Truncate(10);
    EXPECT_EQ(list.GetCount(), 3);
    list.Truncate(2);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1}));
    EXPECT_EQ(deaths, 1);
    // A negative length counts as 0, so the last two elements are destroyed and the storage is
    // freed.
    list.Truncate(-1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 0);
    EXPECT_EQ(deaths, 3);
}

TEST(Containers, MoveClampsBothIndexes) {
    struct Case {
        int from, to;
        std::vector<int> order;
    };
    // The target is the element's index after the move: from 1 to 3 gives 0, 2, 3, 1, 4. Indexes
    // outside 0 to 4 go to the nearer end, so -5 to 10 moves the first element last.
    const Case cases[] = {
        {1, 3, {0, 2, 3, 1, 4}},   {3, 1, {0, 3, 1, 2, 4}}, {-5, 10, {1, 2, 3, 4, 0}},
        {10, -1, {4, 0, 1, 2, 3}}, {2, 2, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        ZList<Tracked> list = MakeList(5);
        list.Move(c.from, c.to);
        EXPECT_EQ(Values(list), c.order) << c.from << " -> " << c.to;
        ZArray<int> array;
        for (int i = 0; i < 5; ++i)
            array.Add(i);
        array.Move(c.from, c.to);
        EXPECT_EQ(Values(array), c.order) << c.from << " -> " << c.to;
    }
    ZList<Tracked> empty;
    empty.Move(0, 3); // nothing to move
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(Containers, DetachingLeavesElementsToTheCaller) {
    int deaths = 0;
    ZList<Tracked> list = MakeList(4, &deaths);
    // The pointers are noted first, since after detaching the list no longer knows them.
    std::vector<Tracked*> kept(list.begin(), list.end());

    // With true the elements leave the list undestroyed: 0 goes first, then 3 is cut off, and
    // Clear releases 1 and 2.
    list.RemoveAt(0, true);
    list.Truncate(2, true);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
    list.Clear(true);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetItems(), nullptr);
    EXPECT_EQ(deaths, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(kept[i]->value, i); // all still alive
    // The caller owns all four now and has to delete them.
    for (Tracked* t : kept)
        delete t;
    EXPECT_EQ(deaths, 4);
}

TEST(Containers, ListDeletesThroughTheVirtualDestructor) {
    int deaths = 0;
    {
        // The list knows its elements only as ZObject, so the counter moves only if the delete
        // reaches the destructor of Tracked.
        ZList<ZObject> list;
        list.Add(new Tracked(1, &deaths));
        list.Add(nullptr); // null slots are skipped
        list.Add(new Tracked(2, &deaths));
    }
    EXPECT_EQ(deaths, 2);
}

TEST(Containers, BadRemoveAtThrowsAndChangesNothing) {
    ZList<Tracked> list = MakeList(3);
    ZArray<int> array;
    array.Add(5);
    // The nearest invalid index on each side of 0 to 2.
    for (int index : {-1, 3}) {
        try {
            list.RemoveAt(index);
            ADD_FAILURE() << "no exception for " << index;
        } catch (const ZException& e) {
            EXPECT_EQ(Text(e.GetMessage()), "Index out of range.");
            EXPECT_EQ(e.GetCode(), 0);
            EXPECT_TRUE(e.GetText().IsEmpty());
        }
    }
    // An index equal to the count is already out of range.
    EXPECT_THROW(array.RemoveAt(1), ZException);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Values(array), (std::vector<int>{5}));
}

TEST(Containers, MoveAppendTo) {
    ZList<Tracked> source = MakeList(3);
    // The block's address tells a takeover from an element-by-element copy.
    Tracked** block = source.GetItems();
    ZList<Tracked> empty;
    source.MoveAppendTo(empty);
    EXPECT_EQ(empty.GetItems(), block); // the empty target took the block over
    EXPECT_EQ(empty.GetCapacity(), 4);
    EXPECT_EQ(Values(empty), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(source.GetCount(), 0);
    EXPECT_EQ(source.GetItems(), nullptr);

    ZList<Tracked> more = MakeList(2);
    // A target that already has elements keeps them in front: 3 and 2 make 5, which needs a
    // capacity of 8. The source ends up without storage.
    more.MoveAppendTo(empty);
    EXPECT_EQ(Values(empty), (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(empty.GetCapacity(), 8);
    EXPECT_EQ(more.GetItems(), nullptr);

    ZArray<int> a, b;
    b.Reserve(3); // empty but holding storage: it gives that up for the source's block
    a.Add(1);
    a.Add(2);
    int* arrayBlock = a.GetItems();
    a.MoveAppendTo(b);
    EXPECT_EQ(b.GetItems(), arrayBlock);
    EXPECT_EQ(Values(b), (std::vector<int>{1, 2}));
}

TEST(Containers, ListCopiesAreDeep) {
    int deaths = 0;
    ZList<Tracked> original = MakeList(3, &deaths);
    // A null slot must come through the copy as null.
    original.Add(nullptr);
    ZList<Tracked> copy(original);
    ASSERT_EQ(copy.GetCount(), 4);
    EXPECT_EQ(copy.GetCapacity(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(copy[i], original[i]);
    EXPECT_EQ(copy[3], nullptr);
    // Writing through the copy must not reach the original element.
    copy[0]->value = 42;
    EXPECT_EQ(original[0]->value, 0);

    ZList<Tracked> assigned = MakeList(2, &deaths);
    assigned = original; // the two old elements are destroyed first
    // The copies share this counter, so exactly 2 means that no other element died during the
    // assignment.
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(Values(assigned), (std::vector<int>{0, 1, 2, -1}));
    // Destroying the old elements before copying would ruin a list assigned to itself, so its
    // values must survive this.
    assigned = assigned;
    EXPECT_EQ(Values(assigned), (std::vector<int>{0, 1, 2, -1}));
}

TEST(Containers, ArrayOfTextsSharesAndReleases) {
    ZString owned(u"shared text");
    ZArray<ZString> texts;
    texts.Add(owned);
    EXPECT_EQ(owned.GetRefCount(), 2);
    // Adding an element of the array itself while the storage grows.
    for (int i = 0; i < 9; ++i)
        texts.Add(texts[0]);
    EXPECT_EQ(owned.GetRefCount(), 11);
    texts.Insert(3, texts[5]);
    // One insertion and three filled elements raise the count from 11 to 15, with 14 of them in
    // the array.
    texts.AppendFill(3, texts[0]);
    EXPECT_EQ(owned.GetRefCount(), 15);
    {
        ZArray<ZString> copy(texts);
        // The copy adds a reference for each of its 14 elements, 15 + 14 = 29, and gives them back
        // at the end of the block.
        EXPECT_EQ(owned.GetRefCount(), 29);
    }
    texts.RemoveAt(0);
    // RemoveAt leaves 13 elements and Truncate 10, which with owned makes 11 again.
    texts.Truncate(10);
    EXPECT_EQ(owned.GetRefCount(), 11);

    // Detaching hands the removed text's reference to the caller.
    ZString taken;
    // Copies the raw bytes without counting a reference. Nothing that taken held would be
    // released, so it is freshly made and empty.
    std::memcpy(static_cast<void*>(&taken), static_cast<const void*>(&texts[0]), sizeof(ZString));
    texts.RemoveAt(0, true);
    // The count is unchanged: 9 in the array, one in taken and one in owned. Removal without
    // detaching would have released the reference that taken now holds.
    EXPECT_EQ(owned.GetRefCount(), 11);
    texts.Clear();
    // Clear gives back the array's nine, leaving owned and taken.
    EXPECT_EQ(owned.GetRefCount(), 2);
    EXPECT_EQ(Text(taken), "shared text");
}
