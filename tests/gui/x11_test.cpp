// The X11 back end under an Xvfb of the test's own, looked at by a second X client as another
// program (a host, a window manager) would.

#include <chrono>
#include <thread>

#include "platform/win32/WinGdi.h"
#include "tests/gui/GuiTestKit.h"
#include "tests/gui/XvfbServer.h"

// Last: Xlib's macros would rename words of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct RecordedMsg {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<RecordedMsg>* Log = nullptr;

LRESULT PaintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT all{0, 0, 120, 80};
        HBRUSH back = CreateSolidBrush(RGB(30, 60, 90));
        FillRect(dc, &all, back);
        HBRUSH fill = CreateSolidBrush(RGB(250, 200, 20));
        HGDIOBJ old = SelectObject(dc, fill);
        Ellipse(dc, 10, 10, 110, 70);
        SelectObject(dc, old);
        DeleteObject(fill);
        DeleteObject(back);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (Log && message != WM_NCHITTEST && message != WM_SETCURSOR) Log->push_back({message, wParam, lParam});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Ready()) GTEST_SKIP() << "Xvfb could not be started";
        ASSERT_TRUE(Win32SelectX11(server.Display()));
        peer = XOpenDisplay(server.Display());
        ASSERT_NE(peer, nullptr);
        Win32ResetInput();
        WNDCLASSEXW wc;
        wc.lpfnWndProc = &PaintingProc;
        wc.lpszClassName = u"X11TestWindow";
        RegisterClassExW(&wc);
        Log = &log;
    }
    void TearDown() override {
        Log = nullptr;
        for (HWND w : windows)
            DestroyWindow(w);
        if (peer) XCloseDisplay(peer);
        Win32CloseX11();
    }
    HWND Make(DWORD exStyle, const char16_t* title, int x = 40, int y = 30) {
        HWND w = CreateWindowExW(exStyle, u"X11TestWindow", title, WS_POPUP | WS_VISIBLE, x, y, 120, 80,
                                 nullptr, nullptr, nullptr, nullptr);
        windows.push_back(w);
        return w;
    }
    void Pump(int ms = 200) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::vector<Atom> States(::Window w) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::vector<Atom> out;
        if (XGetWindowProperty(peer, w, XInternAtom(peer, "_NET_WM_STATE", False), 0, 16, False, XA_ATOM,
                               &type, &format, &count, &after, &data) == Success &&
            data) {
            out.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
            XFree(data);
        }
        return out;
    }
    static XvfbServer server;
    Display* peer = nullptr;
    std::vector<HWND> windows;
    std::vector<RecordedMsg> log;
};
XvfbServer X11Test::server;

TEST_F(X11Test, APaintedWindowShowsItsHeadlessPicture) {
    HWND w = Make(0, u"Vandrel");
    Pump();
    ::Window xw = ::Window(Win32GetX11Window(w));
    ASSERT_NE(xw, 0u);
    XImage* image = XGetImage(peer, xw, 0, 0, 120, 80, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    std::vector<uint32_t> screen;
    int width = 0, height = 0;
    ASSERT_TRUE(Win32ReadWindowScreen(w, screen, width, height));
    int differ = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != (screen[size_t(y * 120 + x)] & 0xFFFFFF)) ++differ;
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(XGetPixel(image, 60, 40) & 0xFFFFFF, 0xFAC814u);
    EXPECT_EQ(XGetPixel(image, 1, 1) & 0xFFFFFF, 0x1E3C5Au);
    XDestroyImage(image);
}

TEST_F(X11Test, TitleAndWindowStates) {
    HWND tool = Make(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"Bänd editor");
    HWND bar = Make(WS_EX_TOPMOST, u"x");
    Pump(50);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(
                  peer, ::Window(Win32GetX11Window(tool)), XInternAtom(peer, "_NET_WM_NAME", False), 0, 64,
                  False, XInternAtom(peer, "UTF8_STRING", False), &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "B\xC3\xA4nd editor");
    XFree(data);
    const Atom above = XInternAtom(peer, "_NET_WM_STATE_ABOVE", False);
    const Atom skip = XInternAtom(peer, "_NET_WM_STATE_SKIP_TASKBAR", False);
    EXPECT_EQ(States(::Window(Win32GetX11Window(tool))), (std::vector<Atom>{above, skip}));
    EXPECT_EQ(States(::Window(Win32GetX11Window(bar))), (std::vector<Atom>{above}));
}

TEST_F(X11Test, MaximizeFillsTheWorkArea) {
    long area[4] = {0, 24, 1280, 960};
    XChangeProperty(peer, DefaultRootWindow(peer), XInternAtom(peer, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(area), 4);
    XSync(peer, False);
    ZWindows root(nullptr, nullptr, nullptr);
    {
        TestWindow w(root, 50, 60, 200, 100);
        ZRect work;
        root.GetWindowSystem()->GetWorkArea(work, nullptr);
        EXPECT_EQ(work, (ZRect{0, 24, 1279, 983}));
        root.GetWindowSystem()->Maximize(&w);
        XSync(peer, False);
        Pump(50);
        XWindowAttributes a;
        ASSERT_TRUE(XGetWindowAttributes(peer, ::Window(Win32GetX11Window(w.Handle())), &a));
        EXPECT_EQ(a.x, 0);
        EXPECT_EQ(a.y, 24);
        EXPECT_EQ(a.width, 1280);
        EXPECT_EQ(a.height, 960);
    }
}

TEST_F(X11Test, EmbeddingReparentsIntoAHostWindowAndBack) {
    ::Window host = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 300, 200, 640, 480, 0, 0, 0);
    XMapWindow(peer, host);
    XSync(peer, False);
    HWND w = Make(0, u"editor");
    HWND wrapped = Win32WrapForeignWindow(host);
    ASSERT_NE(wrapped, nullptr);
    SetParent(w, wrapped);
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump(50);
    auto parentOf = [&](::Window x) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        XQueryTree(peer, x, &root, &parent, &children, &n);
        if (children) XFree(children);
        return parent;
    };
    const ::Window xw = ::Window(Win32GetX11Window(w));
    EXPECT_EQ(parentOf(xw), host);
    // Still painted into its own X window, and hit at its place inside the host.
    InvalidateRect(w, nullptr, FALSE);
    Pump(50);
    XImage* image = XGetImage(peer, xw, 60, 40, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0xFAC814u);
    XDestroyImage(image);
    EXPECT_EQ(WindowFromPoint({310, 210}), w);
    SetParent(w, nullptr);
    Pump(50);
    EXPECT_EQ(parentOf(xw), DefaultRootWindow(peer));
    XDestroyWindow(peer, host);
    XSync(peer, False);
}

TEST_F(X11Test, SentInputBecomesTheHeadlessMessages) {
    HWND w = Make(0, u"input", 10, 10);
    Pump(50);
    const ::Window xw = ::Window(Win32GetX11Window(w));
    XEvent e{};
    e.xbutton.type = ButtonPress;
    e.xbutton.display = peer;
    e.xbutton.window = xw;
    e.xbutton.x = 25;
    e.xbutton.y = 35;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    XSendEvent(peer, xw, False, ButtonPressMask, &e);
    e.xbutton.type = ButtonRelease;
    XSendEvent(peer, xw, False, ButtonReleaseMask, &e);
    XEvent k{};
    k.xkey.type = KeyPress;
    k.xkey.display = peer;
    k.xkey.window = xw;
    k.xkey.keycode = XKeysymToKeycode(peer, XK_a);
    k.xkey.same_screen = True;
    SetFocus(w);
    XSendEvent(peer, xw, False, KeyPressMask, &k);
    XSync(peer, False);
    Pump(100);
    std::vector<UINT> seen;
    for (const RecordedMsg& m : log) {
        if (m.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(GET_X_LPARAM(m.lParam), 25);
            EXPECT_EQ(GET_Y_LPARAM(m.lParam), 35);
            EXPECT_EQ(m.wParam, MK_LBUTTON);
        }
        if (m.message == WM_KEYDOWN) EXPECT_EQ(m.wParam, WPARAM('A'));
        if (m.message == WM_CHAR) EXPECT_EQ(m.wParam, WPARAM('a'));
        if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP || m.message == WM_KEYDOWN ||
            m.message == WM_CHAR)
            seen.push_back(m.message);
    }
    EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR}));
}

} // namespace

namespace {

// Another program drags files onto our window by XDND and serves the list when asked.
TEST_F(X11Test, FilesDraggedInByXdndBecomeDroppedFiles) {
    HWND w = Make(0, u"drop", 20, 20);
    DragAcceptFiles(w, TRUE);
    Pump(50);
    const ::Window target = ::Window(Win32GetX11Window(w));
    ::Window source = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(peer, "XdndSelection", False);
    XSetSelectionOwner(peer, selection, source, CurrentTime);
    auto client = [&](const char* type, long l1, long l2, long l3) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = XInternAtom(peer, type, False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(source);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        XSendEvent(peer, target, False, NoEventMask, &e);
        XFlush(peer);
    };
    struct Drop {
        std::string list;
        bool expectFiles;
    } drops[] = {
        {"file:///tmp/one.vpreset\r\nfile:///tmp/t%C3%A9%20two.vpreset\r\n", true},
        {"file:///tmp/%G1\r\nhttp://example.invalid/x\r\n", false}, // malformed: nothing dropped
    };
    for (const Drop& d : drops) {
        client("XdndEnter", 5L << 24, 0, 0);
        client("XdndPosition", 0, (40L << 16) | 40, CurrentTime);
        bool statusAccepted = false, finished = false, finishedOk = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        bool dropped = false;
        while (!finished && std::chrono::steady_clock::now() < end) {
            Pump(5);
            while (XPending(peer)) {
                XEvent e;
                XNextEvent(peer, &e);
                if (e.type == ClientMessage &&
                    e.xclient.message_type == XInternAtom(peer, "XdndStatus", False)) {
                    statusAccepted = (e.xclient.data.l[1] & 1) != 0;
                    if (!dropped) {
                        client("XdndDrop", 0, CurrentTime, 0);
                        dropped = true;
                    }
                } else if (e.type == ClientMessage &&
                           e.xclient.message_type == XInternAtom(peer, "XdndFinished", False)) {
                    finished = true;
                    finishedOk = (e.xclient.data.l[1] & 1) != 0;
                } else if (e.type == SelectionRequest) {
                    const XSelectionRequestEvent& r = e.xselectionrequest;
                    XChangeProperty(peer, r.requestor, r.property, XInternAtom(peer, "text/uri-list", False),
                                    8, PropModeReplace, reinterpret_cast<const unsigned char*>(d.list.data()),
                                    int(d.list.size()));
                    XEvent n{};
                    n.xselection.type = SelectionNotify;
                    n.xselection.requestor = r.requestor;
                    n.xselection.selection = r.selection;
                    n.xselection.target = r.target;
                    n.xselection.property = r.property;
                    n.xselection.time = r.time;
                    XSendEvent(peer, r.requestor, False, NoEventMask, &n);
                    XFlush(peer);
                }
            }
        }
        EXPECT_TRUE(statusAccepted);
        ASSERT_TRUE(finished);
        EXPECT_EQ(finishedOk, d.expectFiles);
        Pump(20);
        bool gotDrop = false;
        for (const RecordedMsg& m : log)
            if (m.message == WM_DROPFILES) {
                gotDrop = true;
                HDROP drop = reinterpret_cast<HDROP>(m.wParam);
                ASSERT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
                WCHAR name[64];
                DragQueryFileW(drop, 1, name, 64);
                EXPECT_EQ(std::u16string(name), u"/tmp/té two.vpreset");
                DragFinish(drop);
            }
        EXPECT_EQ(gotDrop, d.expectFiles);
        log.clear();
    }
    XDestroyWindow(peer, source);
}

} // namespace
