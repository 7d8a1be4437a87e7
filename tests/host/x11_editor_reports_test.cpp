// The built Vandrel.so's editor in a VST 2.4 host's X window under an Xvfb of the test's own, used
// through the server (XTest) as a person uses it, with a host that records every
// audioMasterAutomate: each action tells the host every parameter it changed, with the value the
// plug-in holds at its end, and nothing else; and what the host's automation and a slot switch
// change shows on the screen (XGetImage). Every call into the plug-in runs on the host's editor
// thread, which also idles the editor.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/XvfbServer.h"
#include "tests/host/EditorStyles.h"
#include "tests/host/HostLibrary.h"
#include "tests/host/Vst2HostKit.h"

// Xlib last: its macros would rename words of the headers above.
#include "tests/gui/X11UserKit.h"

namespace {

using x11user::Image;
using x11user::Rect;
using x11user::User;

// The host's editor thread: runs the calls it is given in order and idles the editor between.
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

// What the host was told, in order.
std::mutex heardLock;
std::vector<std::pair<int32_t, float>> heard;

intptr_t Callback(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
    if (opcode == audioMasterAutomate) {
        std::lock_guard<std::mutex> guard(heardLock);
        heard.emplace_back(index, opt);
    }
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::vector<std::pair<int32_t, float>> Heard() {
    std::lock_guard<std::mutex> guard(heardLock);
    return heard;
}

AEffect* (*Vst2Main())(audioMasterCallback) {
    static AEffect* (*entry)(audioMasterCallback) = [] {
        InstallEditorStyles(hostlib::DataFolder());
        void* library = hostlib::Open(VANDREL_PLUGIN_PATH);
        if (!library) return static_cast<AEffect* (*)(audioMasterCallback)>(nullptr);
        if (auto start = hostlib::Find<bool (*)(void*)>(library, "ModuleEntry")) start(library);
        return hostlib::Find<AEffect* (*)(audioMasterCallback)>(library, "VSTPluginMain");
    }();
    return entry;
}

// Places on the editor at its default size (600 x 580).
constexpr int GainX = 22, GainY = 84;
constexpr int Band2X = 182, Band2Y = 300;
constexpr int RandomX = 335, RandomY = 10;
constexpr int SlotAX = 276, SlotBX = 298, SlotY = 551;
const Rect GainKnob{0, 62, 48, 46};
const Rect Graph{46, 230, 514, 136};
const Rect SlotButtons{264, 538, 190, 28};

class EditorReportsOnScreen : public testing::Test {
protected:
    void SetUp() override {
        if (!server_.Ready()) GTEST_SKIP() << "Xvfb could not be started";
        setenv("DISPLAY", server_.Display(), 1);
        ASSERT_NE(Vst2Main(), nullptr) << dlerror();
        display = XOpenDisplay(server_.Display());
        ASSERT_NE(display, nullptr);
        user = std::make_unique<User>(display);
        ASSERT_TRUE(user->Ready()) << "the server offers no XTEST";
        top = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 620, 600, 0, 0, 0x303030);
        XStoreName(display, top, "Host");
        XMapWindow(display, top);
        XSync(display, False);
        ASSERT_TRUE(user->Until([&] { return user->Viewable(top); }));
        thread.Run([&] {
            effect = Vst2Main()(&Callback);
            host2::Call(effect, effOpen);
            host2::Call(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(top)));
        });
        ASSERT_NE(effect, nullptr);
        thread.SetIdle([this] { host2::Call(effect, effEditIdle); });
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        XSync(display, False);
        if (XQueryTree(display, top, &root, &parent, &children, &n) && n > 0) editor = children[0];
        if (children) XFree(children);
        ASSERT_NE(editor, 0u);
        ASSERT_TRUE(
            user->Until([&] { return user->Viewable(editor) && user->Picture(editor).Colours() > 8; }));
        for (int32_t g = 0; g < effect->numParams; ++g) {
            char name[64] = {};
            host2::Call(effect, effGetParamName, g, 0, name);
            names.emplace_back(name);
        }
    }
    void TearDown() override {
        thread.SetIdle(nullptr);
        if (effect)
            thread.Run([&] {
                host2::Call(effect, effEditClose);
                host2::Call(effect, effClose);
            });
        if (display) {
            if (top) XDestroyWindow(display, top);
            XCloseDisplay(display);
        }
    }

    int32_t Index(const std::string& name) const {
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : int32_t(it - names.begin());
    }
    std::vector<float> Values() {
        std::vector<float> v(size_t(effect->numParams));
        thread.Run([&] {
            for (int32_t g = 0; g < effect->numParams; ++g)
                v[size_t(g)] = effect->getParameter(effect, g);
        });
        return v;
    }
    // Two passes of the host's loop: whatever the server and the plug-in's own queue held is done.
    void Quiet() {
        user->Settle();
        thread.Run([] {});
        thread.Run([] {});
    }

    // The action, then: it changed something (one of the parameters named among them), every
    // changed parameter was heard, its last report being the value it now holds, and nothing
    // unchanged was heard but what may be told again (with the value it holds).
    void ExpectReports(const char* what, const std::function<void()>& act, const std::vector<int32_t>& among,
                       const std::vector<int32_t>& mayBeToldAgain = {}) {
        SCOPED_TRACE(what);
        const std::vector<float> before = Values();
        {
            std::lock_guard<std::mutex> guard(heardLock);
            heard.clear();
        }
        act();
        ASSERT_TRUE(user->Until([&] {
            const std::vector<float> now = Values();
            for (int32_t g : among)
                if (now[size_t(g)] != before[size_t(g)]) return true;
            return false;
        })) << "the action changed nothing";
        Quiet();
        const std::vector<float> after = Values();
        std::map<int32_t, float> last;
        for (auto [g, v] : Heard())
            last[g] = v;
        int32_t changed = 0;
        for (size_t g = 0; g < after.size(); ++g) {
            const auto it = last.find(int32_t(g));
            if (after[g] != before[g]) {
                ++changed;
                ASSERT_NE(it, last.end()) << "changed, not heard: " << names[g];
                EXPECT_NEAR(it->second, after[g], 1e-6) << names[g];
            } else if (std::find(mayBeToldAgain.begin(), mayBeToldAgain.end(), int32_t(g)) !=
                       mayBeToldAgain.end()) {
                if (it != last.end()) {
                    EXPECT_NEAR(it->second, after[g], 1e-6) << names[g];
                }
            } else {
                EXPECT_EQ(it, last.end()) << "unchanged, heard: " << names[g];
            }
        }
        EXPECT_GT(changed, 0);
    }

    static inline XvfbServer server_;
    Display* display = nullptr;
    std::unique_ptr<User> user;
    ::Window top = 0, editor = 0;
    AEffect* effect = nullptr;
    std::vector<std::string> names;
    HostThread thread;
};

// A few of the editor's actions, through the pointer and the wheel.
TEST_F(EditorReportsOnScreen, EachActionTellsTheHostWhatItChanged) {
    const int32_t gain = Index("Gain");
    const int32_t band2Frequency = Index("Equalizer band 2 - Frequ");
    const int32_t band2Gain = Index("Equalizer band 2 - Gain ");
    ASSERT_GE(gain, 0);
    ASSERT_GE(band2Frequency, 0);
    ASSERT_GE(band2Gain, 0);
    std::vector<int32_t> every(size_t(effect->numParams));
    for (int32_t g = 0; g < effect->numParams; ++g)
        every[size_t(g)] = g;

    ExpectReports("gain knob dragged",
                  [&] {
                      user->MoveIn(editor, GainX, GainY);
                      user->Press();
                      for (int moved = 0; moved < 12; moved += 2) {
                          XTestFakeRelativeMotionEvent(display, 0, -2, CurrentTime);
                          XSync(display, False);
                      }
                      user->Release();
                  },
                  {gain});
    ExpectReports("gain knob wheeled",
                  [&] {
                      user->MoveIn(editor, GainX, GainY);
                      user->Wheel(-2);
                  },
                  {gain});
    // A band's first report tells the host all seven of its parameters: the band's record of
    // what the host was told starts empty.
    std::vector<int32_t> band2;
    for (int32_t k = 0; k < 7; ++k)
        band2.push_back(band2Frequency - 1 + k);
    ExpectReports(
        "band 2 point dragged", [&] { user->Drag(editor, Band2X, Band2Y, 24, -20); },
        {band2Frequency, band2Gain}, band2);
    ExpectReports(
        "Random", [&] { user->Click(editor, RandomX, RandomY); }, every);
}

// What the host changes shows on the screen, without a block: its automation of the Gain knob
// redraws the knob, of band 2's gain the graph, and a slot switch shows the other slot's Gain.
TEST_F(EditorReportsOnScreen, TheScreenFollowsChangesFromOutside) {
    const int32_t gain = Index("Gain");
    const int32_t band2Gain = Index("Equalizer band 2 - Gain ");
    ASSERT_GE(gain, 0);
    ASSERT_GE(band2Gain, 0);
    auto redrawn = [&](const Rect& area, const std::function<void()>& change) {
        Quiet();
        const Image before = user->Picture(editor);
        change();
        return user->Until([&] {
            return user->Picture(editor).Differing(before, area.x, area.y, area.width, area.height) > 20;
        });
    };
    EXPECT_TRUE(redrawn(GainKnob, [&] { thread.Run([&] { effect->setParameter(effect, gain, 0.85f); }); }))
        << "the Gain knob did not follow the host's automation";
    EXPECT_TRUE(redrawn(Graph, [&] { thread.Run([&] { effect->setParameter(effect, band2Gain, 0.9f); }); }))
        << "the graph did not follow the host's automation of band 2";
    // On slot B the host moves Gain; going back to slot A shows the Gain A had when it was left.
    EXPECT_TRUE(redrawn(SlotButtons, [&] { user->Click(editor, SlotBX, SlotY); }))
        << "slot B was not selected";
    EXPECT_TRUE(redrawn(GainKnob, [&] { thread.Run([&] { effect->setParameter(effect, gain, 0.2f); }); }));
    EXPECT_TRUE(redrawn(GainKnob, [&] { user->Click(editor, SlotAX, SlotY); }))
        << "the Gain knob did not follow the slot switch";
    EXPECT_TRUE(user->Until([&] { return Values()[size_t(gain)] == 0.85f; }));
}

} // namespace
