/*
 * Carries out the framework's window operations with Win32 calls: it creates, places, shows,
 * paints and destroys native windows, runs the message loops and wakes the GUI thread. A
 * descriptor in the control's system data holds each window's handle, back buffer and restore
 * rectangle, and methods that find no descriptor or handle mostly return without effect.
 * Initialize comes before any window, as it registers the class and notes the GUI thread. Messages
 * arrive in ZWindowProc, which calls PaintWindow for paints and also receives what is posted here
 * to show, hide, invalidate or wake. Many methods hold a ZMessageLoopCounter during their system
 * calls, since Windows may send messages back from inside them.
 */
#include "gui/win32/ZWindowSystemMSWindows.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "core/ZException.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZGdiObjects.h"
#include "graphics/ZSysBitmap.h"
#include "gui/ZGuiLock.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZCursor.h"
#include "gui/win32/ZLiveControls.h"
#include "gui/win32/ZMessageLoopCounter.h"
#include "gui/win32/ZNestedLoops.h"
#include "gui/win32/ZWindowProc.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"

namespace {

// Gives the zero-terminated UTF-16 text that the W functions take. Where the result is used as a
// temporary, it lives until the end of the whole call expression, so its c_str stays valid for the
// call.
std::u16string Units(const ZString& text) {
    std::u16string out;
    out.reserve(size_t(text.GetLength()));
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out.push_back(text.GetChar(i));
    return out;
}

// Accepts any control, since it goes to the control's window first. The result is null for a null
// control, for a window without a descriptor and for one whose native window could not be created.
HWND SystemWindowOf(ZControl* control) {
    if (!control) return nullptr;
    ZMSWindowsWindowDescriptor* d = ZWindowSystemMSWindows::GetDescriptor(control->GetWindow());
    return d ? static_cast<HWND>(d->systemWindow) : nullptr;
}

} // namespace

ZWindowSystemMSWindows::ZWindowSystemMSWindows() : moduleInstance_(GetModuleHandleW(nullptr)) {}

ZWindowSystemMSWindows::~ZWindowSystemMSWindows() {
    // An empty name means that Initialize did not run and there is no class to take back. Windows
    // refuses to unregister a class that still has windows, so these must be gone by now.
    if (!className_.IsEmpty()) UnregisterClassW(Units(className_).c_str(), moduleInstance_);
}

// Looks in the system data of the given control itself, not of its window. For a child control, go
// through GetWindow first, as SystemWindowOf does.
ZMSWindowsWindowDescriptor* ZWindowSystemMSWindows::GetDescriptor(ZControl* control) {
    if (!control) return nullptr;
    return reinterpret_cast<ZMSWindowsWindowDescriptor*>(
        control->GetSystemData().Lookup(ZMSWindowsWindowDescriptor::Tag));
}

// The lock covers just the reading: the count may have changed by the time the caller looks at it.
int32_t ZWindowSystemMSWindows::GetMessageLoopCount() {
    ZSynchronizerGuard guard(countLock_, -1);
    return messageLoopCount_;
}

// The GUI thread is the one that called Initialize.
bool ZWindowSystemMSWindows::IsGuiThread() const {
    return GetCurrentThreadId() == guiThread_;
}

void ZWindowSystemMSWindows::GetCapabilities(int32_t& capabilities) {
    capabilities = 3;
}

void ZWindowSystemMSWindows::GetName(ZWindowSystemDescription& description) {
    description.version = 0;
    description.name = ZString("Win32 native window-system");
    description.author = ZString("Orvanel");
}

uint16_t ZWindowSystemMSWindows::Initialize(ZWindows* root) {
    // Mouse and keyboard input both start switched on; these are the two bits that SetOptions
    // writes.
    options_ = 3;
    root_ = root;
    guiThread_ = GetCurrentThreadId();
    // A per-process counter names the class, so that two back ends never share one and no heap
    // address is shown to other programs.
    static std::atomic<uint32_t> classCounter{0};
    // The counter is raised atomically, so two back ends initialised at once on different threads
    // still get different numbers.
    className_ = ZString("ZWindow");
    className_.Append(ZString::ToUpper(ZString::FromUInt64(uint64_t(++classCounter), 16, 8, '0')));
    WNDCLASSEXW wc;
    wc.cbSize = 48;
    // CS_DBLCLKS is what makes Windows send the double-click messages that ZWindowProc handles.
    // The two redraw styles make a change of width or height invalidate the whole client area.
    wc.style = CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &ZWindowProc;
    wc.hInstance = moduleInstance_;
    wc.hIcon = LoadIconW(moduleInstance_, reinterpret_cast<const WCHAR*>(uintptr_t(1)));
    // With the null brush Windows fills no background; the picture comes entirely from the copy in
    // PaintWindow.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    // Kept in a local because the class structure points into it until RegisterClassExW has
    // returned.
    const std::u16string name = Units(className_);
    wc.lpszClassName = name.c_str();
    // A failure is not reported: creating a window fails later.
    classAtom_ = RegisterClassExW(&wc);
    return classAtom_;
}

void ZWindowSystemMSWindows::GetWorkArea(ZRect& area, const ZPoint* point) {
    area = {0, 0, -1, -1};
    RECT r{0, 0, -1, -1};
    // With a point the area is that of the monitor nearest to it, otherwise that of the primary
    // monitor.
    if (point) {
        MONITORINFO info;
        info.cbSize = 40;
        if (GetMonitorInfoW(MonitorFromPoint({point->x, point->y}, MONITOR_DEFAULTTONEAREST), &info))
            r = info.rcWork;
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    }
    // Win32 rectangles exclude right and bottom, the framework's include them: a right edge of
    // 1920 becomes 1919. If the system call failed, r still holds its start values and the area
    // comes out empty.
    area = {r.left, r.top, r.right - 1, r.bottom - 1};
}

void ZWindowSystemMSWindows::SetOptions(bool mouseInput, bool keyboardInput) {
    // Replaces the two input bits and keeps the others: from 3, mouse input without keyboard input
    // gives 1.
    options_ = uint8_t((options_ & ~3u) | (mouseInput ? 1u : 0u) | (keyboardInput ? 2u : 0u));
}

intptr_t ZWindowSystemMSWindows::CreateWindow(ZControl* window, const ZString& title, bool taskBar,
                                              ZPoint position, ZPoint size) {
    auto* record = new ZMSWindowsWindowDescriptor;
    // Stored as Owned, the record belongs to the table from here on. If the table did not take it,
    // it has to be deleted here.
    if (window->GetSystemData().Set(ZMSWindowsWindowDescriptor::Tag, ZTagTable<16>::Owned,
                                    reinterpret_cast<intptr_t>(record)) < 0) {
        delete record;
        return 0;
    }
    const DWORD exStyle = taskBar ? WS_EX_TOPMOST : WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    HWND hwnd =
        CreateWindowExW(exStyle, Units(className_).c_str(), Units(title).c_str(), PopupStyle, position.x,
                        position.y, size.x, size.y, nullptr, nullptr, moduleInstance_, nullptr);
    record->systemWindow = hwnd;
    // The record stays in the table with a null handle when creation fails, which is why other
    // methods test the handle as well as the record.
    if (!hwnd) return 0;
    window->hasSystemWindow = true;
    // A window not yet in the root's list is still a window to wake the thread through.
    ChooseWakeWindow(nullptr);
    if (!wakeWindow_.load(std::memory_order_relaxed)) wakeWindow_.store(hwnd, std::memory_order_release);
    // The user data is set last, so messages sent during CreateWindowExW find no control there and
    // get default processing.
    return SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
}

void ZWindowSystemMSWindows::DestroyWindow(ZControl* window) {
    ZMSWindowsWindowDescriptor* d = GetDescriptor(window);
    if (!d) return;
    if (d->systemWindow) {
        ZMessageLoopCounter counter(this, false);
        HWND hwnd = static_cast<HWND>(d->systemWindow);
        // Cleared before the window goes, so that the messages of its destruction, WM_DESTROY
        // among them, no longer reach the control.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        // Other threads post to the wake window, so a different one is chosen while this handle is
        // still valid. The window passed in is left out of the choice.
        if (wakeWindow_.load(std::memory_order_acquire) == hwnd) ChooseWakeWindow(window);
        ::DestroyWindow(hwnd);
    }
    // The back buffer lives in this record and a paint uses it, so the record is released after
    // the native window is gone.
    window->GetSystemData().Release(ZMSWindowsWindowDescriptor::Tag);
    window->hasSystemWindow = false;
}

void ZWindowSystemMSWindows::SetOwner(ZControl* window, ZControl* owner, bool apply) {
    if (!apply) return;
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return;
    // An owner without a native window counts as none, which also takes away an owner set earlier.
    HWND ownerWindow = owner && owner->GetWindow()->hasSystemWindow ? SystemWindowOf(owner) : nullptr;
    // The owner, not a parent: an owned window stays a top-level window of its own over its owner
    // (as a child it would be clipped to the owner, an editor inside a host's window included).
    constexpr int OwnerIndex = -8; // GWLP_HWNDPARENT
    SetWindowLongPtrW(hwnd, OwnerIndex, reinterpret_cast<LONG_PTR>(ownerWindow));
}

void ZWindowSystemMSWindows::EmbedInParent(ZControl* window, void* host) {
    ZMSWindowsWindowDescriptor* d = GetDescriptor(window);
    if (!d || !d->systemWindow) return;
    ZMessageLoopCounter counter(this, false);
    HWND hwnd = static_cast<HWND>(d->systemWindow);
    SetParent(hwnd, static_cast<HWND>(host));
    // SetParent leaves the style alone, so it is switched here: child inside a host, pop-up again
    // when host is null.
    SetWindowLongW(hwnd, GWL_STYLE, LONG(host ? ChildStyle : PopupStyle));
    // Remembered for ActivateWindow, which brings the host forward in place of the embedded
    // window.
    d->hostWindow = host;
}

void* ZWindowSystemMSWindows::GetNativeHandle(ZControl* window) {
    ZMSWindowsWindowDescriptor* d = GetDescriptor(window);
    return d ? d->systemWindow : nullptr;
}

bool ZWindowSystemMSWindows::IsWindowVisible(ZControl* window) {
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return false;
    ZMessageLoopCounter counter(this, false);
    return ::IsWindowVisible(hwnd) != FALSE;
}

void ZWindowSystemMSWindows::SetTitle(ZControl* window) {
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return;
    ZMessageLoopCounter counter(this, false);
    SetWindowTextW(hwnd, Units(window->caption).c_str());
}

void ZWindowSystemMSWindows::SetPosition(ZControl* window, ZPoint position) {
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return;
    ZMessageLoopCounter counter(this, false);
    // The two zeros are no size: SWP_NOSIZE makes Windows ignore them.
    SetWindowPos(hwnd, nullptr, position.x, position.y, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
    window->posX = position.x;
    window->posY = position.y;
}

int32_t ZWindowSystemMSWindows::SetSize(ZControl* window, ZPoint size) {
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return 0;
    ZMessageLoopCounter counter(this, false);
    // The control is told the new size before the native window changes, so it has been told by
    // the time the messages of SetWindowPos arrive.
    window->OnSystemResize(size.x, size.y);
    return SetWindowPos(hwnd, nullptr, 0, 0, size.x, size.y, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
}

int32_t ZWindowSystemMSWindows::SetRect(ZControl* window, const ZRect& rect) {
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return 0;
    ZMessageLoopCounter counter(this, false);
    window->posX = rect.left;
    window->posY = rect.top;
    // The rectangle is inclusive: left 10 and right 109 make a width of 100.
    const int32_t width = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;
    window->OnSystemResize(width, height);
    return SetWindowPos(hwnd, nullptr, rect.left, rect.top, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
}

void ZWindowSystemMSWindows::SetRegion(ZControl* window, const ZAlphaMask& mask) {
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return;
    ZMessageLoopCounter counter(this, false);
    const int32_t width = mask.GetWidth(), height = mask.GetHeight();
    // Starts as the full rectangle, from which the loops below take pieces away.
    HRGN region = CreateRectRgn(0, 0, width, height);
    if (!region) ZThrow(ZString("Could not create rectangular region."), 0);
    // Every pixel below 100 is cut out; a run of them in a row goes as one rectangle.
    for (int32_t y = 0; y < height; ++y) {
        int32_t x = 0;
        while (x < width) {
            if (mask.GetValue(x, y) >= 100) {
                ++x;
                continue;
            }
            const int32_t start = x;
            while (x < width && mask.GetValue(x, y) < 100)
                ++x;
            HRGN cut = CreateRectRgn(start, y, x, y + 1);
            // Each cut lies inside the region and no two cuts overlap, so XOR removes exactly that
            // piece. A row with the values 0, 0, 255, 50 gives the cuts 0 to 2 and 3 to 4 and
            // leaves the third pixel.
            CombineRgn(region, region, cut, RGN_XOR);
            DeleteObject(cut);
        }
    }
    // The window owns the region from here on.
    SetWindowRgn(hwnd, region, FALSE);
}

void ZWindowSystemMSWindows::GetWindowRect(ZRect& rect, ZControl* window) {
    rect = {0, 0, -1, -1};
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return;
    ZMessageLoopCounter counter(this, false);
    RECT r{0, 0, -1, -1};
    if (::GetWindowRect(hwnd, &r)) rect = {r.left, r.top, r.right - 1, r.bottom - 1};
}

void ZWindowSystemMSWindows::Maximize(ZControl* window) {
    ZMSWindowsWindowDescriptor* d = GetDescriptor(window);
    if (!d || !d->systemWindow) return;
    ZMessageLoopCounter counter(this, false);
    // A second call must stop here: it would save the maximised rectangle as restoreRect and lose
    // the place to return to.
    if (d->maximised) return;
    d->maximised = true;
    // Taken before the move. Windows itself sees an ordinary move and no maximised state, so the
    // descriptor's flag is what IsMaximized answers from.
    GetWindowRect(d->restoreRect, window);
    ZRect area;
    window->GetWorkArea(area);
    MoveWindow(static_cast<HWND>(d->systemWindow), area.left, area.top, area.right - area.left + 1,
               area.bottom - area.top + 1, TRUE);
}

void ZWindowSystemMSWindows::Restore(ZControl* window) {
    ZMSWindowsWindowDescriptor* d = GetDescriptor(window);
    if (!d || !d->systemWindow) return;
    ZMessageLoopCounter counter(this, false);
    HWND hwnd = static_cast<HWND>(d->systemWindow);
    // A minimised window is brought back by Windows, which remembers its earlier place itself, so
    // restoreRect is not used on this way.
    if (IsMinimized(window)) {
        ::ShowWindow(hwnd, SW_RESTORE);
        d->maximised = false;
        return;
    }
    if (!d->maximised) return;
    d->maximised = false;
    // The rectangle is empty if its reading failed in Maximize; the window then stays where it is
    // instead of collapsing to nothing.
    const ZRect& r = d->restoreRect;
    if (r.right >= r.left && r.bottom >= r.top)
        MoveWindow(hwnd, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, TRUE);
}

void ZWindowSystemMSWindows::Minimize(ZControl* window) {
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return;
    ZMessageLoopCounter counter(this, false);
    ::ShowWindow(hwnd, SW_MINIMIZE);
}

bool ZWindowSystemMSWindows::IsMaximized(ZControl* window) {
    ZMSWindowsWindowDescriptor* d = GetDescriptor(window);
    if (!d) return false;
    ZMessageLoopCounter counter(this, false);
    return d->maximised;
}

bool ZWindowSystemMSWindows::IsMinimized(ZControl* window) {
    HWND hwnd = SystemWindowOf(window);
    return hwnd && IsIconic(hwnd);
}

void ZWindowSystemMSWindows::ShowWindow(ZControl* window) {
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return;
    // A menu (a list or a window of controls) is a pop-up of the window system: it stands where it
    // is put and holds the mouse while it is shown.
    Win32SetPopupWindow(hwnd, window->controlType == ZControl::TypeMenu);
    if (!IsGuiThread()) {
        // Off the GUI thread only a message is posted; counting it here would turn the GUI
        // thread's own messages away meanwhile.
        PostMessageW(hwnd, ShowMessage, 0, 0);
        return;
    }
    ZMessageLoopCounter counter(this, false);
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
}

void ZWindowSystemMSWindows::HideWindow(ZControl* window) {
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return;
    if (!IsGuiThread()) {
        PostMessageW(hwnd, HideMessage, 0, reinterpret_cast<LPARAM>(window->GetWindow()));
        return;
    }
    ZMessageLoopCounter counter(this, false);
    // Only a window that leaves the screen keeps the click that closed it from the window under
    // it: hiding one not shown would throw away the user's next click for nothing.
    const bool shown = ::IsWindowVisible(hwnd);
    ::ShowWindow(hwnd, SW_HIDE);
    if (shown && root_) root_->ArmMouseIgnore();
}

void ZWindowSystemMSWindows::ActivateWindow(ZControl* window) {
    ZMSWindowsWindowDescriptor* d = GetDescriptor(window ? window->GetWindow() : nullptr);
    if (!d || !d->systemWindow) return;
    ZMessageLoopCounter counter(this, false);
    // Gives up a mouse capture held by this thread, so that input is not still tied to the
    // previous window.
    ReleaseCapture();
    // An embedded window is a child and cannot be the foreground window, so its host is brought
    // forward. The focus still goes to the window itself, which needs it to receive keys.
    SetForegroundWindow(static_cast<HWND>(d->hostWindow ? d->hostWindow : d->systemWindow));
    SetFocus(static_cast<HWND>(d->systemWindow));
}

ZControl* ZWindowSystemMSWindows::GetForegroundControl() {
    // While an embedded editor is in use, the foreground window is the host's and the answer is
    // null. Callers that care, such as WndProcMouse, also look at the window's own active flag.
    HWND hwnd = GetForegroundWindow();
    if (!hwnd || GetWindowLongPtrW(hwnd, GWL_WNDPROC) != reinterpret_cast<LONG_PTR>(&ZWindowProc))
        return nullptr;
    return ZLiveControls::Find(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Makes one bounded pass over the calling thread's queue, for all its windows, and does not wait
// for messages. The result counts the dispatched messages, paints included.
int32_t ZWindowSystemMSWindows::ProcessMessages(ZControl*) {
    // Declared first and so destroyed last: work given to ZWhenNestedLoopsEnd during the pass
    // waits until the deferred events below have run too.
    ZNestedLoopScope nested;
    int32_t dispatched = 0;
    {
        ZMessageLoopCounter counter(this, false);
        int32_t run = 0;
        MSG m;
        // The limit is tested before PeekMessageW, because a message that was taken off the queue
        // and not dispatched would be lost.
        while (dispatched < 1024 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
            ++dispatched;
            if (m.message == WM_PAINT || m.message == WM_TIMER || m.message == WakeMessage) {
                // Paints, timers and wake messages can renew themselves as fast as they are
                // handled. The eleventh in a row ends this loop; any other message starts the
                // count again.
                if (++run > 10) break;
            } else {
                run = 0;
            }
        }
        // The queue yields a window's paint only once no posted message and no input waits: while
        // other threads keep posting (a host's automation wakes this thread for every change), the
        // pass ends with the paints still waiting. Each pass ends by painting what waits (the queue
        // yields the paints front window first), so that no window stays unpainted however busy
        // the queue is.
        for (int32_t paints = 0;
             paints < PaintsPerPass && PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++paints) {
            DispatchMessageW(&m);
            ++dispatched;
        }
    }
    // Runs after the block above, so the pass's own loop counter is already gone when the deferred
    // handlers start.
    ZGlobalEventProcessor.ExecuteEvents();
    return dispatched;
}

int32_t ZWindowSystemMSWindows::RunModal(ZControl* window) {
    ZNestedLoopScope nested;
    MSG m;
    // A handler may set the result during any dispatch, so it is looked at before each wait.
    while (window->GetModalResult() == 0) {
        int32_t got;
        {
            // Waiting for the next message, the GUI thread does nothing a state load could disturb.
            ZGuiLockRelease waiting;
            got = GetMessageW(&m, nullptr, 0, 0);
        }
        // 0 stands for WM_QUIT and -1 for an error. Both leave with 0, while a dialog that ended
        // in the regular way gives 1.
        if (got <= 0) return 0;
        // With dialogs inside dialogs the message may belong to another window; it is then
        // dispatched like the rest. Closing a dialog by WM_CLOSE sets no result, so this break is
        // what ends the loop in that case.
        if (m.message == EndModalMessage && m.lParam == reinterpret_cast<LPARAM>(window)) break;
        TranslateMessage(&m);
        DispatchMessageW(&m);
        // A wake message posted to the thread has no window and so does not reach ZWindowProc;
        // this call runs the events it announced.
        ZGlobalEventProcessor.ExecuteEvents();
    }
    return 1;
}

void ZWindowSystemMSWindows::EndModal(ZControl* window, int32_t result) {
    // The first result stays. A later call is refused and posts nothing, so no stray end message
    // is left in the queue.
    if (!window->SetModalResultOnce(result)) return;
    if (HWND hwnd = SystemWindowOf(window))
        PostMessageW(hwnd, EndModalMessage, 0, reinterpret_cast<LPARAM>(window));
}

// Runs until WM_QUIT or an error. The counter lives as long as the loop, so the deferred events
// are run here after each dispatch and not by ZWindowProc.
int32_t ZWindowSystemMSWindows::RunMessageLoop() {
    ZMessageLoopCounter counter(this, false);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
        ZGlobalEventProcessor.ExecuteEvents();
    }
    return 0;
}

void ZWindowSystemMSWindows::Quit() {
    // The quit message goes to the calling thread's queue, so this must be called on the thread
    // whose loop is to end.
    PostQuitMessage(0);
}

// Picks the first window in the root's list that has a native handle and is not the one leaving.
// If there is none, null is stored and WakeGuiThread falls back to a thread message.
void ZWindowSystemMSWindows::ChooseWakeWindow(ZControl* leaving) {
    HWND chosen = nullptr;
    if (root_) {
        for (ZControl* window : root_->GetWindows()) {
            if (window == leaving) continue;
            ZMSWindowsWindowDescriptor* d = GetDescriptor(window);
            if (d && d->systemWindow) {
                chosen = static_cast<HWND>(d->systemWindow);
                break;
            }
        }
    }
    wakeWindow_.store(chosen, std::memory_order_release);
}

void ZWindowSystemMSWindows::WakeGuiThread() {
    // Any thread: only the handle chosen on the GUI thread is read, never a window's record.
    HWND hwnd = static_cast<HWND>(wakeWindow_.load(std::memory_order_acquire));
    // A window message is preferred because any loop that dispatches delivers it, a host's loop
    // included, while a thread message is lost in loops that do not look for it. The post also
    // fails if the window went after its handle was read, and the thread is then the fallback.
    if (!hwnd || !PostMessageW(hwnd, WakeMessage, 0, 0)) PostThreadMessageW(guiThread_, WakeMessage, 0, 0);
}

void ZWindowSystemMSWindows::DrawDragFrame(ZControl*, int32_t x, int32_t y, int32_t width, int32_t height,
                                           bool) {
    HDC dc = GetDC(nullptr);
    if (!dc) ZThrow(ZString("Could not create device context for a window."), 0);
    bool failed = false;
    for (int32_t i = 0; i < 4 && !failed; ++i) {
        // Four frames, each one pixel further in, make a border four pixels thick: x 100 and width
        // 50 give 100 to 150, then 101 to 149, down to 103 to 147. DrawFocusRect draws by XOR,
        // which is why a second call removes the frame.
        RECT r{x + i, y + i, x + width - i, y + height - i};
        failed = !DrawFocusRect(dc, &r);
    }
    // Released before the error is thrown, so a failed drawing does not leak the screen's device
    // context.
    ReleaseDC(nullptr, dc);
    if (failed) ZThrow(ZString("GDI operation error."), 768);
}

void ZWindowSystemMSWindows::InvalidateRect(ZControl* control, const ZRect& rect, bool direct) {
    HWND hwnd = SystemWindowOf(control);
    if (!hwnd) return;
    // The direct way marks the given rectangle at once. The posted way carries the control's
    // address and not the rectangle; ZWindowProc looks the control up on arrival, so one deleted
    // meanwhile is dropped.
    if (direct) {
        RECT r{rect.left, rect.top, rect.right, rect.bottom};
        ::InvalidateRect(hwnd, &r, FALSE);
        return;
    }
    PostMessageW(hwnd, InvalidateMessage, 0, reinterpret_cast<LPARAM>(control));
}

void ZWindowSystemMSWindows::UpdateWindow(ZControl* control) {
    HWND hwnd = SystemWindowOf(control);
    if (!hwnd) return;
    // UpdateWindow sends WM_PAINT straight to the window procedure, past the queue, so the paint
    // is over when the call returns.
    ZMessageLoopCounter counter(this, false);
    ::UpdateWindow(hwnd);
}

ZBitmap* ZWindowSystemMSWindows::GetWindowDrawer(ZControl* window) {
    ZMSWindowsWindowDescriptor* d = GetDescriptor(window);
    if (!d) return nullptr;
    d->backBuffer.ResetClipRect();
    // The bitmap belongs to the descriptor: the pointer must not be kept beyond DestroyWindow.
    return &d->backBuffer;
}

bool ZWindowSystemMSWindows::CaptureWindowImage(ZControl* window, ZBitmap& target) {
    ZMSWindowsWindowDescriptor* d = GetDescriptor(window);
    if (!d) return false;
    window->Invalidate();
    // Paints before it returns, so the copy below takes a current picture and not that of an
    // earlier paint.
    UpdateWindow(window);
    target.Release();
    target.CopyFrom(d->backBuffer);
    // The captured image is made fully opaque, whatever alpha the painting left behind. The pixel
    // count is formed in 64 bits so that a large width times height does not overflow.
    if (ZColor* p = target.GetPixels())
        for (int64_t i = 0, n = int64_t(target.GetWidth()) * target.GetHeight(); i < n; ++i)
            p[i].a = 255;
    return true;
}

int32_t ZWindowSystemMSWindows::SetCapture(ZControl* window, bool capture) {
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return 0;
    ZMessageLoopCounter counter(this, false);
    // The result says whether some window held the capture before, not whether the capture
    // succeeded.
    if (capture) return ::SetCapture(hwnd) != nullptr;
    return ReleaseCapture();
}

void ZWindowSystemMSWindows::SetCursor(ZControl* window, ZCursor* cursor) {
    if (!cursor) return;
    ZMessageLoopCounter counter(this, false);
    auto* system = reinterpret_cast<ZWin32Cursor*>(cursor->GetSystemData().Lookup(CursorTag));
    // The system cursor is made on first use and kept in the cursor's own data, so later calls
    // reuse its handle. If the constructor throws, nothing has been stored and the next call tries
    // again.
    if (!system) {
        system = new ZWin32Cursor(*cursor); // throws "Could not create system cursor."
        cursor->GetSystemData().Set(CursorTag, ZTagTable<8>::Owned, reinterpret_cast<intptr_t>(system));
    }
    ::SetCursor(static_cast<HCURSOR>(system->GetHandle()));
}

void ZWindowSystemMSWindows::GetCursorScreenPos(ZPoint& point) {
    ZMessageLoopCounter counter(this, false);
    POINT p;
    ::GetCursorPos(&p);
    point = {p.x, p.y};
}

void ZWindowSystemMSWindows::GetCursorPos(ZControl* window, ZPoint& point) {
    ZMessageLoopCounter counter(this, false);
    POINT p;
    ::GetCursorPos(&p);
    // Without a native window the point stays in screen coordinates.
    if (HWND hwnd = SystemWindowOf(window)) ScreenToClient(hwnd, &p);
    point = {p.x, p.y};
}

bool ZWindowSystemMSWindows::SetCursorPos(ZControl* window, ZPoint point) {
    ZMessageLoopCounter counter(this, false);
    POINT p{point.x, point.y};
    if (HWND hwnd = SystemWindowOf(window)) ClientToScreen(hwnd, &p);
    return ::SetCursorPos(p.x, p.y) != FALSE;
}

void ZWindowSystemMSWindows::TrackMouseLeave(ZControl* window, bool track) {
    // There is nothing to switch off: Windows ends the tracking by itself once it has reported the
    // leave, so it must be asked for again each time.
    if (!track) return;
    HWND hwnd = SystemWindowOf(window);
    if (!hwnd) return;
    TRACKMOUSEEVENT t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = hwnd;
    t.dwHoverTime = 0;
    _TrackMouseEvent(&t);
}

void ZWindowSystemMSWindows::GetMouseKeysState(uint8_t& state) {
    state = 0;
    // The top bit of the answer says that the key is down now. The bits set here are the same ones
    // that WndProcMouse builds from a message.
    if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) state |= 1;
    if (GetAsyncKeyState(VK_MBUTTON) & 0x8000) state |= 2;
    if (GetAsyncKeyState(VK_RBUTTON) & 0x8000) state |= 4;
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000) state |= 16;
    if (GetAsyncKeyState(VK_MENU) & 0x8000) state |= 32;
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000) state |= 64;
}

intptr_t ZWindowSystemMSWindows::SetTimer(ZControl* control, int32_t interval) {
    HWND hwnd = SystemWindowOf(control);
    // The control's address serves as the timer's identifier. WM_TIMER brings it back in wParam,
    // where ZWindowProc looks it up, and a second call for the same control replaces its interval
    // instead of adding a timer.
    const UINT_PTR id = reinterpret_cast<UINT_PTR>(control);
    if (interval <= 0) return KillTimer(hwnd, id);
    return intptr_t(::SetTimer(hwnd, id, UINT(interval), nullptr));
}

void ZWindowSystemMSWindows::PaintWindow(ZControl* window, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom, ZWin32DC& dc) {
    if (right <= left && bottom <= top) return;
    ZMSWindowsWindowDescriptor* d = GetDescriptor(window);
    if (!d) return;
    int32_t width = window->sizeX, height = window->sizeY;
    // A collapsed window keeps each non-zero collapsed dimension on its own.
    if (window->collapsed) {
        // With a size of 300 by 200, collapsedSizeX 0 and collapsedSizeY 20, the window is painted
        // as 300 by 20.
        if (window->collapsedSizeX > 0) width = window->collapsedSizeX;
        if (window->collapsedSizeY > 0) height = window->collapsedSizeY;
    }
    // The back buffer keeps the window's picture between paints: only what is due is painted
    // again, and the update rectangle is copied to the screen. A new back buffer is due whole.
    const ZRect update{std::max(left, 0), std::max(top, 0), std::min(right, width) - 1,
                       std::min(bottom, height) - 1};
    // The area is cut to the window and inclusive: a right edge of 100 in a window 80 wide becomes
    // 79.
    window->SetRepaintArea(update);
    try {
        if (d->backBuffer.GetWidth() != width || d->backBuffer.GetHeight() != height) {
            d->backBuffer.SetSize(width, height, true);
            // The drawer is pointed at the buffer again after each change of size, and the window
            // is marked as a whole because the new buffer does not hold its picture yet.
            d->drawer.SetTarget(&d->backBuffer);
            window->MarkForRepaint();
        }
        window->UpdatePaintRegions(nullptr);
        window->PaintTree(d->drawer);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZWindowSystemMSWindows::PaintWindow"));
    }
    // Reached after a failed paint as well: the exceptions above end there, and what the buffer
    // holds is still copied to the screen.
    ZSysBitmap* section = d->backBuffer.GetDirectSys();
    ZWin32DC memory;
    memory.CreateCompatible(dc);
    // The handle is visible in the descriptor just for the time of the copy; it is cleared again
    // before the error check, so no stale handle stays behind.
    d->memoryDC = memory.GetHandle();
    bool copied = false;
    if (section && memory.GetHandle()) {
        memory.Select(*section);
        // Two more than the rectangle, as the window system always copied; the copy clips to both
        // bitmaps and to the paint DC's clip.
        copied = BitBlt(static_cast<HDC>(dc.GetHandle()), left, top, right - left + 2, bottom - top + 2,
                        static_cast<HDC>(memory.GetHandle()), left, top, SRCCOPY) != FALSE;
        // The bitmap leaves the device context before that context is destroyed, since the back
        // buffer lives on.
        memory.Deselect(*section);
    }
    d->memoryDC = nullptr;
    // Thrown after the clean-up. The exception passes through the WM_PAINT case, which still calls
    // EndPaint.
    if (!copied) ZThrow(ZString("GDI operation error."), 768);
}
