// Framework windows through the X11 back end under an Xvfb of the test's own: the picture another
// program sees, and a modal dialog ended by a key the X server delivers.

// The X11 fixture first: Xlib's macros would rename words of framework headers after it.
#include "tests/gui/X11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

class X11WindowTest : public X11Fixture<X11WindowTest> {};

namespace {

// The pixels of the window as the X server shows it that differ from the golden's colours.
int DifferencesFromTheGolden(Display* peer, ::Window xw, const std::string& goldenPath) {
    ZBitmap golden;
    golden.LoadPNGFile(ZString(goldenPath.c_str()));
    if (golden.GetWidth() == 0) return -1;
    return X11PixelsDiffering(peer, xw, golden);
}

} // namespace

TEST_F(X11WindowTest, TheTestStyleWindowLooksAsItsHeadlessPicture) {
    Scene scene(*root);
    Place(scene.window, 200, 200, 120, 90);
    scene.window.ShowWindow();
    Pump(200);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(scene.window)));
    ASSERT_NE(xw, 0u);
    EXPECT_EQ(DifferencesFromTheGolden(peer, xw, GoldenPath()), 0);
}

// Overlapping panels, a clipped label and a collapsed panel, painted through the renderer.
TEST_F(X11WindowTest, ARendererPaintedTreeLooksAsItsHeadlessPicture) {
    RendererScene scene;
    Place(scene.window, 200, 200, 120, 90);
    scene.window.ShowWindow();
    Pump(200);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(scene.window)));
    ASSERT_NE(xw, 0u);
    EXPECT_EQ(DifferencesFromTheGolden(peer, xw, RendererGoldenPath()), 0);
}

TEST_F(X11WindowTest, AModalDialogEndsOnAnEscapeFromTheServer) {
    RecWindow dialog(nullptr, ZString("Dialog"), ZString("Dialog"));
    Place(dialog, 100, 100, 160, 100);
    dialog.closeOnEscape = true;
    Win32AddIdleStep([&] {
        const ::Window xw = ::Window(Win32GetX11Window(Handle(dialog)));
        XEvent k{};
        k.xkey.display = peer;
        k.xkey.window = xw;
        k.xkey.keycode = XKeysymToKeycode(peer, XK_Escape);
        k.xkey.same_screen = True;
        k.xkey.type = KeyPress;
        XSendEvent(peer, xw, False, KeyPressMask, &k);
        k.xkey.type = KeyRelease;
        XSendEvent(peer, xw, False, KeyReleaseMask, &k);
        XSync(peer, False);
    });
    EXPECT_EQ(dialog.ShowModal(nullptr), 2);
    EXPECT_GE(dialog.Count(ZSystemEvent::KeyDown), 1);
    EXPECT_FALSE(IsWindowVisible(Handle(dialog)));
}

} // namespace
