/*
 * Lets tests create windows, drive them and look at the messages they got, under a clock that
 * moves only when the test sets it. RecordingProc appends to one shared list, from which
 * MessagesOf picks the entries of one window. SetUp resets the clock, input and monitors; TearDown
 * destroys what Make created and empties the queue and the list.
 */
#pragma once
// A window class that records every message its windows receive, a clock the test sets, and a
// fixture that leaves the window manager as it found it.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"

struct RecordedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<RecordedMessage>& Recorded() {
    static std::vector<RecordedMessage> messages;
    return messages;
}

inline std::atomic<uint32_t>& TestClock() {
    static std::atomic<uint32_t> now{1000};
    return now;
}

inline uint32_t ReadTestClock() {
    return TestClock().load();
}

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // These three still get their default handling but never show up in the list, so a test cannot
    // wait for them.
    if (message != WM_NCHITTEST && message != WM_SETCURSOR && message != WM_ERASEBKGND)
        Recorded().push_back({hwnd, message, wParam, lParam});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Win32SetClockHook(&ReadTestClock);
        TestClock() = 1000;
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(200);
        WNDCLASSEXW wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = u"RecordingWindow";
        RegisterClassExW(&wc);
        // Without CS_DBLCLKS, a quick second press reaches such a window as an ordinary button
        // message.
        WNDCLASSEXW plain;
        plain.lpfnWndProc = &RecordingProc;
        plain.lpszClassName = u"PlainWindow";
        RegisterClassExW(&plain);
    }
    void TearDown() override {
        // A test may have destroyed a window itself, and a parent takes its children with it,
        // hence the IsWindow check.
        for (HWND w : windows_)
            if (IsWindow(w)) DestroyWindow(w);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        Win32ClearIdleSteps();
        // Cleared after the windows are gone, because destroying them sends messages that are
        // recorded too.
        Recorded().clear();
        Win32SetClockHook(nullptr);
    }
    HWND Make(int x, int y, int w, int h, bool visible = true, DWORD exStyle = 0, HWND parent = nullptr,
              const char16_t* cls = u"RecordingWindow") {
        HWND hwnd = CreateWindowExW(exStyle, cls, u"test",
                                    (parent ? WS_CHILD : WS_POPUP) | (visible ? WS_VISIBLE : 0), x, y, w, h,
                                    parent, nullptr, nullptr, nullptr);
        windows_.push_back(hwnd);
        return hwnd;
    }
    // Dispatches everything queued now (no waiting); paint requests are validated first so that
    // they do not repeat.
    void Pump() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    // Keeps the order of arrival; an empty list of wanted messages lets all of them through.
    std::vector<UINT> MessagesOf(HWND hwnd, std::initializer_list<UINT> only = {}) {
        std::vector<UINT> out;
        for (const RecordedMessage& r : Recorded()) {
            if (r.hwnd != hwnd) continue;
            if (only.size() && std::find(only.begin(), only.end(), r.message) == only.end()) continue;
            out.push_back(r.message);
        }
        return out;
    }
    std::vector<HWND> windows_;
};
