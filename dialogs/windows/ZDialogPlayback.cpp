#include "dialogs/windows/ZDialogPlayback.h"

#include <chrono>
#include <climits>
#include <thread>
#include <vector>

#include "controls/edit/ZEdit.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZGuiThreadCall.h"
#include "graphics/ZBitmap.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZSystemEvent.h"
#include "gui/win32/ZLiveControls.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"

namespace {

ZWindowSystemMSWindows* BackEnd() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetWindowSystem() : nullptr;
}

// The window's pixels as they reached the screen, else as its back buffer holds them.
bool ReadPicture(ZControl& window, ZBitmap& picture) {
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws) return false;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    if (Win32ReadWindowScreen(static_cast<HWND>(ws->GetNativeHandle(&window)), pixels, width, height) &&
        width > 0 && height > 0) {
        picture.SetSize(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
                ZColor& c = picture.GetRow(y)[x];
                c.a = uint8_t(p >> 24);
                c.r = uint8_t(p >> 16);
                c.g = uint8_t(p >> 8);
                c.b = uint8_t(p);
            }
        return true;
    }
    return ws->CaptureWindowImage(&window, picture);
}

void Drain() {
    MSG m;
    while (PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageW(&m);
}

void Key(int key, bool down) {
    Win32InputKey(key, down);
}

} // namespace

bool ZCanShowDialogWindows() {
    return BackEnd() != nullptr;
}

bool ZDialogWaitsForUser() {
    return Win32IsX11() || Win32GetIdleStepCount() > 0;
}

void ZShowForAnswer(ZControl& window, uint64_t record) {
    window.ShowWindow();
    window.ActivateWindow();
    window.UpdateWindow();
    Drain();
    ZBitmap picture;
    if (record && ReadPicture(window, picture)) ZDialogScript::RecordPicture(record, picture);
}

void ZTypeAnswer(ZControl& editor, const ZString& text) {
    editor.SetFocus();
    // The whole text selected, so that the typed text replaces it (modifiers are read when the
    // keys are dispatched, so a queued Ctrl+A would arrive without its Ctrl).
    if (auto* edit = dynamic_cast<ZEdit*>(&editor)) edit->SetSelection(0, INT32_MAX);
    if (text.IsEmpty()) {
        Key(VK_BACK, true);
        Key(VK_BACK, false);
    }
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.GetChar(i);
        if (c == u'\n') {
            Key(VK_RETURN, true);
            Key(VK_RETURN, false);
        } else if (c != u'\r') {
            Win32InputChar(c);
        }
    }
}

void ZClickAnswer(ZControl& control) {
    ZWindowSystemMSWindows* ws = BackEnd();
    if (!ws) return;
    ZControl* window = control.GetWindow();
    ZRect at{0, 0, -1, -1};
    ws->GetWindowRect(at, window);
    const ZRect r = control.GetWindowRect();
    // Clicks right after another window was hidden are let pass only once that moment is over.
    if (ZWindows* root = ZWindows::GetLiveRoot()) {
        const auto start = std::chrono::steady_clock::now();
        const DWORD clockAtStart = timeGetTime();
        bool still = false;
        while (!root->IsMouseIgnoreOver() && !still) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto waited = std::chrono::steady_clock::now() - start;
            // An injected clock that stands still never ends the moment; nor does waiting longer.
            still = waited >= std::chrono::milliseconds(500) ||
                    (waited >= std::chrono::milliseconds(20) && timeGetTime() == clockAtStart);
        }
        if (still) {
            // The answer is no stray click of the hidden window: it is given to the window's
            // controls from the next deferred call, past the window system's guard, once the
            // keys typed ahead of it have reached the window.
            MSG m;
            while (PeekMessageW(&m, nullptr, WM_KEYDOWN, WM_SYSCHAR, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            const intptr_t id = intptr_t(window);
            const ZPoint at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ZPostGuiCall([id, at] {
                for (int32_t type : {ZSystemEvent::LeftButtonDown, ZSystemEvent::LeftButtonUp}) {
                    ZControl* w = ZLiveControls::Find(id);
                    if (!w) return;
                    ZSystemEvent event;
                    event.type = type;
                    event.x = at.x;
                    event.y = at.y;
                    w->DispatchEvent(event);
                }
            });
            return;
        }
    }
    Win32InputMouseMove(at.left + (r.left + r.right) / 2, at.top + (r.top + r.bottom) / 2);
    Win32InputMouseButton(0, true);
    Win32InputMouseButton(0, false);
}

void ZCloseAnswer(ZControl& window) {
    const intptr_t id = intptr_t(&window);
    ZPostGuiCall([id] {
        if (ZControl* w = ZLiveControls::Find(id))
            if (w->OnCloseRequest()) w->CloseAll();
    });
}
