// The window procedure: every message of its table with its result, the deferred calls after a
// message, and what happens to failures.

#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "core/ZFile.h"
#include "gui/win32/ZMessageLoopCounter.h"
#include "gui/win32/ZWindowProc.h"
#include "tests/gui/WindowKit.h"

#include "tests/gui/ReportRecorder.h"

namespace {

// Gives each test an active, painted window at (100, 100), 200 x 150 in size. What showing it
// recorded is cleared, so the tests count from zero and can subtract 100 to get from the screen to
// the window.
class WindowProcTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Reports.clear();
        w = new RecWindow(nullptr, ZString("Main"), ZString("Main"));
        Place(*w, 100, 100, 200, 150);
        w->ShowWindow();
        w->ActivateWindow();
        Drain();
        w->events.clear();
        w->resizes.clear();
    }
    void TearDown() override {
        // The window goes before the base fixture is taken down, while the root it belongs to is
        // still there.
        delete w;
        WindowTest::TearDown();
    }
    // Calls the procedure directly, past the queue and the system's dispatch, so the result is the
    // procedure's own answer and the message is finished on return.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ZWindowProc(Handle(*w), message, wParam, lParam);
    }
    RecWindow* w = nullptr;
};

TEST_F(WindowProcTest, PlainMessagesAnswerAndRunTheDeferredCallsOrNot) {
    struct Row {
        UINT message;
        LRESULT result;
        bool deferredRun;
    };
    const Row rows[] = {
        {WM_DESTROY, 1, false}, {WM_ERASEBKGND, 1, false}, {WM_NCHITTEST, 1, false},
        {WM_CREATE, 0, true},   {WM_HELP, 0, true},        {WM_USER + 1, 0, true},
    };
    for (const Row& row : rows) {
        DeferredProbe probe;
        probe.Post();
        EXPECT_EQ(Send(row.message), row.result) << std::hex << row.message;
        EXPECT_EQ(probe.runs, row.deferredRun ? 1 : 0) << std::hex << row.message;
        // Runs a call the message left in the queue while its probe still exists; otherwise it
        // would also run in a later row.
        ZGlobalEventProcessor.ExecuteEvents();
    }
    // WM_DESTROY was only sent as a message here, which destroys nothing by itself.
    EXPECT_TRUE(IsWindow(Handle(*w)));
}

TEST_F(WindowProcTest, SizeMessages) {
    // Restored: the unsigned halves of lParam.
    EXPECT_EQ(Send(WM_SIZE, 0, LPARAM(MAKELPARAM(40000, 300))), 0);
    ASSERT_EQ(w->resizes.size(), 1u);
    // 40000 does not fit a signed 16-bit half; read as signed it would arrive as -25536.
    EXPECT_EQ(w->resizes[0], (std::pair<int32_t, int32_t>{40000, 300}));
    // Maximised: the work area of the monitor nearest the window's centre, inclusive corners.
    Win32SetMonitors(
        {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}}});
    // The centre, (2100, 175), lies on the second monitor, whose work area starts 30 below its
    // top. The first monitor's area would give different edges on all four sides.
    Place(*w, 2000, 100, 200, 150);
    EXPECT_EQ(Send(WM_SIZE, 2, 0), 0);
    RECT r;
    GetWindowRect(Handle(*w), &r);
    EXPECT_EQ(r.left, 1920);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 3200);
    EXPECT_EQ(r.bottom, 1024);
    // Any other kind changes nothing.
    w->resizes.clear();
    EXPECT_EQ(Send(WM_SIZE, 1, LPARAM(MAKELPARAM(5, 5))), 0);
    EXPECT_TRUE(w->resizes.empty());
}

TEST_F(WindowProcTest, FocusMessagesBecomeActivationEvents) {
    RecWindow other(nullptr, ZString("Other"), ZString("Other"));
    HWND foreign = ForeignWindow(u"Foreign", 0, 0);
    EXPECT_EQ(Send(WM_SETFOCUS), 0);
    EXPECT_EQ(Send(WM_KILLFOCUS, WPARAM(Handle(other))), 0);
    EXPECT_EQ(Send(WM_KILLFOCUS, WPARAM(foreign)), 0);
    // Asserted before the events are picked out, since seen is indexed up to 2 below.
    ASSERT_EQ(w->Count(ZSystemEvent::Activation), 3);
    std::vector<ZSystemEvent> seen;
    for (const ZSystemEvent& e : w->events)
        if (e.type == ZSystemEvent::Activation) seen.push_back(e);
    EXPECT_EQ(seen[0].active, 1);
    EXPECT_EQ(seen[0].otherControl, nullptr);
    EXPECT_EQ(seen[1].active, 0);
    EXPECT_EQ(seen[1].otherControl, &other);
    EXPECT_EQ(seen[2].otherControl, nullptr) << "a foreign window names no control";
    DestroyWindow(foreign);
}

TEST_F(WindowProcTest, APopUpLosingTheFocusToAMixerStaysOpen) {
    struct Case {
        const char16_t* title;
        bool staysOpen;
    };
    // Only the title of the window that takes the focus differs between the two cases, so it alone
    // decides whether the pop-up stays.
    for (const Case& c : {Case{u"Audio MIXER 2", true}, Case{u"Notes", false}}) {
        RecWindow popup(w, ZString("Popup"), ZString("Popup"));
        Place(popup, 300, 300, 80, 60);
        popup.closeOnDeactivation = true;
        popup.Show(w);
        Drain();
        // The pointer is moved to where the foreign window then opens, so that window is both
        // under the pointer and in front.
        Win32InputMouseMove(950, 650);
        HWND under = ForeignWindow(c.title, 900, 600);
        SetForegroundWindow(under);
        SetFocus(under);
        Drain();
        EXPECT_EQ(popup.IsVisible(), c.staysOpen) << Ascii(ZString(c.title));
        if (c.staysOpen) {
            EXPECT_EQ(GetFocus(), Handle(popup)) << "the focus comes back";
        } else {
            // A pop-up that does close ends with a modal result, as a dialog does, and is not
            // merely hidden.
            EXPECT_EQ(popup.GetModalResult(), 2);
        }
        DestroyWindow(under);
    }
}

TEST_F(WindowProcTest, KeysReachTheControlOnlyWithTheKeyboardOption) {
    // Unhandled keys get default processing: Alt+F4 turns into a close request.
    w->eventResult = 0;
    // Bit 29 of a key message's lParam says that Alt is held.
    const LPARAM altDown = LPARAM(1) << 29;
    // The second option is the keyboard's. While it is off the key reaches neither the control nor
    // the default processing, so even Alt+F4 has no effect.
    ws->SetOptions(true, false);
    EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_F4, altDown), 0);
    EXPECT_EQ(Send(WM_CHAR, 'a'), 0);
    EXPECT_TRUE(w->events.empty());
    EXPECT_EQ(w->closes, 0) << "swallowed, never default";
    ws->SetOptions(true, true);
    // Only the low 16 bits are the character: 0x10041 arrives as 0x41.
    EXPECT_EQ(Send(WM_CHAR, WPARAM(0x10041)), 0);
    ASSERT_EQ(w->events.size(), 1u);
    EXPECT_EQ(w->events[0].type, ZSystemEvent::Character);
    EXPECT_EQ(w->events[0].character, 0x41);
    w->eventResult = 7;
    EXPECT_EQ(Send(WM_KEYUP, 'B'), 7) << "handled, the control's answer";
    EXPECT_EQ(w->events.back().key, 'B');
    w->eventResult = 0;
    // The same keys as at the start, now with the option on: the control is asked first, and its 0
    // passes the message on to the default.
    EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_F4, altDown), 0);
    EXPECT_EQ(w->closes, 1) << "the default turned it into WM_CLOSE";
}

TEST_F(WindowProcTest, TimerCaptureAndMouseLeave) {
    RecPanel child(w, ZString("Child"), false);
    // The message carries the control's address. It has to be looked up among the live controls
    // before use, since a timer message can arrive after its control is gone; 0x1234 below stands
    // for such an address.
    EXPECT_EQ(Send(WM_TIMER, WPARAM(&child)), 0);
    EXPECT_EQ(Send(WM_TIMER, WPARAM(0x1234)), 0) << "an unknown control is dropped";
    EXPECT_EQ(child.timers, 1);
    EXPECT_EQ(Send(WM_CAPTURECHANGED), 0);
    EXPECT_EQ(w->mouseOverResets, 1);
    // Leaving the window is reported only while the first option, the mouse's, is on; the
    // keyboard's option does not matter here.
    ws->SetOptions(false, true);
    EXPECT_EQ(Send(WM_MOUSELEAVE), 0);
    EXPECT_EQ(w->mouseLeaves, 0);
    ws->SetOptions(true, true);
    EXPECT_EQ(Send(WM_MOUSELEAVE), 0);
    EXPECT_EQ(w->mouseLeaves, 1);
}

TEST_F(WindowProcTest, UnhandledDoubleClickAndTheWheel) {
    // A press nothing takes would start moving or resizing the window.
    w->movable = false;
    w->resizableX = w->resizableY = false;
    w->mouseOver = true; // the pointer is over the window already: no MouseEnter first
    // Screen (107, 109) is (7, 9) in the window, unlike the (1, 1) the message carries, so each
    // event shows where its position came from.
    SetCursorPos(107, 109);
    // The unhandled double click becomes a press, which a window that moves only by its caption
    // reports handled.
    EXPECT_EQ(Send(WM_LBUTTONDBLCLK, MK_LBUTTON, LPARAM(MAKELPARAM(1, 1))), 1);
    ASSERT_GE(w->events.size(), 2u);
    EXPECT_EQ(w->events[0].type, ZSystemEvent::LeftButtonDoubleClick);
    EXPECT_EQ(w->events[0].x, 1);
    EXPECT_EQ(w->events[1].type, ZSystemEvent::LeftButtonDown);
    EXPECT_EQ(w->events[1].x, 7) << "at the current pointer position";
    EXPECT_EQ(w->events[1].y, 9);
    w->moveByCaptionOnly = false;
    // Without the caption rule nothing takes the press either, so the message ends unhandled with
    // 0.
    EXPECT_EQ(Send(WM_LBUTTONDBLCLK, MK_LBUTTON, LPARAM(MAKELPARAM(1, 1))), 0);
    w->events.clear();
    SetCursorPos(150, 120);
    // The high half holds -240 as 65296 and must be read back as signed. The position in lParam is
    // deliberately far off: the event uses the pointer, (150, 120) on the screen and so (50, 20)
    // in the window.
    Send(WM_MOUSEWHEEL, WPARAM(MAKELPARAM(0, uint16_t(-240))), LPARAM(MAKELPARAM(1500, 900)));
    ASSERT_EQ(w->events.size(), 1u);
    EXPECT_EQ(w->events[0].wheelDelta, -240);
    EXPECT_EQ(w->events[0].x, 50);
    EXPECT_EQ(w->events[0].y, 20);
}

TEST_F(WindowProcTest, SizingKeepsLeftAndTopAndClampsTheSize) {
    struct Case {
        bool resizable;
        int32_t draggedWidth, width;
    };
    w->minSizeX = 300;
    w->minSizeY = 10;
    w->maxSizeX = 500;
    w->maxSizeY = 400;
    w->resizableY = true;
    // A limit is one less than the width it allows: 300 gives 301 and 500 gives 501, while 350
    // between them stays. A width that is not resizable goes to the minimum whatever was dragged,
    // hence 301 for both 1000 and 20.
    for (const Case& c :
         {Case{false, 1000, 301}, Case{false, 20, 301}, Case{true, 1000, 501}, Case{true, 350, 350}}) {
        w->resizableX = c.resizable;
        RECT r{10, 20, 10 + c.draggedWidth, 20 + 100};
        // The system passes the rectangle by address and takes it back changed, so the results are
        // read from r itself.
        EXPECT_EQ(Send(WM_SIZING, 2, reinterpret_cast<LPARAM>(&r)), 0);
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.right - r.left, c.width) << c.resizable << " " << c.draggedWidth;
        EXPECT_EQ(r.bottom - r.top, 100);
    }
    // Without a maximal size of its own (INT_MAX) a resizable window takes the dragged size.
    w->maxSizeX = INT_MAX;
    w->resizableX = true;
    RECT r{10, 20, 10 + 1000, 20 + 100};
    EXPECT_EQ(Send(WM_SIZING, 2, reinterpret_cast<LPARAM>(&r)), 0);
    // INT_MAX has no room for the one that the other limits get added, so a window without a
    // maximum is worth its own check.
    EXPECT_EQ(r.right - r.left, 1000);
}

TEST_F(WindowProcTest, PrivateMessages) {
    const int32_t before = w->GetInvalidateCount();
    EXPECT_EQ(Send(WM_USER + 2, 0, reinterpret_cast<LPARAM>(w)), 0);
    EXPECT_EQ(Send(WM_USER + 2, 0, LPARAM(0x5678)), 0) << "an unknown control is dropped";
    // Two messages were sent and one counted, so the unknown address reached no control.
    EXPECT_EQ(w->GetInvalidateCount(), before + 1);
    EXPECT_EQ(Send(WM_USER + 4), 0);
    EXPECT_FALSE(IsWindowVisible(Handle(*w)));
    EXPECT_EQ(Send(WM_USER + 3), 0);
    EXPECT_TRUE(IsWindowVisible(Handle(*w)));
}

TEST_F(WindowProcTest, CloseEndsADialogsLoopAndClosesAnythingElseWithItsOwnedWindows) {
    RecWindow owned(w, ZString("Owned"), ZString("Owned"));
    owned.ShowWindow();
    RecWindow dialog(nullptr, ZString("Dialog"), ZString("Dialog"));
    dialog.Show(nullptr);
    Drain();
    EXPECT_EQ(ZWindowProc(Handle(dialog), WM_CLOSE, 0, 0), 0);
    MSG m;
    // The dialog is not closed on the spot: a WM_USER message naming it is posted for its loop,
    // which is why the dialog is still visible below.
    ASSERT_TRUE(PeekMessageW(&m, Handle(dialog), WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(&dialog));
    EXPECT_TRUE(dialog.IsVisible());
    EXPECT_EQ(Send(WM_CLOSE), 0);
    EXPECT_FALSE(w->IsVisible());
    EXPECT_FALSE(owned.IsVisible());
    EXPECT_FALSE(owned.open);
    EXPECT_EQ(w->closes, 1);
    // Closing hides the control's window but keeps it, so it can be shown again.
    EXPECT_TRUE(IsWindow(Handle(*w)));
}

TEST_F(WindowProcTest, DroppedFilesGoToTheFirstAcceptingControlUpwards) {
    RecPanel outer(w, ZString("Outer"), true);
    outer.posX = 10;
    outer.posY = 10;
    outer.sizeX = 100;
    outer.sizeY = 100;
    RecPanel inner(&outer, ZString("Inner"), true);
    inner.sizeX = 50;
    inner.sizeY = 50;
    outer.acceptsFiles = true;
    w->acceptsFiles = true;
    // Must come after the panels have their places and sizes, as it works out the areas from them.
    w->PlaceTree(); // drops go by the controls' visible areas
    DragAcceptFiles(Handle(*w), TRUE);
    ZFile::SetCurrentDirectory(ZString("/tmp"));
    // 2015 characters in all, far beyond the classic 260 of a Windows path, so a buffer of fixed
    // size would cut it.
    const std::u16string deep = u"/tmp/" + std::u16string(2000, u'd') + u"/x.vpreset";
    Win32InputMouseMove(120, 120); // over the inner panel
    Drain();
    DeferredProbe probe;
    probe.Post();
    // The first name is relative and must be completed with the current directory set above.
    // Screen (120, 120) is (20, 20) in the window, inside the outer panel's 10 to 110.
    ASSERT_TRUE(Win32InputDropFiles({120, 120}, {u"a/b.vpreset", deep}));
    Drain();
    ASSERT_EQ(outer.drops.size(), 1u) << "the inner panel does not take files; its parent does";
    EXPECT_TRUE(inner.drops.empty());
    EXPECT_TRUE(w->drops.empty());
    EXPECT_EQ(Ascii(outer.drops[0][0]), "/tmp/a/b.vpreset");
    EXPECT_EQ(outer.drops[0][1].GetLength(), int32_t(deep.size())) << "a long path arrives whole";
    EXPECT_EQ(probe.runs, 0) << "a drop that was taken ends the message";
    // Refused: default processing, and the deferred calls run.
    outer.acceptDrop = false;
    ASSERT_TRUE(Win32InputDropFiles({120, 120}, {u"/tmp/c.vpreset"}));
    Drain();
    // The outer panel was asked again and declined. The window accepts files too, yet a refusal
    // does not move on to it.
    EXPECT_EQ(outer.drops.size(), 2u);
    EXPECT_TRUE(w->drops.empty()) << "only the first accepting control is asked";
    // This is still the call posted before the first drop; it waited in the queue until a message
    // ran to its end.
    EXPECT_EQ(probe.runs, 1);
}

TEST_F(WindowProcTest, AWindowWithoutItsControlGetsDefaultProcessingOnly) {
    // A framework window whose user data names no live control.
    RecWindow doomed(nullptr, ZString("Doomed"), ZString("Doomed"));
    HWND hwnd = Handle(doomed);
    // The procedure finds the control through the user data; with 0 there the window is still of
    // the framework's class but leads to no control.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DeferredProbe probe;
    probe.Post();
    EXPECT_EQ(ZWindowProc(hwnd, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(hwnd)) << "the default closes the window";
    EXPECT_EQ(probe.runs, 0);
    EXPECT_EQ(doomed.closes, 0);
    // The call is still queued and belongs to a local probe, so it is run before the probe goes.
    ZGlobalEventProcessor.ExecuteEvents();
}

TEST_F(WindowProcTest, DeferredCallsRunOnlyOutsideFrameworkLoopsAndFailuresStopThem) {
    DeferredProbe first, second;
    {
        // Counts as a running framework loop until the end of this block; the next message after
        // it runs the waiting call.
        ZMessageLoopCounter loop(ws, false);
        first.Post();
        EXPECT_EQ(Send(WM_USER + 1), 0);
        EXPECT_EQ(first.runs, 0) << "inside a framework loop the loop runs them";
    }
    EXPECT_EQ(Send(WM_USER + 1), 0);
    EXPECT_EQ(first.runs, 1);
    // A ZException ends the run for this message; the rest run after a later one.
    first.failure = 1;
    first.Post();
    second.Post();
    // The answer is 1 when a deferred call ended with a ZException; with any other failure, as
    // further down, it is 0 and a report.
    EXPECT_EQ(Send(WM_USER + 1), 1);
    EXPECT_EQ(second.runs, 0);
    EXPECT_EQ(Send(WM_USER + 1), 0);
    EXPECT_EQ(second.runs, 1);
    // Any other failure is reported; the calls still queued stay queued.
    first.failure = 2;
    first.Post();
    second.Post();
    EXPECT_EQ(Send(WM_USER + 1), 0);
    EXPECT_EQ(Reports, (std::vector<std::string>{"SYSTEM EXCEPTION! ZWindowProc (events)"}));
    EXPECT_EQ(second.runs, 1);
    // The failed call has left the queue and only the second remains, so a failure is not repeated
    // with the next message.
    EXPECT_EQ(ZGlobalEventProcessor.GetQueueCount(), 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(second.runs, 2);
}

TEST_F(WindowProcTest, AFailedDeferredCallAfterAPaintHasTheWindowPaintedAgain) {
    // Nothing may be due beforehand, or the update rectangle at the end could come from an earlier
    // change.
    Drain();
    DeferredProbe probe;
    probe.failure = 1;
    probe.Post();
    RECT part{0, 0, 10, 10};
    InvalidateRect(Handle(*w), &part, FALSE);
    // Painting settles the 10 x 10 part, and only then does the deferred call fail. The answer 1
    // shows the failure, and the 200 x 150 due afterwards can only come from its handling.
    EXPECT_EQ(Send(WM_PAINT), 1);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(Handle(*w), &update, FALSE));
    EXPECT_EQ(update.right, 200) << "the whole window is due again";
    EXPECT_EQ(update.bottom, 150);
}

TEST_F(WindowProcTest, FailuresInsideTheMessagesAreReportedByKind) {
    struct Case {
        UINT message;
        int32_t failingType;
        const char* report;
    };
    const Case cases[] = {
        {WM_KEYDOWN, ZSystemEvent::KeyDown,
         "SYSTEM EXCEPTION! Processing keyboard event ZSystemEvent::KeyDown"},
        {WM_KEYUP, ZSystemEvent::KeyUp, "SYSTEM EXCEPTION! Processing keyboard event ZSystemEvent::KeyUp"},
        {WM_CHAR, ZSystemEvent::Character,
         "SYSTEM EXCEPTION! Processing keyboard event ZSystemEvent::Character"},
        {WM_SETFOCUS, ZSystemEvent::Activation, "SYSTEM EXCEPTION! ZWindowProc (messages)"},
    };
    for (const Case& c : cases) {
        Reports.clear();
        // The window throws when an event of this type reaches it, so the failure starts inside
        // the control and has to be caught by the procedure.
        w->failOn = c.failingType;
        EXPECT_EQ(Send(c.message, 'Q'), 0);
        EXPECT_EQ(Reports, (std::vector<std::string>{c.report}));
    }
    // A ZException is dropped without a report.
    Reports.clear();
    // No event type is -1, so the window itself no longer fails and the throwing timer is the only
    // cause left.
    w->failOn = -1;
    class Failing : public RecPanel {
    public:
        using RecPanel::RecPanel;
        void OnTimer() override { ZThrow(ZString("timer failed"), 0); }
    } child(w, ZString("Child"), false);
    EXPECT_EQ(Send(WM_TIMER, WPARAM(&child)), 0);
    EXPECT_TRUE(Reports.empty());
}

} // namespace

namespace {

// On a press, waits for a worker thread that changes the window under its write lock, as a
// thread finishing its work on an editor does; the worker is joined after the message.
class WaitsForAWorker : public Recording<ZControl> {
public:
    // Covers 10 to 30 in both directions, so the press at (15, 15) lands on it.
    WaitsForAWorker(ZControl* parent) : Recording<ZControl>(parent, ZString("waits")) {
        posX = posY = 10;
        sizeX = sizeY = 20;
    }
    int32_t OnEvent(ZSystemEvent& e) override {
        if (e.type == ZSystemEvent::LeftButtonDown) {
            // The worker can set done only after it has the write lock, so done proves that the
            // lock was free at that moment.
            worker = std::thread([this] {
                ZWindowLock lock(GetWindow(), true);
                done = true;
            });
            // The wait is bounded, so a procedure that holds the lock during the press shows as a
            // failure and not as a deadlock.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!done && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Taken before the press returns: once the message is over the worker gets the lock in
            // any case, and done alone would no longer tell the two apart.
            doneWithin = done;
        }
        return Recording<ZControl>::OnEvent(e);
    }
    // Uses this object, so it must be joined before the control is destroyed; destroying a thread
    // that is still joinable would end the program.
    std::thread worker;
    // Written by the worker and polled by the thread handling the press without a common lock,
    // hence atomic.
    std::atomic<bool> done{false};
    bool doneWithin = false;
};

} // namespace

TEST_F(WindowProcTest, MouseEventsAreHandledWithoutTheWindowLockHeld) {
    WaitsForAWorker waits(w);
    w->PlaceTree();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, LPARAM(MAKELPARAM(15, 15)));
    // Joined only after the message has returned, when a lock held by the procedure would be free
    // again, so the join ends even if the check below fails.
    waits.worker.join();
    EXPECT_EQ(waits.Count(ZSystemEvent::LeftButtonDown), 1);
    EXPECT_TRUE(waits.doneWithin) << "the worker took the window's lock while the press was handled";
    Send(WM_LBUTTONUP, 0, LPARAM(MAKELPARAM(15, 15)));
}
