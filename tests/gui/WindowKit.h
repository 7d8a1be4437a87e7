#pragma once
// Framework windows on the headless back end: a test style that paints plain shapes, windows and
// controls that record what reaches them, and a fixture whose root uses the test style.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZWindow.h"
#include "gui/control/ZLabelCreator.h"
#include "gui/control/ZPanel.h"
#include "gui/control/ZStyle.h"
#include "tests/gui/GuiTestKit.h"
#include "tests/gui/support/TestStyle.h"

// Records the events and calls that reach a control; answers events with eventResult.
template <class Base>
class Recording : public Base {
public:
    using Base::Base;
    std::vector<ZSystemEvent> events;
    std::vector<std::vector<ZString>> drops;
    std::vector<std::pair<int32_t, int32_t>> resizes;
    int32_t eventResult = 0;
    bool acceptDrop = true;
    int32_t timers = 0, mouseOverResets = 0, mouseLeaves = 0, closes = 0;
    int32_t failOn = -1; // an event type whose dispatch throws std::runtime_error

    int32_t OnEvent(ZSystemEvent& e) override {
        events.push_back(e);
        if (e.type == failOn) throw std::runtime_error("event failed");
        const int32_t base = Base::OnEvent(e);
        return base ? base : eventResult;
    }
    bool OnFilesDropped(const std::vector<ZString>& files) override {
        drops.push_back(files);
        return acceptDrop;
    }
    void OnSystemResize(int32_t width, int32_t height) override {
        resizes.push_back({width, height});
        Base::OnSystemResize(width, height);
    }
    void OnTimer() override { ++timers; }
    void ResetMouseOver() override { ++mouseOverResets; }
    void OnMouseLeave() override { ++mouseLeaves; }
    void OnClose() override { ++closes; }

    std::vector<int32_t> Types() const {
        std::vector<int32_t> out;
        for (const ZSystemEvent& e : events)
            out.push_back(e.type);
        return out;
    }
    int32_t Count(int32_t type) const {
        int32_t n = 0;
        for (const ZSystemEvent& e : events)
            n += e.type == type;
        return n;
    }
};

using RecWindow = Recording<FrameWindow>;
using RecPanel = Recording<ZPanel>;

// A control that takes the focus (panels do not).
class FocusControl : public Recording<ZControl> {
public:
    FocusControl(ZControl* parent, const char* controlName)
        : Recording<ZControl>(parent, ZString(controlName)) {
        sizeX = 30;
        sizeY = 10;
    }
};

// A window of another program.
inline HWND ForeignWindow(const char16_t* title, int x, int y) {
    static const bool registered = [] {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = &DefWindowProcW;
        wc.lpszClassName = u"Foreign";
        return RegisterClassExW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    HWND hwnd =
        CreateWindowExW(0, u"Foreign", title, WS_POPUP, x, y, 100, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}

// A root with the test style.
class WindowTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ZGlobalWindows = nullptr;
        delete root;
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    // Places a window on the screen at a size and shows it.
    static void Place(ZControl& w, int32_t x, int32_t y, int32_t width, int32_t height) {
        ZWindows::GetLiveRoot()->GetWindowSystem()->SetRect(&w, {x, y, x + width - 1, y + height - 1});
    }
    HWND Handle(ZControl& w) { return static_cast<HWND>(ws->GetNativeHandle(&w)); }
    // Dispatches what is queued without waiting.
    void Drain() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    TestStyle style;
};

// The text as ASCII.
inline std::string Ascii(const ZString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += char(text.GetChar(i));
    return out;
}

// The scene of the golden picture: a window with its caption, a framed panel, an empty panel
// holding a framed one, and a label.
struct Scene {
    explicit Scene(ZWindows&) : window(nullptr, ZString("Scene"), ZString("Scene")) {
        auto put = [](ZControl& c, int32_t x, int32_t y, int32_t w, int32_t h) {
            c.posX = x;
            c.posY = y;
            c.sizeX = w;
            c.sizeY = h;
        };
        put(framed, 8, 20, 48, 30);
        put(empty, 64, 20, 48, 60);
        put(inner, 4, 4, 40, 20);
        put(*label, 8, 56, 48, 12);
    }
    FrameWindow window;
    ZPanel framed{&window, ZString("Framed"), true};
    ZPanel empty{&window, ZString("Empty"), false};
    ZPanel inner{&empty, ZString("Inner"), true};
    ZControl* label = ZCreateLabel(&window, ZString("Label"), ZString("Label"));
};

inline bool ReadScreen(HWND hwnd, ZBitmap& out) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    if (!Win32ReadWindowScreen(hwnd, pixels, width, height)) return false;
    out.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.GetRow(y)[x] = ColorOf(pixels[size_t(y * width + x)]);
    return true;
}

inline std::string GoldenPath() {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/gui/golden/test_style_window.png";
}

inline std::string RendererGoldenPath() {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/gui/golden/renderer_window.png";
}

// Records the senders of the paint hooks it is attached to.
struct HookRecorder : ZEventTarget {
    std::vector<ZObject*> senders;
    void Hook(ZOnNotifyParams* p) { senders.push_back(p->sender); }
};

// A captioned window with two framed panels, the later one over the earlier, a label that
// reaches past its panel's right edge, and a collapsed framed panel showing its caption height.
struct RendererScene {
    RendererScene() : window(nullptr, ZString("Renderer"), ZString("Renderer")) {
        put(first, 8, 20, 50, 40);
        put(second, 40, 44, 50, 30);
        put(*label, 30, 8, 40, 10);
        put(folded, 96, 20, 18, 40);
        folded.collapsed = true;
        for (ZControl* c : All())
            c->onPaintHooks.AddHandler(&hooks, &HookRecorder::Hook);
    }
    static void put(ZControl& c, int32_t x, int32_t y, int32_t w, int32_t h) {
        c.posX = x;
        c.posY = y;
        c.sizeX = w;
        c.sizeY = h;
    }
    std::vector<ZControl*> All() { return {&window, &first, &second, label, &folded}; }
    FrameWindow window;
    ZPanel first{&window, ZString("First"), true};
    ZPanel second{&window, ZString("Second"), true};
    ZControl* label = ZCreateLabel(&second, ZString("Label"), ZString("Label"));
    ZPanel folded{&window, ZString("Folded"), true};
    HookRecorder hooks;
};

// A deferred call: an event with one handler that counts its runs and may fail.
class DeferredProbe : public ZEventTarget {
public:
    ZEvent<ZOnNotifyParams> event;
    int32_t runs = 0;
    int32_t failure = 0; // 1: ZException, 2: another exception (each once)
    DeferredProbe() { event.AddHandler(this, &DeferredProbe::Run); }
    void Post() { event.Post(&ZGlobalEventProcessor, ZOnNotifyParams()); }
    void Run(ZOnNotifyParams*) {
        const int32_t f = failure;
        failure = 0;
        if (f == 1) ZThrow(ZString("deferred failed"), 0);
        if (f == 2) throw std::runtime_error("deferred failed");
        ++runs;
    }
};
