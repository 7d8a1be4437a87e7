// The list box's answers to the mouse, the wheel and the keys: selection with one or several
// items, check boxes, dragging items, hover selection, paging and Enter.

#include "gui/ZWindow.h"
#include "tests/controls/list/ListKit.h"

namespace {

struct ListInput : ListTest {
    // Rows of 20 in a client of 100 x 60 (three whole rows).
    void Make(int32_t n, uint8_t options = 0, int32_t height = 60) {
        // Runs what the previous list posted while that list still exists, and keeps it out of the
        // new list's counts.
        posted.Clear();
        list = std::make_unique<RowList>(nullptr, ZString("rows"));
        list->options |= options;
        AddRows(*list, Heights(n));
        // A width of 110 leaves 100 for the client area beside the scroll bar of 10.
        Lay(*list, 110, height);
        posted.Listen(*list);
    }
    int32_t Send(ZSystemEvent e) { return list->DispatchEvent(e); }
    // Returns the answer to the press, not to the release. The release is sent as well, so that no
    // button stays down for the next step.
    int32_t Press(int32_t x, int32_t y, uint8_t state = 0) {
        const int32_t r = Send(Mouse(ZSystemEvent::LeftButtonDown, x, y, state));
        Send(Mouse(ZSystemEvent::LeftButtonUp, x, y, state));
        return r;
    }
    int32_t Down(int32_t key, uint8_t state = 0) { return Send(Key(ZSystemEvent::KeyDown, key, state)); }
    // The selected flags as a string of 0 and 1.
    std::string Selected() {
        std::string out;
        for (int32_t i = 0; i < list->GetItemCount(); ++i)
            out += (list->GetItem(i)->flags & 8) ? '1' : '0';
        return out;
    }
    std::unique_ptr<RowList> list;
    Posted posted;
};

TEST_F(ListInput, WithoutItemsTheKeysMoveTheFocus) {
    ZWindow window(nullptr, ZString("w"), ZString("w"));
    auto* other = new ZStringListBox(&window, ZString("other"));
    auto* empty = new ZStringListBox(&window, ZString("empty"));
    other->AddText(ZString("a"));
    // Built after both lists were added, so that both are in it. With two stops, one step from
    // either list reaches the other.
    window.BuildTabOrder();
    empty->SetFocus();
    ASSERT_EQ(window.GetFocus(), empty);
    ZSystemEvent down = Key(ZSystemEvent::KeyDown, 0x28);
    EXPECT_EQ(empty->OnEvent(down), 1);
    EXPECT_EQ(window.GetFocus(), other);
    ZSystemEvent tab = Key(ZSystemEvent::KeyDown, 0x09);
    EXPECT_EQ(other->OnEvent(tab), 1) << "Tab moves on also from a list with items";
    EXPECT_EQ(window.GetFocus(), empty);
}

TEST_F(ListInput, APressBelowTheLastItemSelectsItAndAPressOutsideDoesNothing) {
    Make(2);
    // Two rows of 20 end at y = 40, so y = 55 hits the blank space below them, and the last item
    // takes the press.
    EXPECT_EQ(Press(20, 55), 1);
    EXPECT_EQ(list->currentItem, 1);
    EXPECT_EQ(posted.Run().selection, 1);
    EXPECT_EQ(Press(105, 5), 1) << "over the scroll bar, outside the client area";
    EXPECT_EQ(list->currentItem, 1);
}

TEST_F(ListInput, CheckBoxesTakeClicksOnEnabledItemsAndADoubleClickTogglesTwice) {
    Make(3, RowList::ItemChecks);
    // 0x20 keeps the check box but drops the enabled bit 0x04. The press at y = 46 falls in row 2,
    // which covers 40 to 59.
    list->GetItem(2)->flags = 0x20;
    Press(6, 46); // the disabled item's check box
    EXPECT_EQ(list->GetItem(2)->flags, 0x20);
    EXPECT_EQ(list->currentItem, 0) << "nor is it selected";
    // A double click arrives as a second press.
    Send(Mouse(ZSystemEvent::LeftButtonDown, 6, 6));
    EXPECT_EQ(list->GetItem(0)->flags & 3, 1);
    Send(Mouse(ZSystemEvent::LeftButtonUp, 6, 6));
    Send(Mouse(ZSystemEvent::LeftButtonDown, 6, 6));
    Send(Mouse(ZSystemEvent::LeftButtonUp, 6, 6));
    EXPECT_EQ(list->GetItem(0)->flags & 3, 0);
    // Both presses toggled the check and each posted one event. Neither click on the box posted a
    // selection event.
    EXPECT_EQ(posted.Run().checks, 2);
    EXPECT_EQ(posted.selection, 0);
    // Right of the check box the press selects.
    Press(40, 26);
    EXPECT_EQ(list->currentItem, 1);
    EXPECT_EQ(list->GetItem(1)->flags & 3, 0);
}

TEST_F(ListInput, MultipleSelectionByClicksWithAndWithoutCtrlAndShift) {
    const uint8_t ctrl = ZControl::Ctrl, shift = ZControl::Shift;
    struct Case {
        const char* name;
        const char* before; // selected flags
        int32_t current, anchor, clicked;
        uint8_t state;
        const char* after;
        int32_t currentAfter, anchorAfter;
    };
    // A plain click on the current item keeps the others selected, which dragging several items
    // relies on. Ctrl moves the anchor to the clicked item, while Shift leaves it. In "shift
    // range" the anchor is 1 and item 0 is clicked, so 0 to 1 are selected and item 3 is dropped,
    // giving 1100. With Ctrl and Shift the range 1 to 2 is added to item 3, giving 0111.
    const Case cases[] = {
        {"plain on current", "1010", 2, 2, 2, 0, "1010", 2, 2},
        {"plain on another", "1010", 2, 2, 1, 0, "0100", 1, 1},
        {"ctrl toggles one", "1010", 2, 2, 0, ctrl, "0010", 0, 0},
        {"ctrl adds one", "1010", 2, 2, 1, ctrl, "1110", 1, 1},
        {"shift range", "1001", 3, 1, 3 - 3, shift, "1100", 0, 1},
        {"shift range down", "1000", 0, 0, 2, shift, "1110", 2, 0},
        {"ctrl shift adds the range", "0001", 3, 1, 2, uint8_t(ctrl | shift), "0111", 2, 1},
    };
    for (const Case& c : cases) {
        Make(4, RowList::MultiSelect);
        list->SetFirstVisible(0);
        for (int i = 0; i < 4; ++i)
            list->GetItem(i)->flags = c.before[i] == '1' ? 0x2C : 0x24;
        list->currentItem = c.current;
        list->anchorItem = c.anchor;
        // Events from the setup are dropped here, so that the count below belongs to the click
        // alone.
        posted.Clear();
        // Rows are 20 high, so + 5 lands inside the wanted one: item 2 is pressed at y = 45.
        Press(40, c.clicked * 20 + 5, c.state);
        EXPECT_EQ(Selected(), c.after) << c.name;
        EXPECT_EQ(list->currentItem, c.currentAfter) << c.name;
        EXPECT_EQ(list->anchorItem, c.anchorAfter) << c.name;
        EXPECT_EQ(posted.Run().selection, 1) << c.name << ": every click posts once";
    }
}

TEST_F(ListInput, DraggingSelectedItemsUpKeepsTheirOrderAgainstTheTop) {
    // A height of 120 shows all six rows, so no scrolling shifts the coordinates.
    Make(6, RowList::MultiSelect | RowList::ItemMovable, 120);
    list->GetItem(0)->flags = 0x24;
    list->GetItem(2)->flags = 0x2C;
    list->GetItem(4)->flags = 0x2C;
    list->currentItem = list->anchorItem = 4;
    posted.Clear();
    // y = 85 falls in row 4, the current item. A press on an unselected item would have dropped
    // the selection and left a single item to drag.
    Send(Mouse(ZSystemEvent::LeftButtonDown, 40, 85)); // the current item keeps the others
    EXPECT_EQ(Selected(), "001010");
    Send(Mouse(ZSystemEvent::MouseMove, 40, 25)); // over item 1
    // Item 4 goes up three rows, from 4 to 1. Item 2 would land at -1 by the same distance, so it
    // stops at 0, and 4 follows directly behind it.
    EXPECT_EQ(Names(*list), "2 4 0 1 3 5");
    EXPECT_EQ(Selected(), "110000");
    EXPECT_EQ(list->currentItem, 1);
    // Two items moved, but the step posts one event. The finishing event waits for the button's
    // release.
    EXPECT_EQ(posted.Run().dragged, 1);
    EXPECT_EQ(posted.finished, 0);
    // The dragged current item is already in row 1, so this position asks for no change.
    Send(Mouse(ZSystemEvent::MouseMove, 40, 25));
    EXPECT_EQ(posted.Run().dragged, 1) << "a move that changes nothing is no step";
    Send(Mouse(ZSystemEvent::LeftButtonUp, 40, 25));
    EXPECT_EQ(posted.Run().finished, 1);
    // Without multiselect the current item alone moves, downwards too.
    Make(4, RowList::ItemMovable);
    Send(Mouse(ZSystemEvent::LeftButtonDown, 40, 5));
    // y = 45 is row 2, so item 0 passes 1 and 2 and the order becomes 1 2 0 3.
    Send(Mouse(ZSystemEvent::MouseMove, 40, 45));
    EXPECT_EQ(Names(*list), "1 2 0 3");
    Send(Mouse(ZSystemEvent::LeftButtonUp, 40, 45));
    EXPECT_EQ(posted.Run().finished, 1);
    // Without itemmovable nothing moves.
    Make(4);
    Send(Mouse(ZSystemEvent::LeftButtonDown, 40, 5));
    Send(Mouse(ZSystemEvent::MouseMove, 40, 45));
    EXPECT_EQ(Names(*list), "0 1 2 3");
}

TEST_F(ListInput, TheWheelMovesTheSelectionWhileTheBarIsHiddenAndNothingWithSelectOnMove) {
    Make(3);
    EXPECT_EQ(Send(Wheel(-120)), 1);
    EXPECT_EQ(list->currentItem, 0) << "a shown scroll bar takes the wheel";
    // As long as the bar is shown it answers the wheel itself, even though all three rows fit.
    // Hiding it lets the wheel reach the selection.
    list->scrollBar->SetVisible(false);
    ASSERT_FALSE(list->scrollBar->IsShownOnScreen());
    EXPECT_EQ(Send(Wheel(-120)), 1);
    EXPECT_EQ(list->currentItem, 1);
    // -240 is two steps down, and 1 + 2 = 3 lies past the last index 2. The move is dropped as a
    // whole, not shortened to the last item.
    Send(Wheel(-240));
    EXPECT_EQ(list->currentItem, 1) << "two steps from 1 would leave the list";
    // 40 is less than a full step of 120, yet it moves the selection up by one.
    Send(Wheel(40));
    EXPECT_EQ(list->currentItem, 0);
    Make(3, RowList::SelectOnMove);
    list->scrollBar->SetVisible(false);
    // The wheel is still answered with 1, so it does not travel on to the window, but the
    // selection stays.
    EXPECT_EQ(Send(Wheel(-120)), 1);
    EXPECT_EQ(list->currentItem, 0);
    // Hovering selects instead.
    Send(Mouse(ZSystemEvent::MouseMove, 40, 45));
    EXPECT_EQ(list->currentItem, 2);
}

TEST_F(ListInput, KeysMoveTheSelectionAndPageDownNearTheEndDoesNothing) {
    Make(10);
    struct Step {
        int32_t key, current;
    };
    // A page is the three visible rows. Down goes 0 to 1, Page Down 1 + 3 = 4, End 9, Page Down
    // stays at 9, Page Up 9 - 3 = 6, Up 5, Home 0. Up, Left and Right then change nothing at 0 but
    // are still answered with 1, as is each key's release.
    for (const Step& s : {Step{0x28, 1}, Step{0x22, 4}, Step{0x23, 9}, Step{0x22, 9}, Step{0x21, 6},
                          Step{0x26, 5}, Step{0x24, 0}, Step{0x26, 0}, Step{0x25, 0}, Step{0x27, 0}}) {
        EXPECT_EQ(Down(s.key), 1) << s.key;
        EXPECT_EQ(list->currentItem, s.current) << s.key;
        EXPECT_EQ(Send(Key(ZSystemEvent::KeyUp, s.key)), 1) << s.key;
    }
    list->SetSelected(7, false);
    Down(0x22);
    EXPECT_EQ(list->currentItem, 7) << "7 + 3 is past the last item";
    EXPECT_EQ(Down(0x41, ZControl::Ctrl), 0) << "Ctrl+A selects all only with multiselect";
}

TEST_F(ListInput, EnterIsPostedOnlyWhenNeitherMultiselectNorACheckTakesIt) {
    Make(3);
    EXPECT_EQ(Down(0x0D), 0) << "nobody listens: the key goes on to the window";
    // The release gets the same answer as the press, so the window sees either both or neither.
    EXPECT_EQ(Send(Key(ZSystemEvent::KeyUp, 0x0D)), 0);
    list->onEnter.AddHandler(&posted, &Posted::Enter);
    EXPECT_EQ(Down(0x0D), 1);
    EXPECT_EQ(Send(Key(ZSystemEvent::KeyUp, 0x0D)), 1);
    EXPECT_EQ(posted.Run().enter, 1);
    // With check boxes Enter and Space toggle the current item's check.
    Make(3, RowList::ItemChecks);
    list->onEnter.AddHandler(&posted, &Posted::Enter);
    // The handler is attached, yet Enter is used up by the check and no Enter event is posted.
    Down(0x0D);
    EXPECT_EQ(list->GetItem(0)->flags & 3, 1);
    EXPECT_EQ(Down(0x20), 1);
    EXPECT_EQ(Send(Key(ZSystemEvent::KeyUp, 0x20)), 1);
    EXPECT_EQ(list->GetItem(0)->flags & 3, 0);
    EXPECT_EQ(posted.Run().enter, 0);
    EXPECT_EQ(posted.checks, 2);
    // With multiselect Enter toggles the current item's selection; Ctrl+A selects all.
    Make(3, RowList::MultiSelect);
    list->onEnter.AddHandler(&posted, &Posted::Enter);
    // The multiselect list starts with its first item selected, so toggling it leaves none.
    Down(0x0D);
    EXPECT_EQ(Selected(), "000");
    EXPECT_EQ(Down(0x41, ZControl::Ctrl), 1);
    EXPECT_EQ(Selected(), "111");
    EXPECT_EQ(posted.Run().enter, 0);
    // One event for the toggle and one for Ctrl+A, although the latter changed three items.
    EXPECT_EQ(posted.selection, 2);
    Make(3);
    EXPECT_EQ(Down(0x20), 0) << "Space without check boxes is not the list's";
}

} // namespace
