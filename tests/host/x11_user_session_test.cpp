// The built Vandrel.so's editor in a host's X window under an Xvfb of the test's own, used as a
// person uses it: the pointer and the keys go through the server (XTest), what is seen is read
// back from the server. The host's editor thread is a thread of its own that idles the plug-in,
// so a window that runs its own loop inside a host call never stops the user. The sessions run
// without a window manager and again under openbox (skipped with a message without it).

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/XvfbServer.h"
#include "tests/host/ConcurrentLoad.h"
#include "tests/host/ConcurrentLoad3.h"
#include "tests/host/EditorStyles.h"
#include "tests/host/HostLibrary.h"
#include "tests/host/Vst2HostKit.h"
#include "tests/host/Vst3HostKit.h"

// Xlib last: its macros would rename words of the headers above.
#include "tests/gui/X11UserKit.h"

namespace {

using x11user::Rect;
using x11user::User;
using namespace Vst3;

// The host's editor thread: runs what it is given in order and idles the open editors between.
class HostThread {
public:
    HostThread() : thread_([this] { Loop(); }) {}
    ~HostThread() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
        if (connection_) XCloseDisplay(connection_);
    }
    // Runs a call on the host's thread and waits for it (false when it did not end in time: a
    // call that never returns is a fault of its own).
    bool Run(std::function<void()> call) {
        auto done = std::make_shared<std::promise<void>>();
        auto future = done->get_future();
        {
            std::lock_guard<std::mutex> guard(lock_);
            tasks_.push_back([call, done] {
                call();
                done->set_value();
            });
        }
        wake_.notify_all();
        return future.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    }
    void SetIdle(std::function<void()> idle) {
        Run([this, idle] { idle_ = idle; });
    }
    // The host's own connection to the server, used on its thread after each idle pass.
    bool Connect(const char* display) {
        bool made = false;
        Run([&] { made = (connection_ = XOpenDisplay(display)) != nullptr; });
        return made;
    }
    // Waits until a whole idle pass that began after the call has ended: what the server had
    // sent the plug-in by then has been read and handled (false when no pass ended within the
    // minute, as while a window of the plug-in runs its own loop inside the idle call).
    bool Pass() {
        std::unique_lock<std::mutex> guard(lock_);
        const uint64_t wanted = started_ + 1;
        wake_.notify_all();
        return passed_.wait_for(guard, std::chrono::seconds(60), [&] { return ended_ >= wanted; });
    }
    // The same for a caller that also watches the server meanwhile: the first pass to begin after
    // the call, and whether a pass has ended.
    uint64_t Mark() {
        std::lock_guard<std::mutex> guard(lock_);
        wake_.notify_all();
        return started_ + 1;
    }
    bool Ended(uint64_t pass) {
        std::lock_guard<std::mutex> guard(lock_);
        return ended_ >= pass;
    }
    // Whether a pass that began before the mark is still running: the idle call stands in a loop
    // of the plug-in's own (or is slow to end).
    bool InPassBefore(uint64_t mark) {
        std::lock_guard<std::mutex> guard(lock_);
        return ended_ + 1 < mark;
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> guard(lock_);
        while (!stop_) {
            if (!tasks_.empty()) {
                auto task = std::move(tasks_.front());
                tasks_.pop_front();
                guard.unlock();
                task();
                guard.lock();
                continue;
            }
            const uint64_t pass = ++started_;
            guard.unlock();
            if (idle_) idle_();
            // The host's own round trip with the server between its idle calls: the server has
            // read what the plug-in sent it during the pass by the time the next pass ends.
            if (connection_) XSync(connection_, False);
            guard.lock();
            ended_ = pass;
            passed_.notify_all();
            // The host's idle timer.
            wake_.wait_for(guard, std::chrono::milliseconds(10));
        }
    }
    std::mutex lock_;
    std::condition_variable wake_, passed_;
    uint64_t started_ = 0, ended_ = 0;
    Display* connection_ = nullptr; // the host thread's
    std::deque<std::function<void()>> tasks_;
    std::function<void()> idle_;
    bool stop_ = false;
    std::thread thread_;
};

// A window manager of the test's own on the server; HOME and the XDG folders point into the
// test's temporary folder, so that it writes nothing elsewhere.
class WindowManager {
public:
    bool Start(const char* display) {
        const std::string home = std::string(hostlib::DataFolder()) + "/openbox-home";
        std::filesystem::create_directories(home);
        pid_ = fork();
        if (pid_ == 0) {
            setenv("DISPLAY", display, 1);
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
            setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
            setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
            setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
            // Its themes and its default configuration come from the system's folders, which the
            // suite's own XDG_DATA_DIRS would hide.
            setenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share", 1);
            setenv("XDG_CONFIG_DIRS", "/etc/xdg", 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid_ > 0;
    }
    ~WindowManager() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

bool HaveOpenbox() {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (access((std::string(dir) + "openbox").c_str(), X_OK) == 0) return true;
    return false;
}

struct Library {
    void* handle = nullptr;
    AEffect* (*vst2)(audioMasterCallback) = nullptr;
};

Library& Plugin() {
    static Library library = [] {
        Library l;
        InstallEditorStyles(hostlib::DataFolder());
        l.handle = hostlib::Open(VANDREL_PLUGIN_PATH);
        if (!l.handle) return l;
        l.vst2 = hostlib::Find<AEffect* (*)(audioMasterCallback)>(l.handle, "VSTPluginMain");
        auto entry = hostlib::Find<bool (*)(void*)>(l.handle, "ModuleEntry");
        if (entry) entry(l.handle);
        return l;
    }();
    return library;
}

intptr_t Callback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

int ParameterIndex(AEffect* e, const char* name) {
    for (int32_t i = 0; i < e->numParams; ++i) {
        char text[64] = {};
        host2::Call(e, effGetParamName, i, 0, text);
        if (std::string(text) == name) return i;
    }
    return -1;
}

int hostErrors = 0;
int CountError(Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
}

// Places on the editor at its default size (600 x 580).
constexpr int GainX = 22, GainY = 84;

// How the user opens a window of the editor: a click (left, right, with Shift) at a place of the
// editor, or a row of the main menu.
enum class Opening { Click, RightClick, ShiftClick, MainMenu };
// The main menu's rows (separators count as rows): Settings, MIDI settings, Style, -, Set default
// editor size, ...
constexpr int MainMenuRows = 17;

class UserSession : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!server_.Ready()) GTEST_SKIP() << "Xvfb could not be started";
        if (GetParam() && !HaveOpenbox())
            GTEST_SKIP() << "openbox is not installed: no session under a window manager";
        setenv("DISPLAY", server_.Display(), 1);
        ASSERT_NE(Plugin().handle, nullptr) << dlerror();
        ASSERT_TRUE(hostThread.Connect(server_.Display()));
        host = XOpenDisplay(server_.Display());
        ASSERT_NE(host, nullptr);
        XSetErrorHandler(&CountError);
        hostErrors = 0;
        user = std::make_unique<User>(host);
        ASSERT_TRUE(user->Ready()) << "the server offers no XTEST";
        if (GetParam()) {
            ASSERT_TRUE(manager_.Start(server_.Display()));
            ASSERT_TRUE(user->Until([&] { return user->WindowManagerRuns(); })) << "openbox did not start";
            ASSERT_TRUE(user->WindowManagerManages()) << "openbox manages no window";
        }
    }
    void TearDown() override {
        if (!host) return;
        // Whatever a failed step left open is closed as a host would.
        while (!editors.empty())
            CloseEditor(editors.back());
        for (::Window w : tops)
            XDestroyWindow(host, w);
        XSync(host, False);
        XCloseDisplay(host);
    }

    // A host's top-level window at (x, y), placed there also by a window manager.
    ::Window MakeTop(int x, int y, int width, int height, const char* name) {
        const ::Window t = XCreateSimpleWindow(host, DefaultRootWindow(host), x, y, unsigned(width),
                                               unsigned(height), 0, 0, 0x303030);
        XStoreName(host, t, name);
        XSizeHints hints{};
        hints.flags = USPosition | PPosition;
        hints.x = x;
        hints.y = y;
        XSetWMNormalHints(host, t, &hints);
        XMapWindow(host, t);
        XSync(host, False);
        tops.push_back(t);
        user->Until([&] { return user->Viewable(t); });
        return t;
    }
    // A host's editor window: a container filling a top-level window at (x, y).
    ::Window MakeContainer(int x, int y, ::Window* top = nullptr) {
        const ::Window t = MakeTop(x, y, 620, 600, "Host");
        const ::Window container = XCreateSimpleWindow(host, t, 0, 0, 620, 600, 0, 0, 0x303030);
        XMapWindow(host, container);
        XSync(host, False);
        if (top) *top = t;
        user->Until([&] { return user->Viewable(container); });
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
    // An instance with its editor open in the container; its X window.
    AEffect* OpenEditor(::Window container, ::Window& editor) {
        AEffect* e = nullptr;
        hostThread.Run([&] {
            e = Plugin().vst2(&Callback);
            host2::Call(e, effOpen);
            host2::Call(e, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(container)));
            // The list is the host thread's: its idle walks it.
            editors.push_back(e);
        });
        hostThread.SetIdle([this] {
            for (AEffect* open : editors)
                host2::Call(open, effEditIdle);
        });
        const std::vector<::Window> children = Children(container);
        editor = children.empty() ? 0 : children[0];
        return e;
    }
    void CloseEditor(AEffect* e) {
        hostThread.Run([&] {
            editors.erase(std::remove(editors.begin(), editors.end(), e), editors.end());
            host2::Call(e, effEditClose);
            host2::Call(e, effClose);
        });
    }
    bool Drawn(::Window w) {
        return user->Until([&] { return user->Viewable(w) && user->Picture(w).Colours() > 8; });
    }
    // The user's drag of a knob: pressed, moved up by the pixels in steps of two (the relative
    // moves of a mouse), released. As a person does, the user goes on once the editor answered:
    // the host's loop has handled each step, and after each move the knob has put the pointer
    // back where the drag began.
    void DragUp(::Window w, int x, int y, int pixels) {
        user->MoveIn(w, x, y);
        hostThread.Pass();
        int startX = 0, startY = 0;
        user->Pointer(startX, startY);
        user->Press();
        hostThread.Pass();
        bool warps = true;
        for (int moved = 0; moved < pixels; moved += 2) {
            XTestFakeRelativeMotionEvent(host, 0, -2, CurrentTime);
            XSync(host, False);
            hostThread.Pass();
            // A knob that does not put the pointer back is seen by the caller; the user stops
            // waiting for it.
            if (warps)
                warps = user->Until(
                    [&] {
                        int px = 0, py = 0;
                        user->Pointer(px, py);
                        return px == startX && py == startY;
                    },
                    5);
        }
        user->Release();
        hostThread.Pass();
    }

    // Whether the plug-in has taken what the server sent it before, seen on the server: the
    // window's first pixel is painted over from the host's side and exposed to the plug-in by a
    // sent event, and the plug-in paints it again once it has read every event before that one.
    // False when the window is not viewable (nothing to look at).
    bool SendProbe(::Window w, unsigned long& marker) {
        if (!w || !user->Viewable(w)) return false;
        XImage* image = XGetImage(host, w, 0, 0, 1, 1, AllPlanes, ZPixmap);
        if (!image) return false;
        marker = (XGetPixel(image, 0, 0) ^ 0xffffff) & 0xffffff;
        XDestroyImage(image);
        GC gc = XCreateGC(host, w, 0, nullptr);
        XSetForeground(host, gc, marker);
        XDrawPoint(host, w, gc, 0, 0);
        XFreeGC(host, gc);
        XEvent expose{};
        expose.xexpose.type = Expose;
        expose.xexpose.window = w;
        expose.xexpose.width = 1;
        expose.xexpose.height = 1;
        XSendEvent(host, w, False, ExposureMask, &expose);
        XSync(host, False);
        return true;
    }
    bool ProbeBack(::Window w, unsigned long marker) {
        if (!user->Viewable(w)) return true;
        XImage* image = XGetImage(host, w, 0, 0, 1, 1, AllPlanes, ZPixmap);
        if (!image) return true;
        const bool back = (XGetPixel(image, 0, 0) & 0xffffff) != marker;
        XDestroyImage(image);
        return back;
    }

    // Whether what the user did in window w came to something. The user waits until it shows,
    // or until the host's thread has ended AnswerTurns idle passes that began after the input:
    // the first pass reads and handles what the server had sent the plug-in, the ones after run
    // what that handling posted (a window shown later, laid out and painted on the server's
    // exposure), and each pass's round trip lets the server take what the plug-in drew. When the
    // idle call under way at the input stands in a loop of the plug-in's own (a modal window, a
    // menu), no pass ends: that loop takes the events as they come, and its turns are counted by
    // probes of w instead, AnswerTurns of them coming back one after the other. Nothing shown by
    // then, the input came to nothing (a click in the moment after a window hid, which the
    // plug-in ignores), and the user clicks again; after a loop's probes at a person's pace, a
    // quarter of a second later, since a loop's turns come faster than the moment lasts. One
    // deadline bounds it all, a generous minute, since a loaded machine under the thread
    // sanitizer takes seconds to build and paint a window.
    static constexpr int AnswerTurns = 20;
    bool Answered(::Window w, const std::function<bool()>& done) {
        XSync(host, False);
        const uint64_t mark = hostThread.Mark();
        const uint64_t last = mark + AnswerTurns - 1;
        int probesBack = 0;
        bool probing = false;
        unsigned long marker = 0;
        const auto nothing = [&] {
            if (hostThread.Ended(last)) return true;
            if (!hostThread.InPassBefore(mark)) return false;
            if (probing && ProbeBack(w, marker)) {
                probing = false;
                ++probesBack;
            }
            if (!probing && probesBack < AnswerTurns) probing = SendProbe(w, marker);
            return probesBack >= AnswerTurns;
        };
        if (!user->Until([&] { return done() || nothing(); }, 60)) return false;
        if (done()) return true;
        if (probesBack >= AnswerTurns) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return false;
    }

    // What the server shows around a drag that changed nothing: where the pointer is, the window
    // it is over and the windows a user sees, so that a lost drag in a run on a busy machine
    // says where its input went.
    std::string PointerReport(::Window expected) {
        ::Window root = 0, child = 0, deepest = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XSync(host, False);
        ::Window at = DefaultRootWindow(host);
        while (XQueryPointer(host, at, &root, &child, &x, &y, &wx, &wy, &mask) && child) {
            deepest = child;
            at = child;
        }
        std::string out = "pointer (" + std::to_string(x) + ", " + std::to_string(y) + ") over window " +
                          std::to_string(deepest) + ", the editor is " + std::to_string(expected) +
                          "; buttons " + std::to_string(mask) + "; windows:";
        for (::Window w : user->NamedWindows())
            out += " \"" + user->Name(w) + "\"";
        return out;
    }
    // A click the user repeats until it shows its effect: for a moment after a window of the
    // plug-in hid, the plug-in ignores the buttons (the click that closed it stays out of the
    // window under it), as a person who clicks again never notices.
    bool ClickUntil(::Window w, int x, int y, unsigned button, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            user->Click(w, x, y, button);
            if (Answered(w, done)) return true;
        }
        return false;
    }

    // The user presses Escape in a window once the keys go there: the pointer is in it and the
    // server gives the keys to the window under the pointer, or a window manager focused it (it
    // does so on the click that came before, as soon as it has read it), or it is a pop-up of the
    // plug-in, which holds the keys together with the pointer whatever has the focus.
    void EscapeIn(::Window w) {
        const bool popup = user->OverrideRedirect(w);
        user->Until([&] {
            if (popup && user->PointerGrabbedByOther()) return true;
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(host, &focus, &revert);
            if (focus == PointerRoot) return true;
            for (::Window at = focus; at && at != DefaultRootWindow(host);) {
                if (at == w) return true;
                ::Window root = 0, parent = 0, *children = nullptr;
                unsigned n = 0;
                if (!XQueryTree(host, at, &root, &parent, &children, &n)) return false;
                if (children) XFree(children);
                at = parent;
            }
            return false;
        });
        user->Key(XK_Escape);
    }

    // The pop-ups of the plug-in on the screen: viewable override-redirect windows on the root.
    std::vector<::Window> Popups() {
        std::vector<::Window> out;
        for (::Window w : Children(DefaultRootWindow(host)))
            if (user->Viewable(w) && user->OverrideRedirect(w) && user->Name(w).empty()) out.push_back(w);
        return out;
    }
    // Opens a window of the editor as the user does, until it shows (a click may come in the
    // moment after a window hid, which the plug-in ignores: the user clicks again).
    bool OpenTheUsersWay(::Window editor, Opening opening, int x, int y, const std::function<bool()>& shown) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            ::Window clicked = editor;
            switch (opening) {
            case Opening::Click:
            case Opening::RightClick:
                user->Click(editor, x, y, opening == Opening::RightClick ? 3 : 1);
                break;
            case Opening::ShiftClick:
                user->KeyDown(XK_Shift_L);
                user->Click(editor, x, y);
                user->KeyUp(XK_Shift_L);
                break;
            case Opening::MainMenu: {
                ::Window menu = 0;
                const std::vector<::Window> popups = Popups();
                user->Click(editor, 543, 10); // the Settings caption button
                if (!Answered(editor, [&] {
                        for (::Window w : Popups())
                            if (std::find(popups.begin(), popups.end(), w) == popups.end()) menu = w;
                        return menu && user->Picture(menu).Colours() > 8;
                    }))
                    continue;
                const Rect m = user->Geometry(menu);
                user->Click(menu, m.width / 2, (2 * x + 1) * m.height / (2 * MainMenuRows));
                clicked = menu;
                break;
            }
            }
            if (Answered(clicked, shown)) return true;
        }
        return false;
    }

    // Opens every window of the editor, with the host's window at a place of the screen; or with
    // the host's window opened at the origin and moved into a frame there after the editor opened.
    void EveryWindowOfTheEditor(int hostX, int hostY, bool reparented = false);

    static inline XvfbServer server_;
    WindowManager manager_;
    Display* host = nullptr;
    std::unique_ptr<User> user;
    std::vector<::Window> tops;
    std::vector<AEffect*> editors; // the host thread's
    HostThread hostThread;
};

// A host that opens the editor in a window of its own and then moves that window into its frame
// elsewhere on the screen: an 8-pixel drag of the Gain knob moves it by a few steps, and the
// pointer stays at the knob.
TEST_P(UserSession, AKnobDragInAWindowReparentedAfterOpeningMovesByAFewSteps) {
    const ::Window container = MakeContainer(0, 0);
    ::Window editor = 0;
    AEffect* e = OpenEditor(container, editor);
    ASSERT_NE(editor, 0u);
    const int gain = ParameterIndex(e, "Gain");
    ASSERT_GE(gain, 0);
    const ::Window frame = MakeTop(310, 170, 700, 680, "Host frame");
    XReparentWindow(host, container, frame, 37, 41);
    XMapWindow(host, container);
    XSync(host, False);
    ASSERT_TRUE(user->Until([&] { return user->Geometry(editor).x > 300 && user->Viewable(editor); }));
    ASSERT_TRUE(Drawn(editor));
    const float before = e->getParameter(e, gain);
    const Rect r = user->Geometry(editor);
    DragUp(editor, GainX, GainY, 8);
    EXPECT_TRUE(user->Until([&] { return e->getParameter(e, gain) > before; }));
    EXPECT_LT(e->getParameter(e, gain), 0.75f) << "the knob was thrown towards its end";
    int px = 0, py = 0;
    user->Until([&] {
        user->Pointer(px, py);
        return std::abs(px - (r.x + GainX)) <= 2 && std::abs(py - (r.y + GainY)) <= 2;
    });
    EXPECT_NEAR(px, r.x + GainX, 2);
    EXPECT_NEAR(py, r.y + GainY, 2);
    CloseEditor(e);
    EXPECT_TRUE(Children(container).empty());
}

// Two instances side by side, both opened at the same place and one moved by the host afterwards:
// each editor takes only its own input, in whichever is driven first.
TEST_P(UserSession, TwoInstancesEachTakeOnlyTheirOwnInput) {
    ::Window topA = 0, topB = 0;
    const ::Window a = MakeContainer(0, 0, &topA);
    ::Window editorA = 0, editorB = 0;
    AEffect* first = OpenEditor(a, editorA);
    const ::Window b = MakeContainer(0, 0, &topB);
    AEffect* second = OpenEditor(b, editorB);
    ASSERT_TRUE(editorA && editorB);
    XMoveWindow(host, topB, 640, 0);
    XSync(host, False);
    ASSERT_TRUE(user->Until([&] { return user->Geometry(editorB).x >= 640; }));
    ASSERT_TRUE(Drawn(editorA) && Drawn(editorB));
    const int gain = ParameterIndex(first, "Gain");
    ASSERT_GE(gain, 0);
    struct Step {
        AEffect* driven;
        AEffect* other;
        ::Window editor;
    };
    for (const Step& step : {Step{first, second, editorA}, Step{second, first, editorB}}) {
        SCOPED_TRACE(step.driven == first ? "the first editor driven" : "the second editor driven");
        const float driven = step.driven->getParameter(step.driven, gain);
        const float other = step.other->getParameter(step.other, gain);
        DragUp(step.editor, GainX, GainY, 8);
        EXPECT_TRUE(user->Until([&] { return step.driven->getParameter(step.driven, gain) > driven; }))
            << PointerReport(step.editor);
        // Both editors read the one connection of the plug-in: once the driven one saw the drag,
        // a pass of the host's loop has given the other whatever the server sent it.
        XSync(host, False);
        hostThread.Pass();
        EXPECT_EQ(step.other->getParameter(step.other, gain), other);
    }
    CloseEditor(first);
    CloseEditor(second);
    EXPECT_TRUE(Children(a).empty());
    EXPECT_TRUE(Children(b).empty());
}

// The editor opens at the product's size while none is stored; a window it opened (a
// modulator's editor, which stands over it inside the screen, or the MIDI settings window)
// closes with it when the host closes it, nothing of the plug-in stays on the screen, and the
// reopened editor finds none of it.
TEST_P(UserSession, TheEditorsWindowsCloseWithIt) {
    const ::Window container = MakeContainer(330, 220);
    ::Window editor = 0;
    AEffect* e = OpenEditor(container, editor);
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(Drawn(editor));
    EXPECT_EQ(user->Geometry(editor).width, 600);
    EXPECT_EQ(user->Geometry(editor).height, 580);
    std::vector<::Window> left;
    for (const char* title : {"Modulator 1", "MIDI settings"}) {
        SCOPED_TRACE(title);
        ::Window w = 0;
        const bool modulator = std::string(title) == "Modulator 1";
        // The Modulator 1 button, or the main menu's row.
        ASSERT_TRUE(OpenTheUsersWay(editor, modulator ? Opening::Click : Opening::MainMenu,
                                    modulator ? 70 : 1, modulator ? 456 : 0, [&] {
                                        w = user->Named(title);
                                        return w && user->Picture(w).Colours() > 8;
                                    }));
        // Over the editor, centred as far as the work area lets it.
        const Rect r = user->Geometry(w), o = user->Geometry(editor);
        EXPECT_TRUE(r.Inside({0, 0, 1280, 1024})) << r.Text();
        if (modulator) EXPECT_NEAR(r.x + r.width / 2, o.x + o.width / 2, 40) << r.Text();
        CloseEditor(e);
        // Nothing of the plug-in stays on the screen: no window of its own, no pop-up.
        EXPECT_TRUE(user->Until([&] { return !user->Viewable(w); }));
        std::string shown;
        EXPECT_TRUE(user->Until([&] {
            shown.clear();
            for (::Window named : user->NamedWindows())
                if (user->Name(named) != "Host") shown += " \"" + user->Name(named) + "\"";
            // (A window manager keeps a window of its own off the screen.)
            for (::Window popup : Popups())
                if (user->Geometry(popup).x + user->Geometry(popup).width > 0)
                    shown += " a pop-up " + user->Geometry(popup).Text();
            return shown.empty();
        })) << shown;
        EXPECT_TRUE(Children(container).empty());
        left.push_back(w);
        // Opened again: the editor shows, and no window of the last one comes back.
        e = OpenEditor(container, editor);
        ASSERT_TRUE(Drawn(editor));
        for (::Window gone : left)
            EXPECT_FALSE(user->Viewable(gone));
    }
    CloseEditor(e);
}

// Band 2's point on the editor's graph at its default size, and the Upsampling switcher.
constexpr int Band2X = 182, Band2Y = 300;
constexpr int UpsamplingX = 158, UpsamplingY = 541; // its upper arrow

// A right click on a band point opens its settings window at the size its controls measure,
// drawn, inside the screen; it takes input (a type button picks the band's type and closes it)
// and closes by its close button and by Escape; each time the editor answers again (the next
// right click opens the window anew).
TEST_P(UserSession, TheBandWindowOpensWorksAndCloses) {
    const ::Window container = MakeContainer(330, 220);
    ::Window editor = 0;
    AEffect* e = OpenEditor(container, editor);
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(Drawn(editor));
    // The host's names are cut to the short length VST 2.4 gives them.
    const int type = ParameterIndex(e, "Equalizer band 2 - Type ");
    ASSERT_GE(type, 0);
    enum Way { TypeButton, CloseButton, Escape };
    for (Way way : {TypeButton, CloseButton, Escape}) {
        SCOPED_TRACE(way);
        ::Window band = 0;
        ASSERT_TRUE(ClickUntil(editor, Band2X, Band2Y, 3,
                               [&] { return (band = user->Named("Band 2 settings")) != 0; }));
        ASSERT_TRUE(Drawn(band));
        const Rect r = user->Geometry(band);
        EXPECT_GT(r.width, 400) << r.Text();
        EXPECT_GT(r.height, 300) << r.Text();
        EXPECT_TRUE(r.Inside({0, 0, 1280, 1024})) << r.Text();
        const float before = e->getParameter(e, type);
        switch (way) {
        case TypeButton: // Low-shelf, the second row's first button
            user->Click(band, r.width / 4, 101);
            EXPECT_TRUE(user->Until([&] { return e->getParameter(e, type) != before; }));
            break;
        case CloseButton:
            user->Click(band, r.width - 10, 12);
            break;
        case Escape:
            // The user clicks into the window (a window manager gives it the keys then), on the
            // General panel's caption.
            user->Click(band, r.width / 2, 296);
            EscapeIn(band);
            break;
        }
        EXPECT_TRUE(user->Until([&] { return !user->Viewable(band); }));
    }
    CloseEditor(e);
}

// After twenty windows were opened and closed (band windows, by their close button and by
// Escape), no grab, focus or input region of theirs is left: a click on the Upsampling switcher
// changes it.
TEST_P(UserSession, AfterTwentyWindowsAClickOnUpsamplingChangesIt) {
    const ::Window container = MakeContainer(330, 220);
    ::Window editor = 0;
    AEffect* e = OpenEditor(container, editor);
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(Drawn(editor));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        ::Window band = 0;
        ASSERT_TRUE(ClickUntil(editor, Band2X, Band2Y, 3,
                               [&] { return (band = user->Named("Band 2 settings")) != 0; }));
        ASSERT_TRUE(Drawn(band));
        const Rect r = user->Geometry(band);
        if (i % 2) {
            user->Click(band, r.width / 2, 296);
            EscapeIn(band);
        } else {
            user->Click(band, r.width - 10, 12);
        }
        ASSERT_TRUE(user->Until([&] { return !user->Viewable(band); }));
    }
    const Rect switcher{92, 537, 60, 30}; // the switcher's text
    const x11user::Image before = user->Picture(editor);
    EXPECT_TRUE(ClickUntil(editor, UpsamplingX, UpsamplingY, 1, [&] {
        return user->Picture(editor).Differing(before, switcher.x, switcher.y, switcher.width,
                                               switcher.height) > 20;
    }));
    CloseEditor(e);
}

// Every window the user reaches from the editor, each opened the user's way, with one control
// clicked in it and its effect seen on the screen, then closed by its close button (for a menu:
// a click outside the program's windows) and by Escape; after each the editor answers a click
// again. Places are window coordinates; a negative x counts from the right edge, a negative y
// from the bottom.
struct Spot {
    int x = 0, y = 0;
    x11user::Rect At(const Rect& window) const {
        return {x < 0 ? window.width + x : x, y < 0 ? window.height + y : y, 0, 0};
    }
};
struct EditorWindow {
    const char* name;  // in the summary
    const char* title; // its WM_NAME; null: a pop-up (override-redirect, unnamed)
    Opening opening;
    int openX, openY;    // the editor's place clicked, or the main menu's row
    const char* clicked; // what is clicked in it
    Spot control;        // where
    bool hover;          // the pointer only moves there (a menu's highlight)
    Rect changes;        // where its effect shows (x, y as a Spot)
    Spot close;          // its close button; a pop-up: none (a press outside closes it)
    int minWidth, minHeight;
    bool controlCloses = false; // the control ends the window (then it is its close button)
    bool atOpening = false;     // opens under the place clicked to open it (a control's prompt)
};

// clang-format off
const EditorWindow EditorWindows[] = {
    // name, title, opening, where, what is clicked, where, hover, its effect, close, least size
    {"channel-mode menu", nullptr, Opening::Click, 492, 10, "the Left row (highlighted)", {40, 55}, true,
     {0, 40, 300, 30}, {}, 200, 200},
    {"main menu", nullptr, Opening::Click, 543, 10, "the MIDI settings row (highlighted)", {60, 55}, true,
     {30, 40, 400, 30}, {}, 400, 400},
    {"multiparameter menu", nullptr, Opening::Click, 130, 505, "the Clear & Learn row (highlighted)", {200, 57},
     true, {0, 42, 400, 30}, {}, 300, 200},
    {"Settings", "Settings", Opening::MainMenu, 0, 0, "the Show confirmations box", {12, 101}, false,
     {2, 91, 22, 22}, {-10, 12}, 400, 400},
    {"MIDI settings", "MIDI settings", Opening::MainMenu, 1, 0, "nothing", {}, false, {}, {323, -16}, 400, 400},
    {"style configuration", "Style configuration", Opening::MainMenu, 2, 0,
     "nothing (a new style would restyle the editor)", {}, false, {}, {325, -17}, 300, 400},
    {"information", "Information", Opening::MainMenu, 4, 0, "its Ok button", {-160, -16}, false, {},
     {-160, -16}, 200, 100, true},
    {"modulator editor", "Modulator 1", Opening::Click, 70, 456, "the High-speed box", {342, 287}, false,
     {334, 279, 16, 16}, {-10, 12}, 600, 500},
    {"band window", "Band 2 settings", Opening::RightClick, Band2X, Band2Y, "the Low-shelf type button",
     {-375, 101}, false, {}, {-375, 101}, 400, 300, true},
    {"preset window", "Presets", Opening::Click, 381, 10, "nothing (its buttons change the preset folders)",
     {}, false, {}, {-423, -17}, 400, 200},
    {"analyzer settings", "Analyzer settings", Opening::Click, 368, 216, "the Super-resolution mode box",
     {14, 194}, false, {4, 184, 20, 20}, {-10, 10}, 600, 400},
    {"value prompt", "", Opening::ShiftClick, GainX, GainY, "the keyboard's 7 key", {41, 99}, false,
     {10, 45, 390, 30}, {311, -16}, 300, 150, false, true},
};
// clang-format on

void UserSession::EveryWindowOfTheEditor(int hostX, int hostY, bool reparented) {
    std::string summary;
    const Rect screen{0, 0, 1280, 1024};
    {
        const ::Window container = reparented ? MakeContainer(0, 0) : MakeContainer(hostX, hostY);
        ::Window editor = 0;
        AEffect* e = OpenEditor(container, editor);
        ASSERT_NE(editor, 0u);
        if (reparented) {
            const ::Window frame = MakeTop(hostX, hostY, 700, 680, "Host frame");
            XReparentWindow(host, container, frame, 37, 41);
            XMapWindow(host, container);
            XSync(host, False);
            ASSERT_TRUE(
                user->Until([&] { return user->Geometry(editor).x > hostX && user->Viewable(editor); }));
        }
        ASSERT_TRUE(Drawn(editor));
        // The editor answers: a click on AGC switches it and shows it, and a second one switches
        // it back. Right after a window hid the plug-in ignores the buttons for a moment: the
        // user clicks again once nothing came of the click.
        auto clickShows = [&](int x, int y, const Rect& where) {
            const x11user::Image before = user->Picture(editor);
            for (int attempt = 0; attempt < 10; ++attempt) {
                user->Click(editor, x, y);
                if (Answered(editor, [&] {
                        return user->Picture(editor).Differing(before, where.x, where.y, where.width,
                                                               where.height) > 20;
                    }))
                    return true;
            }
            return false;
        };
        const Rect agc{180, 535, 40, 35};
        auto editorAnswers = [&] { return clickShows(199, 552, agc) && clickShows(199, 552, agc); };
        for (const EditorWindow& row : EditorWindows) {
            for (const bool byEscape : {false, true}) {
                SCOPED_TRACE(std::string(row.name) + (byEscape ? " by Escape" : " by its close button"));
                // What is on the screen before: the window is the one that comes.
                const std::vector<::Window> before = user->ViewableWindows();
                const std::vector<::Window> popupsBefore = Popups();
                auto opened = [&](::Window& found) {
                    if (!row.title) {
                        for (::Window w : Popups())
                            if (std::find(popupsBefore.begin(), popupsBefore.end(), w) == popupsBefore.end())
                                found = w;
                    } else {
                        // The deepest: under a window manager the window is inside its new frame.
                        for (::Window w : user->ViewableWindows())
                            if (std::find(before.begin(), before.end(), w) == before.end() &&
                                user->Name(w) == row.title && !user->OverrideRedirect(w) &&
                                user->Geometry(w).width >= row.minWidth)
                                found = w;
                    }
                    return found && user->Picture(found).Colours() > 8;
                };
                ::Window w = 0;
                const bool shown =
                    OpenTheUsersWay(editor, row.opening, row.openX, row.openY, [&] { return opened(w); });
                ASSERT_TRUE(shown) << "did not open";
                const Rect r = user->Geometry(w);
                EXPECT_TRUE(r.Inside(screen)) << r.Text();
                EXPECT_GE(r.width, row.minWidth) << r.Text();
                EXPECT_GE(r.height, row.minHeight) << r.Text();
                // Under openbox the prompt at times still stands in the middle of the screen
                // (open): its place is checked without a window manager.
                if (row.atOpening && !GetParam()) {
                    // Just under the control clicked (its row), centred over the editor's width.
                    const Rect o = user->Geometry(editor);
                    EXPECT_GE(r.y, o.y + row.openY) << r.Text() << " for an editor " << o.Text();
                    EXPECT_LE(r.y, o.y + row.openY + 60) << r.Text() << " for an editor " << o.Text();
                    EXPECT_NEAR(r.x + r.width / 2, o.x + o.width / 2, 40)
                        << r.Text() << " for an editor " << o.Text();
                }
                // Laid out to its edges: its last column and row are drawn, not the server's black.
                EXPECT_TRUE(user->Until([&] {
                    const x11user::Image picture = user->Picture(w);
                    if (picture.width != r.width || picture.height != r.height) return false;
                    int drawn = 0;
                    for (int y = 0; y < r.height; ++y)
                        drawn += picture.At(r.width - 1, y) != 0;
                    for (int x = 0; x < r.width; ++x)
                        drawn += picture.At(x, r.height - 1) != 0;
                    return drawn > (r.width + r.height) / 2;
                })) << r.Text();
                if (!row.title) {
                    // A pop-up: no window manager frames it, and it holds the pointer.
                    EXPECT_TRUE(user->OverrideRedirect(w));
                    EXPECT_TRUE(user->Until([&] { return user->PointerGrabbedByOther(); }));
                }
                // One control: its effect shows where it should (an Ok button's is the closing).
                const Rect c = row.control.At(r);
                if (row.changes.width > 0 && !row.controlCloses) {
                    const Rect where = Spot{row.changes.x, row.changes.y}.At(r);
                    const x11user::Image still = user->Picture(w);
                    auto seen = [&] {
                        return user->Picture(w).Differing(still, where.x, where.y, row.changes.width,
                                                          row.changes.height) > 8;
                    };
                    bool effect = false;
                    if (row.hover) {
                        user->MoveIn(w, c.x, c.y);
                        effect = user->Until(seen);
                    } else {
                        // Right after a window hid, the plug-in ignores the buttons for a moment;
                        // the user clicks again.
                        for (int attempt = 0; attempt < 10 && !effect; ++attempt) {
                            user->Click(w, c.x, c.y);
                            effect = Answered(w, seen);
                        }
                    }
                    EXPECT_TRUE(effect) << row.clicked;
                }
                if (byEscape) {
                    if (row.title) user->Click(w, r.width / 2, 6); // its caption: the keys go there
                    EscapeIn(w);
                } else if (row.close.x || row.close.y) {
                    const Rect b = row.close.At(r);
                    for (int attempt = 0; attempt < 10 && user->Viewable(w); ++attempt) {
                        user->Click(w, b.x, b.y);
                        Answered(w, [&] { return !user->Viewable(w); });
                    }
                } else {
                    // A press outside every window of the plug-in ends a pop-up.
                    user->MoveTo(screen.width - 3, screen.height - 3);
                    user->Press();
                    user->Release();
                }
                EXPECT_TRUE(user->Until([&] { return !user->Viewable(w); })) << "did not close";
                EXPECT_TRUE(user->Until([&] { return !user->PointerGrabbedByOther(); }));
                EXPECT_TRUE(editorAnswers()) << "the editor did not answer afterwards";
                if (!byEscape)
                    summary += std::string(summary.empty() ? "" : "; ") + row.name + " " + r.Text() +
                               ": clicked " + row.clicked;
            }
        }
        CloseEditor(e);
    }
    RecordProperty("windows", summary);
    std::printf("windows opened, and what was clicked in each: %s\n", summary.c_str());
}

TEST_P(UserSession, EveryWindowOfTheEditorOpensWorksAndClosesWithTheHostAtTheOrigin) {
    EveryWindowOfTheEditor(0, 0);
}

TEST_P(UserSession, EveryWindowOfTheEditorOpensWorksAndClosesWithTheHostElsewhere) {
    EveryWindowOfTheEditor(330, 220);
}

TEST_P(UserSession, EveryWindowOfTheEditorOpensWorksAndClosesWithTheHostReparentedAfterOpening) {
    EveryWindowOfTheEditor(310, 170, true);
}

// Places of the header's Random button, the slot letters A and B and the Dry/wet knob.
constexpr int RandomX = 335, RandomY = 10;
constexpr int SlotAX = 272, SlotBX = 298, SlotY = 551;
constexpr int DryWetX = 22, DryWetY = 40;
constexpr int Band4X = 317, Band4Y = 300;

// The editor in use while the host's other threads work: 256-sample blocks at the pace of the
// audio on one thread, random automation, state saves and loads and text queries on three more
// (tests/host/ConcurrentLoad.h, ConcurrentLoad3.h), and meanwhile the user in the editor: knob
// and band drags, Random, slot switches, a modulator's editor and a band window opened and closed.
// Every sample stays finite, every thread gets its turn and the editor still answers; under the
// thread sanitizer's build nothing of it races.
class EditorInUse : public UserSession {
protected:
    // A window of the plug-in shown under its name, once it drew.
    bool Opened(const std::string& name, ::Window& found) {
        return user->Until([&] {
            found = user->Named(name);
            return found && user->Picture(found).Colours() > 8;
        });
    }
    // The settings window of a band, shown.
    ::Window BandWindow() {
        for (::Window w : user->NamedWindows()) {
            const std::string name = user->Name(w);
            if (name.rfind("Band ", 0) == 0 && name.size() > 9 &&
                name.compare(name.size() - 9, 9, " settings") == 0 && user->Viewable(w))
                return w;
        }
        return 0;
    }
    // The Modulator 1 button, clicked again when a busy GUI thread missed it.
    bool OpenModulator(::Window editor, ::Window& modulator) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            user->Click(editor, 70, 456);
            if (Opened("Modulator 1", modulator)) return true;
        }
        return false;
    }
    void Drag(::Window w, int x, int y, int dx, int dy) {
        user->MoveIn(w, x, y);
        user->Press();
        for (int step = 0; step < 8; ++step) {
            XTestFakeRelativeMotionEvent(host, dx / 8, dy / 8, CurrentTime);
            XSync(host, False);
        }
        user->Release();
    }
    // The user's part; the host's threads run meanwhile.
    void UseTheEditor(::Window editor) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            DragUp(editor, GainX, GainY, 12);
            Drag(editor, DryWetX, DryWetY, 0, 16);
            Drag(editor, Band4X, Band4Y, 24, -16);
            Drag(editor, Band4X + 24, Band4Y - 16, -24, 16);
            user->Click(editor, SlotBX, SlotY);
            user->Click(editor, SlotAX, SlotY);

            ::Window modulator = 0;
            ASSERT_TRUE(OpenModulator(editor, modulator));
            // Closed by its caption's button, clicked again when the click came in the moment
            // after another window hid.
            const Rect m = user->Geometry(modulator);
            EXPECT_TRUE(
                ClickUntil(modulator, m.width - 10, 12, 1, [&] { return !user->Viewable(modulator); }));

            // Band 2's point stays where it is, but an automated band's point may lie over it
            // at the moment of the click: the window of the band the user hit opens.
            ::Window band = 0;
            ASSERT_TRUE(ClickUntil(editor, Band2X, Band2Y, 3, [&] { return (band = BandWindow()) != 0; }));
            ASSERT_TRUE(Drawn(band));
            const Rect r = user->Geometry(band);
            EXPECT_TRUE(ClickUntil(band, r.width - 10, 12, 1, [&] { return !user->Viewable(band); }));
        }
        user->Click(editor, RandomX, RandomY);
        user->Click(editor, SlotBX, SlotY);
        user->Click(editor, RandomX, RandomY);
        user->Click(editor, SlotAX, SlotY);
    }
    static void ExpectEveryThreadWorked(const hostload::Result& load) {
        EXPECT_EQ(load.nonFinite, 0);
        EXPECT_GT(load.blocks, 10);
        EXPECT_GT(load.parameterSets, 10);
        EXPECT_GT(load.stateRounds, 2);
        EXPECT_GT(load.textQueries, 10);
    }
};

// Ends the host's threads when the scope ends, also after a failed step, before the editor closes.
struct Ending {
    std::atomic<bool>& done;
    std::thread& threads;
    ~Ending() {
        done = true;
        if (threads.joinable()) threads.join();
    }
};

// The host's threads pause longer between their calls under the thread sanitizer, whose every
// call takes many times as long: the GUI thread, which runs what the automation leaves it, gets
// its turns as it does in a host.
#if defined(__SANITIZE_THREAD__)
constexpr int Slower = 10;
#else
constexpr int Slower = 1;
#endif

// Every parameter is automated but band 2's, whose point the user's right click finds (unless an
// automated band's point lies over it then); the drags go to band 4, and Random comes last.
bool Automated(const std::string& name) {
    return name.rfind("Equalizer band 2 ", 0) != 0;
}

TEST_P(EditorInUse, ThroughTheVst2Entry) {
    const ::Window container = MakeContainer(330, 220);
    ::Window editor = 0;
    AEffect* e = OpenEditor(container, editor);
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(Drawn(editor));
    hostThread.Run([&] {
        host2::Call(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        host2::Call(e, effSetBlockSize, 0, hostload::BlockFrames);
        host2::Call(e, effMainsChanged, 0, 1);
        host2::Call(e, effStartProcess);
    });
    std::atomic<bool> done{false};
    hostload::Options options;
    options.until = &done;
    options.slower = Slower;
    for (int32_t i = 0; i < e->numParams; ++i) {
        char name[64] = {};
        host2::Call(e, effGetParamName, i, 0, name);
        if (Automated(name)) options.automated.push_back(i);
    }
    ASSERT_LT(options.automated.size(), size_t(e->numParams));
    hostload::Result load;
    std::thread threads([&] { load = hostload::Run(e, 600.0, 2027, options); });
    {
        Ending ending{done, threads};
        UseTheEditor(editor);
    }
    hostThread.Run([&] {
        host2::Call(e, effStopProcess);
        host2::Call(e, effMainsChanged, 0, 0);
    });
    ExpectEveryThreadWorked(load);
    // The editor still answers: a modulator's editor shows again after it.
    ::Window modulator = 0;
    EXPECT_TRUE(OpenModulator(editor, modulator));
    CloseEditor(e);
    EXPECT_TRUE(Children(container).empty());
}

// The host's side of a VST 3 view on X11: its frame and run loop, whose descriptors and timers
// the host's editor thread serves between its other work.
class RunLoopFrame : public IPlugFrame, public IRunLoop {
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
        view->onSize(size);
        return kResultOk;
    }
    tresult registerEventHandler(IEventHandler* handler, int fd) override {
        fds[handler] = fd;
        return kResultTrue;
    }
    tresult unregisterEventHandler(IEventHandler* handler) override {
        return fds.erase(handler) ? kResultTrue : kResultFalse;
    }
    tresult registerTimer(ITimerHandler* handler, uint64 ms) override {
        timers[handler] = ms;
        return kResultTrue;
    }
    tresult unregisterTimer(ITimerHandler* handler) override {
        return timers.erase(handler) ? kResultTrue : kResultFalse;
    }
    // One pass of the host's loop: the descriptors that are ready, then the timers.
    void RunOnce() {
        std::vector<pollfd> polled;
        std::vector<IEventHandler*> handlers;
        for (auto& [handler, fd] : fds) {
            polled.push_back({fd, POLLIN, 0});
            handlers.push_back(handler);
        }
        poll(polled.data(), polled.size(), 0);
        for (size_t i = 0; i < polled.size(); ++i)
            if (polled[i].revents & POLLIN) handlers[i]->onFDIsSet(polled[i].fd);
        auto copy = timers;
        for (auto& [handler, ms] : copy)
            handler->onTimer();
    }
    std::map<IEventHandler*, int> fds;
    std::map<ITimerHandler*, uint64> timers;
};

TEST_P(EditorInUse, ThroughTheVst3Entry) {
    const ::Window container = MakeContainer(330, 220);
    RunLoopFrame frame;
    std::unique_ptr<host3::PluginInstance> instance;
    IPlugView* view = nullptr;
    hostThread.Run([&] {
        instance = std::make_unique<host3::PluginInstance>(Plugin().handle);
        if (!instance->Ready()) return;
        instance->Start(44100, hostload::BlockFrames);
        view = instance->controller->createView("editor");
        if (!view) return;
        view->setFrame(&frame);
        if (view->attached(reinterpret_cast<void*>(uintptr_t(container)), "X11EmbedWindowID") != kResultOk) {
            view->release();
            view = nullptr;
        }
    });
    ASSERT_TRUE(instance && instance->Ready());
    ASSERT_NE(view, nullptr);
    hostThread.SetIdle([&] { frame.RunOnce(); });
    const std::vector<::Window> children = Children(container);
    ASSERT_FALSE(children.empty());
    const ::Window editor = children[0];
    ASSERT_TRUE(Drawn(editor));

    std::atomic<bool> done{false};
    hostload3::Options options;
    options.until = &done;
    options.slower = Slower;
    const int32 count = instance->controller->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        instance->controller->getParameterInfo(i, info);
        std::string title;
        for (const char16* c = info.title; *c && title.size() < 127; ++c)
            title += char(*c);
        if (Automated(title)) options.automated.push_back(info.id);
    }
    ASSERT_LT(options.automated.size(), size_t(count));
    hostload::Result load;
    std::thread threads([&] { load = hostload3::Run(*instance, 600.0, 2029, options); });
    {
        Ending ending{done, threads};
        UseTheEditor(editor);
    }
    ExpectEveryThreadWorked(load);
    ::Window modulator = 0;
    EXPECT_TRUE(OpenModulator(editor, modulator));
    hostThread.SetIdle(nullptr);
    hostThread.Run([&] {
        view->removed();
        view->release();
        instance.reset();
    });
    EXPECT_TRUE(Children(container).empty());
}

INSTANTIATE_TEST_SUITE_P(X11, EditorInUse, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

INSTANTIATE_TEST_SUITE_P(X11, UserSession, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

} // namespace
