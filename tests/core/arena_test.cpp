// The arena allocator, texts borrowed from it and lists on storage they do not own.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZArena.h"
#include "core/ZList.h"
#include "core/ZString.h"

namespace {

TEST(Arena, AlignsSizesLargeRequestsAndResets) {
    ZArena arena;
    std::vector<char*> pieces;
    // Odd sizes and alignments over several blocks, one request larger than any block.
    for (int i = 0; i < 5000; ++i) {
        const size_t alignment = size_t(1) << (i % 5);
        const size_t bytes = size_t(i % 97) + 1;
        char* p = static_cast<char*>(arena.Allocate(bytes, alignment));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
        std::memset(p, i & 0xFF, bytes);
        pieces.push_back(p);
        if (i == 2500) {
            char* large = static_cast<char*>(arena.Allocate(3 * 1024 * 1024, 16));
            std::memset(large, 0x5A, 3 * 1024 * 1024);
        }
    }
    // Nothing handed out overlaps: each piece still holds its own bytes.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(uint8_t(pieces[size_t(i)][0]), uint8_t(i & 0xFF)) << i;

    const size_t before = arena.GetReservedBytes();
    arena.Reset();
    EXPECT_GE(arena.GetReservedBytes(), size_t(3) * 1024 * 1024); // the largest block stays
    EXPECT_LT(arena.GetReservedBytes(), before);
    // The kept block serves the next requests.
    char16_t* units = arena.CopyUnits(u"abc", 3);
    EXPECT_EQ(std::u16string(units), u"abc");
    EXPECT_EQ(arena.CopyUnits(nullptr, 0)[0], 0);

    // A large first request gets a block of just its size; small ones then get blocks of their own.
    ZArena first;
    char* large = static_cast<char*>(first.Allocate(1000000, 8));
    std::memset(large, 1, 1000000);
    EXPECT_LT(first.GetReservedBytes(), size_t(1000100));
    char* small = static_cast<char*>(first.Allocate(10, 8));
    EXPECT_TRUE(small < large || small >= large + 1000000);
    first.Reset();
    EXPECT_EQ(first.Allocate(100, 8), static_cast<void*>(large)); // the kept block is the large one
}

TEST(BorrowedText, CopiesOwnTheirUnitsAndChangesCopyFirst) {
    ZArena arena;
    char16_t* units = arena.CopyUnits(u"Gain", 4);
    ZString view = ZString::Borrow(units, 4);
    EXPECT_TRUE(view.IsBorrowed());
    EXPECT_EQ(view.GetUnits(), units);
    EXPECT_EQ(view.GetRefCount(), 0);
    EXPECT_EQ(view.GetCapacity(), 0);
    EXPECT_TRUE(ZString::Borrow(units, 0).IsEmpty());

    // Copies and assignments own their units, so they outlive the arena.
    ZString copied(view);
    ZString assigned = "x";
    assigned = view;
    EXPECT_FALSE(copied.IsBorrowed());
    EXPECT_NE(copied.GetUnits(), units);
    EXPECT_EQ(copied.GetRefCount(), 1);
    EXPECT_EQ(assigned.GetRefCount(), 1);

    // A move makes the text its own as well; only TakeView hands the view on as it is.
    ZString kept = ZString::Borrow(units, 4);
    ZString moved(std::move(kept));
    ZString moveAssigned = "x";
    moveAssigned = ZString::Borrow(units, 4);
    EXPECT_FALSE(moved.IsBorrowed());
    EXPECT_FALSE(moveAssigned.IsBorrowed());
    EXPECT_NE(moved.GetUnits(), units);
    EXPECT_TRUE(kept.IsEmpty());
    ZString handed;
    handed.TakeView(std::move(view));
    EXPECT_TRUE(handed.IsBorrowed());
    EXPECT_EQ(handed.GetUnits(), units);
    EXPECT_TRUE(view.IsEmpty());

    // Changing a view copies it first and leaves the borrowed units alone.
    ZString changed = ZString::Borrow(units, 4);
    changed.Append("!");
    changed.GetBuffer()[0] = u'g';
    EXPECT_FALSE(changed.IsBorrowed());
    EXPECT_EQ(std::u16string(units), u"Gain");
    EXPECT_EQ(ZString::Compare(changed, "gain!"), 0);

    arena.Reset();
    {
        ZArena gone;
        ZString last = ZString::Borrow(gone.CopyUnits(u"kept", 4), 4);
        copied = last;
        moved = ZString::Borrow(gone.CopyUnits(u"went", 4), 4);
    }
    EXPECT_EQ(ZString::Compare(copied, "kept"), 0);
    EXPECT_EQ(ZString::Compare(moved, "went"), 0);
    EXPECT_EQ(ZString::Compare(assigned, "Gain"), 0);
}

struct Counted {
    explicit Counted(int v) : value(v) { ++alive; }
    ~Counted() { --alive; }
    int value;
    static int alive;
};
int Counted::alive = 0;

TEST(BorrowedStorage, ListsUseItUntilTheyNeedAnotherSizeAndNeverFreeIt) {
    // Storage on the stack: freeing it would be caught by the sanitizer.
    Counted* slots[4] = {};
    {
        ZList<Counted> list;
        list.Add(new Counted(1));
        list.MoveToStorage(slots, 4);
        EXPECT_TRUE(list.HasBorrowedStorage());
        EXPECT_EQ(slots[0]->value, 1);
        list.Add(new Counted(2));
        list.Add(new Counted(3));
        EXPECT_EQ(list.GetItems(), slots);
        // Growing past the slots moves to storage of its own.
        list.Add(new Counted(4));
        list.Add(new Counted(5));
        EXPECT_FALSE(list.HasBorrowedStorage());
        EXPECT_EQ(list.GetCount(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(list[i]->value, i + 1);
    }
    EXPECT_EQ(Counted::alive, 0);

    // Removing shrinks into own storage; clearing and handing the storage on never free it.
    Counted* more[4] = {};
    ZList<Counted> a;
    a.MoveToStorage(more, 4);
    for (int i = 0; i < 4; ++i)
        a.Add(new Counted(i));
    a.RemoveAt(0);
    EXPECT_TRUE(a.HasBorrowedStorage()); // three still keep four slots
    a.RemoveAt(0);
    EXPECT_FALSE(a.HasBorrowedStorage());
    EXPECT_EQ(a[0]->value, 2);
    EXPECT_EQ(a[1]->value, 3);

    Counted* other[2] = {};
    ZList<Counted> b;
    b.MoveToStorage(other, 2);
    b.Add(new Counted(7));
    ZList<Counted> target;
    b.MoveAppendTo(target); // an empty target takes the storage as it is
    EXPECT_TRUE(target.HasBorrowedStorage());
    EXPECT_EQ(target[0]->value, 7);
    target.MoveAppendTo(a); // into a list with elements: the pointers are copied
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a[2]->value, 7);
    ZList<Counted> moved(std::move(a));
    moved.Clear();
    target.Clear();
    EXPECT_EQ(Counted::alive, 0);
}

} // namespace
