// The list box and the tree of list_window_test.cpp in a window of the X11 back end under an
// Xvfb of the test's own, as another program sees it.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include "tests/controls/list/ListWindowScene.h"
#include "tests/gui/X11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

namespace {

class ListX11 : public X11Fixture<ListX11> {
protected:
    ListStyle listStyle;
};

TEST_F(ListX11, TheListAndTheTreeLookAsTheirHeadlessPicture) {
    ListWindowScene scene(listStyle);
    Place(scene.window, 200, 200, 192, 72);
    scene.window.ShowWindow();
    Pump(150);
    scene.Choose();
    Pump(150);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(scene.window)));
    ASSERT_NE(xw, 0u);
    ZBitmap golden;
    golden.LoadPNGFile(ZString(ListWindowGolden().c_str()));
    ASSERT_GT(golden.GetWidth(), 0);
    const int32_t differ = X11PixelsDiffering(peer, xw, golden);
    EXPECT_EQ(differ, 0);
}

} // namespace
