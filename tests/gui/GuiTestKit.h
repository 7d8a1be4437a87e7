#pragma once
// A headless root with its threads, windows that record what the back end asks of them, and a
// pump that stands in for the host's message loop.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "core/ZClock.h"
#include "gui/ZControl.h"
#include "gui/ZWindow.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"

// A control that records the calls of the window system.
class RecordingControl : public ZControl {
public:
    struct Resize {
        int32_t width, height;
    };
    std::vector<Resize> resizes;
    std::vector<ZSystemEvent> events;
    std::vector<ZRect> invalidated;
    int32_t timers = 0;
    int32_t dispatchResult = 1;

    void OnSystemResize(int32_t width, int32_t height) override {
        resizes.push_back({width, height});
        ZControl::OnSystemResize(width, height);
    }
    int32_t DispatchEvent(ZSystemEvent& event) override {
        events.push_back(event);
        return dispatchResult;
    }
    void InvalidateRect(const ZRect& rect) override {
        invalidated.push_back(rect);
        ZControl::InvalidateRect(rect);
    }
    void OnTimer() override { ++timers; }
};

// A top-level window of the root: its system window made by the back end.
class TestWindow : public RecordingControl {
public:
    TestWindow(ZWindows& root, int32_t x, int32_t y, int32_t width, int32_t height, bool taskBar = false)
        : root_(root) {
        posX = x;
        posY = y;
        sizeX = width;
        sizeY = height;
        previousUserData = root.GetWindowSystem()->CreateWindow(this, ZString("test window"), taskBar, {x, y},
                                                                {width, height});
        root.AddWindow(this);
    }
    ~TestWindow() override {
        root_.RemoveWindow(this);
        if (root_.GetWindowSystem()) root_.GetWindowSystem()->DestroyWindow(this);
    }
    HWND Handle() { return static_cast<HWND>(root_.GetWindowSystem()->GetNativeHandle(this)); }
    intptr_t previousUserData = -1;

private:
    ZWindows& root_;
};

// A bare frame whose size the test sets (its children placed by hand, if any): it detects no
// minimal size at its first layout, so it keeps that size and stays resizable both ways.
class FrameWindow : public ZWindow {
public:
    FrameWindow(ZControl* owner, const ZString& name, const ZString& caption, uint32_t windowFlags = 0)
        : ZWindow(owner, name, caption, windowFlags) {
        autoDetectMinimalSize = false;
    }
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        ZClock::SetTimeOffsetMS(0);
        root = new ZWindows(nullptr, nullptr, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    void TearDown() override {
        ZGlobalWindows = nullptr;
        delete root;
        // What is left is dropped. A paint stays queued as long as its window needs painting, so
        // the window is marked painted: a window a failed test left behind would else come
        // back for ever.
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message == WM_PAINT) ValidateRect(m.hwnd, nullptr);
        ZGlobalEventProcessor.ExecuteEvents();
        ZClock::SetTimeOffsetMS(0);
        Win32ClearIdleSteps();
    }
    // Dispatches what is queued and runs the deferred calls, as a host's loop would, until the
    // condition holds or ms passed. Without ms the deadline is a generous minute: the repaint
    // thread runs at the lowest priority, which a loaded machine may leave waiting for seconds,
    // and a condition that never comes still fails rather than hangs.
    bool PumpUntil(const std::function<bool()>& done, int32_t ms = 60000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            ZGlobalEventProcessor.ExecuteEvents();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    ZWindows* root = nullptr;
    ZWindowSystemMSWindows* ws = nullptr;
};
