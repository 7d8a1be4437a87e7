#include "gui/win32/ZWindowProc.h"

#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZLiveControls.h"
#include "gui/win32/ZMessageLoopCounter.h"
#include "gui/win32/ZWindowSystemMSWindows.h"

namespace {

ZWindowSystemMSWindows* BackEnd() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetWindowSystem() : nullptr;
}

// Input of a window message turned into an event of the window's control.
LRESULT Dispatch(ZControl* control, ZSystemEvent& event) {
    return control->DispatchEvent(event);
}

LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, ZControl* control,
               ZWindowSystemMSWindows* ws) {
    const uint8_t options = ws ? ws->GetOptions() : 0;
    switch (message) {
    case WM_TIMER:
        if (ZControl* timed = ZLiveControls::Find(intptr_t(wParam))) timed->OnTimer();
        return 0;
    case WM_PAINT:
        if (ws) {
            ws->PaintWindow(control);
            return 0;
        }
        break;
    case ZWindowSystemMSWindows::EndModalMessage: // left to the modal loop
    case ZWindowSystemMSWindows::WakeMessage:
        return 0;
    case ZWindowSystemMSWindows::InvalidateMessage:
        if (ZControl* target = ZLiveControls::Find(lParam)) target->Invalidate();
        return 0;
    case ZWindowSystemMSWindows::ShowMessage:
        ShowWindow(hwnd, SW_SHOWNORMAL);
        return 0;
    case ZWindowSystemMSWindows::HideMessage:
        if (ZControl* target = ZLiveControls::Find(lParam); target && ws) ws->HideWindow(target);
        return 0;
    case WM_MOUSEMOVE:
        return WndProcMouse(wParam, lParam, control, ZSystemEvent::MouseMove, 0, false, false);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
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
        if (r == 0) r = WndProcMouse(wParam, lParam, control, button, 0, true, true);
        return r;
    }
    case WM_MOUSEWHEEL:
        return WndProcMouse(wParam, lParam, control, ZSystemEvent::MouseWheel, int16_t(HIWORD(wParam)), true,
                            false);
    case WM_MOUSELEAVE: {
        if (!(options & 1)) return 0;
        ZSystemEvent e;
        e.type = ZSystemEvent::MouseLeave;
        return Dispatch(control, e);
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR: {
        if (!(options & 2)) return 0;
        ZSystemEvent e;
        e.type = message == WM_CHAR                                    ? ZSystemEvent::Character
                 : (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) ? ZSystemEvent::KeyDown
                                                                       : ZSystemEvent::KeyUp;
        if (message == WM_CHAR)
            e.character = int32_t(wParam);
        else
            e.key = int32_t(wParam);
        if (ws) ws->GetMouseKeysState(e.state);
        ZPoint p;
        if (ws) ws->GetCursorPos(control, p);
        e.x = p.x;
        e.y = p.y;
        const LRESULT r = Dispatch(control, e);
        if (r) return r;
        break; // unhandled: default processing (Alt+F4 and the like)
    }
    case WM_DROPFILES: {
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        std::vector<ZString> files;
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            const UINT length = DragQueryFileW(drop, i, nullptr, 0);
            if (length == 0) break; // the first failure ends the list
            std::u16string name(length + 1, u'\0');
            const UINT n = DragQueryFileW(drop, i, name.data(), UINT(name.size()));
            if (n == 0) break;
            name.resize(n);
            files.push_back(ZString(name.c_str()));
        }
        DragFinish(drop);
        if (!files.empty()) control->DropFiles(files);
        return 0;
    }
    case WM_CLOSE:
        // The control decides; the system window is never destroyed behind its back.
        control->OnSystemClose();
        return 0;
    case WM_ACTIVATE: {
        ZSystemEvent e;
        e.type = ZSystemEvent::Activation;
        e.active = LOWORD(wParam) != WA_INACTIVE ? 1 : 0;
        if (!e.active) {
            HWND other = reinterpret_cast<HWND>(lParam);
            if (other && GetWindowLongPtrW(other, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&ZWindowProc))
                e.otherControl = ZLiveControls::Find(GetWindowLongPtrW(other, GWLP_USERDATA));
        }
        Dispatch(control, e);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

LRESULT ZWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ZWindowSystemMSWindows* ws = BackEnd();
    LRESULT result = 0;
    try {
        ZMessageLoopCounter check(ws, true);
        // The window's control, when it is a live one; anything else gets default processing.
        ZControl* control = ZLiveControls::Find(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!control) return DefWindowProcW(hwnd, message, wParam, lParam);
        result = Handle(hwnd, message, wParam, lParam, control, ws);
    } catch (const ZException&) {
        return 0;
    } catch (...) {
        ZReportSystemException(ZString("ZWindowProc"));
        return 0;
    }
    try {
        if (!ws || ws->GetMessageLoopCount() < 1) ZGlobalEventProcessor.ExecuteEvents();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZWindowProc"));
    }
    return result;
}

int32_t WndProcMouse(WPARAM wParam, LPARAM lParam, ZControl* control, int32_t type, int32_t wheelDelta,
                     bool positionFromSystem, bool press) {
    try {
        ZWindows* root = ZWindows::GetLiveRoot();
        ZWindowSystemMSWindows* ws = root ? root->GetWindowSystem() : nullptr;
        if (!ws || !(ws->GetOptions() & 1) || control->GetBlockingWindow()) {
            control->UpdateCursor();
            return 0;
        }
        ZControl* window = control->GetWindow();
        // Unfinished: the window's reader lock is taken here once the control core has it.
        int32_t x = 0, y = 0;
        uint8_t state = 0;
        if (positionFromSystem) {
            ZPoint p;
            ws->GetCursorPos(window, p);
            x = p.x;
            y = p.y;
            ws->GetMouseKeysState(state);
        } else {
            x = GET_X_LPARAM(lParam);
            y = GET_Y_LPARAM(lParam);
            if (wParam & MK_LBUTTON) state |= 1;
            if (wParam & MK_MBUTTON) state |= 2;
            if (wParam & MK_RBUTTON) state |= 4;
            if (wParam & MK_CONTROL) state |= 16;
            if (wParam & MK_SHIFT) state |= 64;
            if (GetAsyncKeyState(VK_MENU) & 0x8000) state |= 32;
        }
        const bool active = ws->GetForegroundControl() == window;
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
