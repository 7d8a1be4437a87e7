// The tree control: display order, the selection, opening and closing, scrolling, the rows
// that always fill the view, paging and the items' child lists.

#include "tests/controls/tree/TreeKit.h"

namespace {

using TreeControl = ListTest;

std::string WithRoot(const char* options, const char* items = Sample) {
    return std::string("<treecontrol ") + options + ">" + items + "</treecontrol>";
}

TEST_F(TreeControl, NewItemsAndTheDisplayOrder) {
    ZTreeControlItem item;
    EXPECT_EQ(item.flags, 0x34);
    Tree t(WithRoot(R"(showroot="1")"), 200);
    EXPECT_EQ(t.tree->root->flags, 0x34);
    EXPECT_EQ(t.At({0})->flags, 0x24) << "read closed";
    EXPECT_EQ(t.At({0, 1})->depth, 2);
    EXPECT_EQ(t.At({0, 1})->previous, t.At({0, 0}));
    EXPECT_EQ(t.At({0, 1})->next, t.At({0, 2}));
    EXPECT_EQ(t.tree->visibleRows, 10);
    EXPECT_EQ(t.Rows(), "root a b c d");
    EXPECT_EQ(t.tree->shownCount, 5);
    EXPECT_EQ(t.Selected(), "root") << "an empty selection takes the top item";
    EXPECT_EQ(t.tree->scrollBar->GetMaximum(), 4);
    EXPECT_EQ(t.tree->GetRowOfItem(t.At({0, 0})), -1) << "inside a closed branch";
    t.tree->ToggleOpen(t.At({2}));
    EXPECT_EQ(t.Rows(), "root a b c c1 d");
    EXPECT_EQ(t.tree->GetPreviousShownItem(t.At({3})), t.At({2, 0}));
    EXPECT_EQ(t.tree->GetLastShownItem(), t.At({3}));
    EXPECT_EQ(t.tree->GetItemAtRow(4), t.At({2, 0}));
    EXPECT_EQ(t.tree->GetItemAtRow(6), nullptr);
}

TEST_F(TreeControl, AHiddenEmptyRootShowsNothingAndAHiddenRootIsNeverShown) {
    Tree empty(R"(<treecontrol showroot="0"><item text="root"/></treecontrol>)");
    EXPECT_EQ(empty.tree->GetTopItem(), nullptr);
    EXPECT_EQ(empty.tree->selected, nullptr);
    EXPECT_EQ(empty.tree->scrollBar->GetMinimum(), 0);
    EXPECT_EQ(empty.tree->scrollBar->GetMaximum(), -1);
    empty.tree->PageDown();
    empty.tree->PageUp();
    EXPECT_EQ(empty.posted.Run().selection, 0) << "paging without a selection does nothing";

    Tree t(WithRoot(R"(showroot="0")"));
    EXPECT_EQ(t.Rows(), "a b c");
    EXPECT_EQ(t.Selected(), "a");
    t.Send(ListTest::Key(ZSystemEvent::KeyDown, 0x26));
    EXPECT_EQ(t.Selected(), "a") << "Up on the first row";
    t.tree->SetFirstVisibleItem(t.tree->root);
    EXPECT_EQ(t.Rows(), "a b c");
    EXPECT_EQ(t.posted.Run().selection + t.posted.firstVisible, 0);
}

TEST_F(TreeControl, ClosingOverTheSelectionMovesItQuietly) {
    Tree t(WithRoot(R"(showroot="1")"), 200);
    t.tree->ToggleOpen(t.At({2}));
    t.tree->ToggleOpen(t.At({2, 0}));
    t.tree->SetSelectedItem(t.At({2, 0, 0}), false);
    t.posted.Clear();
    t.tree->ToggleOpen(t.At({2}));
    EXPECT_EQ(t.Selected(), "c");
    t.posted.Run();
    EXPECT_EQ(t.posted.selection, 0);
    EXPECT_EQ(t.posted.open, 1);
    EXPECT_EQ(t.posted.openedItems, (std::vector<void*>{t.At({2})}));
    t.tree->ToggleOpen(t.At({1}));
    EXPECT_EQ(t.posted.Run().open, 1) << "an item without children does not open";
}

// Closing a branch whose children fill the top rows (the item itself scrolled out of view, as
// after the wheel or Enter on an item above the view) never leaves hidden items in the rows.
TEST_F(TreeControl, ClosingABranchThatHoldsTheTopRowShowsTheBranchItemOnTop) {
    Tree t(WithRoot(R"(showroot="1")"));
    t.tree->ToggleOpen(t.At({0}));
    t.tree->SetFirstVisibleItem(t.At({0, 1}));
    EXPECT_EQ(t.Rows(), "a2 a3 b");
    t.tree->ToggleOpen(t.At({0}));
    EXPECT_EQ(t.tree->firstVisible, t.At({0}));
    EXPECT_EQ(t.Rows(), "a b c");
    EXPECT_EQ(t.tree->firstVisibleRow, 1);
    EXPECT_EQ(t.tree->scrollBar->GetPosition(), 1);
}

// A state whose selected item is gone selects the hidden root; Enter then closes or opens it,
// which hides or shows nothing (its children are the top level) and must not move the rows.
TEST_F(TreeControl, ClosingTheHiddenRootKeepsTheTopLevelInTheRows) {
    Tree t(WithRoot(R"(showroot="0")"));
    t.tree->LoadState(*ParseXml(R"(<s open="1"><selected><item id="gone"/></selected></s>)"));
    ASSERT_EQ(t.tree->selected, t.tree->root);
    t.Send(ListTest::Key(ZSystemEvent::KeyDown, 0x0D));
    EXPECT_FALSE(t.tree->root->flags & 0x10);
    EXPECT_EQ(t.tree->firstVisible, t.At({0}));
    EXPECT_EQ(t.Rows(), "a b c");
    // Opening it again shows nothing new: the view stays where it was.
    t.Send(ListTest::Key(ZSystemEvent::KeyDown, 0x0D));
    EXPECT_TRUE(t.tree->root->flags & 0x10);
    EXPECT_EQ(t.Rows(), "a b c");
    EXPECT_EQ(t.posted.Run().open, 2);
}

TEST_F(TreeControl, OpeningNearTheBottomShowsTheChildrenButKeepsTheItem) {
    // Three rows: root a b, then a opens its three children.
    Tree t(WithRoot(R"(showroot="1")"));
    EXPECT_EQ(t.Rows(), "root a b");
    t.tree->ToggleOpen(t.At({0}));
    EXPECT_EQ(t.Rows(), "a a1 a2") << "the last child a3 would push a out of view";
    EXPECT_GE(t.posted.Run().firstVisible, 1);
    // Opening c in the bottom row brings in its only child.
    Tree u(WithRoot(R"(showroot="1")"));
    u.tree->SetFirstVisibleItem(u.At({0}));
    EXPECT_EQ(u.Rows(), "a b c");
    u.tree->ToggleOpen(u.At({2}));
    EXPECT_EQ(u.Rows(), "b c c1");
    // In the middle row its child is shown already: nothing scrolls.
    u.tree->ToggleOpen(u.At({2}));
    u.tree->SetFirstVisibleItem(u.At({1}));
    u.tree->ToggleOpen(u.At({2}));
    EXPECT_EQ(u.Rows(), "b c c1");
}

TEST_F(TreeControl, EnsureVisibleOpensAClosedBranchAndMakesTheItemTheTopRow) {
    Tree t(WithRoot(R"(showroot="1")"));
    ZTreeControlItem* deep = t.At({2, 0, 0});
    deep->flags &= uint8_t(~0x10);
    t.tree->EnsureVisible(deep);
    EXPECT_TRUE(t.At({2})->flags & 0x10);
    EXPECT_TRUE(t.At({2, 0})->flags & 0x10);
    EXPECT_FALSE(deep->flags & 0x10) << "the item itself is left alone";
    // c11 is followed by d only: the view pulls up to fill its rows.
    EXPECT_EQ(t.Rows(), "c1 c11 d");
    EXPECT_EQ(t.posted.Run().firstVisible, 1);
    t.tree->SetFirstVisibleItem(t.tree->firstVisible);
    EXPECT_EQ(t.posted.Run().firstVisible, 1) << "the same item posts nothing";
    // Set deep in the middle of a longer tree, it stays the top row.
    Tree u(WithRoot(R"(showroot="1")"));
    u.tree->EnsureVisible(u.At({0, 1}));
    EXPECT_EQ(u.Rows(), "a2 a3 b");
}

TEST_F(TreeControl, NoEmptyRowsAtTheBottomWhileItemsAboveExist) {
    Tree t(WithRoot(R"(showroot="1")"), 200);
    t.tree->firstVisible = t.At({3});
    t.tree->Actualise();
    EXPECT_EQ(t.Rows(), "root a b c d");
    EXPECT_EQ(t.tree->firstVisibleRow, 0);
    // A scroll position past the last row leaves the first visible item.
    Tree u(WithRoot(R"(showroot="1")"));
    u.tree->SetFirstVisibleItem(u.At({1}));
    u.tree->scrollBar->SetPosition(1, false);
    u.tree->OnScrollBarChanged();
    EXPECT_EQ(u.Rows(), "a b c");
    u.tree->firstVisibleRow = 0;
    u.tree->scrollBar->SetRange(0, 100, 50, 1, false);
    u.tree->OnScrollBarChanged();
    EXPECT_EQ(u.Rows(), "a b c");
}

// A first visible item that is not shown leaves the rows from it at the lowest figure; the
// pull-up must not subtract it (UBSan reports the overflow otherwise).
TEST_F(TreeControl, AFirstVisibleItemThatIsNotShownIsNotPulledUp) {
    Tree t(WithRoot(R"(showroot="1")"));
    t.tree->firstVisible = t.At({0, 1}); // inside the closed a
    EXPECT_EQ(t.tree->CountShownItems(), 5);
    EXPECT_LT(t.tree->rowsFromFirstVisible, 0);
    EXPECT_EQ(t.tree->firstVisibleRow, 0);
    EXPECT_FALSE(t.tree->PullUp());
    t.tree->Actualise();
    EXPECT_EQ(t.tree->firstVisible, t.At({0, 1}));
}

TEST_F(TreeControl, ChecksCycleAndOnlyEnabledItemsChange) {
    Tree t(WithRoot(R"(showroot="1" itemchecks="1")"));
    ZTreeControlItem* a = t.At({0});
    a->flags = uint8_t((a->flags & ~3) | 2);
    t.tree->ToggleCheck(a);
    EXPECT_EQ(a->flags & 3, 0);
    t.tree->ToggleCheck(a);
    EXPECT_EQ(a->flags & 3, 1);
    a->flags &= uint8_t(~4);
    t.tree->ToggleCheck(a);
    EXPECT_EQ(a->flags & 3, 1);
    t.posted.Run();
    EXPECT_EQ(t.posted.checks, 2);
}

TEST_F(TreeControl, AClientShorterThanARowChangesNothingOnRelayout) {
    Tree t(WithRoot(R"(showroot="1")"), 15);
    EXPECT_EQ(t.tree->visibleRows, 0);
    const int32_t maximum = t.tree->scrollBar->GetMaximum();
    t.tree->firstVisible = t.At({3});
    t.tree->Relayout();
    EXPECT_EQ(t.tree->firstVisible, t.At({3}));
    EXPECT_EQ(t.tree->scrollBar->GetMaximum(), maximum);
    // Without any height the first visible item cannot be set at all.
    Tree flat(WithRoot(R"(showroot="1")"), 0);
    flat.tree->SetFirstVisibleItem(flat.At({1}));
    EXPECT_NE(flat.tree->firstVisible, flat.At({1}));
}

TEST_F(TreeControl, PagingMovesTheSelectionAPageAndAlwaysPosts) {
    Tree t(WithRoot(R"(showroot="1")", R"(<item text="r"><item text="0"/><item text="1"/><item text="2"/>
             <item text="3"/><item text="4"/><item text="5"/><item text="6"/></item>)"));
    t.tree->PageDown();
    EXPECT_EQ(t.Selected(), "2");
    EXPECT_EQ(t.Rows(), "0 1 2");
    t.tree->PageDown();
    t.tree->PageDown();
    EXPECT_EQ(t.Selected(), "6");
    EXPECT_EQ(t.Rows(), "4 5 6");
    t.tree->PageUp();
    EXPECT_EQ(t.Selected(), "3");
    EXPECT_EQ(t.posted.Run().selection, 4) << "the last page down moved only one item, and posted";
}

TEST_F(TreeControl, RemovingAChildFitsTheChildListsCapacity) {
    for (auto [n, capacity] : {std::pair{3, 2}, std::pair{5, 4}}) {
        ZTreeControlItem parent;
        for (int i = 0; i < n; ++i)
            parent.AddChild(ZString::FromInt64(i));
        parent.children.RemoveAt(1);
        EXPECT_EQ(parent.children.GetCount(), n - 1);
        EXPECT_EQ(parent.children.GetCapacity(), capacity) << n;
    }
    ZTreeControlItem parent;
    parent.AddChild(ZString("kept"));
    ZTreeControlItem* detached = parent.children[0];
    parent.children.RemoveAt(0, true);
    EXPECT_EQ(Text(detached->GetName()), "kept") << "a detached child lives on";
    delete detached;
}

} // namespace
