#pragma once
// A user in front of an X server: the pointer, its buttons, the wheel and the keys go through the
// server (XTest), so the server routes them to the window under the pointer, with its grabs and
// focus, as it does for a person; what is seen is read back from the server (XGetImage), and
// where a window is comes from the server too. Waits poll the server (and the program under
// test, through a step) up to a generous deadline, never for a fixed time.
//
// Include it after the framework's headers: Xlib's macros would rename words of headers included
// later. Link X11 and Xtst.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace x11user {

// A window's rectangle on the root, as the server has it now.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Inside(const Rect& o) const {
        return x >= o.x && y >= o.y && x + width <= o.x + o.width && y + height <= o.y + o.height;
    }
    std::string Text() const {
        return std::to_string(width) + " x " + std::to_string(height) + " at (" + std::to_string(x) + ", " +
               std::to_string(y) + ")";
    }
};

// Pixels as 0xRRGGBB, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
    // How many pixels of a rectangle differ from another image's.
    int Differing(const Image& o, int x0, int y0, int w, int h) const {
        int n = 0;
        for (int y = y0; y < y0 + h && y < height && y < o.height; ++y)
            for (int x = x0; x < x0 + w && x < width && x < o.width; ++x)
                n += At(x, y) != o.At(x, y);
        return n;
    }
    int Differing(const Image& o) const { return Differing(o, 0, 0, width, height); }
    // The number of distinct colours: a window that drew shows more than one or two.
    size_t Colours() const {
        std::vector<uint32_t> seen;
        for (uint32_t p : rgb) {
            bool known = false;
            for (uint32_t q : seen)
                if (q == p) {
                    known = true;
                    break;
                }
            if (!known) seen.push_back(p);
            if (seen.size() > 16) break;
        }
        return seen.size();
    }
};

class User {
public:
    explicit User(Display* display) : d_(display), root_(DefaultRootWindow(display)) {
        int event = 0, error = 0, major = 0, minor = 0;
        ready_ = XTestQueryExtension(d_, &event, &error, &major, &minor);
    }
    bool Ready() const { return ready_; }
    Display* GetDisplay() const { return d_; }
    ::Window Root() const { return root_; }

    // The program under test runs a step of its own between polls (a host's idle call).
    void SetStep(std::function<void()> step) { step_ = std::move(step); }

    // The pointer to a point of the root, or of a window's inside.
    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(d_, DefaultScreen(d_), x, y, CurrentTime);
        Settle();
    }
    void MoveIn(::Window w, int x, int y) {
        const Rect r = Geometry(w);
        MoveTo(r.x + x, r.y + y);
    }
    // Where the server has the pointer.
    void Pointer(int& x, int& y) {
        ::Window r = 0, child = 0;
        int wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(d_, root_, &r, &child, &x, &y, &wx, &wy, &mask);
    }
    void Press(unsigned button = 1) {
        XTestFakeButtonEvent(d_, button, True, CurrentTime);
        Settle();
    }
    void Release(unsigned button = 1) {
        XTestFakeButtonEvent(d_, button, False, CurrentTime);
        Settle();
    }
    void Click(::Window w, int x, int y, unsigned button = 1) {
        MoveIn(w, x, y);
        Press(button);
        Release(button);
    }
    // A press at a point of the window, moves by (dx, dy) in steps, and the release.
    void Drag(::Window w, int x, int y, int dx, int dy, int steps = 4, unsigned button = 1) {
        MoveIn(w, x, y);
        Press(button);
        const Rect r = Geometry(w);
        for (int i = 1; i <= steps; ++i)
            MoveTo(r.x + x + dx * i / steps, r.y + y + dy * i / steps);
        Release(button);
    }
    // Wheel clicks: up for a positive count.
    void Wheel(int clicks) {
        const unsigned button = clicks > 0 ? 4 : 5;
        for (int i = 0; i < (clicks > 0 ? clicks : -clicks); ++i) {
            Press(button);
            Release(button);
        }
    }
    void KeyDown(KeySym sym) {
        XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, sym), True, CurrentTime);
        Settle();
    }
    void KeyUp(KeySym sym) {
        XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, sym), False, CurrentTime);
        Settle();
    }
    void Key(KeySym sym) {
        KeyDown(sym);
        KeyUp(sym);
    }

    // A window's rectangle on the root (XGetGeometry, XTranslateCoordinates); empty for a window
    // that does not exist.
    Rect Geometry(::Window w) {
        ::Window r = 0, child = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        Rect out;
        if (!XGetGeometry(d_, w, &r, &x, &y, &width, &height, &border, &depth)) return out;
        XTranslateCoordinates(d_, w, root_, 0, 0, &out.x, &out.y, &child);
        out.width = int(width);
        out.height = int(height);
        return out;
    }
    bool Viewable(::Window w) {
        XWindowAttributes a{};
        return XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable;
    }
    bool OverrideRedirect(::Window w) {
        XWindowAttributes a{};
        return XGetWindowAttributes(d_, w, &a) && a.override_redirect;
    }
    // What the server shows of a window (its inferiors included), or of a rectangle of the root.
    Image Picture(::Window w) {
        const Rect r = Geometry(w);
        return Grab(w, 0, 0, r.width, r.height);
    }
    Image PictureOfScreen(const Rect& r) { return Grab(root_, r.x, r.y, r.width, r.height); }

    // The viewable windows of the whole tree with a name (WM_NAME), the windows a user sees as
    // windows; under a window manager the client inside each frame.
    std::vector<::Window> NamedWindows() {
        std::vector<::Window> out;
        Collect(root_, out);
        return out;
    }
    // Every viewable window of the tree, parents before their children.
    std::vector<::Window> ViewableWindows() {
        std::vector<::Window> out;
        CollectViewable(root_, out);
        return out;
    }
    std::string Name(::Window w) {
        char* name = nullptr;
        std::string out;
        if (XFetchName(d_, w, &name) && name) {
            out = name;
            XFree(name);
        }
        return out;
    }
    // The first viewable named window whose name is the text, 0 when none is.
    ::Window Named(const std::string& text) {
        for (::Window w : NamedWindows())
            if (Name(w) == text) return w;
        return 0;
    }
    // Whether a window manager runs on the screen and is done starting: it redirects the root's
    // children and names its check window (_NET_SUPPORTING_WM_CHECK).
    bool WindowManagerRuns() {
        XWindowAttributes a{};
        XGetWindowAttributes(d_, root_, &a);
        if (!(a.all_event_masks & SubstructureRedirectMask)) return false;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom check = XInternAtom(d_, "_NET_SUPPORTING_WM_CHECK", False);
        const bool named = XGetWindowProperty(d_, root_, check, 0, 1, False, XA_WINDOW, &type, &format,
                                              &count, &after, &data) == Success &&
                           data && count == 1;
        if (data) XFree(data);
        return named;
    }
    // Whether the window manager is past its start: a window of ours that is mapped gets its
    // frame. A map asked for while it still starts may go unanswered, so it is asked again.
    bool WindowManagerManages() {
        const ::Window probe = XCreateSimpleWindow(d_, root_, 0, 0, 10, 10, 0, 0, 0);
        XStoreName(d_, probe, "probe");
        bool framed = false;
        for (int attempt = 0; attempt < 40 && !framed; ++attempt) {
            XMapWindow(d_, probe);
            framed = Until(
                [&] {
                    ::Window r = 0, parent = 0, *children = nullptr;
                    unsigned n = 0;
                    if (!XQueryTree(d_, probe, &r, &parent, &children, &n)) return false;
                    if (children) XFree(children);
                    return parent != root_ && Viewable(probe);
                },
                1);
        }
        XDestroyWindow(d_, probe);
        XSync(d_, False);
        return framed;
    }
    // Whether another client grabs the pointer now (our own grab attempt fails).
    bool PointerGrabbedByOther() {
        const int r = XGrabPointer(d_, root_, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                                   None, CurrentTime);
        if (r == GrabSuccess) XUngrabPointer(d_, CurrentTime);
        XSync(d_, False);
        return r == AlreadyGrabbed || r == GrabFrozen;
    }

    // Polls until done holds, running the step between polls; false after the deadline.
    bool Until(const std::function<bool()>& done, int seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            if (step_) step_();
            XSync(d_, False);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Lets the program under test take what the server sent it: the step runs until a pass finds
    // nothing more to do for the server (a round trip on each side).
    void Settle() {
        XSync(d_, False);
        for (int i = 0; i < 3; ++i)
            if (step_) step_();
        XSync(d_, False);
    }

private:
    Image Grab(::Window w, int x, int y, int width, int height) {
        Image out;
        if (width <= 0 || height <= 0) return out;
        XImage* image = XGetImage(d_, w, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image) return out;
        out.width = width;
        out.height = height;
        out.rgb.reserve(size_t(width) * size_t(height));
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px)
                out.rgb.push_back(uint32_t(XGetPixel(image, px, py)) & 0xFFFFFF);
        XDestroyImage(image);
        return out;
    }
    void CollectViewable(::Window w, std::vector<::Window>& out) {
        ::Window r = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d_, w, &r, &parent, &children, &n)) return;
        for (unsigned i = 0; i < n; ++i) {
            if (!Viewable(children[i])) continue;
            out.push_back(children[i]);
            CollectViewable(children[i], out);
        }
        if (children) XFree(children);
    }
    void Collect(::Window w, std::vector<::Window>& out) {
        ::Window r = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d_, w, &r, &parent, &children, &n)) return;
        for (unsigned i = 0; i < n; ++i) {
            if (!Viewable(children[i])) continue;
            if (!Name(children[i]).empty()) out.push_back(children[i]);
            Collect(children[i], out);
        }
        if (children) XFree(children);
    }

    Display* d_;
    ::Window root_;
    bool ready_ = false;
    std::function<void()> step_;
};

} // namespace x11user
