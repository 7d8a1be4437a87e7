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
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <cstring>

#include "platform/win32/Clipboard.h"

namespace {

// One message as the window procedure received it, kept so that a test can check order and
// parameters after pumping.
struct RecordedMsg {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window procedure has no way to the fixture, so SetUp points this at the running test's log.
// While it is null nothing is recorded.
std::vector<RecordedMsg>* Log = nullptr;

// Paints a fixed picture that the pixel checks rely on: the ellipse spans 10..110 by 10..70, so
// its centre (60, 40) has the fill colour while (1, 1) keeps the background. WM_PAINT returns
// early and therefore never reaches the log.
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
        // The old brush goes back in before the delete, since GDI does not delete an object that
        // is still selected into a DC.
        SelectObject(dc, old);
        DeleteObject(fill);
        DeleteObject(back);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (Log && message != WM_NCHITTEST && message != WM_SETCURSOR) Log->push_back({message, wParam, lParam});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Holds two connections to one X server: the back end's, and peer, through which the tests see
// what the server really has. Requests on the two are not ordered against each other, hence the
// XSync and Pump calls between a change and its check.
class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip leaves SetUp here with peer and Log still null. GoogleTest runs TearDown all the
        // same, which is why that checks peer before closing it.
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
        // Cleared before the windows go, so messages sent during DestroyWindow are not recorded.
        // The windows are destroyed while the back end still has its connection, which is closed
        // last.
        Log = nullptr;
        for (HWND w : windows)
            DestroyWindow(w);
        if (peer) XCloseDisplay(peer);
        Win32CloseX11();
    }
    // Makes a visible popup of 120 by 80, the size PaintingProc fills, and remembers it for
    // TearDown. A popup without a frame has its client origin at its window origin, so x and y
    // also place client point (0, 0).
    HWND Make(DWORD exStyle, const char16_t* title, int x = 40, int y = 30) {
        HWND w = CreateWindowExW(exStyle, u"X11TestWindow", title, WS_POPUP | WS_VISIBLE, x, y, 120, 80,
                                 nullptr, nullptr, nullptr, nullptr);
        windows.push_back(w);
        return w;
    }
    // Runs the message loop for the whole time given, even when the queue is empty, because X
    // events come in asynchronously and an empty queue does not mean that nothing more is on its
    // way.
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
    // Reads the window's state atoms through the peer's connection, up to 16 of them. A window
    // without the property gives an empty list.
    std::vector<Atom> States(::Window w) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::vector<Atom> out;
        if (XGetWindowProperty(peer, w, XInternAtom(peer, "_NET_WM_STATE", False), 0, 16, False, XA_ATOM,
                               &type, &format, &count, &after, &data) == Success &&
            data) {
            // Xlib returns format 32 data as an array of longs, whatever their size in memory, so
            // it can be read directly as Atom values.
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
    // Fetches the pixels from the server itself, to be compared with the picture the back end
    // reports for the same window.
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
    // The fill is RGB(250, 200, 20), in hex FA, C8, 14. A COLORREF keeps red in its lowest byte,
    // but these pixels have it in the highest, giving 0xFAC814. The mask drops the byte above the
    // colour.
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
    // The length 64 counts 32-bit units, so up to 256 bytes of the title are read.
    ASSERT_EQ(XGetWindowProperty(
                  peer, ::Window(Win32GetX11Window(tool)), XInternAtom(peer, "_NET_WM_NAME", False), 0, 64,
                  False, XInternAtom(peer, "UTF8_STRING", False), &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    // The title is set in UTF-16 and must arrive as UTF-8, where ä becomes the two bytes C3 A4.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "B\xC3\xA4nd editor");
    XFree(data);
    const Atom above = XInternAtom(peer, "_NET_WM_STATE_ABOVE", False);
    const Atom skip = XInternAtom(peer, "_NET_WM_STATE_SKIP_TASKBAR", False);
    // Vectors compare in order, so this also fixes the order in which the atoms are written: above
    // first, then skip taskbar.
    EXPECT_EQ(States(::Window(Win32GetX11Window(tool))), (std::vector<Atom>{above, skip}));
    EXPECT_EQ(States(::Window(Win32GetX11Window(bar))), (std::vector<Atom>{above}));
}

TEST_F(X11Test, MaximizeFillsTheWorkArea) {
    // Position and size, not corners: x 0, y 24, width 1280, height 960. The elements are long
    // because Xlib expects that type for format 32, also where a long has 64 bits.
    long area[4] = {0, 24, 1280, 960};
    XChangeProperty(peer, DefaultRootWindow(peer), XInternAtom(peer, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(area), 4);
    // Makes sure the server has the property before the back end asks for it over its own
    // connection.
    XSync(peer, False);
    ZWindows root(nullptr, nullptr, nullptr);
    {
        TestWindow w(root, 50, 60, 200, 100);
        ZRect work;
        root.GetWindowSystem()->GetWorkArea(work, nullptr);
        // ZRect includes its last column and row, so the right edge is 0 + 1280 - 1 = 1279 and the
        // bottom 24 + 960 - 1 = 983.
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
    // The host must exist on the server before the back end's connection refers to it by its id.
    XSync(peer, False);
    HWND w = Make(0, u"editor");
    // The host belongs to the peer's connection; wrapping its X id gives an HWND that SetParent
    // can take.
    HWND wrapped = Win32WrapForeignWindow(host);
    ASSERT_NE(wrapped, nullptr);
    SetParent(w, wrapped);
    // Once it is a child, the window's position counts from the host's corner, so this puts it at
    // (0, 0) inside the host. The size stays as it was.
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump(50);
    // Asks the server for the real parent instead of trusting the back end's view. XQueryTree also
    // allocates a list of children, which has to be freed even though it is not used.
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
    // Reads the single pixel at the ellipse's centre, which is why it is then looked up at (0, 0)
    // in the image.
    XImage* image = XGetImage(peer, xw, 60, 40, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0xFAC814u);
    XDestroyImage(image);
    // The host is at (300, 200) and the window in its corner, so screen point (310, 210) is (10,
    // 10) inside the window.
    EXPECT_EQ(WindowFromPoint({310, 210}), w);
    // Out of the host's window: the X window made inside it goes, the shown window gets its own.
    SetParent(w, nullptr);
    Pump(50);
    const ::Window own = ::Window(Win32GetX11Window(w));
    ASSERT_NE(own, 0u);
    // The X id changes when the window leaves its host, so an id fetched earlier must not be used
    // after SetParent.
    EXPECT_NE(own, xw);
    EXPECT_EQ(parentOf(own), DefaultRootWindow(peer));
    // Destroyed after the window has moved out, since X destroys a window's children along with
    // it.
    XDestroyWindow(peer, host);
    XSync(peer, False);
}

TEST_F(X11Test, SentInputBecomesTheHeadlessMessages) {
    HWND w = Make(0, u"input", 10, 10);
    Pump(50);
    const ::Window xw = ::Window(Win32GetX11Window(w));
    // Zeroed so that the fields not set below, such as the modifier state, count as nothing
    // pressed.
    XEvent e{};
    e.xbutton.type = ButtonPress;
    e.xbutton.display = peer;
    e.xbutton.window = xw;
    e.xbutton.x = 25;
    e.xbutton.y = 35;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    // The mask picks the receivers: the event goes to clients that selected button presses on this
    // window, which lets the peer play the mouse for the back end. Its coordinates are relative to
    // the window and must come out unchanged in lParam.
    XSendEvent(peer, xw, False, ButtonPressMask, &e);
    e.xbutton.type = ButtonRelease;
    XSendEvent(peer, xw, False, ButtonReleaseMask, &e);
    XEvent k{};
    k.xkey.type = KeyPress;
    k.xkey.display = peer;
    k.xkey.window = xw;
    // Key codes depend on the server's keyboard map, so the code for the letter is looked up, not
    // written as a number.
    k.xkey.keycode = XKeysymToKeycode(peer, XK_a);
    k.xkey.same_screen = True;
    // Keyboard messages go to the window with the focus, so this has to come before the key event
    // is handled.
    SetFocus(w);
    XSendEvent(peer, xw, False, KeyPressMask, &k);
    XSync(peer, False);
    Pump(100);
    std::vector<UINT> seen;
    for (const RecordedMsg& m : log) {
        if (m.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(GET_X_LPARAM(m.lParam), 25);
            EXPECT_EQ(GET_Y_LPARAM(m.lParam), 35);
            // On a press, wParam already counts the button that has just gone down.
            EXPECT_EQ(m.wParam, MK_LBUTTON);
        }
        // WM_KEYDOWN carries the virtual key, 'A' with or without Shift. The lower case letter
        // appears in WM_CHAR, which TranslateMessage in Pump makes from it.
        if (m.message == WM_KEYDOWN) {
            EXPECT_EQ(m.wParam, WPARAM('A'));
        }
        if (m.message == WM_CHAR) {
            EXPECT_EQ(m.wParam, WPARAM('a'));
        }
        // Other messages also end up in the log, so just these four kinds are picked out before
        // their order is compared.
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
    // The file list travels through this selection: the drop target asks its owner for the data,
    // so the source must own it before the drop.
    XSetSelectionOwner(peer, selection, source, CurrentTime);
    // Sends one XDND message to the window. The first long is the source window in each of them,
    // so that the target knows whom to answer; the others depend on the message type.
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
    // One drag each: the URI list served, and whether it should end in a WM_DROPFILES.
    struct Drop {
        std::string list;
        bool expectFiles;
    } drops[] = {
        {"file:///tmp/one.vpreset\r\nfile:///tmp/t%C3%A9%20two.vpreset\r\n", true},
        {"file:///tmp/%G1\r\nhttp://example.invalid/x\r\n", false}, // malformed: nothing dropped
    };
    for (const Drop& d : drops) {
        // The protocol version, 5, sits in the top byte of this long.
        client("XdndEnter", 5L << 24, 0, 0);
        // Root coordinates packed as x << 16 | y, here (40, 40). The window covers 20..140 by
        // 20..100, so the point lies inside it.
        client("XdndPosition", 0, (40L << 16) | 40, CurrentTime);
        bool statusAccepted = false, finished = false, finishedOk = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        bool dropped = false;
        // Both sides of the drag share this thread: Pump lets the window handle its events, then
        // the loop below answers as the source. The deadline keeps a missing reply from hanging
        // the test.
        while (!finished && std::chrono::steady_clock::now() < end) {
            Pump(5);
            while (XPending(peer)) {
                XEvent e;
                XNextEvent(peer, &e);
                if (e.type == ClientMessage &&
                    e.xclient.message_type == XInternAtom(peer, "XdndStatus", False)) {
                    statusAccepted = (e.xclient.data.l[1] & 1) != 0;
                    // The drop goes out on the first status and just once, even if further status
                    // messages follow.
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
                    // The data must be in the property before the SelectionNotify goes out,
                    // because the requestor reads it on that event.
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
        // Expected for both lists: the status comes back before the drop, and so before the list
        // has been served.
        EXPECT_TRUE(statusAccepted);
        ASSERT_TRUE(finished);
        EXPECT_EQ(finishedOk, d.expectFiles);
        Pump(20);
        bool gotDrop = false;
        for (const RecordedMsg& m : log)
            if (m.message == WM_DROPFILES) {
                gotDrop = true;
                HDROP drop = reinterpret_cast<HDROP>(m.wParam);
                // The index 0xFFFFFFFF asks for the number of files instead of a name.
                ASSERT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
                WCHAR name[64];
                DragQueryFileW(drop, 1, name, 64);
                // The %C3%A9 of the URI is é in UTF-8 and %20 is a space, so both the escapes and
                // the encoding are converted.
                EXPECT_EQ(std::u16string(name), u"/tmp/té two.vpreset");
                DragFinish(drop);
            }
        EXPECT_EQ(gotDrop, d.expectFiles);
        // Without this the second pass would find the first pass's WM_DROPFILES again, with a drop
        // handle already finished.
        log.clear();
    }
    XDestroyWindow(peer, source);
}

} // namespace

namespace {

// Repeatable test data. The i * 131 part alone would repeat every 256 bytes; i / 977 adds one more
// every 977 bytes, so lost or swapped pieces show up. Byte 1 is 131, byte 2 is 262 & 0xFF = 6.
std::string Bytes(size_t n) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i)
        out[i] = char((i * 131 + i / 977) & 0xFF);
    return out;
}

// A second program on the clipboard: a thread with its own connection that owns CLIPBOARD and
// serves a text and a registered format (INCR when large), or asks ours for them.
class ClipboardPeer {
public:
    // Everything here runs on the caller's thread. After Own or Request the worker thread uses the
    // connection, so the caller must leave it alone until Stop or the destructor has joined that
    // thread.
    explicit ClipboardPeer(const char* display) : display_(XOpenDisplay(display)) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        // Lets Request see each new INCR piece being written to its own window.
        XSelectInput(display_, window_, PropertyChangeMask);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        incr_ = XInternAtom(display_, "INCR", False);
        property_ = XInternAtom(display_, "PEER_DATA", False);
        XSync(display_, False);
    }
    ~ClipboardPeer() {
        stop_ = true;
        // The thread must have ended before its window and connection go away, and a std::thread
        // destroyed while joinable would terminate the program.
        if (server_.joinable()) server_.join();
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }

    // Owns the clipboard and answers requests on its thread; cutAfter stops an INCR transfer
    // after that many pieces; textType replaces the UTF8_STRING answer's type (a wrong one).
    void Own(const std::string& text, const std::string& formatName, const std::string& data,
             int cutAfter = -1, Atom textType = 0) {
        // Taken and synced before the thread starts, so the peer is already the owner when Own
        // returns and the test opens the clipboard.
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        XSync(display_, False);
        const Atom format = XInternAtom(display_, formatName.c_str(), False);
        // Captures copies of the strings, because the arguments may be temporaries that are gone
        // while the thread still serves them.
        server_ = std::thread([=, this] {
            // One INCR transfer in progress, found again by its requestor and property when that
            // property is deleted.
            struct Transfer {
                ::Window requestor;
                Atom property, type;
                std::string data;
                size_t offset;
                int pieces;
            };
            std::vector<Transfer> open;
            while (!stop_) {
                while (XPending(display_)) {
                    XEvent e;
                    XNextEvent(display_, &e);
                    if (e.type == SelectionRequest) {
                        const XSelectionRequestEvent& r = e.xselectionrequest;
                        XEvent n{};
                        n.xselection.type = SelectionNotify;
                        n.xselection.requestor = r.requestor;
                        n.xselection.selection = r.selection;
                        n.xselection.target = r.target;
                        n.xselection.property = r.property;
                        if (r.target == XInternAtom(display_, "TARGETS", False)) {
                            Atom list[2] = {utf8_, format};
                            XChangeProperty(display_, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                                            reinterpret_cast<unsigned char*>(list), 2);
                        } else if (r.target == utf8_) {
                            // With textType set, the same bytes go out as 16-bit units under that
                            // type, so the count is halved: the 11 bytes of "wrong type!" become 5
                            // units.
                            XChangeProperty(display_, r.requestor, r.property, textType ? textType : utf8_,
                                            textType ? 16 : 8, PropModeReplace,
                                            reinterpret_cast<const unsigned char*>(text.data()),
                                            int(textType ? text.size() / 2 : text.size()));
                        } else if (r.target == format) {
                            long size = long(data.size());
                            // The requestor's deletes drive the transfer, so they must be selected
                            // before the SelectionNotify lets it start reading. Event masks are
                            // kept per client, so the requestor's own selection is not disturbed.
                            XSelectInput(display_, r.requestor, PropertyChangeMask);
                            // Announces the transfer: the property holds the total size, not data,
                            // and its type INCR tells the requestor that pieces will follow.
                            XChangeProperty(display_, r.requestor, r.property, incr_, 32, PropModeReplace,
                                            reinterpret_cast<unsigned char*>(&size), 1);
                            open.push_back({r.requestor, r.property, format, data, 0, 0});
                        } else {
                            // A property of None tells the requestor that this target is refused.
                            n.xselection.property = 0;
                        }
                        XSendEvent(display_, r.requestor, False, NoEventMask, &n);
                        XFlush(display_);
                    } else if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete) {
                        // A deleted property means the requestor has taken what was there, first
                        // the announcement and later each piece, so the next piece can be written.
                        for (auto it = open.begin(); it != open.end(); ++it) {
                            if (it->requestor != e.xproperty.window || it->property != e.xproperty.atom)
                                continue;
                            if (cutAfter >= 0 && it->pieces >= cutAfter) { // the program stops sending
                                open.erase(it);
                                break;
                            }
                            // At most 40000 bytes a piece. For 200000 bytes that makes five full
                            // pieces and then one of length 0, which is how INCR marks its end.
                            const size_t n = std::min<size_t>(40000, it->data.size() - it->offset);
                            XChangeProperty(
                                display_, it->requestor, it->property, it->type, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(it->data.data() + it->offset), int(n));
                            it->offset += n;
                            ++it->pieces;
                            if (n == 0) open.erase(it);
                            XFlush(display_);
                            // Needed after the erase above, which leaves the iterator invalid.
                            break;
                        }
                    }
                }
                // Polling with a short sleep, instead of blocking in XNextEvent, lets the thread
                // notice stop_ and be joined.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }

    // Asks the clipboard's owner for a target on the peer's thread (INCR included).
    void Request(const std::string& targetName) {
        const Atom target = XInternAtom(display_, targetName.c_str(), False);
        server_ = std::thread([=, this] {
            XConvertSelection(display_, clipboard_, target, property_, window_, CurrentTime);
            XFlush(display_);
            bool incr = false;
            while (!stop_) {
                while (XPending(display_)) {
                    XEvent e;
                    XNextEvent(display_, &e);
                    // A refusal arrives with property None and is skipped, so done stays false and
                    // the caller runs into its own deadline.
                    const bool notify = e.type == SelectionNotify && e.xselection.property;
                    // Property changes count as pieces once INCR has been announced. Before that,
                    // the write that comes ahead of the SelectionNotify would be read as data too
                    // early.
                    const bool piece = incr && e.type == PropertyNotify && e.xproperty.atom == property_ &&
                                       e.xproperty.state == PropertyNewValue;
                    if (!notify && !piece) continue;
                    Atom type;
                    int format;
                    unsigned long count, after;
                    unsigned char* bytes = nullptr;
                    // Reading with delete set is what asks the owner for the next piece. The
                    // server deletes the property when nothing is left unread, so the length, in
                    // 32-bit units, is far larger than any piece here.
                    XGetWindowProperty(display_, window_, property_, 0, 1 << 24, True, AnyPropertyType, &type,
                                       &format, &count, &after, &bytes);
                    XFlush(display_);
                    if (type == incr_) {
                        incr = true;
                    } else if (bytes) {
                        received.append(reinterpret_cast<char*>(bytes), count);
                        // A plain answer is complete at once, an INCR transfer with its empty
                        // piece. Xlib returns a buffer for an empty property too, so that last
                        // piece does reach this line.
                        if (!incr || count == 0) done = true;
                    }
                    if (bytes) XFree(bytes);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    // Joins the thread, after which received can be read without a race. It does not clear
    // received or done.
    void Stop() {
        stop_ = true;
        if (server_.joinable()) server_.join();
        stop_ = false;
    }

    // Written by the worker thread without a lock, so read it after Stop.
    std::string received;
    // Atomic because the test polls it while the thread is still running.
    std::atomic<bool> done{false};

private:
    Display* display_;
    ::Window window_;
    Atom clipboard_, utf8_, incr_, property_;
    std::atomic<bool> stop_{false};
    std::thread server_;
};

// Needs the clipboard to be open. SetClipboardData takes over the memory, so it is not freed here.
void PutOnClipboard(UINT format, const std::string& bytes) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(mem), bytes.data(), bytes.size());
    GlobalUnlock(mem);
    SetClipboardData(format, mem);
}

std::string ClipboardBytes(UINT format) {
    HANDLE mem = GetClipboardData(format);
    if (!mem) return std::string("<none>");
    std::string out(static_cast<const char*>(GlobalLock(mem)), GlobalSize(mem));
    GlobalUnlock(mem);
    return out;
}

// The bytes CF_UNICODETEXT holds: UTF-16 with its terminating null, so one character of one unit
// gives (1 + 1) * 2 = 4 bytes.
std::string Units(const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
}

TEST_F(X11Test, OurClipboardServesAnotherProgram) {
    const UINT preset = RegisterClipboardFormatW(u"Vandrel preset");
    const std::string big = Bytes(300000); // past one piece: INCR
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    PutOnClipboard(CF_UNICODETEXT, Units(u"Bänd ✓"));
    PutOnClipboard(preset, big);
    CloseClipboard();
    for (const auto& [target, expected] : std::vector<std::pair<std::string, std::string>>{
             {"UTF8_STRING", "B\xC3\xA4nd \xE2\x9C\x93"}, {"Vandrel preset", big}}) {
        ClipboardPeer peer(server.Display());
        peer.Request(target);
        // The peer asks from its own thread while this one pumps, so that our side can answer the
        // request and hand out the pieces.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!peer.done && std::chrono::steady_clock::now() < end)
            Pump(5);
        peer.Stop();
        EXPECT_TRUE(peer.done) << target;
        EXPECT_EQ(peer.received.size(), expected.size()) << target;
        // Compared inside EXPECT_TRUE so that a mismatch does not print 300000 bytes.
        EXPECT_TRUE(peer.received == expected) << target;
    }
}

TEST_F(X11Test, AnotherProgramsClipboardComesInAndBadDataChangesNothing) {
    const UINT preset = RegisterClipboardFormatW(u"Vandrel preset");
    const std::string big = Bytes(200000);
    {
        ClipboardPeer peer(server.Display());
        // Served from the peer's thread, which lets the GetClipboardData calls below wait on this
        // one for the answer.
        peer.Own("from the peer \xE2\x9C\x93", "Vandrel preset", big);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EXPECT_EQ(ClipboardBytes(CF_UNICODETEXT), Units(u"from the peer ✓"));
        EXPECT_TRUE(ClipboardBytes(preset) == big);
        CloseClipboard();
    }
    // Text of the wrong type and a transfer that stops half-way: the clipboard keeps what it had.
    {
        ClipboardPeer peer(server.Display());
        // The text comes as 16-bit STRING units, and the data stops after two pieces, 80000 of
        // 200000 bytes. The values expected below are those of the first block, whose peer is
        // already gone.
        peer.Own("wrong type!", "Vandrel preset", Bytes(200000), 2, XA_STRING);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EXPECT_EQ(ClipboardBytes(CF_UNICODETEXT), Units(u"from the peer ✓"));
        EXPECT_TRUE(ClipboardBytes(preset) == big);
        CloseClipboard();
    }
}

} // namespace

namespace {

TEST_F(X11Test, PointersAreShownInTwoColours) {
    HWND w = Make(0, u"pointer", 100, 100);
    Pump(50);
    BITMAPINFO info;
    info.bmiHeader.biWidth = 8;
    // A negative height stores the rows from the top down, so pixel i is at column i % 8 of row i
    // / 8.
    info.bmiHeader.biHeight = -8;
    uint32_t* color = nullptr;
    uint32_t* mask = nullptr;
    HBITMAP colorBitmap =
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&color), nullptr, 0);
    HBITMAP maskBitmap =
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&mask), nullptr, 0);
    for (int i = 0; i < 64; ++i) {
        const int x = i % 8;
        // Columns 0 to 3 are opaque black, 4 and 5 opaque white, 6 and 7 empty. In the mask 0
        // means shown.
        color[i] = x < 4 ? 0xFF000000u : x < 6 ? 0xFFFFFFFFu : 0;
        mask[i] = x < 6 ? 0 : 0x00FFFFFFu; // the last two columns transparent
    }
    ICONINFO icon;
    // FALSE makes it a cursor, for which the hot spot below counts.
    icon.fIcon = FALSE;
    icon.xHotspot = 3;
    icon.yHotspot = 5;
    icon.hbmColor = colorBitmap;
    icon.hbmMask = maskBitmap;
    HCURSOR cursor = CreateIconIndirect(&icon);
    // CreateIconIndirect makes its own copies of the bitmaps, so these can go at once.
    DeleteObject(colorBitmap);
    DeleteObject(maskBitmap);
    SetCursor(cursor);
    // XFixes reports the pointer image currently on screen, so the pointer has to be over our
    // window, here at its point (20, 20).
    XWarpPointer(peer, 0, ::Window(Win32GetX11Window(w)), 0, 0, 0, 0, 20, 20);
    XSync(peer, False);
    Pump(50);
    int event = 0, error = 0;
    ASSERT_TRUE(XFixesQueryExtension(peer, &event, &error));
    XFixesCursorImage* image = XFixesGetCursorImage(peer);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->xhot, 3);
    EXPECT_EQ(image->yhot, 5);
    // XFixes stores each ARGB pixel in an unsigned long, so it is cut to 32 bits before comparing.
    EXPECT_EQ(uint32_t(image->pixels[0]), 0xFF000000u); // black
    EXPECT_EQ(uint32_t(image->pixels[4]), 0xFFFFFFFFu); // white
    EXPECT_EQ(uint32_t(image->pixels[7]) >> 24, 0u);    // transparent
    XFree(image);
    // Another pointer is set first, so that the one being destroyed is no longer in use.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    DestroyCursor(cursor);
    Pump(20);
    image = XFixesGetCursorImage(peer);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->width, 8); // the standard arrow now
    XFree(image);
}

} // namespace
