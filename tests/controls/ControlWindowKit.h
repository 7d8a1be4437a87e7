#pragma once
// Controls in a shown window of the headless back end: a test style with an opaque content alpha
// and one colour per index, injected mouse and key events (window coordinates) followed by the
// deferred calls, and counters of the events controls post.

#include <map>

#include <gtest/gtest.h>

#include "graphics/ZFont.h"
#include "gui/control/ZRenderer.h"
#include "tests/graphics/font_test_support.h"
#include "tests/gui/WindowKit.h"

// The test style with the test font, the content alpha 255 and colour index i =
// 0xFF000000 | colors[i].
class ControlWindowStyle : public TestStyle {
public:
    // The fixed-pitch test font: 6 pixels a character, 8 a line.
    ControlWindowStyle() { fonttest::LoadFixture(font); }
    ZFont font;
    ZFont* GetFont(int32_t, ZControl*, uint8_t) override { return &font; }
    std::map<int32_t, uint32_t> colors{{0, 0x101010}, {1, 0x204080}, {3, 0xC0C0C0}, {4, 0x404040}};
    std::map<int32_t, int32_t> metrics{{10, 255}, {11, 128}};
    int32_t GetMetric(int32_t index) override {
        const auto it = metrics.find(index);
        return it == metrics.end() ? 0 : it->second;
    }
    // A corner of every control's shape that is transparent (own coordinates; none when empty).
    ZRect transparentCorner{0, 0, -1, -1};
    bool IsInsideVisibleArea(ZControl* control, int32_t x, int32_t y) override {
        const ZRect& t = transparentCorner;
        if (x >= t.left && x <= t.right && y >= t.top && y <= t.bottom) return false;
        return TestStyle::IsInsideVisibleArea(control, x, y);
    }
    void GetControlColor(ZColor& color, int32_t index, ZControl*, uint8_t) override {
        const auto it = colors.find(index);
        color = ColorOf(0xFF000000u | (it == colors.end() ? 0u : it->second));
    }
};

// A drawer of a control that records its rectangle and gradient fills (and draws nothing).
class FillRecorder : public ZDrawerUsingStyle {
public:
    FillRecorder(ZControl* control, ZStyle* style) : ZDrawerUsingStyle(control, style, &target_) {
        target_.SetSize(1, 1);
    }
    struct Fill {
        ZRect rect;
        ZColor color;
        ZColorOp op;
    };
    struct Gradient {
        ZRect rect;
        ZColor from, to;
        int32_t direction;
    };
    std::vector<Fill> fills;
    std::vector<Gradient> gradients;
    void FillRectangle(const ZRect& rect, ZColor color, ZColorOp op) override {
        fills.push_back({rect, color, op});
    }
    void FillRectangleGradient(const ZRect& rect, ZColor from, ZColor to, int32_t direction,
                               ZColorOp) override {
        gradients.push_back({rect, from, to, direction});
    }

private:
    ZBitmap target_;
};

inline uint32_t Argb(ZColor c) {
    return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

// Counts the notify and click events of the controls it watches, with their senders.
class EventCounter : public ZEventTarget {
public:
    void Watch(ZEvent<ZOnNotifyParams>& e) { e.AddHandler(this, &EventCounter::Notify); }
    void Watch(ZEvent<ZOnClickParams>& e) { e.AddHandler(this, &EventCounter::Click); }
    void Notify(ZOnNotifyParams* p) {
        ++notifies;
        senders.push_back(p->sender);
    }
    void Click(ZOnClickParams* p) {
        ++clicks;
        senders.push_back(p->sender);
    }
    int32_t notifies = 0, clicks = 0;
    std::vector<ZObject*> senders;
};

class ControlWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ZGlobalWindows = nullptr;
        delete root;
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        window = new FrameWindow(nullptr, ZString("w"), ZString("w"));
        Place(*window, 100, 100, 300, 200);
        window->ShowWindow();
    }
    void TearDown() override {
        delete window;
        ZGlobalEventProcessor.ExecuteEvents();
        WindowTest::TearDown();
    }
    static void Put(ZControl& c, int32_t x, int32_t y, int32_t w, int32_t h) {
        c.posX = x;
        c.posY = y;
        c.sizeX = w;
        c.sizeY = h;
    }
    // Lays the children out where Put placed them.
    void Lay() { window->PlaceTree(); }
    int32_t Send(ZSystemEvent e) {
        const int32_t r = window->DispatchEvent(e);
        ZGlobalEventProcessor.ExecuteEvents();
        return r;
    }
    int32_t Mouse(int32_t type, int32_t x, int32_t y, int32_t wheel = 0) {
        ZSystemEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.wheelDelta = wheel;
        return Send(e);
    }
    // A press and a release at one point.
    void ClickAt(int32_t x, int32_t y) {
        Mouse(ZSystemEvent::LeftButtonDown, x, y);
        Mouse(ZSystemEvent::LeftButtonUp, x, y);
    }
    int32_t Key(int32_t type, int32_t key) {
        ZSystemEvent e;
        e.type = type;
        e.key = key;
        return Send(e);
    }
    void PressKey(int32_t key) {
        Key(ZSystemEvent::KeyDown, key);
        Key(ZSystemEvent::KeyUp, key);
    }
    ControlWindowStyle style;
    ZWindow* window = nullptr;
};
