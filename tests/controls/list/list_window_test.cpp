// A list box and a tree in a window painted by the window system's paint message, against the
// reviewed golden. What an X server shows of the same window: list_x11_test.cpp.

#include "tests/controls/list/ListWindowScene.h"
#include "tests/gui/WindowKit.h"

namespace {

void ListenTreeSelection(Posted& posted, ZTreeControl& tree) {
    tree.onSelectionChanged.AddHandler(&posted, &Posted::Selection);
}

struct ListWindow : WindowTest {
    ListStyle listStyle;
};

TEST_F(ListWindow, TheListAndTheTreeAsThePaintMessageDrawsThem) {
    ListWindowScene scene(listStyle);
    Place(scene.window, 100, 100, 192, 72);
    scene.window.ShowWindow();
    Drain();
    scene.Choose();
    Drain();
    ZBitmap shown;
    ASSERT_TRUE(ReadScreen(Handle(scene.window), shown));
    EXPECT_EQ(scene.list->contentRect.right, 69) << "the bar of 10 at the right";
    EXPECT_EQ(scene.tree->visibleRows, 3);
    if (std::getenv("VANDREL_UPDATE_GOLDENS")) shown.SavePNGFile(ZString(ListWindowGolden().c_str()));
    ZBitmap golden;
    golden.LoadPNGFile(ZString(ListWindowGolden().c_str()));
    EXPECT_EQ(CountDifferences(shown, golden), 0);
}

// Input as the system delivers it: a click on the list's second row, then Down; the posted
// selection events have run once each message was handled.
TEST_F(ListWindow, ClicksAndKeysFromTheSystemSelectAndPostAfterTheMessage) {
    ListWindowScene scene(listStyle);
    Place(scene.window, 100, 100, 192, 72);
    scene.window.ShowWindow();
    Drain();
    Posted posted;
    posted.Listen(*scene.list);
    ListenTreeSelection(posted, *scene.tree);
    Win32InputMouseMove(100 + 4 + 40, 100 + 4 + 30);
    Win32InputMouseButton(0, true);
    Win32InputMouseButton(0, false);
    Drain();
    EXPECT_EQ(scene.list->currentItem, 1);
    EXPECT_EQ(posted.selection, 1) << "ran after the message without being asked";
    EXPECT_EQ(scene.window.GetFocus(), scene.list);
    Win32InputKey(0x28, true);
    Win32InputKey(0x28, false);
    Drain();
    EXPECT_EQ(scene.list->currentItem, 2);
    EXPECT_EQ(posted.selection, 2);
    // A click on the tree's second row selects "Warm".
    Win32InputMouseMove(100 + 88 + 60, 100 + 4 + 30);
    Win32InputMouseButton(0, true);
    Win32InputMouseButton(0, false);
    Drain();
    EXPECT_EQ(scene.tree->selected, scene.tree->root->GetChild(0));
    EXPECT_EQ(posted.selection, 3);
}

} // namespace
