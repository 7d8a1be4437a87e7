// Message queues: their order, timers, threads, sends across threads and the idle script.

#include <algorithm>
#include <poll.h>
#include <unistd.h>

#include <thread>

#include "tests/platform/WindowTestKit.h"

namespace {

// Checks what the message loop hands out and when: the priority between kinds of message, repeated
// paints, timers, posts from other threads, and what happens when nothing is left to wait for.
// Tests fill the queue by posting, injecting input, invalidating or setting timers, then take
// messages one at a time and compare. Timers follow the test clock, which moves when a test
// changes it, while thread wake-ups and the idle limit run in real time. Many windows are made
// hidden so that no paint message gets in the way.
class QueueTest : public WindowTest {};

TEST_F(QueueTest, PostedThenInputThenQuitThenPaintThenTimer) {
    HWND w = Make(10, 10, 50, 50);
    MSG m;
    // Takes the start-up messages up to and including the first paint. A paint does not go away by
    // being taken, so the window is validated afterwards to leave a clean start.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_PAINT) {
    }
    ValidateRect(w, nullptr);
    SetTimer(w, 7, 100, nullptr);
    TestClock() += 100;
    InvalidateRect(w, nullptr, FALSE);
    // The calls are made in an order different from the expected one: the quit comes before the
    // input and the posted message last, so passing depends on priority and not on arrival.
    PostQuitMessage(3);
    Win32InputMouseMove(20, 20); // input
    PostMessageW(w, WM_USER + 5, 1, 2);
    std::vector<UINT> order;
    // The limit of five ends the loop even if a paint keeps coming back.
    for (int i = 0; i < 5 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        order.push_back(m.message);
        // Without this the paint would be handed out again and the lower-ranked timer would never
        // get its turn.
        if (m.message == WM_PAINT) ValidateRect(w, nullptr);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 5, WM_MOUSEMOVE, WM_QUIT, WM_PAINT, WM_TIMER}));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, PaintRepeatsUntilValidatedAndHiddenWindowsDoNotPaint) {
    HWND w = Make(0, 0, 20, 20);
    HWND hidden = Make(0, 0, 20, 20, false);
    InvalidateRect(hidden, nullptr, FALSE);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    EXPECT_EQ(m.hwnd, w);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, w); // still invalid
    DispatchMessageW(&m); // DefWindowProc validates
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    RECT r{2, 3, 5, 6};
    InvalidateRect(w, &r, FALSE);
    RECT r2{10, 1, 12, 4};
    // Two invalid rectangles merge into their bounding box: (2, 3, 5, 6) and (10, 1, 12, 4) give
    // (2, 1, 12, 6).
    InvalidateRect(w, &r2, FALSE);
    RECT u;
    ASSERT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u.left, 2);
    EXPECT_EQ(u.top, 1);
    EXPECT_EQ(u.right, 12);
    EXPECT_EQ(u.bottom, 6);
    PAINTSTRUCT ps;
    // Beginning the paint hands over the merged rectangle and, with the matching end, leaves
    // nothing to update.
    BeginPaint(w, &ps);
    EXPECT_EQ(ps.rcPaint.right, 12);
    EndPaint(w, &ps);
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
}

TEST_F(QueueTest, TimersCoalesceAndKillStopsThem) {
    HWND w = Make(0, 0, 10, 10, false);
    // For a window timer the result reports success as 1 and is not the timer's number, which
    // comes back in wParam.
    EXPECT_EQ(SetTimer(w, 0x1234, 50, nullptr), 1u);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    TestClock() += 500; // ten intervals behind: one message
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.wParam, 0x1234u);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    TestClock() += 50;
    EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_TRUE(KillTimer(w, 0x1234));
    EXPECT_FALSE(KillTimer(w, 0x1234)); // no timer: fails harmlessly
    TestClock() += 500;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

int TimerProcCalls = 0;
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    ++TimerProcCalls;
}

TEST_F(QueueTest, OnlyARunningTimersProcedureIsCalled) {
    HWND w = Make(0, 0, 10, 10, false);
    // The counter is shared at file level, so it starts from zero here in case the test runs more
    // than once in a process.
    TimerProcCalls = 0;
    ASSERT_EQ(SetTimer(w, 7, 50, &CountingTimerProc), 1u);
    TestClock() += 50;
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    DispatchMessageW(&m);
    EXPECT_EQ(TimerProcCalls, 1);
    // Taken, then killed before it is dispatched: the procedure is not called any more.
    TestClock() += 50;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_TRUE(KillTimer(w, 7));
    // The message in hand still refers to timer 7, so the check that the timer is running has to
    // happen at dispatch, not when the message is taken.
    DispatchMessageW(&m);
    EXPECT_EQ(TimerProcCalls, 1);
    // Posted WM_TIMER messages carrying a procedure or any number call nothing.
    ASSERT_EQ(SetTimer(w, 8, 50, nullptr), 1u);
    // Three forgeries: the right procedure for a timer already killed, a made-up address for a
    // running timer, and a real procedure for a running timer that was set without one.
    PostMessageW(w, WM_TIMER, 7, reinterpret_cast<LPARAM>(&CountingTimerProc));
    PostMessageW(w, WM_TIMER, 8, LPARAM(0x1234));
    PostMessageW(w, WM_TIMER, 8, reinterpret_cast<LPARAM>(&CountingTimerProc));
    int dispatched = 0;
    // A tick of timer 8 itself would carry a zero lParam and end the loop, so the count covers the
    // posted messages alone.
    while (PeekMessageW(&m, w, WM_TIMER, WM_TIMER, PM_REMOVE) && m.lParam) {
        DispatchMessageW(&m);
        ++dispatched;
    }
    EXPECT_EQ(dispatched, 3);
    EXPECT_EQ(TimerProcCalls, 1);
    KillTimer(w, 8);
}

TEST_F(QueueTest, TimerDueAcrossTheClockWrap) {
    HWND w = Make(0, 0, 10, 10, false);
    // Sixteen ms before the 32-bit clock wraps: a 40 ms timer falls due at 0x18, so at 0x10 it is
    // still 8 ms short.
    TestClock() = 0xFFFFFFF0u;
    SetTimer(w, 1, 40, nullptr);
    MSG m;
    TestClock() = 0x10; // 32 ms later
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    TestClock() = 0x18;
    EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(QueueTest, FourPostingThreadsKeepTheirOrder) {
    HWND w = Make(0, 0, 10, 10, false);
    constexpr int PerThread = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([w, t] {
            // Each message carries its thread in wParam and its place in that thread's sequence in
            // lParam. Threads may interleave freely; the order within one thread is what must
            // hold.
            for (int i = 0; i < PerThread; ++i)
                PostMessageW(w, WM_USER + 10, WPARAM(t), LPARAM(i));
        });
    // With all posters finished before reading starts, an empty queue means the end and not a
    // pause.
    for (auto& t : threads)
        t.join();
    int next[4] = {};
    MSG m;
    int count = 0;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message != WM_USER + 10) continue;
        // Stops the test before a bad thread number could index outside the array.
        ASSERT_LT(m.wParam, 4u);
        EXPECT_EQ(m.lParam, next[m.wParam]) << "thread " << m.wParam;
        // Continues from the number received, so a single gap is reported once and not again for
        // each later message.
        next[m.wParam] = int(m.lParam) + 1;
        ++count;
    }
    EXPECT_EQ(count, 4 * PerThread);
}

TEST_F(QueueTest, SendFromAnotherThreadFailsAndPostWakesAWaitingLoop) {
    HWND w = Make(0, 0, 10, 10, false);
    // Starts at a value the call should not return, so the 0 below shows that it was written.
    LRESULT result = 99;
    DWORD error = 0;
    std::thread([&] {
        result = SendMessageW(w, WM_USER + 1, 0, 0);
        // Read on the sending thread, because the last error is kept per thread. The send has to
        // fail at once: this window's thread is blocked in the join and could not answer.
        error = GetLastError();
    }).join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(MessagesOf(w, {WM_USER + 1}).empty());

    // A generous limit in real time, so a lost wake-up shows as a failed wait and not as a hang.
    Win32SetIdleLimitMS(5000);
    std::thread poster([w] {
        // Gives the main thread time to be waiting already when the post arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessageW(w, WM_USER + 2, 0, 0);
    });
    MSG m;
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_USER + 2);
    poster.join();
}

TEST_F(QueueTest, IdleScriptRunsThenAnEmptyWaitFailsInsteadOfHanging) {
    HWND w = Make(0, 0, 10, 10, false);
    Win32AddIdleStep([w] { PostMessageW(w, WM_USER + 3, 0, 0); });
    Win32AddIdleStep([] { PostQuitMessage(4); });
    MSG m;
    // The queue is empty, so the wait runs one idle step and returns what that step posted. The
    // next wait runs the second step and returns 0 for the quit, with its exit code in wParam.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_USER + 3);
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 4u);
    const int32_t failures = Win32GetIdleFailures();
    Win32SetIdleLimitMS(30);
    // No steps are left, so the wait gives up after 30 ms with -1 and counts one failure, measured
    // against the count read before.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), -1);
    EXPECT_EQ(Win32GetIdleFailures(), failures + 1);
}

TEST_F(QueueTest, ThreadMessagesAndDeadWindows) {
    EXPECT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 5, 6));
    EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0u, WM_USER + 1, 0, 0));
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.wParam, 5u);
    HWND w = Make(0, 0, 10, 10, false);
    PostMessageW(w, WM_USER + 7, 0, 0);
    SetTimer(w, 1, 10, nullptr);
    DestroyWindow(w);
    TestClock() += 100;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)); // purged with the window
    // A dead or made-up handle changes nothing and fails.
    for (uintptr_t bogus : {uintptr_t(w), uintptr_t(1), uintptr_t(0xDEADBEEF)}) {
        EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(bogus), WM_USER, 0, 0));
        EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(bogus), WM_USER, 0, 0), 0);
        EXPECT_FALSE(InvalidateRect(reinterpret_cast<HWND>(bogus), nullptr, FALSE));
        EXPECT_EQ(SetWindowLongPtrW(reinterpret_cast<HWND>(bogus), GWLP_USERDATA, 5), 0);
    }
    // Waiting on a dead window returns an error at once, since no message for it can come.
    EXPECT_EQ(GetMessageW(&m, w, 0, 0), -1);
}

TEST_F(QueueTest, WindowLongsStylesAndParents) {
    HWND top = Make(100, 50, 300, 200, false, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    // WS_EX_TOOLWINDOW is 0x80 and WS_EX_TOPMOST is 0x08, together 0x88.
    EXPECT_EQ(GetWindowLongPtrW(top, GWL_EXSTYLE), 0x88);
    EXPECT_EQ(SetWindowLongPtrW(top, GWLP_USERDATA, LONG_PTR(0x123456789ABCLL)), 0);
    EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), LONG_PTR(0x123456789ABCLL)); // pointer-sized
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 250);
    HWND host = Make(500, 400, 600, 400, true, 0, nullptr, u"PlainWindow");
    // The result is the previous parent, and it is not null even for a window that had none, so
    // null can stand for failure, as in the refused cycle below.
    EXPECT_NE(SetParent(top, host), nullptr);
    SetWindowPos(top, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 500); // now relative to the host
    EXPECT_EQ(r.top, 400);
    EXPECT_EQ(GetParent(top), host);
    EXPECT_EQ(SetParent(host, top), nullptr); // no cycles
    EXPECT_EQ(SetParent(top, nullptr), host);
    EXPECT_EQ(GetParent(top), nullptr);
    WCHAR title[8];
    SetWindowTextW(top, u"Vandrel editor");
    // Eight units hold seven characters and the terminator, and the result counts the characters
    // copied.
    EXPECT_EQ(GetWindowTextW(top, title, 8), 7);
    EXPECT_EQ(std::u16string(title), u"Vandrel");
}

} // namespace

namespace {

TEST_F(QueueTest, AHostLoopCanPollAndKnowsTheNextTimer) {
    HWND w = Make(0, 0, 10, 10, false);
    const int fd = Win32GetWakeDescriptor();
    ASSERT_GE(fd, 0);
    uint64_t value = 0;
    // Drains earlier wake-ups, so that the poll below can succeed only through the new post. The
    // loop ends because reading the empty descriptor returns instead of blocking.
    while (read(fd, &value, sizeof(value)) > 0) {
    }
    EXPECT_EQ(Win32GetNextTimerDueMS(), -1);
    std::thread([w] { PostMessageW(w, WM_USER + 4, 0, 0); }).join();
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 1000), 1);
    SetTimer(w, 3, 250, nullptr);
    EXPECT_EQ(Win32GetNextTimerDueMS(), 250);
    TestClock() += 100;
    EXPECT_EQ(Win32GetNextTimerDueMS(), 150);
    TestClock() += 200;
    // The timer is 50 ms overdue by now (100 + 200 against 250); the result stops at 0, leaving -1
    // to mean that no timer is set.
    EXPECT_EQ(Win32GetNextTimerDueMS(), 0);
    EXPECT_EQ(Win32GetX11Descriptor(), -1);
}

} // namespace
