// The list-box template: check states and their cycle, multiple selection, removing items,
// the layout of fixed and measured rows in one or more columns, scrolling, hit tests and the
// pointer over check boxes.

#include "tests/controls/list/ListKit.h"

namespace {

using ListTemplate = ListTest;

// A list of rows with the given heights in a client area of 100 x clientHeight (the scroll bar
// adds 10 at the right); itemHeight 0 measures every row.
struct Rows {
    // The last argument is added to the list's default options, so a case names just the extra
    // behaviour it needs, such as MultiSelect | ItemChecks.
    Rows(int32_t itemHeight, const std::vector<int32_t>& heights, int32_t clientHeight, int32_t columns = 1,
         uint8_t options = 0)
        : list(nullptr, ZString("rows")) {
        list.itemHeight = itemHeight;
        list.columnCount = columns;
        list.options |= options;
        AddRows(list, heights);
        // 110 wide minus the bar of 10 leaves the client width of 100 that the column and hit-test
        // numbers below are worked from.
        ListTest::Lay(list, 110, clientHeight);
        posted.Listen(list);
    }
    Row& At(int32_t i) { return *list.GetItem(i); }
    RowList list;
    Posted posted;
};

TEST_F(ListTemplate, ToggleCheckCyclesOffOnAndGrayedToOffAndLeavesDisabledItems) {
    struct Case {
        uint8_t flags, after;
        int32_t posts;
    };
    // The low two bits hold the check: 0 off, 1 on, 2 grayed. 0x04 is enabled and 0x20 has a check
    // box, so 0x26 is an enabled grayed item and goes to 0x24, while 0x20 and 0x22 are disabled
    // and must neither change nor post.
    for (const Case& c : {Case{0x24, 0x25, 1}, Case{0x25, 0x24, 1}, Case{0x26, 0x24, 1}, Case{0x20, 0x20, 0},
                          Case{0x22, 0x22, 0}}) {
        Rows rows(20, Heights(2), 60, 1, RowList::ItemChecks);
        rows.At(1).flags = c.flags;
        rows.list.ToggleCheck(1, true);
        EXPECT_EQ(rows.At(1).flags, c.after) << int(c.flags);
        EXPECT_EQ(rows.posted.Run().checks, c.posts) << int(c.flags);
    }
    // Grayed goes off, then on.
    Rows rows(20, Heights(1), 60);
    rows.At(0).flags = 0x26;
    // 0x26 becomes 0x24 on the first call and 0x25 on the second, which leaves 1 in the check
    // bits.
    rows.list.ToggleCheck(0, false);
    rows.list.ToggleCheck(0, false);
    EXPECT_EQ(rows.At(0).flags & 3, 1);
    EXPECT_EQ(rows.posted.Run().checks, 0) << "nothing posted without post";
    // Index 5 is past the single row; such an index is ignored even when posting is asked for.
    rows.list.ToggleCheck(5, true);
    EXPECT_EQ(rows.posted.Run().checks, 0);
}

TEST_F(ListTemplate, ToggleCheckOnAMultipleSelectionGivesEverySelectedEnabledItemTheClickedItemsState) {
    Rows rows(20, Heights(5), 100, 1, RowList::MultiSelect | RowList::ItemChecks);
    // 0 selected off (clicked), 1 selected on, 2 selected off but disabled, 3 selected off,
    // 4 not selected off.
    const uint8_t flags[] = {0x2C, 0x2D, 0x28, 0x2C, 0x24};
    // Written straight into the rows, so no event is posted before the toggle under test. Bit 0x08
    // marks an item as selected: 0x2C is 0x24 plus that bit.
    for (int i = 0; i < 5; ++i)
        rows.At(i).flags = flags[i];
    // Item 0 turns on and its new state is given to the others, not toggled in each. Item 1 is
    // already on, so it neither flips nor posts.
    rows.list.ToggleCheck(0, true);
    const uint8_t after[] = {0x2D, 0x2D, 0x28, 0x2D, 0x24};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows.At(i).flags, after[i]) << i;
    rows.posted.Run();
    EXPECT_EQ(rows.posted.checks, 2) << "one event per item that changed";
    EXPECT_EQ(rows.posted.checkedItems, (std::vector<void*>{&rows.At(0), &rows.At(3)}));
    // A selected disabled item decides for the others too.
    rows.posted.Clear();
    // 0x29 is selected and on but lacks the enabled bit. Its check would turn off, so the enabled
    // selected items 0, 1 and 3, all on by now, go off with three events, while item 2 itself
    // stays on.
    rows.At(2).flags = 0x29;
    rows.list.ToggleCheck(2, true);
    EXPECT_EQ(rows.At(0).flags & 3, 0);
    EXPECT_EQ(rows.At(2).flags & 3, 1) << "disabled items keep their check";
    EXPECT_EQ(rows.posted.Run().checks, 3);
}

TEST_F(ListTemplate, SelectionOperationsOfMultiselectDoNothingWithoutIt) {
    Rows rows(20, Heights(3), 60);
    rows.list.SetItemSelected(1, true, true);
    rows.list.SelectAll(true, true);
    // The selected bit is set by hand so that SetCheckOfSelected has an item it could act on; 0x2C
    // afterwards shows that the missing MultiSelect option stopped it and not an empty selection.
    rows.At(1).flags |= 8;
    rows.list.SetCheckOfSelected(1, true);
    EXPECT_EQ(rows.At(0).flags, 0x24);
    EXPECT_EQ(rows.At(1).flags, 0x2C);
    EXPECT_EQ(rows.posted.Run().selection + rows.posted.checks, 0);

    Rows multi(20, Heights(3), 60, 1, RowList::MultiSelect);
    EXPECT_EQ(multi.At(0).flags & 8, 8) << "a multiselect list without selection selects its current item";
    multi.list.SelectAll(true, true);
    multi.list.SetItemSelected(1, false, true);
    // Item 1 is already deselected by the call before, so this repeat must add nothing to the
    // event count.
    multi.list.SetItemSelected(1, false, true);
    EXPECT_EQ(multi.posted.Run().selection, 2) << "an unchanged flag posts nothing";
    EXPECT_EQ(multi.list.GetFirstSelected(), 0);
}

TEST_F(ListTemplate, ClearingChecksAndSelectionKeepsTheOtherBitsAndPostsNothing) {
    Rows rows(20, Heights(2), 60, 1, RowList::MultiSelect | RowList::ItemChecks);
    // Every bit is set to show exactly which ones are cleared: 0xFF to 0xF4 drops 0x0B, the two
    // check bits and the selected bit. 0x2E loses the same bits and ends at 0x24.
    rows.At(0).flags = 0xFF;
    rows.At(1).flags = 0x2E;
    const int32_t before = rows.list.GetInvalidateCount();
    rows.list.ClearChecksAndSelection();
    EXPECT_EQ(rows.At(0).flags, 0xF4);
    EXPECT_EQ(rows.At(1).flags, 0x24);
    // No repaint is requested either, so a caller that wants the change on screen has to
    // invalidate the list itself.
    EXPECT_EQ(rows.list.GetInvalidateCount(), before);
    EXPECT_EQ(rows.posted.Run().selection + rows.posted.checks, 0);
}

TEST_F(ListTemplate, AfterRemovingAllItemsTheCurrentItemIsTheFirstAndTheViewWaitsForItems) {
    Rows rows(20, Heights(10), 60);
    // Three rows of 20 fit in 60, so showing item 8 whole puts item 6 at the top.
    rows.list.SetSelected(8, false);
    EXPECT_EQ(rows.list.firstVisible, 6);
    rows.list.RemoveItem(9);
    // An index past the end removes nothing, so just one of the two calls counts.
    rows.list.RemoveItem(42);
    EXPECT_EQ(rows.list.GetItemCount(), 9);
    rows.list.RemoveAllItems();
    EXPECT_NE(rows.list.items, nullptr) << "the list object stays";
    EXPECT_EQ(rows.list.currentItem, 0);
    // The index is stale while the list is empty; it must not be used to reach an item until the
    // scroll bar has been updated again.
    EXPECT_EQ(rows.list.firstVisible, 6);
    AddRows(rows.list, Heights(1));
    EXPECT_EQ(rows.list.firstVisible, 0) << "clamped by the scroll bar once items came back";
}

TEST_F(ListTemplate, AClientSmallerThanOneItem) {
    Rows fixed(20, Heights(3), 15);
    // 15 / 20 gives no whole row, yet one item counts as partly visible.
    EXPECT_EQ(fixed.list.visibleRows, 0);
    EXPECT_EQ(fixed.list.fullyVisibleCount, 0);
    EXPECT_EQ(fixed.list.visibleCount, 1);
    EXPECT_EQ(fixed.list.GetItemRect(0).right, -1);
    // Scrolling still has to reach the item although no row ever fits whole; the item becomes the
    // first one.
    fixed.list.SetSelected(2, false);
    EXPECT_EQ(fixed.list.firstVisible, 2);
    Rows measured(0, Heights(3), 15);
    // Measured rows count at least one item as fully visible, unlike fixed rows, where the count
    // is 0 in the same client area.
    EXPECT_EQ(measured.list.fullyVisibleCount, 1);
    EXPECT_EQ(measured.list.visibleCount, 1);
}

TEST_F(ListTemplate, ThreeFixedColumnsScrollByWholeRows) {
    Rows rows(20, Heights(10), 40, 3);
    // 100 / 3 rounds down to 33. Two rows of three columns give 6 whole items, and 10 items fill
    // four rows, so the maximum is 4 * 3 = 12.
    EXPECT_EQ(rows.list.columnWidth, 33);
    EXPECT_EQ(rows.list.fullyVisibleCount, 6);
    EXPECT_EQ(rows.list.scrollBar->GetMaximum(), 12);
    // The first visible index stays a multiple of the column count, so 5 is rounded down to 3, the
    // start of its row.
    rows.list.SetFirstVisible(5);
    EXPECT_EQ(rows.list.firstVisible, 3);
    EXPECT_EQ(rows.posted.Run().firstVisible, 1);
    // Item 7 lies in the second row, second column.
    const ZRect r = rows.list.GetItemRect(7);
    EXPECT_EQ(r.left, 33);
    EXPECT_EQ(r.right, 65);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 39);
    // Column 40 / 33 = 1 and row 25 / 20 = 1, so the item is 3 + 1 * 3 + 1 = 7. Rectangle edges
    // are inclusive, hence 65 and 39 above.
    EXPECT_EQ(rows.list.ItemAt(40, 25), 7);
    EXPECT_EQ(rows.list.ItemAt(500, 500), 9) << "clamped to the last item";
    rows.list.SetFirstVisible(3);
    EXPECT_EQ(rows.posted.Run().firstVisible, 1) << "an unchanged index posts nothing";
}

TEST_F(ListTemplate, ColumnCountAndWidthNeverReachZero) {
    // "columncount" 0, "columnwidth" 0 with computecolumncount, a client narrower than one column.
    Rows noColumns(20, Heights(10), 40);
    noColumns.list.SetColumnCount(0);
    // Actualise is called after the setters and before the checks in each case here; the raised
    // values are read from the list afterwards.
    noColumns.list.Actualise();
    EXPECT_EQ(noColumns.list.columnCount, 1);
    EXPECT_EQ(noColumns.list.ItemAt(50, 25), 1);
    Rows noWidth(20, Heights(10), 40);
    noWidth.list.SetColumnWidth(0);
    noWidth.list.SetComputeColumnCount(true);
    noWidth.list.Actualise();
    EXPECT_EQ(noWidth.list.columnWidth, 1);
    // A width of 0 is raised to 1 first, and 100 / 1 then gives 100 columns.
    EXPECT_EQ(noWidth.list.columnCount, 100);
    Rows narrow(20, Heights(10), 40);
    narrow.list.SetColumnWidth(500);
    narrow.list.SetComputeColumnCount(true);
    narrow.list.Actualise();
    // 100 / 500 rounds down to 0 and is raised to 1. With two rows shown, the last page of 10
    // items then starts at 8.
    EXPECT_EQ(narrow.list.columnCount, 1);
    narrow.list.SetFirstVisible(9);
    EXPECT_EQ(narrow.list.firstVisible, 8);
    EXPECT_EQ(narrow.list.ItemAt(5, 5), 8);
}

TEST_F(ListTemplate, MeasuredRowsThatAllFitScrollBackToTheTop) {
    Rows rows(0, {20, 10, 20}, 60);
    // Set directly, past the clamping of SetFirstVisible, so that UpdateScrollBar has to correct
    // it. The heights add up to 50 of 60, so 0 is the one valid start.
    rows.list.firstVisible = 2;
    rows.list.UpdateScrollBar();
    EXPECT_EQ(rows.list.firstVisible, 0);
    EXPECT_EQ(rows.list.fullyVisibleCount, 3);
    rows.list.SetFirstVisible(1);
    EXPECT_EQ(rows.list.firstVisible, 0);
}

TEST_F(ListTemplate, APartlyVisibleBottomItemIsHitAsTheNextByMeasuredRowsAndItselfByFixedRows) {
    Rows measured(0, Heights(6), 70);
    // Three rows take 60 of the 70 pixels and the fourth shows its upper 10, so it counts as
    // visible but not as fully visible.
    EXPECT_EQ(measured.list.visibleCount, 4);
    EXPECT_EQ(measured.list.fullyVisibleCount, 3);
    EXPECT_EQ(measured.list.ItemAt(5, 65), 4);
    EXPECT_EQ(measured.list.ItemAt(5, 45), 2);
    EXPECT_EQ(measured.list.GetItemRect(3).bottom, 79);
    Rows fixed(20, Heights(6), 70);
    EXPECT_EQ(fixed.list.ItemAt(5, 65), 3);
    // Two measured columns: the item that does not fit begins the next column.
    Rows two(0, {20, 20, 40, 20, 20}, 50, 2);
    const ZRect r = two.list.GetItemRect(2);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(two.list.ItemAt(5, 45), 2) << "below the last whole item of the first column";
    EXPECT_EQ(two.list.ItemAt(60, 45), 4) << "below it in the last column: the item after";
}

TEST_F(ListTemplate, SkippingDisabledItemsEndsOnTheLastWhenAllAreDisabled) {
    Rows rows(20, Heights(4), 60, 1, RowList::SkipDisabled);
    for (int i = 0; i < 4; ++i)
        rows.At(i).flags = 0x20;
    // The current item moves forward past disabled rows, and the search stops at the last index
    // instead of running off the end or wrapping round.
    rows.list.Actualise();
    EXPECT_EQ(rows.list.currentItem, 3);
    rows.At(1).flags = 0x24;
    rows.list.currentItem = 0;
    rows.list.Actualise();
    EXPECT_EQ(rows.list.currentItem, 1);
}

TEST_F(ListTemplate, ThePointerOverCheckBoxes) {
    Rows rows(20, Heights(2), 60, 1, RowList::ItemChecks);
    rows.At(1).flags = 0x20;
    ZCursor* cursor = nullptr;
    // The box is 10 by 10 with inclusive edges and is centred in the row of 20: (20 - 10) / 2 = 5
    // at the top.
    const ZRect box = rows.list.GetCheckBoxRect(0);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.right, 13);
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.bottom, 14);
    EXPECT_EQ(rows.list.GetCursorAt(5, 6, cursor), 4);
    // y 26 is 6 pixels into the second row, the same spot in its box as the point before. The
    // result tells an enabled box (4), a disabled one (5) and no box (0) apart.
    EXPECT_EQ(rows.list.GetCursorAt(5, 26, cursor), 5) << "a disabled item's check box";
    EXPECT_EQ(rows.list.GetCursorAt(40, 6, cursor), 0);
    rows.At(0).flags = 0x04; // no check box
    EXPECT_EQ(rows.list.GetCursorAt(5, 6, cursor), 0);
}

// A thousand wrapped texts, measured at the client width, lay out and scroll to the end.
TEST_F(ListTemplate, AThousandWrappedItemsLayOutAndScroll) {
    ZListBox list(nullptr, ZString("long"));
    list.itemHeight = 0;
    for (int i = 0; i < 1000; ++i) {
        ZString text = ZString::FromInt64(i);
        // Text length repeats every four items: item 0 has the number alone and item 3 has three
        // phrases more. Item 999 is also of the longest kind, so the end of the list is a tall
        // row.
        for (int k = 0; k < i % 4; ++k)
            text += ZString(" word word word word");
        list.AddItem(new ZListBoxItem(ZContentRef(text, 8)));
    }
    Lay(list, 110, 200);
    EXPECT_GT(list.MeasureItemHeight(3), list.MeasureItemHeight(0)) << "longer texts wrap";
    EXPECT_GE(list.fullyVisibleCount, 1);
    list.SetSelected(999, false);
    EXPECT_LE(list.firstVisible, 999);
    const ZRect last = list.GetItemRect(999);
    EXPECT_LE(last.bottom, list.contentRect.bottom) << "the last item is wholly shown";
    // In one column the bar counts items, not pixels, so its maximum is the last index and its
    // position equals firstVisible.
    EXPECT_EQ(list.scrollBar->GetMaximum(), 999);
    EXPECT_EQ(list.scrollBar->GetPosition(), list.firstVisible);
    list.SetSelected(0, false);
    EXPECT_EQ(list.firstVisible, 0);
}

} // namespace
