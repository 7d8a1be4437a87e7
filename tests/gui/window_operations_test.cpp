// A framework window embedded in a host's X window under an Xvfb of the test's own, looked at by
// the host's own X connection: it lies inside the peer, a resize by the mouse changes only its
// size, and it leaves the host again (with the X window made inside it).

// The X11 fixture first: Xlib's macros would rename words of framework headers after it.
#include "tests/gui/X11Fixture.h"

namespace {

// The fixture's second connection is the host's own.
class X11EmbeddingTest : public X11Fixture<X11EmbeddingTest> {
protected:
    // The window's parent and its place and size there, as the host's server sees them.
    struct Geometry {
        ::Window parent = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0;
    };
    Geometry Look(::Window w) {
        Geometry g;
        ::Window rootWindow = 0, *children = nullptr;
        unsigned n = 0;
        XQueryTree(peer, w, &rootWindow, &g.parent, &children, &n);
        if (children) XFree(children);
        unsigned border = 0, depth = 0;
        XGetGeometry(peer, w, &rootWindow, &g.x, &g.y, &g.width, &g.height, &border, &depth);
        return g;
    }
};

} // namespace

TEST_F(X11EmbeddingTest, AnEditorInAHostWindowIsResizedInPlaceAndLeavesIt) {
    const ::Window hostWindow =
        XCreateSimpleWindow(peer, DefaultRootWindow(peer), 200, 150, 640, 480, 0, 0, 0);
    XMapWindow(peer, hostWindow);
    XSync(peer, False);
    HWND wrapped = Win32WrapForeignWindow(hostWindow);
    ASSERT_NE(wrapped, nullptr);

    FrameWindow editor(nullptr, ZString("editor"), ZString("editor"));
    editor.EmbedInNativeWindow(wrapped);
    Place(editor, 0, 0, 300, 200);
    editor.ShowWindow();
    Pump(100);
    const ::Window xw = ::Window(Win32GetX11Window(Handle(editor)));
    ASSERT_NE(xw, 0u);
    Geometry g = Look(xw);
    EXPECT_EQ(g.parent, hostWindow);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 300u);

    // The user drags the bottom-right corner: the editor grows where it stands in the host.
    ZSystemEvent press;
    press.type = ZSystemEvent::LeftButtonDown;
    press.x = 298;
    press.y = 198;
    ASSERT_EQ(editor.OnUnhandledEvent(press), 1);
    editor.DragTo(350, 260);
    editor.EndDrag(360, 270);
    Pump(100);
    g = Look(xw);
    EXPECT_EQ(g.parent, hostWindow);
    EXPECT_EQ(g.x, 0) << "never moved inside the host";
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 360u);
    EXPECT_EQ(g.height, 270u);

    // Leaving, the X window made inside the host goes; the shown window gets one of its own.
    editor.EmbedInNativeWindow(nullptr);
    Pump(50);
    ::Window rootWindow = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    XQueryTree(peer, hostWindow, &rootWindow, &parent, &children, &n);
    if (children) XFree(children);
    EXPECT_EQ(n, 0u);
    const ::Window own = ::Window(Win32GetX11Window(Handle(editor)));
    ASSERT_NE(own, 0u);
    EXPECT_NE(own, xw);
    EXPECT_EQ(Look(own).parent, DefaultRootWindow(peer));
    EXPECT_FALSE(editor.embedded);
    editor.HideWindow();
    XDestroyWindow(peer, hostWindow);
    XSync(peer, False);
}
