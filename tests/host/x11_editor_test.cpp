// The editor of the built Vandrel.so in a host's X window, under an Xvfb of the test's own: the
// host makes its own 800 x 700 window on its own connection and embeds the editor as a VST 2.4
// host (plain child, idle calls) and as a VST 3 host (XEmbed, its run loop) would. What the host's
// server shows is compared with the golden pictures of the same editor drawn headless
// (tests/host/inprocess/editor_picture_test.cpp).

#include <gtest/gtest.h>

#include <png.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/XvfbServer.h"
#include "tests/host/EditorStyles.h"
#include "tests/host/HostLibrary.h"
#include "tests/host/Vst2HostKit.h"
#include "tests/host/Vst3HostKit.h"

// Xlib last: its macros would rename words of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

int hostErrors = 0;
int CountError(Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
}

// A picture as 0xRRGGBB values, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    bool operator==(const Picture& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};

Picture LoadGolden(const char* name) {
    const std::string path = std::string(VANDREL_SOURCE_DIR) + "/tests/host/golden/" + name;
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return p;
    p.width = int(image.width);
    p.height = int(image.height);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        p.rgb.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
    return p;
}

// Each suite starts one server.
XvfbServer& Server() {
    static XvfbServer server;
    return server;
}

struct Library {
    void* handle = nullptr;
    AEffect* (*vst2)(audioMasterCallback) = nullptr;
    Vst3::IPluginFactory* (*factory)() = nullptr;
};

Library& Plugin() {
    static Library library = [] {
        Library l;
        // The editor's size the way a user left it.
        InstallEditorStyles(hostlib::DataFolder());
        const std::string folder = std::string(hostlib::DataFolder()) + "/Orvanel/Vandrel";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/GlobalConfiguration.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration "
               "DefaultSizeVandrel=\"600,580\"/>\n";
        l.handle = hostlib::Open(VANDREL_PLUGIN_PATH);
        if (!l.handle) return l;
        l.vst2 = hostlib::Find<AEffect* (*)(audioMasterCallback)>(l.handle, "VSTPluginMain");
        l.factory = hostlib::Find<Vst3::IPluginFactory* (*)()>(l.handle, "GetPluginFactory");
        auto entry = hostlib::Find<bool (*)(void*)>(l.handle, "ModuleEntry");
        if (entry) entry(l.handle);
        return l;
    }();
    return library;
}

class X11Editor : public testing::Test {
protected:
    void SetUp() override {
        if (!Server().Ready()) GTEST_SKIP() << "Xvfb could not be started";
        // The plug-in opens its own connection to the host's server.
        setenv("DISPLAY", Server().Display(), 1);
        if (!host) {
            host = XOpenDisplay(Server().Display());
            ASSERT_NE(host, nullptr);
            XSetErrorHandler(&CountError);
        }
        ASSERT_NE(Plugin().handle, nullptr) << dlerror();
        hostErrors = 0;
        xembed = XInternAtom(host, "_XEMBED", False);
        xembedInfo = XInternAtom(host, "_XEMBED_INFO", False);
        eventProc = XInternAtom(host, "_XEventProc", False);
    }
    void TearDown() override {
        for (::Window w : tops)
            XDestroyWindow(host, w);
        tops.clear();
        if (host) XSync(host, False);
    }
    // The host's editor window: a container inside a top-level window, both 800 x 700 unless
    // two must stand side by side on the screen (the server keeps no pixels of covered parts).
    ::Window MakeContainer(int x = 0, int width = 800) {
        const ::Window root = DefaultRootWindow(host);
        const ::Window top = XCreateSimpleWindow(host, root, x, 0, unsigned(width), 700, 0, 0, 0x303030);
        const ::Window container = XCreateSimpleWindow(host, top, 0, 0, unsigned(width), 700, 0, 0, 0x303030);
        XSelectInput(host, container, SubstructureNotifyMask | PropertyChangeMask);
        XMapWindow(host, container);
        XMapWindow(host, top);
        XSync(host, False);
        tops.push_back(top);
        return container;
    }
    std::vector<::Window> Children(::Window w) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        std::vector<::Window> out;
        XSync(host, False);
        if (XQueryTree(host, w, &root, &parent, &children, &n)) out.assign(children, children + n);
        if (children) XFree(children);
        return out;
    }
    Picture Screen(::Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(host, w, &a);
        Picture p;
        XImage* image = XGetImage(host, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!image) return p;
        p.width = a.width;
        p.height = a.height;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                p.rgb.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return p;
    }
    // Runs step every 20 ms until done holds, up to a deadline that a loaded machine never
    // reaches while the editor works.
    bool Until(const std::function<bool()>& done, const std::function<void()>& step) {
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end) {
            step();
            XSync(host, False);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }
    // A user's drag of the editor's bottom-right corner to (x, y), as events of the server with
    // the host's loop running between them.
    void DragCorner(::Window child, int fromX, int fromY, int x, int y, const std::function<void()>& step) {
        auto send = [&](int type, int px, int py) {
            XEvent e{};
            e.type = type;
            e.xbutton.window = child;
            e.xbutton.x = px;
            e.xbutton.y = py;
            e.xbutton.button = Button1;
            e.xbutton.same_screen = True;
            if (type == MotionNotify) e.xmotion.state = Button1Mask;
            XSendEvent(host, child, False, NoEventMask, &e);
            XSync(host, False);
            for (int i = 0; i < 3; ++i) {
                step();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        send(MotionNotify, fromX, fromY);
        send(ButtonPress, fromX, fromY);
        send(MotionNotify, (fromX + x) / 2, (fromY + y) / 2);
        send(MotionNotify, x, y);
        send(ButtonRelease, x, y);
    }
    // Whether the window shows the picture; the differing pixels are kept for the message.
    bool Shows(::Window w, const Picture& expected) {
        const Picture p = Screen(w);
        if (p.width != expected.width || p.height != expected.height) {
            lastDifference = "size " + std::to_string(p.width) + " x " + std::to_string(p.height);
            return false;
        }
        size_t differing = 0;
        for (size_t i = 0; i < p.rgb.size(); ++i)
            differing += p.rgb[i] != expected.rgb[i];
        lastDifference = std::to_string(differing) + " pixels differ, the first shows " +
                         std::to_string(p.rgb[0]) + " for " + std::to_string(expected.rgb[0]);
        return differing == 0;
    }
    bool HasProperty(::Window w, Atom property) {
        int count = 0;
        Atom* list = XListProperties(host, w, &count);
        const bool found = list && std::find(list, list + count, property) != list + count;
        if (list) XFree(list);
        return found;
    }

    static inline Display* host = nullptr;
    Atom xembed = 0, xembedInfo = 0, eventProc = 0;
    std::vector<::Window> tops;
    std::string lastDifference;
};

// The VST 2.4 host: answers sizeWindow by resizing its container.
struct Vst2Host {
    ::Window container = 0;
    bool refuse = false; // answers sizeWindow with 0
    std::vector<std::pair<int, int>> sizes;
};
std::map<AEffect*, Vst2Host*> vst2Hosts;

intptr_t Vst2Callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode != audioMasterSizeWindow) return 0;
    auto it = vst2Hosts.find(effect);
    if (it == vst2Hosts.end()) return 0;
    it->second->sizes.emplace_back(index, int(value));
    return it->second->refuse ? 0 : 1;
}

intptr_t Call(AEffect* e, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
    return e->dispatcher(e, opcode, index, value, ptr, 0);
}

void* AsParent(::Window w) {
    return reinterpret_cast<void*>(uintptr_t(w));
}

} // namespace

TEST_F(X11Editor, Vst2EditorIsAChildOfTheHostsWindowThatPaintsResizesAndGoes) {
    const Picture golden = LoadGolden("editor_600x580.png");
    const Picture goldenResized = LoadGolden("editor_700x640.png");
    ASSERT_EQ(golden.width, 600);
    ASSERT_EQ(goldenResized.width, 700);
    AEffect* e = Plugin().vst2(Vst2Callback);
    ASSERT_NE(e, nullptr);
    Vst2Host h;
    vst2Hosts[e] = &h;
    Call(e, effOpen);
    ERect* rect = nullptr;
    ASSERT_EQ(Call(e, effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 600);
    EXPECT_EQ(rect->bottom - rect->top, 580);

    // A parent the server does not know: refused, and nothing is made.
    EXPECT_EQ(Call(e, effEditOpen, 0, 0, AsParent(0x7FFFF1)), 0);
    h.container = MakeContainer();
    ASSERT_EQ(Call(e, effEditOpen, 0, 0, AsParent(h.container)), 1);
    std::vector<::Window> children = Children(h.container);
    ASSERT_EQ(children.size(), 1u);
    const ::Window child = children[0];
    XWindowAttributes a{};
    XGetWindowAttributes(host, child, &a);
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(a.width, 600);
    EXPECT_EQ(a.height, 580);
    EXPECT_FALSE(HasProperty(child, eventProc));
    EXPECT_TRUE(Until([&] { return Shows(child, golden); }, [&] { Call(e, effEditIdle); })) << lastDifference;

    // The user drags the corner: the host is asked, agrees and resizes its window.
    DragCorner(child, 598, 578, 700, 640, [&] { Call(e, effEditIdle); });
    EXPECT_TRUE(Until([&] { return Shows(child, goldenResized); }, [&] { Call(e, effEditIdle); }))
        << lastDifference;
    ASSERT_FALSE(h.sizes.empty());
    EXPECT_EQ(h.sizes.back(), std::make_pair(700, 640));
    XGetWindowAttributes(host, child, &a);
    EXPECT_EQ(a.width, 700);
    EXPECT_EQ(a.height, 640);

    Call(e, effEditClose);
    EXPECT_TRUE(Children(h.container).empty());
    ASSERT_EQ(Call(e, effEditOpen, 0, 0, AsParent(h.container)), 1);
    children = Children(h.container);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(Until([&] { return Screen(children[0]).width == 700; }, [&] { Call(e, effEditIdle); }));
    // Closed with the editor open.
    Call(e, effClose);
    vst2Hosts.erase(e);
    XSync(host, False);
    EXPECT_EQ(hostErrors, 0);
}

TEST_F(X11Editor, Vst2HostThatDestroysItsWindowFirstAndTwoInstancesSideBySide) {
    const Picture golden = LoadGolden("editor_600x580.png");
    AEffect* first = Plugin().vst2(Vst2Callback);
    AEffect* second = Plugin().vst2(Vst2Callback);
    ASSERT_TRUE(first && second);
    Call(first, effOpen);
    Call(second, effOpen);
    const ::Window one = MakeContainer(0, 620), two = MakeContainer(640, 620);
    ASSERT_EQ(Call(first, effEditOpen, 0, 0, AsParent(one)), 1);
    ASSERT_EQ(Call(second, effEditOpen, 0, 0, AsParent(two)), 1);
    const ::Window a = Children(one).at(0), b = Children(two).at(0);
    EXPECT_NE(a, b);
    auto idleBoth = [&] {
        Call(first, effEditIdle);
        Call(second, effEditIdle);
    };
    EXPECT_TRUE(Until([&] { return Shows(a, golden) && Shows(b, golden); }, idleBoth)) << lastDifference;
    Call(first, effEditClose);
    EXPECT_TRUE(Children(one).empty());
    ASSERT_EQ(Children(two).size(), 1u);
    EXPECT_TRUE(Until([&] { return Shows(b, golden); }, [&] { Call(second, effEditIdle); }));

    // The host destroys its window with the editor inside before closing the editor.
    XDestroyWindow(host, tops.back());
    tops.pop_back();
    XSync(host, False);
    for (int i = 0; i < 5; ++i) {
        Call(second, effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Call(second, effEditClose);
    Call(second, effClose);
    Call(first, effClose);
    XSync(host, False);
    EXPECT_EQ(hostErrors, 0);
}

TEST_F(X11Editor, Vst2HostThatRefusesSizeWindowHasItsXWindowsResizedUpToTheTop) {
    AEffect* e = Plugin().vst2(Vst2Callback);
    ASSERT_NE(e, nullptr);
    Vst2Host h;
    h.refuse = true;
    vst2Hosts[e] = &h;
    Call(e, effOpen);
    h.container = MakeContainer();
    ASSERT_EQ(Call(e, effEditOpen, 0, 0, AsParent(h.container)), 1);
    const ::Window child = Children(h.container).at(0);
    DragCorner(child, 598, 578, 650, 600, [&] { Call(e, effEditIdle); });
    ASSERT_FALSE(h.sizes.empty());
    // The container and the top-level window around it (no frame between them) take the size and
    // one pixel; the editor the size itself.
    auto size = [&](::Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(host, w, &a);
        return std::make_pair(a.width, a.height);
    };
    EXPECT_TRUE(
        Until([&] { return size(child) == std::make_pair(650, 600); }, [&] { Call(e, effEditIdle); }));
    EXPECT_EQ(size(h.container), std::make_pair(651, 601));
    EXPECT_EQ(size(tops.back()), std::make_pair(651, 601));
    Call(e, effEditClose);
    Call(e, effClose);
    vst2Hosts.erase(e);
    XSync(host, False);
    EXPECT_EQ(hostErrors, 0);
}

namespace {

using namespace Vst3;

// The VST 3 host's frame with its run loop: descriptors and timers served by a small poll loop
// on the test's thread. A loop that implements nothing answers kNotImplemented to everything.
class HostFrame : public IPlugFrame, public IRunLoop {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (FUnknown::iid.Is(iid) || IPlugFrame::iid.Is(iid)) {
            *obj = static_cast<IPlugFrame*>(this);
            return kResultOk;
        }
        if (IRunLoop::iid.Is(iid)) {
            *obj = static_cast<IRunLoop*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return 2; }
    uint32 release() override { return 1; }
    tresult resizeView(IPlugView* view, ViewRect* size) override {
        resizes.push_back(*size);
        ViewRect now{};
        view->getSize(&now);
        inside.push_back(now);
        view->onSize(size);
        ViewRect after{};
        view->getSize(&after);
        afterOnSize.push_back(after);
        if (container) XResizeWindow(display, container, unsigned(size->right), unsigned(size->bottom));
        return kResultOk;
    }
    tresult registerEventHandler(IEventHandler* handler, int fd) override {
        if (implementsNothing) return kNotImplemented;
        fds[handler] = fd;
        return kResultTrue;
    }
    tresult unregisterEventHandler(IEventHandler* handler) override {
        if (implementsNothing) return kNotImplemented;
        return fds.erase(handler) ? kResultTrue : kResultFalse;
    }
    tresult registerTimer(ITimerHandler* handler, uint64 ms) override {
        if (implementsNothing) return kNotImplemented;
        timers[handler] = ms;
        return kResultTrue;
    }
    tresult unregisterTimer(ITimerHandler* handler) override {
        if (implementsNothing) return kNotImplemented;
        return timers.erase(handler) ? kResultTrue : kResultFalse;
    }
    // One pass of the host's loop: waits up to 10 ms for a descriptor, then fires the timers.
    void RunOnce() {
        std::vector<pollfd> polled;
        std::vector<IEventHandler*> handlers;
        for (auto& [handler, fd] : fds) {
            polled.push_back({fd, POLLIN, 0});
            handlers.push_back(handler);
        }
        poll(polled.data(), polled.size(), 10);
        for (size_t i = 0; i < polled.size(); ++i)
            if (polled[i].revents & POLLIN) handlers[i]->onFDIsSet(polled[i].fd);
        auto copy = timers;
        for (auto& [handler, ms] : copy)
            handler->onTimer();
    }
    Display* display = nullptr;
    ::Window container = 0;
    bool implementsNothing = false;
    std::map<IEventHandler*, int> fds;
    std::map<ITimerHandler*, uint64> timers;
    std::vector<ViewRect> resizes;
    std::vector<ViewRect> inside;      // getSize inside resizeView, before onSize
    std::vector<ViewRect> afterOnSize; // getSize right after onSize, in the same call
};

} // namespace

class X11Vst3Editor : public X11Editor {
protected:
    // The embedder's part: on the CreateNotify of a direct child, checks _XEMBED_INFO (no mapping
    // asked for: the view maps its window itself), then notifies, maps and sizes the child and
    // gives it the focus.
    ::Window Embed(::Window container, int width, int height) {
        const auto end = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < end) {
            while (XPending(host)) {
                XEvent ev;
                XNextEvent(host, &ev);
                if (ev.type != CreateNotify || ev.xcreatewindow.parent != container) continue;
                const ::Window child = ev.xcreatewindow.window;
                Atom type = 0;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                XGetWindowProperty(host, child, xembedInfo, 0, 2, False, AnyPropertyType, &type, &format,
                                   &count, &after, &data);
                EXPECT_EQ(format, 32);
                EXPECT_EQ(count, 2u);
                if (data && count == 2) {
                    EXPECT_EQ(reinterpret_cast<long*>(data)[0], 0);
                    EXPECT_EQ(reinterpret_cast<long*>(data)[1], 0);
                }
                if (data) XFree(data);
                auto message = [&](long code, long detail, long data1) {
                    XEvent m{};
                    m.xclient.type = ClientMessage;
                    m.xclient.window = child;
                    m.xclient.message_type = xembed;
                    m.xclient.format = 32;
                    m.xclient.data.l[0] = CurrentTime;
                    m.xclient.data.l[1] = code;
                    m.xclient.data.l[2] = detail;
                    m.xclient.data.l[3] = data1;
                    XSendEvent(host, child, False, NoEventMask, &m);
                };
                message(0, 0, long(container)); // EMBEDDED_NOTIFY
                XMapWindow(host, child);
                XResizeWindow(host, child, unsigned(width), unsigned(height));
                message(1, 0, 0); // WINDOW_ACTIVATE
                message(4, 0, 0); // FOCUS_IN
                XSync(host, False);
                return child;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }
};

TEST_F(X11Vst3Editor, TheViewEmbedsThroughXEmbedAndRunsOnTheHostsLoop) {
    const Picture golden = LoadGolden("editor_600x580.png");
    const Picture goldenResized = LoadGolden("editor_700x640.png");
    host3::PluginInstance instance(Plugin().handle);
    ASSERT_TRUE(instance.Ready());
    HostFrame frame;
    frame.display = host;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first view" : "second view");
        const ::Window container = MakeContainer();
        frame.container = container;
        IPlugView* view = instance.controller->createView("editor");
        ASSERT_NE(view, nullptr);
        ViewRect size{};
        ASSERT_EQ(view->getSize(&size), kResultOk);
        EXPECT_EQ(size.right - size.left, pass == 0 ? 600 : 700);
        EXPECT_EQ(view->canResize(), kResultTrue);
        EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
        EXPECT_EQ(view->setFrame(&frame), kResultFalse);
        ASSERT_EQ(view->attached(AsParent(container), "X11EmbedWindowID"), kResultOk);
        const ::Window child = Embed(container, size.right, size.bottom);
        ASSERT_NE(child, 0u);
        EXPECT_EQ(frame.fds.size(), 1u);
        EXPECT_EQ(frame.timers.size(), 1u);
        const Picture& expected = pass == 0 ? golden : goldenResized;
        EXPECT_TRUE(Until([&] { return Shows(child, expected); }, [&] { frame.RunOnce(); }))
            << lastDifference;
        if (pass == 0) {
            // A resize the plug-in asks for: the old size inside resizeView, then onSize.
            DragCorner(child, 598, 578, 700, 640, [&] { frame.RunOnce(); });
            EXPECT_TRUE(Until([&] { return !frame.resizes.empty() && Shows(child, goldenResized); },
                              [&] { frame.RunOnce(); }));
            ASSERT_FALSE(frame.resizes.empty());
            EXPECT_EQ(frame.resizes.back().left, 0);
            EXPECT_EQ(frame.resizes.back().top, 0);
            EXPECT_EQ(frame.resizes.back().right, 700);
            EXPECT_EQ(frame.resizes.back().bottom, 640);
            // Each request: the old size inside resizeView, the new one once onSize ran.
            EXPECT_EQ(frame.inside.front().right, 600);
            for (size_t i = 0; i < frame.resizes.size(); ++i) {
                if (i > 0) {
                    EXPECT_EQ(frame.inside[i].right, frame.resizes[i - 1].right);
                }
                EXPECT_EQ(frame.afterOnSize[i].right, frame.resizes[i].right);
                EXPECT_EQ(frame.afterOnSize[i].bottom, frame.resizes[i].bottom);
            }
            view->getSize(&size);
            EXPECT_EQ(size.right, 700);
            EXPECT_EQ(size.bottom, 640);
        }
        EXPECT_EQ(view->setFrame(nullptr), kResultFalse);
        EXPECT_EQ(view->removed(), kResultOk);
        EXPECT_TRUE(frame.fds.empty());
        EXPECT_TRUE(frame.timers.empty());
        EXPECT_TRUE(Children(container).empty());
        view->release();
    }

    // A run loop that implements nothing, as the SDK's validator offers: the view still attaches
    // and paints once the host calls it again.
    HostFrame nothing;
    nothing.implementsNothing = true;
    const ::Window container = MakeContainer();
    IPlugView* view = instance.controller->createView("editor");
    view->setFrame(&nothing);
    // A parent the server does not know is refused.
    EXPECT_EQ(view->attached(AsParent(0x7FFFF1), "X11EmbedWindowID"), kResultFalse);
    ASSERT_EQ(view->attached(AsParent(container), "X11EmbedWindowID"), kResultOk);
    const ::Window child = Embed(container, 700, 640);
    ASSERT_NE(child, 0u);
    ViewRect size{};
    EXPECT_TRUE(Until([&] { return Shows(child, goldenResized); }, [&] { view->getSize(&size); }));
    view->setFrame(nullptr);
    EXPECT_EQ(view->removed(), kResultOk);
    view->release();

    // A host that releases an attached view without removed: its run-loop handlers go with it.
    const ::Window last = MakeContainer();
    view = instance.controller->createView("editor");
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(AsParent(last), "X11EmbedWindowID"), kResultOk);
    ASSERT_NE(Embed(last, 700, 640), 0u);
    EXPECT_EQ(frame.fds.size(), 1u);
    view->release();
    EXPECT_TRUE(frame.fds.empty());
    EXPECT_TRUE(frame.timers.empty());

    // A second view takes the editor over while the first is still attached; the first, released
    // without removed and no longer holding the editor, still takes its handlers out of the loop.
    const ::Window firstParent = MakeContainer();
    const ::Window secondParent = MakeContainer();
    IPlugView* first = instance.controller->createView("editor");
    IPlugView* second = instance.controller->createView("editor");
    first->setFrame(&frame);
    second->setFrame(&frame);
    ASSERT_EQ(first->attached(AsParent(firstParent), "X11EmbedWindowID"), kResultOk);
    ASSERT_NE(Embed(firstParent, 700, 640), 0u);
    ASSERT_EQ(second->attached(AsParent(secondParent), "X11EmbedWindowID"), kResultOk);
    EXPECT_EQ(frame.fds.size(), 2u);
    EXPECT_EQ(frame.timers.size(), 2u);
    first->release();
    EXPECT_EQ(frame.fds.size(), 1u);
    EXPECT_EQ(frame.timers.size(), 1u);
    EXPECT_EQ(second->removed(), kResultOk);
    second->release();
    EXPECT_TRUE(frame.fds.empty());
    EXPECT_TRUE(frame.timers.empty());
    XSync(host, False);
    EXPECT_EQ(hostErrors, 0);
}

// A socket that follows _XEMBED_INFO's flags and so never maps its child: the view maps its own
// window in attached, and it shows the editor.
TEST_F(X11Vst3Editor, ASocketThatNeverMapsItsChildShowsTheView) {
    const Picture golden = LoadGolden("editor_600x580.png");
    host3::PluginInstance instance(Plugin().handle);
    ASSERT_TRUE(instance.Ready());
    HostFrame frame;
    frame.display = host;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first view" : "second view");
        const ::Window container = MakeContainer();
        IPlugView* view = instance.controller->createView("editor");
        ASSERT_NE(view, nullptr);
        view->setFrame(&frame);
        ViewRect size{};
        view->getSize(&size);
        if (size.right != 600 || size.bottom != 580) {
            ViewRect wanted{0, 0, 600, 580};
            view->onSize(&wanted);
        }
        ASSERT_EQ(view->attached(AsParent(container), "X11EmbedWindowID"), kResultOk);
        const std::vector<::Window> children = Children(container);
        ASSERT_EQ(children.size(), 1u);
        auto viewable = [&] {
            XWindowAttributes a{};
            return XGetWindowAttributes(host, children[0], &a) && a.map_state == IsViewable;
        };
        EXPECT_TRUE(Until([&] { return viewable() && Shows(children[0], golden); }, [&] { frame.RunOnce(); }))
            << lastDifference;
        view->setFrame(nullptr);
        EXPECT_EQ(view->removed(), kResultOk);
        EXPECT_TRUE(Children(container).empty());
        view->release();
    }
    XSync(host, False);
    EXPECT_EQ(hostErrors, 0);
}
