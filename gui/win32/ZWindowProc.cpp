/*
 * Turns the messages of the framework's windows into events and calls on the control whose address
 * each window keeps in its user data. ZWindowProc looks that control up, lets Handle translate the
 * message and then runs the deferred events, unless Handle asked to skip them or a framework loop
 * is counted. Keys pass through KeyMessage and mouse input through WndProcMouse; both catch what
 * their handlers throw and turn it into a message result. The back end supplies the options, the
 * paint lock and the loop count. It can be absent while messages still arrive, so its pointer is
 * tested before use.
 */
#include "gui/win32/ZWindowProc.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "graphics/ZGdiObjects.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZLiveControls.h"
#include "gui/win32/ZMessageLoopCounter.h"
#include "gui/win32/ZWindowSystemMSWindows.h"

namespace {

// WM_SIZE gives the kind of size change in wParam. Kinds other than these two, minimising for
// instance, are answered with 0 and leave the control's size alone.
constexpr WPARAM SizeRestored = 0;
constexpr WPARAM SizeMaximized = 2;

// Asks for the live root on each call instead of keeping a pointer, so a message that arrives when
// there is no root gets null.
ZWindowSystemMSWindows* BackEnd() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetWindowSystem() : nullptr;
}

// The control of a framework window, when the window is one and its control is live.
ZControl* ControlOfWindow(HWND hwnd) {
    // The window procedure is compared first because the user data of a foreign window may hold
    // anything. Even then the value is looked up among the live controls before it is used as a
    // pointer.
    if (!hwnd || GetWindowLongPtrW(hwnd, GWL_WNDPROC) != reinterpret_cast<LONG_PTR>(&ZWindowProc))
        return nullptr;
    return ZLiveControls::Find(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// A key message as an event: a ZException is dropped, anything else reported with the event's
// name; either way the message then ends with 0.
LRESULT KeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ZControl* control, int32_t type,
                   const char* where) {
    try {
        ZSystemEvent e;
        e.type = type;
        // Key messages carry no mouse position, so it is read from the control for handlers that
        // need to know where the mouse stands.
        const ZPoint p = control->GetCursorPosition();
        e.x = p.x;
        e.y = p.y;
        e.state = ZControl::GetMouseKeysState();
        // WM_CHAR brings one UTF-16 unit in wParam, the other key messages a virtual key code.
        // They go to different fields, so a handler must look at the type first.
        if (type == ZSystemEvent::Character)
            e.character = char16_t(wParam & 0xFFFF);
        else
            e.key = int32_t(wParam);
        const LRESULT handled = control->DispatchEvent(e);
        // A non-zero answer means the key was used. With 0 the message goes on to default
        // processing, which for example turns an unused Alt+F4 into WM_CLOSE.
        if (handled) return handled;
    } catch (const ZException&) {
        return 0;
    } catch (...) {
        ZReportSystemException(ZString(where));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The dropped names as absolute paths in the framework's form; each name's length is asked first,
// so no path is cut.
std::vector<ZString> DroppedFiles(HDROP drop) {
    std::vector<ZString> files;
    // With the index 0xFFFFFFFF the call returns the number of dropped files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0) break; // the first failure ends the list
        // The length excludes the terminating zero, but the size passed to the next call must
        // include it: a name of 10 units needs a buffer of 11 and is cut back to 10 after the
        // copy.
        std::u16string name(size_t(length) + 1, u'\0');
        const UINT n = DragQueryFileW(drop, i, name.data(), UINT(name.size()));
        if (n == 0) break;
        name.resize(n);
        files.push_back(ZFile::CombinePath(ZString(name.c_str())));
    }
    return files;
}

// Handle's word to ZWindowProc on whether the deferred events may run after this message. With
// Skip they stay queued for a later one.
enum class After { RunDeferred, Skip };

// The caller sets after to RunDeferred beforehand, and just the cases that must not be followed by
// deferred events change it. A null ws reads as options 0, which switches off keys and mouse-leave
// calls. Exceptions may leave this function; ZWindowProc turns them into a result.
LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ZControl* control,
               ZWindowSystemMSWindows* ws, After& after) {
    const uint8_t options = ws ? ws->GetOptions() : 0;
    switch (message) {
    case WM_CREATE:
    case WM_HELP:
    // The wake message has no work of its own: its arrival is enough, because ZWindowProc runs the
    // deferred events after it.
    case ZWindowSystemMSWindows::WakeMessage:
        return 0;
    case WM_DESTROY:
    case WM_ERASEBKGND:
    case WM_NCHITTEST:
        // The answer 1 has a meaning per message: for WM_ERASEBKGND the background counts as done,
        // so nothing is wiped before the paint; for WM_NCHITTEST it is HTCLIENT, so the whole
        // window counts as client area and its mouse messages arrive as client messages.
        after = After::Skip;
        return 1;
    case WM_SIZE:
        if (wParam == SizeRestored) {
            // The client size comes packed in lParam: 800 by 600 arrives as 0x02580320, with 800
            // in the low word and 600 in the high word.
            control->OnSystemResize(int32_t(LOWORD(lParam)), int32_t(HIWORD(lParam)));
        } else if (wParam == SizeMaximized) {
            // A maximise by the system is undone and replaced by a move to the work area the
            // control reports. That area is inclusive, so 0 to 1919 makes a width of 1920.
            ShowWindow(hwnd, SW_SHOWNORMAL);
            ZRect area;
            control->GetWorkArea(area);
            MoveWindow(hwnd, area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1,
                       TRUE);
        }
        return 0;
    case WM_SETFOCUS: {
        control->ActivateWindow();
        if (control->HasNoVisibleOwnedWindow()) {
            ZSystemEvent e;
            e.type = ZSystemEvent::Activation;
            e.active = 1;
            control->DispatchEvent(e);
        }
        return 0;
    }
    case WM_KILLFOCUS: {
        ZControl* other = nullptr;
        // wParam is the window that receives the focus. It is passed on as otherControl if its
        // control is live and in the root's list; for another program's window the handlers see
        // null.
        if (ZControl* c = ControlOfWindow(reinterpret_cast<HWND>(wParam))) {
            ZWindows* root = ZWindows::GetLiveRoot();
            if (root && root->HasWindow(c)) other = c;
        }
        if (control->dialog && control->closeOnDeactivation && ws) {
            // A mixer the user reaches for keeps a pop-up open (the host's mixer window).
            ZPoint screen;
            ws->GetCursorScreenPos(screen);
            if (HWND under = WindowFromPoint({screen.x, screen.y})) {
                WCHAR title[257] = {};
                const int n = GetWindowTextW(under, title, 256);
                if (n > 0 &&
                    ZString(reinterpret_cast<const char16_t*>(title)).FindNoCase(ZString("mixer"), 0) >= 0) {
                    // Taking the activation back and returning before the event is built keeps the
                    // dialog from hearing of this focus loss, which would otherwise let it close.
                    control->ActivateWindow();
                    return 0;
                }
            }
        }
        ZSystemEvent e;
        e.type = ZSystemEvent::Activation;
        e.active = 0;
        e.otherControl = other;
        control->DispatchEvent(e);
        return 0;
    }
    case WM_PAINT: {
        RECT update;
        if (!GetUpdateRect(hwnd, &update, FALSE)) return 0;
        if (!ws) {
            // Nothing can paint it: marked painted, or the paint would come back at once.
            ValidateRect(hwnd, nullptr);
            return 0;
        }
        // The lock spans the whole paint, from before BeginPaint until after EndPaint.
        ZSynchronizerGuard guard(ws->GetPaintLock(), -1);
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        try {
            ZWin32DC dc(ps.hdc, false);
            ws->PaintWindow(control, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom,
                            dc);
        } catch (...) {
            // BeginPaint must be matched by EndPaint on the failing way as well, so that happens
            // before the exception travels on to ZWindowProc.
            EndPaint(hwnd, &ps);
            DragAcceptFiles(hwnd, control->acceptsFiles ? TRUE : FALSE);
            throw;
        }
        EndPaint(hwnd, &ps);
        // Set again after each paint, so a changed acceptsFiles takes effect with the next one.
        DragAcceptFiles(hwnd, control->acceptsFiles ? TRUE : FALSE);
        return 0;
    }
    case WM_CLOSE:
        // Default processing would destroy the window, so it is not called. For a dialog a posted
        // message ends the RunModal loop, which compares lParam with its own window.
        if (control->dialog)
            PostMessageW(hwnd, ZWindowSystemMSWindows::EndModalMessage, 0, reinterpret_cast<LPARAM>(control));
        else
            control->CloseAll();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The value 2 is the keyboard bit that SetOptions writes. Without it the key is swallowed
        // and gets no default processing either.
        if (!(options & 2)) return 0;
        return KeyMessage(hwnd, message, wParam, lParam, control, ZSystemEvent::KeyDown,
                          "Processing keyboard event ZSystemEvent::KeyDown");
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (!(options & 2)) return 0;
        return KeyMessage(hwnd, message, wParam, lParam, control, ZSystemEvent::KeyUp,
                          "Processing keyboard event ZSystemEvent::KeyUp");
    case WM_CHAR:
        if (!(options & 2)) return 0;
        return KeyMessage(hwnd, message, wParam, lParam, control, ZSystemEvent::Character,
                          "Processing keyboard event ZSystemEvent::Character");
    case WM_TIMER:
        // The timer's identifier names its control; an unknown one is dropped.
        if (ZControl* timed = ZLiveControls::Find(intptr_t(wParam))) timed->OnTimer();
        return 0;
    case WM_MOUSEMOVE:
        return WndProcMouse(wParam, lParam, control, ZSystemEvent::MouseMove, 0, false, false);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // The down messages lie three apart (0x201, 0x204, 0x207), so the division gives 0 for
        // left, 1 for right and 2 for middle. By the same spacing releases become 3 to 5 and
        // double clicks 6 to 8.
        return WndProcMouse(wParam, lParam, control, int32_t((message - WM_LBUTTONDOWN) / 3), 0, false, true);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        return WndProcMouse(wParam, lParam, control, int32_t(3 + (message - WM_LBUTTONUP) / 3), 0, false,
                            false);
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        const int32_t button = int32_t((message - WM_LBUTTONDBLCLK) / 3);
        LRESULT r = WndProcMouse(wParam, lParam, control, 6 + button, 0, false, true);
        // When the double click is answered with 0, the click is sent again as an ordinary press,
        // so a control that ignores double clicks still gets its second press.
        if (r == 0) r = WndProcMouse(wParam, lParam, control, button, 0, true, true);
        return r;
    }
    case WM_MOUSEWHEEL:
        // The wheel message gives screen coordinates, unlike the other mouse messages, so the
        // position is read from the system. The turn is signed: a high word of 0xFF88 means -120.
        return WndProcMouse(wParam, lParam, control, ZSystemEvent::MouseWheel, int16_t(HIWORD(wParam)), true,
                            false);
    case WM_SIZING: {
        RECT* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        // A direction that cannot be resized uses the minimum as its limit as well: with minSizeX
        // 200 any dragged width becomes 201. With a maximum of 500, a width of 800 becomes 501.
        // The minimum is applied last and so wins over a smaller maximum.
        const int32_t limitX = control->resizableX ? control->maxSizeX : control->minSizeX;
        const int32_t limitY = control->resizableY ? control->maxSizeY : control->minSizeY;
        // In 64 bits: the maximal size may be INT_MAX, and the rectangle's far edge must stay
        // within the int32 range.
        const int64_t width = std::max(int64_t(control->minSizeX) + 1,
                                       std::min(int64_t(limitX) + 1, int64_t(r->right) - r->left));
        const int64_t height = std::max(int64_t(control->minSizeY) + 1,
                                        std::min(int64_t(limitY) + 1, int64_t(r->bottom) - r->top));
        r->right = LONG(std::min<int64_t>(INT32_MAX, r->left + width));
        r->bottom = LONG(std::min<int64_t>(INT32_MAX, r->top + height));
        return 0;
    }
    case WM_CAPTURECHANGED:
        control->ResetMouseOver();
        return 0;
    case WM_DROPFILES: {
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        // The names must be read before DragFinish, which frees the memory behind the handle.
        const std::vector<ZString> files = DroppedFiles(drop);
        DragFinish(drop);
        if (control->DropFiles(files)) {
            after = After::Skip;
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_MOUSELEAVE:
        if (options & 1) control->OnMouseLeave();
        return 0;
    case ZWindowSystemMSWindows::InvalidateMessage:
        // The control is looked up: one that went meanwhile is dropped.
        if (ZControl* target = ZLiveControls::Find(lParam)) target->Invalidate();
        return 0;
    case ZWindowSystemMSWindows::ShowMessage:
        ShowWindow(hwnd, SW_SHOWNORMAL);
        return 0;
    case ZWindowSystemMSWindows::HideMessage: {
        // Asked before hiding, since afterwards the answer would be false. Hiding a window that
        // was not on the screen must not arm the mouse ignore.
        const bool shown = IsWindowVisible(hwnd);
        ShowWindow(hwnd, SW_HIDE);
        if (ZWindows* root = ZWindows::GetLiveRoot(); root && shown) root->ArmMouseIgnore();
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

LRESULT ZWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The control in the user data is looked up: anything but a live control gets default
    // processing and no deferred calls.
    ZControl* control = ZLiveControls::Find(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!control) return DefWindowProcW(hwnd, message, wParam, lParam);
    ZWindowSystemMSWindows* ws = BackEnd();
    After after = After::RunDeferred;
    LRESULT result = 0;
    // The two try blocks give different results. A failing handler ends in the inner one with 0,
    // and the deferred events still run; a ZException from the counter's check or from a deferred
    // event reaches the outer one and answers 1.
    try {
        ZMessageLoopCounter check(ws, true);
        try {
            result = Handle(hwnd, message, wParam, lParam, control, ws, after);
        } catch (const ZException&) {
            result = 0;
        } catch (...) {
            ZReportSystemException(ZString("ZWindowProc (messages)"));
            result = 0;
        }
        // Inside a counted loop the queue is left alone, because the back end's loops call
        // ExecuteEvents themselves. Without a back end there is no count to ask, and the events
        // run.
        if (after == After::RunDeferred && (!ws || ws->GetMessageLoopCount() <= 0)) {
            try {
                ZGlobalEventProcessor.ExecuteEvents();
            } catch (const ZException&) {
                throw;
            } catch (...) {
                // The calls still queued stay queued for a later message.
                ZReportSystemException(ZString("ZWindowProc (events)"));
            }
        }
    } catch (const ZException&) {
        // Marking the whole window as due brings another WM_PAINT, so the picture is not lost with
        // this message.
        if (message == WM_PAINT) InvalidateRect(hwnd, nullptr, FALSE);
        return 1;
    }
    return result;
}

// Returns 0 when the event was not delivered or a handler threw, 1 when the input is being
// ignored, and otherwise what DispatchEvent answers.
int32_t WndProcMouse(WPARAM wParam, LPARAM lParam, ZControl* control, int32_t type, int32_t wheelDelta,
                     bool positionFromSystem, bool press) {
    try {
        ZWindows* root = ZWindows::GetLiveRoot();
        ZWindowSystemMSWindows* ws = root ? root->GetWindowSystem() : nullptr;
        if (!ws || !(ws->GetOptions() & 1) || !control->HasNoVisibleOwnedWindow()) {
            control->UpdateCursor();
            return 0;
        }
        ZControl* window = control->GetWindow();
        int32_t x = 0, y = 0;
        uint8_t state = 0;
        {
            // The lock is held while the event is made, not while it is handled: handlers may wait
            // for other threads that change the window.
            ZWindowLock lock(window, false);
            if (positionFromSystem) {
                const ZPoint p = window->GetCursorPosition();
                x = p.x;
                y = p.y;
                state = ZControl::GetMouseKeysState();
            } else {
                // The macros keep the sign, which matters while the mouse is captured: a point
                // left of the window arrives as 0xFFFB and must become -5, not 65531.
                x = GET_X_LPARAM(lParam);
                y = GET_Y_LPARAM(lParam);
                if (wParam & MK_LBUTTON) state |= 1;
                if (wParam & MK_MBUTTON) state |= 2;
                if (wParam & MK_RBUTTON) state |= 4;
                if (wParam & MK_CONTROL) state |= 16;
                if (wParam & MK_SHIFT) state |= 64;
                // The message's key flags have no bit for Alt, so it is asked separately; the top
                // bit of the answer says that the key is down.
                if (GetAsyncKeyState(VK_MENU) & 0x8000) state |= 32;
            }
            // The window's own activation counts as well: an editor embedded in a host's window has
            // it (the focus) while the host's window stays the foreground one.
            const bool active = window->active || ws->GetForegroundControl() == window;
            // An inactive window takes mouse input if it, or the deepest child under the mouse,
            // has takesInactiveInput. Otherwise moves, releases and wheel turns end here, while a
            // press activates the window and is then dispatched as usual.
            if (!active && !window->takesInactiveInput) {
                ZControl* target = control->ignoresMouse ? nullptr : control->FindDeepestChildAt(x, y);
                if (!target || !target->takesInactiveInput) {
                    if (!press) {
                        control->UpdateCursor();
                        return 0;
                    }
                    window->ActivateWindow();
                }
            }
        }
        // Hiding a visible window arms this ignore, so that the click that closed a pop-up does
        // not act on what lies beneath. Moves still pass. Because the answer is 1, Handle does not
        // repeat an ignored double click as a press.
        if (type != ZSystemEvent::MouseMove && !root->IsMouseIgnoreOver()) return 1;
        ZSystemEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.state = state;
        event.wheelDelta = wheelDelta;
        return control->DispatchEvent(event);
    } catch (const ZException&) {
        return 0;
    } catch (...) {
        ZReportSystemException(ZString("WndProcMouse"));
        return 0;
    }
}
