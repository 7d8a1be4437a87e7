#pragma once
// Another program for the X11 tests: its own connection and window, owning CLIPBOARD with bytes
// under one target (and answering TARGETS with it) on a thread until it goes. Include it after
// tests/gui/X11Fixture.h and the test framework: Xlib's macros come last.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Another program: its own connection and window owning CLIPBOARD with bytes under one target;
// with delayMS it answers every request that much later (a slow program).
class X11ClipboardOwner {
public:
    X11ClipboardOwner(const char* display, const char* target, std::string bytes, int delayMS = 0)
        : display_(XOpenDisplay(display)), bytes_(std::move(bytes)), delayMS_(delayMS) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        target_ = XInternAtom(display_, target, False);
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        XSync(display_, False);
        thread_ = std::thread([this] { Serve(); });
    }
    ~X11ClipboardOwner() {
        stop_ = true;
        thread_.join();
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }

private:
    void Serve() {
        const Atom targets = XInternAtom(display_, "TARGETS", False);
        while (!stop_) {
            while (XPending(display_)) {
                XEvent e;
                XNextEvent(display_, &e);
                if (e.type != SelectionRequest) continue;
                if (delayMS_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMS_));
                const XSelectionRequestEvent& r = e.xselectionrequest;
                XEvent n{};
                n.xselection.type = SelectionNotify;
                n.xselection.requestor = r.requestor;
                n.xselection.selection = r.selection;
                n.xselection.target = r.target;
                n.xselection.property = r.property;
                if (r.target == targets) {
                    Atom list[1] = {target_};
                    XChangeProperty(display_, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(list), 1);
                } else if (r.target == target_) {
                    XChangeProperty(display_, r.requestor, r.property, target_, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(bytes_.data()),
                                    int(bytes_.size()));
                } else {
                    n.xselection.property = 0;
                }
                XSendEvent(display_, r.requestor, False, NoEventMask, &n);
                XFlush(display_);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    Display* display_;
    ::Window window_;
    Atom clipboard_, target_;
    std::string bytes_;
    int delayMS_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
