// A list box and a tree in a window painted by the window system's paint message, against the
// reviewed golden. What an X server shows of the same window: list_x11_test.cpp.

#include "tests/controls/list/ListWindowScene.h"
#include "tests/gui/WindowKit.h"

namespace {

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

} // namespace
