// The tree's rows as drawn, its answers to the mouse, the wheel and the keys, and the pointer
// over its boxes.

#include "tests/controls/tree/TreeKit.h"

namespace {

using TreeInput = ListTest;

// showroot, rows of 20: the root's level column starts at 2 (its line at 7, content at 16), a
// child's at 16 (line 21, content or check box at 30, content after a check box at 44).
std::string Markup(const char* options) {
    return std::string("<treecontrol showroot=\"1\" ") + options + ">" + Sample + "</treecontrol>";
}

ZSystemEvent At(int32_t type, int32_t x, int32_t row) {
    return ListTest::Mouse(type, x, row * 20 + 10);
}

TEST_F(TreeInput, TheRowsLinesOpenBoxesAndCheckBoxesAsDrawn) {
    Tree t(R"(<treecontrol showroot="1" itemchecks="1"><item text="Banks">
        <item text="Warm" check="1"><item text="Pad"/><item text="Lead" check="2"/></item>
        <item text="Cold" open="0"><item text="Hidden"/></item>
        <item text="Drums" enabled="0" hascheckbox="0"/></item></treecontrol>)",
           120);
    t.tree->SetSelectedItem(t.At({0, 1}), false);
    ZBitmap picture = PaintPicture(*t.tree);
    // The open box of "Warm" (row 1): u = 21, m = 29, the square 17..26 by 25..34.
    EXPECT_EQ(picture.GetRow(25)[17].r, 0x40);
    EXPECT_EQ(picture.GetRow(34)[26].r, 0x40);
    EXPECT_EQ(picture.GetRow(29)[19].r, 0x40) << "the minus of an open box";
    EXPECT_EQ(picture.GetRow(27)[21].r, 0xFF) << "no plus stroke";
    EXPECT_EQ(picture.GetRow(27 + 60)[21].r, 0x40) << "the closed box of \"Cold\" (row 4) has its plus";
    ExpectGolden(picture, "tree/golden/tree_rows.png");
}

TEST_F(TreeInput, PressesSelectTogglePicksOrOpen) {
    Tree t(Markup(R"(itemchecks="1")"), 120);
    // Right of "a"'s check box (30..40) but in its row: selected, the check untouched.
    t.Send(At(ZSystemEvent::LeftButtonDown, 45, 1));
    EXPECT_EQ(t.Selected(), "a");
    EXPECT_EQ(t.At({0})->flags & 3, 0);
    t.Send(At(ZSystemEvent::LeftButtonDown, 40, 1));
    EXPECT_EQ(t.At({0})->flags & 3, 1) << "the check box's right edge is in";
    // The level column of "b", which has no children, selects it.
    t.Send(At(ZSystemEvent::LeftButtonDown, 20, 2));
    EXPECT_EQ(t.Selected(), "b");
    // A double click on "c"'s text selects and opens it.
    t.Send(At(ZSystemEvent::LeftButtonDown, 70, 3));
    t.Send(At(ZSystemEvent::LeftButtonUp, 70, 3));
    t.Send(At(ZSystemEvent::LeftButtonDoubleClick, 70, 3));
    EXPECT_EQ(t.Selected(), "c");
    EXPECT_TRUE(t.At({2})->flags & 0x10);
    // On its open box the press and the double click each toggle: net unchanged.
    t.Send(At(ZSystemEvent::LeftButtonDown, 21, 3));
    t.Send(At(ZSystemEvent::LeftButtonDoubleClick, 21, 3));
    EXPECT_TRUE(t.At({2})->flags & 0x10);
    t.posted.Run();
    EXPECT_EQ(t.posted.open, 3);
    EXPECT_EQ(t.posted.checks, 1);
    EXPECT_EQ(t.posted.selection, 3);
    // Outside the client (over the scroll bar) the tree does nothing itself.
    const int32_t before = t.posted.selection;
    t.Send(At(ZSystemEvent::LeftButtonDown, 105, 1));
    EXPECT_EQ(t.posted.Run().selection, before);
    EXPECT_EQ(t.Selected(), "c");
}

TEST_F(TreeInput, ThePointerOverTheBoxes) {
    Tree t(Markup(R"(itemchecks="1")"), 120);
    ZCursor* cursor = nullptr;
    EXPECT_EQ(t.tree->GetCursorAt(33, 25, cursor), 4) << "a check box";
    EXPECT_EQ(t.tree->GetCursorAt(18, 25, cursor), 4) << "the open-box column of a";
    EXPECT_EQ(t.tree->GetCursorAt(18, 45, cursor), 0) << "b has no children";
    EXPECT_EQ(t.tree->GetCursorAt(70, 25, cursor), 0);
}

TEST_F(TreeInput, TheWheelWithTheBarHiddenMovesOneItemPerEvent) {
    Tree t(Markup(""), 120);
    t.tree->scrollBar->SetVisible(false);
    t.Send(ListTest::Wheel(-600));
    EXPECT_EQ(t.Selected(), "a");
    t.Send(ListTest::Wheel(-1));
    EXPECT_EQ(t.Selected(), "b");
    t.Send(ListTest::Wheel(240));
    EXPECT_EQ(t.Selected(), "a");
    t.Send(ListTest::Wheel(0));
    EXPECT_EQ(t.Selected(), "a");
    EXPECT_EQ(t.posted.Run().selection, 3);
}

TEST_F(TreeInput, KeysMoveTheSelectionOpenAndCheck) {
    Tree t(Markup(R"(itemchecks="1")"));
    struct Step {
        int32_t key;
        const char* selected;
        const char* rows;
    };
    // End leaves the last item in the bottom row; Home brings back the top.
    for (const Step& s : {Step{0x28, "a", "root a b"}, Step{0x0D, "a", "a a1 a2"}, Step{0x23, "d", "b c d"},
                          Step{0x26, "c", "b c d"}, Step{0x24, "root", "root a a1"},
                          Step{0x22, "a2", "a a1 a2"}, Step{0x21, "root", "root a a1"}}) {
        EXPECT_EQ(t.Send(ListTest::Key(ZSystemEvent::KeyDown, s.key)), 1) << s.key;
        EXPECT_EQ(t.Selected(), s.selected) << s.key;
        EXPECT_EQ(t.Rows(), s.rows) << s.key;
        EXPECT_EQ(t.Send(ListTest::Key(ZSystemEvent::KeyUp, s.key)), 1) << s.key;
    }
    // Space checks an item with a check box, and opens one without.
    t.Send(ListTest::Key(ZSystemEvent::KeyDown, 0x20));
    EXPECT_EQ(t.tree->root->flags & 3, 1);
    t.tree->root->flags &= uint8_t(~0x20);
    t.Send(ListTest::Key(ZSystemEvent::KeyDown, 0x20));
    EXPECT_FALSE(t.tree->root->flags & 0x10);
    EXPECT_EQ(t.Rows(), "root");
}

} // namespace
