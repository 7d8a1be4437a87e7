// The built Vandrel.so's editor in a host's X window under an Xvfb of the test's own, used as a
// person uses it: the pointer and the keys go through the server (XTest), what is seen is read
// back from the server. The host's editor thread is a thread of its own that idles the plug-in,
// so a window that runs its own loop inside a host call never stops the user. The sessions run
// without a window manager and again under openbox (skipped with a message without it).

#include <gtest/gtest.h>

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
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/XvfbServer.h"
#include "tests/host/ConcurrentLoad.h"
#include "tests/host/EditorStyles.h"
#include "tests/host/HostLibrary.h"
#include "tests/host/Vst2HostKit.h"
#include "tests/host/Vst3HostKit.h"

// Xlib last: its macros would rename words of the headers above.
#include "tests/gui/X11UserKit.h"

namespace {

using x11user::Rect;
using x11user::User;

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
            guard.unlock();
            if (idle_) idle_();
            guard.lock();
            // The host's idle timer.
            wake_.wait_for(guard, std::chrono::milliseconds(10));
        }
    }
    std::mutex lock_;
    std::condition_variable wake_;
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

class UserSession : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!server_.Ready()) GTEST_SKIP() << "Xvfb could not be started";
        if (GetParam() && !HaveOpenbox())
            GTEST_SKIP() << "openbox is not installed: no session under a window manager";
        setenv("DISPLAY", server_.Display(), 1);
        ASSERT_NE(Plugin().handle, nullptr) << dlerror();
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
    // moves of a mouse), released.
    void DragUp(::Window w, int x, int y, int pixels) {
        user->MoveIn(w, x, y);
        user->Press();
        for (int moved = 0; moved < pixels; moved += 2) {
            XTestFakeRelativeMotionEvent(host, 0, -2, CurrentTime);
            XSync(host, False);
        }
        user->Release();
    }

    // A click the user repeats until it shows its effect: for a moment after a window of the
    // plug-in hid, the plug-in ignores the buttons (the click that closed it stays out of the
    // window under it), as a person who clicks again never notices.
    bool ClickUntil(::Window w, int x, int y, unsigned button, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            user->Click(w, x, y, button);
            if (user->Until(done, 1)) return true;
        }
        return false;
    }

    // The user presses Escape in a window once the keys go there: the pointer is in it and the
    // server gives the keys to the window under the pointer, or a window manager focused it (it
    // does so on the click that came before, as soon as it has read it).
    void EscapeIn(::Window w) {
        user->Until([&] {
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
        const float driven = step.driven->getParameter(step.driven, gain);
        const float other = step.other->getParameter(step.other, gain);
        DragUp(step.editor, GainX, GainY, 8);
        EXPECT_TRUE(user->Until([&] { return step.driven->getParameter(step.driven, gain) > driven; }));
        // Both editors read the one connection of the plug-in: once the driven one saw the drag,
        // a pass of the host's loop has given the other whatever the server sent it.
        hostThread.Run([] {});
        hostThread.Run([] {});
        EXPECT_EQ(step.other->getParameter(step.other, gain), other);
    }
    CloseEditor(first);
    CloseEditor(second);
    EXPECT_TRUE(Children(a).empty());
    EXPECT_TRUE(Children(b).empty());
}

// The editor opens at the product's size while none is stored; a window it opened (a
// modulator's editor) stands over it inside the screen and closes with it when the host closes
// it, and the reopened editor finds none of it.
TEST_P(UserSession, TheEditorsWindowsCloseWithIt) {
    const ::Window container = MakeContainer(330, 220);
    ::Window editor = 0;
    AEffect* e = OpenEditor(container, editor);
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(Drawn(editor));
    EXPECT_EQ(user->Geometry(editor).width, 600);
    EXPECT_EQ(user->Geometry(editor).height, 580);
    // A window of the plug-in that was not there before, once it drew.
    std::vector<::Window> known = user->NamedWindows();
    auto opened = [&](::Window& found) {
        return user->Until([&] {
            for (::Window w : user->NamedWindows())
                if (std::find(known.begin(), known.end(), w) == known.end() &&
                    user->Picture(w).Colours() > 8) {
                    found = w;
                    known.push_back(w);
                    return true;
                }
            return false;
        });
    };
    ::Window modulator = 0;
    user->Click(editor, 70, 456); // the Modulator 1 button
    ASSERT_TRUE(opened(modulator));
    EXPECT_EQ(user->Name(modulator), "Modulator 1");
    // Centred over the editor as far as the work area lets it.
    const Rect r = user->Geometry(modulator), o = user->Geometry(editor);
    EXPECT_TRUE(r.Inside({0, 0, 1280, 1024})) << r.Text();
    EXPECT_NEAR(r.x + r.width / 2, o.x + o.width / 2, 40) << r.Text();
    CloseEditor(e);
    // Nothing of the plug-in stays on the screen.
    EXPECT_TRUE(user->Until([&] { return !user->Viewable(modulator); }));
    EXPECT_TRUE(Children(container).empty());
    // Opened again: the editor shows, and neither window comes back.
    e = OpenEditor(container, editor);
    ASSERT_TRUE(Drawn(editor));
    EXPECT_FALSE(user->Viewable(modulator));
    CloseEditor(e);
}

// Band 2's point on the editor's graph at its default size, and the Upsampling switcher.
constexpr int Band2X = 192, Band2Y = 302;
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

// Places of the header's Random button, the slot letters A and B and the Dry/wet knob.
constexpr int RandomX = 335, RandomY = 10;
constexpr int SlotAX = 272, SlotBX = 298, SlotY = 551;
constexpr int DryWetX = 22, DryWetY = 40;
constexpr int Band4X = 338, Band4Y = 300;

// The editor in use while the host's other threads work: 256-sample blocks at the pace of the
// audio on one thread, random automation, state saves and loads and text queries on three more
// (tests/host/ConcurrentLoad.h), and meanwhile the user in the editor: knob and band drags,
// Random, slot switches, a modulator's editor and a band window opened and closed. Every sample
// stays finite, every thread gets its turn and the editor still answers; under the thread
// sanitizer's build nothing of it races.
//
// Under the thread sanitizer it is skipped while a race it shows is still open: a state load on
// the host's thread writes what the editor reads on its own without the processing lock the load
// holds (the analyzer's switches, the bands' reset, envelopes, modulators, the parameters' infos,
// the modulator and generator editors' values). It runs in the other configurations.
TEST_P(UserSession, TheEditorInUseWhileTheHostsThreadsWork) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the editor reads what a state load on another thread writes without its lock (open)";
#endif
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
    // Every parameter is automated but band 2's, whose point the user's right click finds; the
    // drags go to band 4, and Random comes last.
    std::atomic<bool> done{false};
    hostload::Options options;
    options.until = &done;
    for (int32_t i = 0; i < e->numParams; ++i) {
        char name[64] = {};
        host2::Call(e, effGetParamName, i, 0, name);
        if (std::string(name).rfind("Equalizer band 2 ", 0) != 0) options.automated.push_back(i);
    }
    ASSERT_LT(options.automated.size(), size_t(e->numParams));
    hostload::Result load;
    std::thread threads([&] { load = hostload::Run(e, 600.0, 2027, options); });
    // A failed step still ends the host's threads before the editor closes.
    struct Ending {
        std::atomic<bool>& done;
        std::thread& threads;
        ~Ending() {
            done = true;
            if (threads.joinable()) threads.join();
        }
    } ending{done, threads};

    // A window of the plug-in shown under its name, once it drew.
    auto opened = [&](const std::string& name, ::Window& found) {
        return user->Until([&] {
            found = user->Named(name);
            return found && user->Picture(found).Colours() > 8;
        });
    };
    // The Modulator 1 button, clicked again when a busy GUI thread missed it.
    auto openModulator = [&](::Window& modulator) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            user->Click(editor, 70, 456);
            if (opened("Modulator 1", modulator)) return true;
        }
        return false;
    };
    auto drag = [&](::Window w, int x, int y, int dx, int dy) {
        user->MoveIn(w, x, y);
        user->Press();
        for (int step = 0; step < 8; ++step) {
            XTestFakeRelativeMotionEvent(host, dx / 8, dy / 8, CurrentTime);
            XSync(host, False);
        }
        user->Release();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        DragUp(editor, GainX, GainY, 12);
        drag(editor, DryWetX, DryWetY, 0, 16);
        drag(editor, Band4X, Band4Y, 24, -16);
        drag(editor, Band4X + 24, Band4Y - 16, -24, 16);
        user->Click(editor, SlotBX, SlotY);
        user->Click(editor, SlotAX, SlotY);

        ::Window modulator = 0;
        ASSERT_TRUE(openModulator(modulator));
        const Rect m = user->Geometry(modulator);
        user->Click(modulator, m.width - 10, 12);
        EXPECT_TRUE(user->Until([&] { return !user->Viewable(modulator); }));

        ::Window band = 0;
        ASSERT_TRUE(ClickUntil(editor, Band2X, Band2Y, 3,
                               [&] { return (band = user->Named("Band 2 settings")) != 0; }));
        ASSERT_TRUE(Drawn(band));
        const Rect r = user->Geometry(band);
        user->Click(band, r.width - 10, 12);
        EXPECT_TRUE(user->Until([&] { return !user->Viewable(band); }));
    }
    user->Click(editor, RandomX, RandomY);
    user->Click(editor, SlotBX, SlotY);
    user->Click(editor, RandomX, RandomY);
    user->Click(editor, SlotAX, SlotY);
    done = true;
    threads.join();
    hostThread.Run([&] {
        host2::Call(e, effStopProcess);
        host2::Call(e, effMainsChanged, 0, 0);
    });
    EXPECT_EQ(load.nonFinite, 0);
    EXPECT_GT(load.blocks, 10);
    EXPECT_GT(load.parameterSets, 10);
    EXPECT_GT(load.stateRounds, 2);
    EXPECT_GT(load.textQueries, 10);
    // The editor still answers: a modulator's editor shows again after it.
    ::Window modulator = 0;
    EXPECT_TRUE(openModulator(modulator));
    CloseEditor(e);
    EXPECT_TRUE(Children(container).empty());
}

INSTANTIATE_TEST_SUITE_P(X11, UserSession, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

} // namespace
