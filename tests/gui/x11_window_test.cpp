// Framework windows through the X11 back end under an Xvfb of the test's own: the picture another
// program sees, and a modal dialog ended by a key the X server delivers.

#include "tests/gui/WindowKit.h"
#include "tests/gui/XvfbServer.h"

// Last: Xlib's macros would rename words of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

class X11WindowTest : public WindowTest {
protected:
    void SetUp() override {
        if (!server.Ready()) GTEST_SKIP() << "Xvfb could not be started";
        ASSERT_TRUE(Win32SelectX11(server.Display()));
        peer = XOpenDisplay(server.Display());
        ASSERT_NE(peer, nullptr);
        WindowTest::SetUp();
    }
    void TearDown() override {
        if (!server.Ready()) return;
        WindowTest::TearDown();
        if (peer) XCloseDisplay(peer);
        Win32CloseX11();
    }
    void Pump(int ms) {
        PumpUntil([] { return false; }, ms);
    }
    static XvfbServer server;
    Display* peer = nullptr;
};
XvfbServer X11WindowTest::server;

TEST_F(X11WindowTest, TheTestStyleWindowLooksAsItsHeadlessPicture) {
    Scene scene(*root);
    Place(scene.window, 200, 200, 120, 90);
    scene.window.ShowWindow();
    Pump(200);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(scene.window)));
    ASSERT_NE(xw, 0u);
    XImage* image = XGetImage(peer, xw, 0, 0, 120, 90, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    ZBitmap golden;
    golden.LoadPNGFile(ZString(GoldenPath().c_str()));
    ASSERT_EQ(golden.GetWidth(), 120);
    int differ = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const ZColor g = golden.GetRow(y)[x];
            const uint32_t expected = uint32_t(g.r) << 16 | uint32_t(g.g) << 8 | g.b;
            differ += (XGetPixel(image, x, y) & 0xFFFFFF) != expected;
        }
    EXPECT_EQ(differ, 0);
    XDestroyImage(image);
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
