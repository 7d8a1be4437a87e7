// The Win32 back end through the headless window manager: its operations and their edge cases,
// the message-loop counter, the mouse path and the private messages.

#include "graphics/ZDrawerToZBitmap.h"
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "gui/ZWindowSystemHooks.h"
#include "gui/win32/ZLiveControls.h"
#include "gui/win32/ZMessageLoopCounter.h"
#include "gui/win32/ZWindowProc.h"
#include "tests/gui/GuiTestKit.h"

namespace {

class WindowSystemTest : public GuiTest {};

int32_t CountQueued(UINT message) {
    // Takes the messages of one kind out and puts nothing back: for counts at the end of a test.
    int32_t n = 0;
    MSG m;
    while (PeekMessageW(&m, nullptr, message, message, PM_REMOVE))
        ++n;
    return n;
}

TEST_F(WindowSystemTest, DescriptionCapabilitiesAndWorkArea) {
    int32_t capabilities = 0;
    ws->GetCapabilities(capabilities);
    EXPECT_EQ(capabilities, 3);
    ZWindowSystemDescription d;
    ws->GetName(d);
    EXPECT_EQ(ZString::Compare(d.name, ZString("Win32 native window-system")), 0);
    EXPECT_EQ(ZString::Compare(d.author, ZString("Orvanel")), 0);
    EXPECT_EQ(ws->GetOptions(), 3);
    ws->SetOptions(false, true);
    EXPECT_EQ(ws->GetOptions(), 2);
    ZRect area;
    ws->GetWorkArea(area, nullptr);
    EXPECT_EQ(area, (ZRect{0, 0, 1919, 1039}));
    Win32SetMonitors(
        {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 0, 3840, 1200}, {1920, 0, 3840, 1170}}});
    ZPoint p{2500, 100};
    ws->GetWorkArea(area, &p);
    EXPECT_EQ(area, (ZRect{1920, 0, 3839, 1169}));
    ZRect hooked;
    EXPECT_TRUE(ZGetWorkArea(hooked));
    EXPECT_EQ(hooked, (ZRect{0, 0, 1919, 1039}));
    // "ZWindow" and eight upper-case hexadecimal digits of a counter: no address of ours is shown
    // to other programs.
    const ZString name = ws->GetClassName();
    ASSERT_EQ(name.GetLength(), 15);
    EXPECT_EQ(ZString::Compare(name.Mid(0, 7), ZString("ZWindow")), 0);
    for (int32_t i = 7; i < 15; ++i) {
        const char16_t c = name[i];
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << i;
    }
}

TEST_F(WindowSystemTest, CreatingAWindowSetsStylesRecordAndUserData) {
    TestWindow tool(*root, 100, 50, 300, 200, false);
    TestWindow bar(*root, 0, 0, 10, 10, true);
    EXPECT_EQ(GetWindowLongPtrW(tool.Handle(), GWL_EXSTYLE), 0x88);
    EXPECT_EQ(GetWindowLongPtrW(bar.Handle(), GWL_EXSTYLE), 0x08);
    EXPECT_EQ(uint32_t(GetWindowLongPtrW(tool.Handle(), GWL_STYLE)), 0x840B0000u);
    EXPECT_EQ(GetWindowLongPtrW(tool.Handle(), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&tool));
    EXPECT_EQ(tool.previousUserData, 0);
    EXPECT_TRUE(tool.hasSystemWindow);
    // The record lives in slot 7 of the 16-slot table.
    EXPECT_EQ(tool.GetSystemData().GetEntry(7).key, 0x44573357u);
    EXPECT_EQ(tool.GetSystemData().GetEntry(7).kind, 2);
    ZRect r;
    ws->GetWindowRect(r, &tool);
    EXPECT_EQ(r, (ZRect{100, 50, 399, 249}));
    // A control without a record: every operation does nothing.
    RecordingControl bare;
    ws->GetWindowRect(r, &bare);
    EXPECT_EQ(r, (ZRect{0, 0, -1, -1}));
    EXPECT_FALSE(ws->IsWindowVisible(&bare));
    EXPECT_EQ(ws->SetRect(&bare, {1, 2, 3, 4}), 0);
    EXPECT_EQ(ws->GetNativeHandle(&bare), nullptr);
    ws->DestroyWindow(&tool);
    EXPECT_EQ(tool.GetSystemData().GetEntry(7).key, 0xFFFFFFFFu);
    EXPECT_FALSE(tool.hasSystemWindow);
}

TEST_F(WindowSystemTest, ADestroyedControlTakesItsSystemWindowAlong) {
    auto* control = new RecordingControl;
    ws->CreateWindow(control, ZString("plain"), false, {0, 0}, {10, 10});
    root->AddWindow(control);
    HWND hwnd = static_cast<HWND>(ws->GetNativeHandle(control));
    ASSERT_TRUE(IsWindow(hwnd));
    const int32_t windows = root->GetWindowCount();
    delete control;
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(root->GetWindowCount(), windows - 1);
}

TEST_F(WindowSystemTest, DroppedFilesReachTheControlAndAltF4ClosesWithoutDestroying) {
    class Target : public TestWindow {
    public:
        using TestWindow::TestWindow;
        bool OnFilesDropped(const std::vector<ZString>& files) override {
            dropped = files;
            return true;
        }
        void OnClose() override { ++closes; }
        std::vector<ZString> dropped;
        int closes = 0;
    } w(*root, 0, 0, 100, 100);
    w.acceptsFiles = true;
    ws->ShowWindow(&w);
    ws->ActivateWindow(&w);
    DragAcceptFiles(w.Handle(), TRUE);
    // A name longer than any fixed buffer arrives whole.
    const std::u16string deep = u"/tmp/" + std::u16string(1500, u'd') + u"/x.vpreset";
    ASSERT_TRUE(Win32InputDropFiles({10, 10}, {u"/tmp/a.vpreset", u"/tmp/Bänd.vpreset", deep}));
    EXPECT_TRUE(PumpUntil([&] { return !w.dropped.empty(); }));
    ASSERT_EQ(w.dropped.size(), 3u);
    EXPECT_EQ(ZString::Compare(w.dropped[1], ZString(u"/tmp/Bänd.vpreset")), 0);
    EXPECT_EQ(w.dropped[2].GetLength(), int32_t(deep.size()));
    EXPECT_EQ(ZString::Compare(w.dropped[2], ZString(deep.c_str())), 0);
    // A name that cannot be read ends the list there.
    w.dropped.clear();
    ASSERT_TRUE(Win32InputDropFiles({10, 10}, {u"/tmp/a.vpreset", u"", u"/tmp/c.vpreset"}));
    EXPECT_TRUE(PumpUntil([&] { return !w.dropped.empty(); }));
    EXPECT_EQ(w.dropped.size(), 1u);
    Win32InputKey(VK_MENU, true);
    Win32InputKey(VK_F4, true);
    Win32InputKey(VK_F4, false);
    Win32InputKey(VK_MENU, false);
    w.dispatchResult = 0; // keys not handled: default processing turns them into a close request
    EXPECT_TRUE(PumpUntil([&] { return w.closes == 1; }));
    EXPECT_TRUE(IsWindow(w.Handle()));
}

TEST_F(WindowSystemTest, PlacingResizingMaximizingAndRestoring) {
    TestWindow w(*root, 100, 50, 300, 200);
    EXPECT_TRUE(ws->SetRect(&w, {10, 20, 109, 219}));
    // The back end tells the control, and so does the WM_SIZE that follows.
    ASSERT_FALSE(w.resizes.empty());
    for (const auto& resize : w.resizes) {
        EXPECT_EQ(resize.width, 100);
        EXPECT_EQ(resize.height, 200);
    }
    EXPECT_EQ(w.posX, 10);
    RECT r;
    GetWindowRect(w.Handle(), &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 220);
    ws->SetPosition(&w, {30, 40});
    EXPECT_EQ(w.posY, 40);
    ws->SetSize(&w, {50, 60});
    EXPECT_EQ(w.sizeX, 50);
    ws->Maximize(&w);
    EXPECT_TRUE(ws->IsMaximized(&w));
    ZRect now;
    ws->GetWindowRect(now, &w);
    EXPECT_EQ(now, (ZRect{0, 0, 1919, 1039}));
    ws->Maximize(&w); // the second keeps the first rectangle
    EXPECT_EQ(ZWindowSystemMSWindows::GetDescriptor(&w)->restoreRect, (ZRect{30, 40, 79, 99}));
    ws->Restore(&w);
    EXPECT_FALSE(ws->IsMaximized(&w));
    ws->GetWindowRect(now, &w);
    EXPECT_EQ(now, (ZRect{30, 40, 79, 99}));
    // Maximised with no rectangle remembered: only the flag goes.
    ZWindowSystemMSWindows::GetDescriptor(&w)->maximised = true;
    ZWindowSystemMSWindows::GetDescriptor(&w)->restoreRect = {0, 0, -1, -1};
    ws->Restore(&w);
    EXPECT_FALSE(ws->IsMaximized(&w));
    ws->GetWindowRect(now, &w);
    EXPECT_EQ(now, (ZRect{30, 40, 79, 99}));
    ws->Minimize(&w);
    EXPECT_TRUE(ws->IsMinimized(&w));
    ZWindowSystemMSWindows::GetDescriptor(&w)->maximised = true;
    ws->Restore(&w);
    EXPECT_FALSE(ws->IsMinimized(&w));
    EXPECT_FALSE(ws->IsMaximized(&w));
}

TEST_F(WindowSystemTest, EmbeddingIntoAHostAndBack) {
    TestWindow w(*root, 0, 0, 100, 100);
    WNDCLASSEXW wc;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"HostWindow";
    RegisterClassExW(&wc);
    HWND host = CreateWindowExW(0, u"HostWindow", u"host", WS_POPUP | WS_VISIBLE, 200, 100, 640, 480, nullptr,
                                nullptr, nullptr, nullptr);
    ws->EmbedInParent(&w, host);
    EXPECT_EQ(GetParent(w.Handle()), host);
    EXPECT_EQ(uint32_t(GetWindowLongPtrW(w.Handle(), GWL_STYLE)), 0x440B0000u);
    EXPECT_EQ(ZWindowSystemMSWindows::GetDescriptor(&w)->hostWindow, host);
    ws->ActivateWindow(&w); // the host comes to the front, the editor takes the focus
    EXPECT_EQ(GetForegroundWindow(), host);
    EXPECT_EQ(GetFocus(), w.Handle());
    ws->EmbedInParent(&w, nullptr);
    EXPECT_EQ(GetParent(w.Handle()), nullptr);
    EXPECT_EQ(uint32_t(GetWindowLongPtrW(w.Handle(), GWL_STYLE)), 0x840B0000u);
    EXPECT_EQ(ZWindowSystemMSWindows::GetDescriptor(&w)->hostWindow, nullptr);
    DestroyWindow(host);
}

TEST_F(WindowSystemTest, EndModalSetsTheResultOnceAndRunModalTakesNoMessageThen) {
    TestWindow w(*root, 0, 0, 10, 10);
    ws->EndModal(&w, 1);
    ws->EndModal(&w, 2);
    EXPECT_EQ(w.GetModalResult(), 1);
    PostMessageW(w.Handle(), WM_USER + 50, 0, 0);
    EXPECT_EQ(ws->RunModal(&w), 1);
    EXPECT_EQ(CountQueued(WM_USER + 50), 1); // not taken
    EXPECT_EQ(CountQueued(WM_USER), 1);      // one wake-up for the two ends
    // A running modal loop ends on the posted message, from another thread.
    w.SetModalResult(0);
    std::thread ender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ws->EndModal(&w, 3);
    });
    ws->RunModal(&w);
    ender.join();
    EXPECT_EQ(w.GetModalResult(), 3);
}

TEST_F(WindowSystemTest, ProcessMessagesIsBounded) {
    TestWindow w(*root, 0, 0, 10, 10);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    ValidateRect(w.Handle(), nullptr);
    for (int i = 0; i < 2000; ++i)
        PostMessageW(w.Handle(), WM_USER + 60, 0, 0);
    EXPECT_EQ(ws->ProcessMessages(&w), 1024);
    EXPECT_EQ(Win32GetQueuedMessageCount(), 976);
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    for (int i = 0; i < 30; ++i)
        PostMessageW(w.Handle(), WM_TIMER, 0, 0);
    EXPECT_EQ(ws->ProcessMessages(&w), 11);
    EXPECT_EQ(Win32GetQueuedMessageCount(), 19);
    // Another message in between starts the run again.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    for (int i = 0; i < 30; ++i)
        PostMessageW(w.Handle(), i == 8 ? WM_USER + 61 : WM_USER + 1, 0, 0);
    EXPECT_EQ(ws->ProcessMessages(&w), 20);
}

// Paints come from the queue only once nothing is posted: a pass that ends with posted messages
// still waiting (other threads keep waking the GUI thread) paints the windows that wait for it,
// each pass again.
TEST_F(WindowSystemTest, APassPaintsWhatWaitsWhilePostedMessagesKeepComing) {
    class Counted : public TestWindow {
    public:
        using TestWindow::TestWindow;
        void PaintTree(ZDrawerToZBitmap&) override { ++paints; }
        int paints = 0;
    } w(*root, 5, 5, 32, 16);
    ws->ShowWindow(&w);
    ASSERT_TRUE(PumpUntil([&] { return w.paints > 0; }));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const int before = w.paints;
        ::InvalidateRect(w.Handle(), nullptr, FALSE);
        for (int i = 0; i < 2000; ++i)
            ws->WakeGuiThread();
        ws->ProcessMessages(&w);
        EXPECT_EQ(w.paints, before + 1);
        EXPECT_GT(Win32GetQueuedMessageCount(), 0) << "the pass took every posted message";
        RECT update;
        EXPECT_FALSE(GetUpdateRect(w.Handle(), &update, FALSE));
    }
}

TEST_F(WindowSystemTest, TimersNameTheirControl) {
    TestWindow w(*root, 0, 0, 10, 10);
    EXPECT_EQ(ws->SetTimer(&w, 0), 0); // no timer running: KillTimer fails harmlessly
    ZClock::SetTimeOffsetMS(0);
    EXPECT_NE(ws->SetTimer(&w, 20), 0);
    EXPECT_TRUE(PumpUntil([&] { return w.timers >= 2; }));
    EXPECT_NE(ws->SetTimer(&w, 0), 0);
    const int32_t fired = w.timers;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    PumpUntil([] { return false; }, 10);
    EXPECT_EQ(w.timers, fired);
}

TEST_F(WindowSystemTest, MouseKeysStateAndTheMousePathBits) {
    uint8_t state = 0;
    Win32InputMouseButton(0, true);
    Win32InputKey(VK_SHIFT, true);
    ws->GetMouseKeysState(state);
    EXPECT_EQ(state, 65);
    EXPECT_EQ(ZControl::GetMouseKeysState(), 65);
    Win32ResetInput();
    TestWindow w(*root, 0, 0, 100, 100);
    ws->ActivateWindow(&w);
    struct Case {
        WPARAM flags;
        bool alt;
        uint8_t state;
    } cases[] = {{MK_LBUTTON, false, 1},  {MK_MBUTTON, false, 2}, {MK_RBUTTON, false, 4},
                 {MK_CONTROL, false, 16}, {0, true, 32},          {MK_SHIFT | MK_LBUTTON, false, 65}};
    for (const Case& c : cases) {
        Win32InputKey(VK_MENU, c.alt);
        w.events.clear();
        EXPECT_EQ(WndProcMouse(c.flags, MAKELPARAM(-5, 7), &w, ZSystemEvent::MouseMove, 0, false, false), 1);
        ASSERT_EQ(w.events.size(), 1u);
        EXPECT_EQ(w.events[0].state, c.state);
        EXPECT_EQ(w.events[0].x, -5);
        EXPECT_EQ(w.events[0].y, 7);
    }
    Win32InputKey(VK_MENU, false);
    // Without the mouse option only the pointer is chosen.
    ws->SetOptions(false, true);
    const int32_t cursors = w.GetUpdateCursorCount();
    EXPECT_EQ(WndProcMouse(0, 0, &w, ZSystemEvent::LeftButtonDown, 0, false, true), 0);
    EXPECT_EQ(w.GetUpdateCursorCount(), cursors + 1);
}

TEST_F(WindowSystemTest, AnInactiveWindowTakesOnlyPressesWhichActivateIt) {
    TestWindow a(*root, 0, 0, 100, 100);
    TestWindow b(*root, 200, 0, 100, 100);
    ws->ActivateWindow(&b);
    a.events.clear();
    EXPECT_EQ(WndProcMouse(0, 0, &a, ZSystemEvent::MouseMove, 0, false, false), 0);
    EXPECT_TRUE(a.events.empty());
    EXPECT_EQ(WndProcMouse(MK_LBUTTON, 0, &a, ZSystemEvent::LeftButtonDown, 0, false, true), 1);
    EXPECT_EQ(ws->GetForegroundControl(), &a);
    ASSERT_FALSE(a.events.empty());
    EXPECT_EQ(a.events.back().type, ZSystemEvent::LeftButtonDown);
    b.takesInactiveInput = true;
    EXPECT_EQ(WndProcMouse(0, 0, &b, ZSystemEvent::MouseMove, 0, false, false), 1);
}

TEST_F(WindowSystemTest, PressesWithin100msOfAHideAreDroppedAlsoAcrossTheWrap) {
    for (uint32_t start : {0x00100000u, 0xFFFFFFC0u}) {
        // Place the clock so that the hide happens at "start".
        ZClock::SetTimeOffsetMS(0);
        ZClock::SetTimeOffsetMS(start - ZClock::GetTimeMS());
        TestWindow w(*root, 0, 0, 100, 100);
        TestWindow other(*root, 0, 0, 10, 10);
        ws->ActivateWindow(&w);
        // Hiding a window that is not shown drops nothing.
        ws->HideWindow(&other);
        EXPECT_TRUE(root->IsMouseIgnoreOver());
        ws->ShowWindow(&other);
        ws->HideWindow(&other);
        w.events.clear(); // the activation
        EXPECT_FALSE(root->IsMouseIgnoreOver());
        EXPECT_EQ(WndProcMouse(MK_LBUTTON, 0, &w, ZSystemEvent::LeftButtonDown, 0, false, true), 1);
        EXPECT_TRUE(w.events.empty()) << "dropped";
        w.dispatchResult = 7;
        EXPECT_EQ(WndProcMouse(0, 0, &w, ZSystemEvent::MouseMove, 0, false, false), 7);
        ZClock::SetTimeOffsetMS(ZClock::GetTimeOffsetMS() + 101);
        EXPECT_EQ(WndProcMouse(MK_LBUTTON, 0, &w, ZSystemEvent::LeftButtonDown, 0, false, true), 7);
        EXPECT_EQ(w.events.size(), 2u);
        EXPECT_TRUE(root->IsMouseIgnoreOver()); // cleared
    }
}

TEST_F(WindowSystemTest, WakeGuiThreadPostsToTheThreadWithoutWindowsElseToTheFirstWindow) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    ws->WakeGuiThread();
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 1);
    EXPECT_EQ(m.hwnd, nullptr);
    TestWindow w(*root, 0, 0, 10, 10);
    ValidateRect(w.Handle(), nullptr);
    ws->WakeGuiThread();
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_EQ(m.hwnd, w.Handle());
}

// The force-execute thread wakes the GUI thread while windows come and go: the first window
// gone, the next one is woken, and with none left the thread itself; a wake-up from another
// thread never reads a window record the GUI thread frees (the thread sanitizer and the address
// sanitizer watch the loop below).
TEST_F(WindowSystemTest, WakeUpsFromAnotherThreadFollowTheWindowsAsTheyComeAndGo) {
    MSG m;
    auto drain = [&] {
        std::vector<HWND> targets;
        while (PeekMessageW(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE))
            targets.push_back(m.hwnd);
        return targets;
    };
    drain();
    {
        auto first = std::make_unique<TestWindow>(*root, 0, 0, 10, 10);
        TestWindow second(*root, 20, 0, 10, 10);
        first.reset();
        ws->WakeGuiThread();
        EXPECT_EQ(drain(), std::vector<HWND>{second.Handle()});
    }
    ws->WakeGuiThread();
    EXPECT_EQ(drain(), std::vector<HWND>{nullptr});

    // The waker runs flat out but never more than 64 wake-ups ahead per window made, so that the
    // queue stays small however slow the windows come and go under a sanitizer or a busy machine
    // (a wake-up posted to a window that is then destroyed goes with it, so no count of the
    // wake-ups taken could say how far ahead it is).
    std::atomic<bool> stop{false};
    std::atomic<int64_t> posted{0};
    std::atomic<int64_t> windows{0};
    std::thread waker([&] {
        while (!stop.load()) {
            if (posted.load() > (windows.load() + 1) * 64) {
                std::this_thread::yield();
                continue;
            }
            ws->WakeGuiThread();
            posted.fetch_add(1);
        }
    });
    for (int32_t i = 0; i < 300 || posted.load() < 3000; ++i) {
        TestWindow w(*root, 0, 0, 10, 10);
        while (PeekMessageW(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE))
            EXPECT_TRUE(m.hwnd == nullptr || m.hwnd == w.Handle());
        windows.fetch_add(1);
    }
    stop = true;
    waker.join();
    drain();
}

TEST_F(WindowSystemTest, CountedOperationsTurnOtherThreadsAway) {
    TestWindow w(*root, 0, 0, 10, 10);
    { ZMessageLoopCounter check(ws, true); } // nothing counted: fine
    std::atomic<int> stage{0};
    std::thread loop([&] {
        ZMessageLoopCounter counting(ws, false);
        stage = 1;
        while (stage != 2)
            std::this_thread::yield();
    });
    while (stage != 1)
        std::this_thread::yield();
    try {
        ZMessageLoopCounter check(ws, true);
        ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(ZString::Compare(e.GetMessage(), ZString("MessageLoopCounter not available.")), 0);
    }
    // The window procedure keeps it inside: the message is not handled and answers 1.
    EXPECT_EQ(ZWindowProc(w.Handle(), WM_USER + 2, 0, reinterpret_cast<LPARAM>(&w)), 1);
    EXPECT_EQ(w.GetInvalidateCount(), 0);
    stage = 2;
    loop.join();
    EXPECT_EQ(ws->GetMessageLoopCount(), 0);
    EXPECT_EQ(ZWindowProc(w.Handle(), WM_USER + 2, 0, reinterpret_cast<LPARAM>(&w)), 0);
    EXPECT_EQ(w.GetInvalidateCount(), 1);
}

TEST_F(WindowSystemTest, ShowHideAndInvalidateFromOtherThreadsOnlyPost) {
    TestWindow w(*root, 0, 0, 40, 30);
    std::thread([&] {
        ws->ShowWindow(&w);
        ws->InvalidateRect(&w, {0, 0, 5, 5}, false);
    }).join();
    EXPECT_FALSE(IsWindowVisible(w.Handle()));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(w.Handle()) && w.GetInvalidateCount() == 1; }));
    std::thread([&] { ws->HideWindow(&w); }).join();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(w.Handle()); }));
    EXPECT_FALSE(root->IsMouseIgnoreOver());
}

TEST_F(WindowSystemTest, MessagesNamingDeadOrUnknownControlsAreDropped) {
    auto* doomed = new TestWindow(*root, 0, 0, 10, 10);
    HWND hwnd = doomed->Handle();
    TestWindow keeper(*root, 0, 0, 10, 10);
    PostMessageW(keeper.Handle(), WM_USER + 2, 0, reinterpret_cast<LPARAM>(doomed));
    PostMessageW(keeper.Handle(), WM_USER, 0, reinterpret_cast<LPARAM>(doomed));
    ws->SetTimer(doomed, 10);
    const int32_t live = ZLiveControls::GetCount();
    delete doomed;
    EXPECT_EQ(ZLiveControls::GetCount(), live - 1);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(CountQueued(WM_USER + 2), 0); // purged
    EXPECT_EQ(CountQueued(WM_USER), 0);
    // Numbers that name no control at all, and a window whose user data is garbage.
    for (LPARAM bogus : {LPARAM(1), LPARAM(0x7FFF0000), LPARAM(&keeper) + 8, LPARAM(-1)}) {
        EXPECT_EQ(ZWindowProc(keeper.Handle(), WM_USER + 2, 0, bogus), 0);
        EXPECT_EQ(ZWindowProc(keeper.Handle(), WM_TIMER, WPARAM(bogus), 0), 0);
        EXPECT_EQ(ZWindowProc(keeper.Handle(), WM_USER + 4, 0, bogus), 0);
    }
    EXPECT_EQ(keeper.GetInvalidateCount(), 0);
    EXPECT_EQ(keeper.timers, 0);
    SetWindowLongPtrW(keeper.Handle(), GWLP_USERDATA, 0x12345678);
    EXPECT_EQ(ZWindowProc(keeper.Handle(), WM_TIMER, WPARAM(&keeper), 0), 0);
    EXPECT_EQ(keeper.timers, 0);
    SetWindowLongPtrW(keeper.Handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&keeper));
    EXPECT_EQ(ZWindowProc(keeper.Handle(), WM_TIMER, WPARAM(&keeper), 0), 0);
    EXPECT_EQ(keeper.timers, 1);
}

TEST_F(WindowSystemTest, PaintingCopiesTheBackBufferAndCaptureMakesItOpaque) {
    class Painted : public TestWindow {
    public:
        using TestWindow::TestWindow;
        void PaintTree(ZDrawerToZBitmap& drawer) override {
            ZBitmap& target = *drawer.GetTarget();
            const ZRect area = GetRepaintArea();
            ++paints;
            for (int32_t y = area.top; y <= area.bottom; ++y)
                for (int32_t x = area.left; x <= area.right; ++x) {
                    ZColor& c = target.GetRow(y)[x];
                    c.b = uint8_t(x);
                    c.g = uint8_t(y);
                    c.r = 200;
                    c.a = 10;
                }
        }
        int paints = 0;
    } w(*root, 5, 5, 32, 16);
    ws->ShowWindow(&w);
    ASSERT_TRUE(PumpUntil([&] { return w.paints > 0; }));
    std::vector<uint32_t> screen;
    int width = 0, height = 0;
    ASSERT_TRUE(Win32ReadWindowScreen(w.Handle(), screen, width, height));
    ASSERT_EQ(width, 32);
    EXPECT_EQ(screen[size_t(3 * 32 + 7)], 0x0AC80307u);
    ZBitmap image;
    EXPECT_TRUE(ws->CaptureWindowImage(&w, image));
    ASSERT_EQ(image.GetWidth(), 32);
    EXPECT_EQ(image.GetRow(3)[7].r, 200);
    EXPECT_EQ(image.GetRow(3)[7].a, 255);
    EXPECT_EQ(ws->GetWindowDrawer(&w)->GetClipRect(), (ZRect{0, 0, 31, 15}));
}

TEST_F(WindowSystemTest, ACollapsedWindowPaintsOnlyItsBackBuffer) {
    // Client 32 x 16, collapsed to height 6 (width 0: kept). Every update of the client must reach
    // the tree clipped to the 32 x 6 back buffer, and the copy must not read past it.
    class Collapsed : public TestWindow {
    public:
        using TestWindow::TestWindow;
        void PaintTree(ZDrawerToZBitmap& drawer) override {
            ZBitmap& target = *drawer.GetTarget();
            const ZRect area = GetRepaintArea();
            areas.push_back(area);
            for (int32_t y = std::max(area.top, 0); y <= std::min(area.bottom, target.GetHeight() - 1); ++y)
                for (int32_t x = std::max(area.left, 0); x <= std::min(area.right, target.GetWidth() - 1);
                     ++x)
                    target.GetRow(y)[x] = ZColor{1, 2, 3, 255};
        }
        std::vector<ZRect> areas;
    } w(*root, 5, 5, 32, 16);
    w.collapsed = true;
    w.collapsedSizeY = 6;
    ws->ShowWindow(&w);
    ASSERT_TRUE(PumpUntil([&] { return !w.areas.empty(); }));
    RECT whole{0, 0, 32, 16};
    InvalidateRect(w.Handle(), &whole, FALSE);
    const size_t before = w.areas.size();
    ASSERT_TRUE(PumpUntil([&] { return w.areas.size() > before; }));
    for (const ZRect& a : w.areas) {
        EXPECT_GE(a.left, 0);
        EXPECT_GE(a.top, 0);
        EXPECT_LE(a.right, 31);
        EXPECT_LE(a.bottom, 5);
    }
    EXPECT_EQ(ws->GetWindowDrawer(&w)->GetClipRect(), (ZRect{0, 0, 31, 5}));
}

} // namespace
