// Rows, columns and scrolling of list boxes, the rows of trees and the scroll bar's direction.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ZDirectoryTreeControl.h"
#include "controls/ZListBoxT.h"
#include "controls/ZScrollBar.h"
#include "tests/gui/WindowKit.h"

namespace {

struct Row {
    ZString name;
    bool marker = false;
    uint8_t flags = 0x24;
    int32_t height = 20;
    int32_t Measure(ZControl*, int32_t, bool) const { return height; }
    ZContentRef GetContent(ZControl*, uint8_t) const { return ZContentRef(name, 24); }
    ZString GetIdentity() const { return name; }
};

using List = ZListBoxT<ZList<Row, 2>>;

// A list of n rows of height 20 in a view of the given height.
void Fill(List& list, int32_t n, int32_t viewHeight, int32_t itemHeight, int32_t columns) {
    list.items = new ZList<Row>;
    for (int32_t i = 0; i < n; ++i) {
        auto* row = new Row;
        row->name = ZString::FromInt64(i);
        list.items->Add(row);
    }
    list.contentRect = {0, 0, 99, viewHeight - 1};
    list.itemHeight = itemHeight;
    list.options |= List::FixedItemHeight;
    list.columnCount = columns;
}

TEST(ListScrolling, FixedRowsInOneAndSeveralColumns) {
    struct Case {
        int32_t columns, fully, shown, maximum, page;
    };
    for (const Case& c : {Case{1, 3, 4, 9, 3}, Case{3, 9, 12, 12, 9}}) {
        List list(nullptr, ZString("list"));
        Fill(list, 10, 70, 20, c.columns);
        list.UpdateScrollBar();
        EXPECT_EQ(list.fullyVisibleCount, c.fully) << c.columns;
        EXPECT_EQ(list.visibleCount, c.shown) << c.columns;
        EXPECT_EQ(list.visibleRows, 3);
        EXPECT_EQ(list.scrollBar->GetMaximum(), c.maximum) << c.columns;
        EXPECT_EQ(list.scrollBar->GetPage(), c.page) << c.columns;
    }
    // Exactly fitting rows show no partial row.
    List exact(nullptr, ZString("exact"));
    Fill(exact, 10, 60, 20, 1);
    exact.UpdateScrollBar();
    EXPECT_EQ(exact.visibleCount, 3);
    // No items: nothing shown and a disabled bar.
    List empty(nullptr, ZString("empty"));
    empty.UpdateScrollBar();
    EXPECT_EQ(empty.visibleCount, 0);
    EXPECT_EQ(empty.fullyVisibleCount, 0);
    EXPECT_FALSE(empty.scrollBar->enabled);
}

TEST(ListScrolling, SetFirstVisiblePastTheEndShowsTheLastPage) {
    struct Case {
        int32_t columns, index, expected;
    };
    // The last page starts at 7 (one column) and 3 (three): exactly there, and one past it.
    for (const Case& c : {Case{1, 50, 7}, Case{1, 4, 4}, Case{1, -3, 0}, Case{1, 7, 7}, Case{1, 8, 7},
                          Case{3, 50, 3}, Case{3, 2, 0}, Case{3, 3, 3}, Case{3, 6, 3}}) {
        List list(nullptr, ZString("list"));
        Fill(list, 10, 70, 20, c.columns);
        list.UpdateScrollBar();
        list.SetFirstVisible(c.index);
        EXPECT_EQ(list.firstVisible, c.expected) << c.columns << " " << c.index;
        EXPECT_EQ(list.scrollBar->GetPosition(), c.expected) << c.columns << " " << c.index;
    }
}

// Scrolling to an item shows it whole with the least movement, the last one too.
TEST(ListScrolling, ScrollingToAnItemShowsItWhole) {
    struct Case {
        int32_t itemHeight, from, item, first;
    } cases[] = {
        {20, 0, 9, 7}, {20, 0, 3, 1}, {20, 0, 2, 0}, {20, 5, 0, 0},
        {20, 5, 4, 4}, {0, 0, 9, 7},  {0, 0, 3, 1},  {0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.itemHeight << ": " << c.from << " to " << c.item);
        List list(nullptr, ZString("list"));
        Fill(list, 10, 70, c.itemHeight, 1);
        list.UpdateScrollBar();
        list.SetFirstVisible(c.from);
        list.ScrollToItem(c.item);
        EXPECT_EQ(list.firstVisible, c.first);
        EXPECT_GE(c.item, list.firstVisible);
        EXPECT_LT(c.item, list.firstVisible + list.fullyVisibleCount) << "shown whole";
    }
    // A taller last row of measured items: the view moves on until it fits.
    List tall(nullptr, ZString("tall"));
    Fill(tall, 10, 70, 0, 1);
    (*tall.items)[9]->height = 40;
    tall.UpdateScrollBar();
    tall.ScrollToItem(9);
    EXPECT_EQ(tall.firstVisible, 8);
    EXPECT_LT(9, tall.firstVisible + tall.fullyVisibleCount);
}

// The item under a point of a list in three columns of 33 pixels: a point left of the first or
// right of the last column is in that column.
TEST(ListScrolling, APointBesideTheColumnsIsInTheNearestColumn) {
    List list(nullptr, ZString("list"));
    Fill(list, 10, 70, 20, 3);
    list.columnWidth = 33;
    list.UpdateScrollBar();
    const struct {
        int32_t x, y, item;
    } points[] = {{0, 25, 3}, {32, 25, 3}, {33, 25, 4}, {98, 25, 5}, {200, 25, 5}, {-40, 25, 3}, {-40, 5, 0}};
    for (const auto& p : points)
        EXPECT_EQ(list.ItemAt(p.x, p.y), p.item) << p.x << "," << p.y;
}

TEST(ListScrolling, MeasuredItemsScrolledToTheEndFillTheViewBackwards) {
    List list(nullptr, ZString("list"));
    Fill(list, 10, 70, 0, 1);
    list.firstVisible = 9;
    list.UpdateScrollBar();
    EXPECT_EQ(list.firstVisible, 7);
    EXPECT_EQ(list.fullyVisibleCount, 3);
    EXPECT_EQ(list.MeasureItemHeight(0), 20);
    EXPECT_EQ(list.MeasureItemHeight(10), 0);
    // From the top nothing moves; the fourth row is partly shown.
    List top(nullptr, ZString("top"));
    Fill(top, 10, 70, 0, 1);
    top.UpdateScrollBar();
    EXPECT_EQ(top.firstVisible, 0);
    EXPECT_EQ(top.fullyVisibleCount, 3);
    EXPECT_EQ(top.visibleCount, 4);
    // Two columns of measured items: the last start that still holds the end.
    List two(nullptr, ZString("two"));
    Fill(two, 10, 70, 0, 2);
    two.firstVisible = 8;
    two.UpdateScrollBar();
    EXPECT_EQ(two.firstVisible, 4);
    EXPECT_EQ(two.fullyVisibleCount, 6);
}

TEST(ListScrolling, SortByMarkerThenName) {
    List list(nullptr, ZString("list"));
    list.items = new ZList<Row>;
    for (auto [name, marker] : std::vector<std::pair<const char*, bool>>{
             {"delta", false}, {"Alpha", true}, {"charlie", false}, {"Bravo", false}, {"echo", true}}) {
        auto* row = new Row;
        row->name = ZString(name);
        row->marker = marker;
        list.items->Add(row);
    }
    list.SortItems(0, 4);
    std::vector<std::string> names;
    for (Row* row : *list.items)
        names.push_back(Ascii(row->name));
    EXPECT_EQ(names, (std::vector<std::string>{"Bravo", "charlie", "delta", "Alpha", "echo"}));
}

TEST(ScrollBarDirection, TypeAndRatios) {
    ZScrollBar bar(nullptr, ZString("bar"), 1, 0, 100, 0, 10, 1);
    bar.minSizeX = bar.minSizeY = 5;
    bar.SetDirection(0);
    EXPECT_EQ(bar.controlType, 13);
    EXPECT_EQ(bar.layoutRatioX, 0);
    EXPECT_EQ(bar.layoutRatioY, 100);
    EXPECT_EQ(bar.minSizeX, 0);
    bar.SetDirection(1);
    EXPECT_EQ(bar.controlType, 12);
    EXPECT_EQ(bar.layoutRatioX, 100);
    EXPECT_EQ(bar.layoutRatioY, 0);
}

TEST(TreeRows, ItemRectanglesAndOpeningAncestors) {
    ZDirectoryTreeControl tree(nullptr, ZString("tree"));
    tree.contentRect = {2, 3, 101, 62};
    tree.itemHeight = 20;
    ZDirectoryTreeDynamic* a = tree.root->Add(ZString("a"));
    ZDirectoryTreeDynamic* b = a->Add(ZString("b"));
    ZDirectoryTreeDynamic* c = tree.root->Add(ZString("c"));
    tree.Relayout(); // three whole rows
    ZRect rect{9, 9, 9, 9};
    EXPECT_EQ(tree.GetItemRect(b, rect), -1) << "a is closed";
    EXPECT_EQ(rect.left, 9);
    EXPECT_EQ(tree.GetItemRect(c, rect), 2);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.right, 101);
    EXPECT_EQ(rect.top, 43);
    EXPECT_EQ(rect.bottom, 62);
    tree.OpenAncestors(b, true);
    EXPECT_TRUE(a->state & ZDirectoryTreeDynamic::Open);
    EXPECT_FALSE(b->state & ZDirectoryTreeDynamic::Open) << "the item itself is left alone";
    EXPECT_EQ(tree.GetItemRect(b, rect), 2);
    EXPECT_EQ(tree.GetItemRect(c, rect), 3) << "the row below the whole rows still counts";
    ZDirectoryTreeDynamic* d = tree.root->Add(ZString("d"));
    EXPECT_EQ(tree.GetItemRect(d, rect), -1) << "below the view";
    tree.firstVisible = a;
    EXPECT_EQ(tree.GetItemRect(tree.root, rect), -1);
    EXPECT_EQ(tree.GetItemRect(c, rect), 2);
}

// A tree that does not own its items forgets its root instead of destroying it (the owner's
// delete below would otherwise free it twice).
TEST(TreeRows, ClearRootDestroysOnlyOwnedItems) {
    auto* borrowed = new ZDirectoryTreeDynamic(ZString("borrowed"), false, false);
    borrowed->Add(ZString("child"));
    {
        ZTreeControlT<ZDirectoryTreeDynamic> tree(nullptr, ZString("tree"));
        tree.SetOption(ZTreeControlT<ZDirectoryTreeDynamic>::OwnsRoot, false);
        tree.root = borrowed;
        tree.selected = borrowed->children[0].get();
        const int32_t before = tree.GetInvalidateCount();
        tree.ClearRoot();
        EXPECT_EQ(tree.root, nullptr);
        EXPECT_EQ(tree.selected, nullptr);
        EXPECT_GT(tree.GetInvalidateCount(), before) << "the emptied tree is repainted";
    }
    EXPECT_EQ(Ascii(borrowed->children[0]->name), "child");
    delete borrowed;
    ZTreeControlT<ZDirectoryTreeDynamic> owning(nullptr, ZString("owning"));
    owning.root = new ZDirectoryTreeDynamic(ZString("own"), false, false);
    owning.ClearRoot();
    EXPECT_EQ(owning.root, nullptr);
}

// Replacing the root: an owning tree destroys the old one and forgets what pointed into it; a
// borrowing tree keeps it alive, and keeps its selection until its window is live.
TEST(TreeRows, SetRootReplacesTheRoot) {
    using Tree = ZTreeControlT<ZDirectoryTreeDynamic>;
    Tree owning(nullptr, ZString("owning"));
    auto* first = new ZDirectoryTreeDynamic(ZString("first"), false, false);
    owning.SetRoot(first);
    owning.selected = owning.firstVisible = first->Add(ZString("child"));
    owning.SetRoot(first);
    EXPECT_EQ(owning.selected, first->children[0].get()) << "the same root changes nothing";
    owning.SetRoot(new ZDirectoryTreeDynamic(ZString("second"), false, false)); // first freed (ASan)
    EXPECT_EQ(Ascii(owning.root->name), "second");
    EXPECT_EQ(owning.selected, nullptr);
    EXPECT_EQ(owning.firstVisible, nullptr);
    owning.ClearRoot();

    ZDirectoryTreeDynamic a(ZString("a"), false, false);
    ZDirectoryTreeDynamic b(ZString("b"), false, false);
    Tree borrowing(nullptr, ZString("borrowing"));
    borrowing.SetOption(Tree::OwnsRoot, false);
    borrowing.SetRoot(&a);
    borrowing.selected = &a;
    borrowing.SetRoot(&b);
    EXPECT_EQ(Ascii(a.name), "a") << "the old root survives";
    EXPECT_EQ(borrowing.selected, &a) << "kept on a window not yet live";
    borrowing.live = true;
    const int32_t before = borrowing.GetInvalidateCount();
    borrowing.SetRoot(&a);
    EXPECT_EQ(borrowing.selected, nullptr);
    EXPECT_GT(borrowing.GetInvalidateCount(), before);
    borrowing.ClearRoot();
}

} // namespace
