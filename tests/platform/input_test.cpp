// The input layer: positions and key flags, double clicks, capture, mouse leave, focus, keys and
// characters, monitors, hit tests and dropped files.

#include "platform/win32/WinGdi.h"
#include "platform/win32/WindowManagerState.h"
#include "tests/platform/WindowTestKit.h"

namespace {

// Feeds simulated pointer, button, wheel, key and drop input into test windows and checks which
// window gets which message, with what position, flags and order. A test makes its windows,
// injects input, pumps the queue so the window procedures run, then reads the shared record of
// received messages. Where timing matters, the test clock is moved by hand. The record holds the
// messages of all windows together and grows until it is cleared, so the order of pumping, reading
// and clearing matters.
class InputTest : public WindowTest {
protected:
    // Pumps and returns the mouse and key messages the window received.
    std::vector<RecordedMessage> Take(HWND w) {
        Pump();
        std::vector<RecordedMessage> out;
        // Making and showing a window leaves messages of its own in the record; dropping them here
        // lets the tests expect exact numbers of input messages.
        for (const RecordedMessage& r : Recorded())
            if (r.hwnd == w && r.message != WM_PAINT && r.message != WM_SHOWWINDOW &&
                r.message != WM_CREATE && r.message != WM_SIZE && r.message != WM_MOVE)
                out.push_back(r);
        // Empties the record for all windows, not just this one, so messages of a second window
        // have to be read before this call.
        Recorded().clear();
        return out;
    }
};

TEST_F(InputTest, PositionsAreSigned16BitAndCarryKeyFlags) {
    HWND w = Make(-100, -50, 400, 300);
    // The client position is the screen position minus the window origin: 10 - (-100) = 110 and 20
    // - (-50) = 70.
    Win32InputMouseMove(10, 20);
    Win32InputKey(VK_SHIFT, true);
    Win32InputMouseButton(0, true);
    Win32InputMouseButton(2, true);
    Win32InputMouseWheel(-120);
    auto got = Take(w);
    ASSERT_EQ(got.size(), 4u); // the Shift key itself went nowhere: no focus
    EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 110);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 70);
    EXPECT_EQ(got[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[1].wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(got[2].message, WM_MBUTTONDOWN);
    // The flags include the button being pressed, and the left button is still held from the press
    // before.
    EXPECT_EQ(got[2].wParam, MK_LBUTTON | MK_SHIFT | MK_MBUTTON);
    EXPECT_EQ(got[3].message, WM_MOUSEWHEEL);
    // The delta sits in an unsigned word, where -120 reads as 65416, so it has to be cast to a
    // signed type before comparing.
    EXPECT_EQ(int16_t(HIWORD(got[3].wParam)), -120);
    EXPECT_EQ(GET_X_LPARAM(got[3].lParam), 10); // screen coordinates
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0x8000);
    // Captured, a point left of the window gives negative coordinates.
    SetCapture(w);
    Win32InputMouseMove(-150, 10);
    got = Take(w);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), -50);
}

// A second press counts as a double click up to 500 ms and 2 pixels from the first, on a window
// whose class asks for it; 501 ms or 3 pixels gives a plain press.
TEST_F(InputTest, DoubleClickNeedsTheClassStyleTimeAndDistance) {
    HWND dbl = Make(0, 0, 200, 200);
    HWND plain = Make(300, 0, 200, 200, true, 0, nullptr, u"PlainWindow");
    struct Case {
        HWND w;
        int x1, x2;
        uint32_t gap;
        UINT second;
    } cases[] = {
        {dbl, 50, 50, 100, WM_LBUTTONDBLCLK},   {dbl, 50, 52, 500, WM_LBUTTONDBLCLK}, // at both limits
        {dbl, 50, 53, 100, WM_LBUTTONDOWN},                                           // too far
        {dbl, 50, 50, 501, WM_LBUTTONDOWN},                                           // too late
        {plain, 350, 350, 100, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        // Each case ends with the left button still held, so the input state is reset before the
        // next one starts.
        Win32ResetInput();
        Recorded().clear();
        Win32InputMouseMove(c.x1, 50);
        Win32InputMouseButton(0, true);
        Win32InputMouseButton(0, false);
        TestClock() += c.gap;
        Win32InputMouseMove(c.x2, 50);
        Win32InputMouseButton(0, true);
        Win32InputMouseButton(0, false);
        TestClock() += 10;
        // A third press is a press after a double click, else the pair's second half.
        Win32InputMouseButton(0, true);
        // A double click uses up its pair, so the press after it is plain. In the 53 case the
        // second press is plain and starts a new pair; the third comes 10 ms later at the same
        // spot and makes the double click.
        const UINT third = c.second == WM_LBUTTONDOWN && c.w == dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        auto got = Take(c.w);
        std::vector<UINT> presses;
        for (auto& r : got)
            if (r.message != WM_MOUSEMOVE && r.message != WM_LBUTTONUP) presses.push_back(r.message);
        EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, c.second, third})) << c.x2 << " " << c.gap;
        TestClock() += 1000;
    }
}

TEST_F(InputTest, CaptureRoutesAllMouseInputAndItsLossIsReported) {
    HWND a = Make(0, 0, 100, 100);
    HWND b = Make(200, 0, 100, 100);
    SetCapture(a);
    // This point lies over b, yet a receives it, with coordinates relative to a and beyond its
    // width of 100.
    Win32InputMouseMove(250, 50);
    Win32InputMouseButton(1, true);
    auto got = Take(a);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message, WM_RBUTTONDOWN);
    EXPECT_EQ(GET_X_LPARAM(got[1].lParam), 250);
    EXPECT_TRUE(Take(b).empty());
    SetCapture(b);
    Pump();
    EXPECT_EQ(MessagesOf(a, {WM_CAPTURECHANGED}).size(), 1u);
    // The window that loses the capture is told who took it: lParam carries the new owner.
    EXPECT_EQ(Recorded().back().lParam, LPARAM(b));
    Recorded().clear();
    ReleaseCapture();
    EXPECT_EQ(MessagesOf(b, {WM_CAPTURECHANGED}).size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, TrackedLeaveComesOnceAndNotWhileCaptured) {
    HWND a = Make(0, 0, 100, 100);
    Make(200, 0, 100, 100);
    Win32InputMouseMove(50, 50);
    TRACKMOUSEEVENT t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = a;
    ASSERT_TRUE(_TrackMouseEvent(&t));
    SetCapture(a);
    // The pointer is outside a here, but the capture holds the leave back until it is released.
    Win32InputMouseMove(250, 50);
    Pump();
    EXPECT_TRUE(MessagesOf(a, {WM_MOUSELEAVE}).empty());
    ReleaseCapture();
    Win32InputMouseMove(260, 50);
    // Tracking ends with the leave it reports, so this further move, outside both windows, adds
    // none.
    Win32InputMouseMove(400, 50);
    Pump();
    EXPECT_EQ(MessagesOf(a, {WM_MOUSELEAVE}).size(), 1u);
    // Tracking a window the pointer is not over gives the leave at once.
    ASSERT_TRUE(_TrackMouseEvent(&t));
    Pump();
    // The count is cumulative because the record was not cleared: one leave from before plus this
    // one.
    EXPECT_EQ(MessagesOf(a, {WM_MOUSELEAVE}).size(), 2u);
}

// Two windows where our rectangles put them on one place (a host moved one without telling us):
// the pointer the presentation reports over the one behind is over that one, for leave tracking
// as for the messages, until it is reported over the other.
TEST_F(InputTest, ThePointerIsOverTheSurfaceItIsReportedOver) {
    HWND behind = Make(0, 0, 100, 100);
    HWND front = Make(0, 0, 100, 100);
    SetForegroundWindow(front);
    // Both windows cover the point and front is in the foreground, so a lookup by rectangles would
    // pick front; the window named in the call has to win.
    win32::InputPointerOver(behind, 50, 50);
    TRACKMOUSEEVENT t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = behind;
    ASSERT_TRUE(_TrackMouseEvent(&t));
    win32::InputPointerOver(behind, 52, 48);
    // The wheel call names no window and no position, so it relies on the window last reported.
    Win32InputMouseWheel(120);
    Pump();
    EXPECT_TRUE(MessagesOf(behind, {WM_MOUSELEAVE}).empty());
    EXPECT_EQ(MessagesOf(behind, {WM_MOUSEMOVE}).size(), 2u);
    EXPECT_EQ(MessagesOf(behind, {WM_MOUSEWHEEL}).size(), 1u);
    EXPECT_TRUE(MessagesOf(front, {WM_MOUSEMOVE, WM_MOUSEWHEEL}).empty());
    win32::InputPointerOver(front, 50, 50);
    Pump();
    EXPECT_EQ(MessagesOf(behind, {WM_MOUSELEAVE}).size(), 1u);
    EXPECT_EQ(MessagesOf(front, {WM_MOUSEMOVE}).size(), 1u);
}

TEST_F(InputTest, FocusKeysCharactersAndAltF4) {
    HWND a = Make(0, 0, 100, 100);
    HWND b = Make(200, 0, 100, 100);
    SetFocus(a);
    Recorded().clear();
    // The old focus window hears first, and each message names the other window in wParam. Both
    // are in the record without pumping.
    EXPECT_EQ(SetFocus(b), a);
    ASSERT_EQ(Recorded().size(), 2u);
    EXPECT_EQ(Recorded()[0].hwnd, a);
    EXPECT_EQ(Recorded()[0].message, WM_KILLFOCUS);
    EXPECT_EQ(Recorded()[0].wParam, WPARAM(b));
    EXPECT_EQ(Recorded()[1].hwnd, b);
    EXPECT_EQ(Recorded()[1].message, WM_SETFOCUS);
    EXPECT_EQ(Recorded()[1].wParam, WPARAM(a));
    Recorded().clear();
    Win32InputKey('K', true);
    Win32InputKey('K', false);
    Win32InputKey(VK_SHIFT, true);
    Win32InputKey('K', true);
    Win32InputKey(VK_SHIFT, false);
    // A character can come in without a key press. The two K presses take their case from the
    // Shift state, and key releases produce no character.
    Win32InputChar(u'é');
    std::vector<WPARAM> chars;
    for (auto& r : Take(b))
        if (r.message == WM_CHAR) chars.push_back(r.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{u'k', u'K', u'é'}));
    Win32InputKey(VK_MENU, true);
    Win32InputKey(VK_F4, true);
    Pump();
    EXPECT_FALSE(IsWindow(b));
    std::vector<UINT> closing = MessagesOf(b, {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
    // Alt on its own is already a system key press, hence two of them before F4 turns into a close
    // command. The record outlives the window, so its last messages can still be read.
    EXPECT_EQ(closing,
              (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(InputTest, MonitorsAndWorkAreas) {
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.right, 1920);
    EXPECT_EQ(work.bottom, 1040);
    // Each entry is the full rectangle followed by the work area, and the first entry is the
    // primary monitor. The second loses 30 pixels at its top, which tells the two apart below.
    Win32SetMonitors(
        {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}}});
    MONITORINFO info;
    // The point is off both monitors: 1800 pixels past the right edge of the second at 3200, but
    // 3080 past that of the first, so the nearest is the second.
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({5000, 10}, MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(info.rcWork.top, 30);
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_EQ(MonitorFromPoint({5000, 10}, MONITOR_DEFAULTTONULL), nullptr);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({5000, 10}, MONITOR_DEFAULTTOPRIMARY), &info));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    // Smaller than the structure; the call refuses to fill in one whose size field is too small.
    info.cbSize = 20;
    EXPECT_FALSE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTONEAREST), &info));
}

TEST_F(InputTest, WindowFromPointHonoursZOrderRegionsAndChildren) {
    HWND back = Make(0, 0, 200, 200);
    HWND front = Make(50, 50, 100, 100);
    EXPECT_EQ(WindowFromPoint({60, 60}), front);
    EXPECT_EQ(WindowFromPoint({10, 10}), back);
    // The region is in window coordinates: screen (52, 52) is (2, 2), in the cut-off corner, and
    // (100, 100) is the centre (50, 50). A successful call hands the region to the window, so it
    // is not deleted here.
    SetWindowRgn(front, CreateEllipticRgn(0, 0, 100, 100), FALSE);
    EXPECT_EQ(WindowFromPoint({52, 52}), back); // outside the ellipse
    EXPECT_EQ(WindowFromPoint({100, 100}), front);
    SetForegroundWindow(back);
    EXPECT_EQ(WindowFromPoint({100, 100}), back);
    // Covers screen 10 to 29 both ways, since the parent sits at the origin; a child is found
    // before its parent.
    HWND child = Make(10, 10, 20, 20, true, 0, back);
    EXPECT_EQ(WindowFromPoint({15, 15}), child);
    HWND topmost = Make(0, 0, 30, 30, true, WS_EX_TOPMOST);
    SetForegroundWindow(back); // stays below the topmost window
    EXPECT_EQ(WindowFromPoint({15, 15}), topmost);
    ShowWindow(topmost, SW_HIDE);
    EXPECT_EQ(WindowFromPoint({15, 15}), child);
    EXPECT_EQ(WindowFromPoint({1000, 1000}), nullptr);
}

TEST_F(InputTest, DroppedFilesCountLengthsAndBounds) {
    HWND w = Make(0, 0, 100, 100);
    EXPECT_FALSE(Win32InputDropFiles({10, 10}, {u"/tmp/a.vpreset"})); // does not accept files
    DragAcceptFiles(w, TRUE);
    ASSERT_TRUE(Win32InputDropFiles({10, 20}, {u"/tmp/a.vpreset", u"/home/u/Bänd.vpreset"}));
    MSG m;
    // Taken from the queue without dispatching it, so the test itself holds the drop handle and
    // has to finish it.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    HDROP drop = reinterpret_cast<HDROP>(m.wParam);
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    // With no buffer the result is the length without the terminator: 8 + 4 + 8 UTF-16 units.
    EXPECT_EQ(DragQueryFileW(drop, 1, nullptr, 0), 20u);
    WCHAR name[8];
    EXPECT_EQ(DragQueryFileW(drop, 1, name, 8), 7u); // cut to the buffer
    EXPECT_EQ(std::u16string(name), u"/home/u");
    // With two files the valid indexes are 0 and 1; one past the end gives 0.
    EXPECT_EQ(DragQueryFileW(drop, 2, name, 8), 0u);
    POINT p;
    ASSERT_TRUE(DragQueryPoint(drop, &p));
    EXPECT_EQ(p.y, 20);
    DragFinish(drop);
    // The finished handle is dead, and a query on it gives 0, as for the made-up handle below.
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFileW(reinterpret_cast<HDROP>(uintptr_t(12345)), 0, name, 8), 0u);
}

} // namespace
