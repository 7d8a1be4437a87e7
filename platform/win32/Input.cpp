// The input layer: focus, activation, capture, keys and buttons, the pointer, mouse-leave
// tracking, double clicks, monitors and dropped files. Both presentation back ends feed it.

#include <algorithm>
#include <cstdlib>

#include "platform/win32/Region.h"
#include "platform/win32/WindowManagerState.h"
#include "platform/win32/x11/X11Backend.h"

namespace win32 {
namespace {

// Sends from the window's thread only: a message for a window of another thread is posted.
void Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The procedure is copied out under the lock and called after the lock is released. It may
    // call SetFocus, GetCapture and the like, which take the same non-recursive mutex and would
    // deadlock.
    WNDPROC proc = nullptr;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        Window* w = Find(s, hwnd);
        if (!w) return;
        if (w->thread != GetCurrentThreadId()) {
            PostLocked(s, w, message, wParam, lParam, false);
            return;
        }
        proc = w->proc;
    }
    if (proc) proc(hwnd, message, wParam, lParam);
}

// The caller holds the state lock. Bit 0x80 of a table entry means the key or button is held, and
// the table must already include the event being reported, so that a button's own press carries
// its flag.
WPARAM KeyFlags(const State& s) {
    WPARAM flags = 0;
    if (s.keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
    if (s.keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
    if (s.keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
    if (s.keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
    if (s.keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
    return flags;
}

// Under the lock: the window under the pointer, looked for inside the surface the presentation
// reported the pointer over (another program's window or one of ours may cover the same screen
// point in our rectangles: two editors a host placed where we do not know).
Window* PointerWindow(State& s) {
    Window* surface = Find(s, s.pointerSurface);
    // A surface that is gone, foreign or not visible is dropped, and the search then runs without
    // a surface to limit it.
    if (surface && (surface->foreign || !VisibleLocked(s, surface))) surface = nullptr;
    return WindowAtLocked(s, s.cursor, surface);
}

// Under the lock: where mouse input goes now, and the point in its client coordinates.
Window* MouseTarget(State& s, POINT& client) {
    // Capture wins over the pointer position. If the capturing window no longer exists the result
    // is null; there is no fall back to the window under the pointer. client is written only when
    // a window is returned: cursor (150, 90) with origin (100, 50) gives (50, 40).
    Window* w = s.capture ? Find(s, s.capture) : PointerWindow(s);
    if (!w) return nullptr;
    const POINT o = ScreenOrigin(s, w);
    client = {s.cursor.x - o.x, s.cursor.y - o.y};
    return w;
}

// Under the lock: a WM_MOUSELEAVE for the tracked window once the pointer is no longer over it.
void CheckLeave(State& s, Window* over) {
    // While a window has the capture no leave is reported; ReleaseCapture runs this check again
    // afterwards.
    if (!s.tracked || s.capture) return;
    if (over && over->handle == s.tracked) return;
    Window* tracked = Find(s, s.tracked);
    // Tracking is one-shot: the entry is cleared as the leave is posted, and the window must call
    // TrackMouseEvent again for another.
    s.tracked = nullptr;
    if (tracked) PostLocked(s, tracked, WM_MOUSELEAVE, 0, 0, true);
}

int Distance(int a, int b) {
    return std::abs(a - b);
}

} // namespace
} // namespace win32

using namespace win32;

// Moves the focus within the calling thread's windows; a null hwnd just clears it. An unknown
// window or one of another thread is refused with the last error set and the focus unchanged.
HWND SetFocus(HWND hwnd) {
    HWND old = nullptr;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        Window* w = Find(s, hwnd);
        if (hwnd && !w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (w && w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        old = s.focus;
        if (old == hwnd) return old;
        // The new focus is stored before either message goes out, so a GetFocus call inside the
        // WM_KILLFOCUS handler already sees the new window.
        s.focus = hwnd;
    }
    if (old) Deliver(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
    if (hwnd) Deliver(hwnd, WM_SETFOCUS, WPARAM(old), 0);
    return old;
}

HWND GetFocus() {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.focus;
}

HWND GetActiveWindow() {
    return GetForegroundWindow();
}

BOOL SetForegroundWindow(HWND hwnd) {
    HWND old = nullptr;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        // Activation works on the root window, so a child handle brings its top-level window
        // forward, and hwnd is replaced to match before it is stored and compared.
        Window* w = Root(s, Find(s, hwnd));
        if (!w) return FALSE;
        hwnd = w->handle;
        old = s.foreground;
        s.foreground = hwnd;
        // The handle is taken out first so that it appears once in the order. It then goes to the
        // front if it is topmost, otherwise just behind the leading run of topmost windows: with
        // topmost A and B ahead of C, raising D gives A, B, D, C.
        s.zorder.erase(std::remove(s.zorder.begin(), s.zorder.end(), hwnd), s.zorder.end());
        auto at = s.zorder.begin();
        if (!(w->exStyle & WS_EX_TOPMOST))
            while (at != s.zorder.end() && Find(s, *at) && (Find(s, *at)->exStyle & WS_EX_TOPMOST))
                ++at;
        s.zorder.insert(at, hwnd);
    }
    // Raising the window that is already in the foreground still reorders it above but sends no
    // activation messages.
    if (old != hwnd) {
        if (old) Deliver(old, WM_ACTIVATE, WA_INACTIVE, LPARAM(hwnd));
        Deliver(hwnd, WM_ACTIVATE, WA_ACTIVE, LPARAM(old));
    }
    return TRUE;
}

HWND GetForegroundWindow() {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.foreground;
}

HWND SetCapture(HWND hwnd) {
    HWND old = nullptr;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        // An unknown window leaves the present capture as it is. The null result is then the same
        // as when nobody held the capture before.
        if (!Find(s, hwnd)) return nullptr;
        old = s.capture;
        s.capture = hwnd;
    }
    // The previous owner is told only if the capture really moves; a window that captures twice
    // gets no message.
    if (old && old != hwnd) Deliver(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    HWND old = nullptr;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        old = s.capture;
        // Cleared before the check below, because CheckLeave does nothing during capture and
        // MouseTarget would still answer with the old owner.
        s.capture = nullptr;
        // The pointer may have left the tracked window meanwhile.
        POINT client;
        CheckLeave(s, MouseTarget(s, client));
    }
    if (old) Deliver(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.capture;
}

SHORT GetAsyncKeyState(int key) {
    if (key < 0 || key > 255) return 0;
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    // Only the held bit is reported, as the sign bit of the SHORT, so callers can test for a
    // negative value.
    return (s.keys[key] & 0x80) ? SHORT(0x8000) : 0;
}

SHORT GetKeyState(int key) {
    // Both queries read the one key table that the Win32Input functions write, so the answer is
    // the state at the time of the call, not at the time of the message being handled.
    return GetAsyncKeyState(key);
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    *point = s.cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Under X11 the real pointer moves too; the input state follows it either way.
    if (x11::Active() && !x11::WarpPointer(x, y)) return FALSE;
    HWND surface = nullptr;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        // The surface is copied and the lock dropped before InputPointerOver, which takes the same
        // lock. Passing the same surface on keeps the hit test inside the surface last reported.
        surface = s.pointerSurface;
    }
    InputPointerOver(surface, x, y);
    return TRUE;
}

// Arms a single leave notice for one window; a later call for another window replaces it. Requests
// without TME_LEAVE succeed but change nothing, and TME_CANCEL disarms only if this window is the
// tracked one.
BOOL _TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT)) return FALSE;
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, track->hwndTrack);
    if (!w) return FALSE;
    if (!(track->dwFlags & TME_LEAVE)) return TRUE;
    if (track->dwFlags & TME_CANCEL) {
        if (s.tracked == w->handle) s.tracked = nullptr;
        return TRUE;
    }
    Window* over = PointerWindow(s);
    if (over != w) {
        // Not over it now: the leave comes at once.
        PostLocked(s, w, WM_MOUSELEAVE, 0, 0, true);
        return TRUE;
    }
    s.tracked = w->handle;
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    return _TrackMouseEvent(track);
}

// Picks the monitor with the smallest squared distance to the point; on a tie the earlier one wins
// because the comparison is strict. Distance 0 means the point lies on the monitor, and only
// otherwise do the flags matter.
HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    x11::RefreshMonitors(); // the work area may have changed
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    int64_t best = -1;
    size_t index = 0;
    for (size_t i = 0; i < s.monitors.size(); ++i) {
        const RECT& m = s.monitors[i].monitor;
        // Right and bottom edges are exclusive, hence the + 1: for a monitor spanning 0 to 1920, x
        // = 1919 gives 0 and x = 1920 gives 1. Without it a point on the edge would count as
        // inside.
        const int64_t dx = point.x < m.left     ? m.left - point.x
                           : point.x >= m.right ? point.x - m.right + 1
                                                : 0;
        const int64_t dy = point.y < m.top       ? m.top - point.y
                           : point.y >= m.bottom ? point.y - m.bottom + 1
                                                 : 0;
        const int64_t d = dx * dx + dy * dy;
        if (best < 0 || d < best) {
            best = d;
            index = i;
        }
    }
    if (best != 0) {
        if (flags == MONITOR_DEFAULTTONULL) return nullptr;
        if (flags == MONITOR_DEFAULTTOPRIMARY) index = 0;
    }
    // The handle is the list index plus 0x20000, so it is never null for the first monitor.
    // GetMonitorInfoW reverses this.
    return reinterpret_cast<HMONITOR>(uintptr_t(0x20000 + index));
}

// Judges a window by its centre: one from x = 100 to 300 is looked up at x = 200. Without a window
// rectangle the point (0, 0) stands in, unless the caller asked for null.
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT r;
    if (!GetWindowRect(hwnd, &r))
        return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorFromPoint({0, 0}, flags);
    return MonitorFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
    if (!info || info->cbSize < 40) return FALSE;
    const uintptr_t id = reinterpret_cast<uintptr_t>(monitor);
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    // The lower bound is tested first, since the unsigned subtraction would wrap for smaller
    // values. A handle whose index is past the end of the present list is refused, which can
    // happen after Win32SetMonitors installs a shorter one.
    if (id < 0x20000 || id - 0x20000 >= s.monitors.size()) return FALSE;
    const size_t index = id - 0x20000;
    info->rcMonitor = s.monitors[index].monitor;
    info->rcWork = s.monitors[index].work;
    info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

// Answers only SPI_GETWORKAREA, with the work area of the first monitor, the one GetMonitorInfoW
// marks as primary.
BOOL SystemParametersInfoW(UINT action, UINT, void* data, UINT) {
    if (action != SPI_GETWORKAREA || !data) return FALSE;
    x11::RefreshMonitors();
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    *static_cast<RECT*>(data) = s.monitors[0].work;
    return TRUE;
}

void Win32SetMonitors(const std::vector<Win32Monitor>& monitors) {
    // An empty list is ignored and the previous monitors stay, because the work area query reads
    // entry 0 without a check.
    if (monitors.empty()) return;
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.monitors = monitors;
}

void Win32ResetMonitors() {
    Win32SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}});
}

namespace win32 {

// Takes focus and foreground away together. The messages are posted, not sent, so this can run on
// any thread and no window procedure is entered under the lock.
void InputPressOutside() {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* focus = Find(s, s.focus);
    Window* foreground = Find(s, s.foreground);
    s.focus = s.foreground = nullptr;
    if (focus) PostLocked(s, focus, WM_KILLFOCUS, 0, 0, false);
    if (foreground) PostLocked(s, foreground, WM_ACTIVATE, WA_INACTIVE, 0, false);
}

// Records which surface the pointer is over and where, in screen coordinates, then posts the move
// to the capture owner or the window found there. The leave check runs before the move is posted,
// so the old window's leave is queued ahead of the new window's move.
void InputPointerOver(HWND surface, int x, int y) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.pointerSurface = surface;
    s.cursor = {x, y};
    POINT client;
    Window* w = MouseTarget(s, client);
    CheckLeave(s, s.capture ? nullptr : w);
    if (w) PostLocked(s, w, WM_MOUSEMOVE, KeyFlags(s), MAKELPARAM(client.x, client.y), true);
}

} // namespace win32

void Win32InputMouseMove(int x, int y) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.pointerSurface = nullptr; // a point of our own: found by our rectangles
    s.cursor = {x, y};
    POINT client;
    Window* w = MouseTarget(s, client);
    CheckLeave(s, s.capture ? nullptr : w);
    if (w) PostLocked(s, w, WM_MOUSEMOVE, KeyFlags(s), MAKELPARAM(client.x, client.y), true);
}

void Win32InputMouseButton(int button, bool down) {
    static const int keys[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    static const UINT downs[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    if (button < 0 || button > 2) return;
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    // The table is updated before KeyFlags is read, so a left press carries MK_LBUTTON and its
    // release does not.
    s.keys[keys[button]] = down ? 0x80 : 0;
    POINT client;
    Window* w = MouseTarget(s, client);
    if (!w) return;
    // The button messages are numbered down, up, double click in a row: WM_LBUTTONDOWN is 0x201,
    // so + 1 gives WM_LBUTTONUP and + 2 below gives WM_LBUTTONDBLCLK.
    UINT message = down ? downs[button] : downs[button] + 1;
    if (down) {
        const uint32_t now = Now();
        // A double click needs a window class that asks for it, the same window and button, the
        // time limit and at most 2 pixels of movement on each axis. A press that follows a double
        // click counts as single again, so four quick presses give down, double, down, double.
        const bool dbl =
            (w->classStyle & CS_DBLCLKS) && s.lastPressWindow == w->handle && s.lastPressButton == button &&
            !s.lastPressWasDouble && now - s.lastPressTime <= GetDoubleClickTime() &&
            Distance(s.cursor.x, s.lastPressPoint.x) <= 2 && Distance(s.cursor.y, s.lastPressPoint.y) <= 2;
        if (dbl) message = downs[button] + 2;
        s.lastPressWindow = w->handle;
        s.lastPressButton = button;
        s.lastPressTime = now;
        s.lastPressPoint = s.cursor;
        s.lastPressWasDouble = dbl;
    }
    PostLocked(s, w, message, KeyFlags(s), MAKELPARAM(client.x, client.y), true);
}

void Win32InputMouseWheel(int delta) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    // The wheel follows the capture, then the focus, and only then the pointer. The delta is cut
    // to 16 bits and put in the high word, so -120 becomes 0xFF88 there, with the key flags in the
    // low word.
    Window* w = s.capture ? Find(s, s.capture) : Find(s, s.focus);
    if (!w) w = PointerWindow(s);
    if (!w) return;
    // The wheel message carries screen coordinates.
    PostLocked(s, w, WM_MOUSEWHEEL, (KeyFlags(s) & 0xFFFF) | (WPARAM(uint16_t(int16_t(delta))) << 16),
               MAKELPARAM(s.cursor.x, s.cursor.y), true);
}

void Win32InputKey(int virtualKey, bool down) {
    if (virtualKey <= 0 || virtualKey > 255) return;
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    // Read before the table is overwritten, since it tells an auto-repeated press from a first
    // one.
    const bool wasDown = (s.keys[virtualKey] & 0x80) != 0;
    s.keys[virtualKey] = down ? 0x80 : 0;
    Window* w = Find(s, s.focus);
    // Keys go to the focus window, or to the foreground window if there is no focus. With neither,
    // the key is dropped but the table above still records it.
    if (!w) w = Find(s, s.foreground);
    if (!w) return;
    const bool alt = (s.keys[VK_MENU] & 0x80) != 0;
    // Alt with Ctrl held is not a system key, so such combinations arrive as plain WM_KEYDOWN and
    // WM_KEYUP.
    const bool sys = alt && !(s.keys[VK_CONTROL] & 0x80);
    // The low word is a repeat count of 1; bit 29 says Alt is held, bit 30 that the key was down
    // before, and bit 31 that it is being released. A repeated press without Alt gives 0x40000001,
    // a release 0xC0000001.
    LPARAM l = 1;
    if (alt) l |= LPARAM(1) << 29;
    if (wasDown) l |= LPARAM(1) << 30;
    if (!down) l |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    const UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    PostLocked(s, w, message, WPARAM(virtualKey), LPARAM(uint32_t(l)), true);
}

void Win32InputChar(char16_t character) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = Find(s, s.focus);
    if (!w) w = Find(s, s.foreground);
    if (w) PostLocked(s, w, WM_CHAR, WPARAM(character), 1, true);
}

void Win32ResetInput() {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    std::fill(std::begin(s.keys), std::end(s.keys), 0);
    s.capture = s.focus = s.foreground = s.tracked = s.pointerSurface = nullptr;
    s.lastPressWindow = nullptr;
    s.lastPressButton = -1;
    s.cursor = {0, 0};
}

// Dropped files: the handle designates the list until DragFinish.
namespace {

// One drop, owned by the map in Drops from Win32InputDropFiles until DragFinish. The point is in
// the client coordinates of the window that received the drop.
struct DropList {
    std::vector<std::u16string> files;
    POINT point;
};

// The map and NextDrop have no lock of their own; callers hold the state lock. The map is on the
// heap and never destroyed, so it stays usable during exit.
std::unordered_map<uintptr_t, std::unique_ptr<DropList>>& Drops() {
    static auto* drops = new std::unordered_map<uintptr_t, std::unique_ptr<DropList>>;
    return *drops;
}
uintptr_t NextDrop = 0x30010;

} // namespace

// The flag is what Win32InputDropFiles tests; the extended style bit is kept in step with it. An
// unknown window is ignored.
void DragAcceptFiles(HWND hwnd, BOOL accept) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (Window* w = Find(s, hwnd)) {
        w->acceptFiles = accept != FALSE;
        if (accept)
            w->exStyle |= WS_EX_ACCEPTFILES;
        else
            w->exStyle &= ~WS_EX_ACCEPTFILES;
    }
}

// Offers the files to the window at the point and then to its parents in turn until one accepts.
// Returns false, and stores nothing, if the list is empty or no window accepts.
bool Win32InputDropFiles(POINT screen, const std::vector<std::u16string>& files) {
    if (files.empty()) return false;
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    Window* w = WindowAtLocked(s, screen);
    while (w && !w->acceptFiles)
        w = Find(s, w->parent);
    if (!w) return false;
    auto list = std::make_unique<DropList>();
    list->files = files;
    const POINT o = ScreenOrigin(s, w);
    list->point = {screen.x - o.x, screen.y - o.y};
    const uintptr_t handle = NextDrop;
    // Handles are not reused: the first drop gets 0x30010 and the next 0x30020, so a finished
    // handle does not come to mean a later drop.
    NextDrop += 0x10;
    Drops().emplace(handle, std::move(list));
    PostLocked(s, w, WM_DROPFILES, WPARAM(handle), 0, false);
    return true;
}

// Index 0xFFFFFFFF asks for the number of files, and a null buffer for the name's length without
// the terminator. An unknown handle or index gives 0.
UINT DragQueryFileW(HDROP drop, UINT index, WCHAR* buffer, UINT size) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = Drops().find(reinterpret_cast<uintptr_t>(drop));
    if (it == Drops().end()) return 0;
    const auto& files = it->second->files;
    if (index == 0xFFFFFFFFu) return UINT(files.size());
    if (index >= files.size()) return 0;
    const std::u16string& name = files[index];
    if (!buffer) return UINT(name.size());
    if (size == 0) return 0;
    // One place is kept for the terminator: a six-character name and a size of 4 copy three
    // characters, end with a zero and return 3.
    const UINT n = std::min<UINT>(size - 1, UINT(name.size()));
    std::copy(name.begin(), name.begin() + n, buffer);
    buffer[n] = 0;
    return n;
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = Drops().find(reinterpret_cast<uintptr_t>(drop));
    if (it == Drops().end() || !point) return FALSE;
    *point = it->second->point;
    return TRUE;
}

void DragFinish(HDROP drop) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    // Frees the list with its map entry; an unknown or already finished handle does nothing.
    Drops().erase(reinterpret_cast<uintptr_t>(drop));
}
