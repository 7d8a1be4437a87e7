// A list box of plain texts: the current item and its selection event, the caption, and what
// the list does before it has items.

#include "controls/list/ZListBox.h"
#include "tests/controls/list/ListKit.h"

namespace {

using TextList = ListTest;

TEST_F(TextList, SelectingAnItemMovesTheCurrentItemAndPostsOnceItChanged) {
    ZStringListBox list(nullptr, ZString("fonts"));
    list.SetCaption(ZString("Fonts"), 1);
    EXPECT_EQ(Text(list.GetCaption()), "Fonts");
    for (const char* name : {"Sans", "Serif", "Mono", "Condensed"})
        list.AddText(ZString(name));
    // Edges are inclusive, so 110 minus the bar of 10 ends at 99, and 60 / 20 gives three whole
    // rows with no partial one.
    Lay(list, 110, 60);
    EXPECT_EQ(list.contentRect.right, 99) << "the scroll bar takes the right 10 pixels";
    EXPECT_EQ(list.GetItemHeight(), 20);
    EXPECT_EQ(list.fullyVisibleCount, 3);
    EXPECT_EQ(list.visibleCount, 3);

    Posted posted;
    posted.Listen(list);
    // The second argument asks for the event. It is queued here and reaches the handler in Run,
    // while currentItem changes at once.
    list.SetSelected(2, true);
    EXPECT_EQ(posted.selection, 0) << "posted events run after the input step";
    EXPECT_EQ(posted.Run().selection, 1);
    EXPECT_EQ(list.currentItem, 2);
    EXPECT_EQ(list.anchorItem, 2);
    // The counts in Posted add up over calls to Run, so an unchanged 1 means that none of these
    // three calls posted.
    list.SetSelected(2, true);
    list.SetSelected(9, true);
    list.SetSelected(-1, true);
    EXPECT_EQ(posted.Run().selection, 1) << "the current index and invalid ones post nothing";
    // Without posting the selection still moves and scrolls: item 3 is the last of four, and three
    // rows fit, so the view starts at 1.
    list.SetSelected(3, false);
    EXPECT_EQ(posted.Run().selection, 1);
    EXPECT_EQ(list.firstVisible, 1) << "the new current item was scrolled into view";

    // A click on the first shown row (item 1) selects it and posts once.
    ZSystemEvent press = Mouse(ZSystemEvent::LeftButtonDown, 30, 5);
    EXPECT_EQ(list.DispatchEvent(press), 1);
    EXPECT_EQ(list.currentItem, 1);
    EXPECT_EQ(posted.Run().selection, 2);
    EXPECT_EQ(Text(list.GetItem(list.currentItem)->GetIdentity()), "Serif");
    // Case is ignored, so "mono" finds "Mono" at index 2. A prefix or an empty text finds nothing.
    EXPECT_EQ(list.FindItemByText(ZString("mono")), 2);
    EXPECT_EQ(list.FindItemByText(ZString("Mon")), -1) << "the whole text is compared";
    EXPECT_EQ(list.FindItemByText(ZString()), -1);
}

TEST_F(TextList, AnEmptyListHasNoItemsToShowOrSelect) {
    ZStringListBox list(nullptr, ZString("empty"));
    Lay(list, 110, 60);
    EXPECT_EQ(list.ItemAt(5, 5), -1);
    const ZRect r = list.GetItemRect(0);
    // With inclusive edges, -1 at the right and bottom stands for a rectangle that covers no
    // pixel.
    EXPECT_EQ(r.right, -1);
    EXPECT_EQ(r.bottom, -1);
    EXPECT_FALSE(list.scrollBar->enabled);
    Posted posted;
    posted.Listen(list);
    list.SetSelected(0, true);
    EXPECT_EQ(posted.Run().selection, 0);
    // An item list that exists but holds nothing must give the same results: a disabled bar and
    // zero counts.
    list.CreateItemList();
    list.Actualise();
    EXPECT_FALSE(list.scrollBar->enabled);
    EXPECT_EQ(list.visibleCount, 0);
    EXPECT_EQ(list.fullyVisibleCount, 0);
    // A new item's flags: enabled and with a check box.
    EXPECT_EQ(list.AddText(ZString("first"))->flags, 0x24);
    // The default constructor sets the same flags, so they do not depend on AddText.
    EXPECT_EQ(ZListBoxItem().flags, 0x24);
}

} // namespace
