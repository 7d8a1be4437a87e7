#pragma once
// Paints a framework window on the headless back end and takes the picture that reached the screen.

#include <gtest/gtest.h>

#include "graphics/ZBitmap.h"
#include "gui/ZControl.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "platform/win32/WinUser.h"
#include "tests/gui/WindowKit.h"

// Shows the window at (20, 20) at its size, dispatches what is queued and reads the screen into
// shown; false when the screen could not be read.
inline bool PaintAndReadWindow(ZWindowSystemMSWindows* ws, ZControl& window, int32_t width, int32_t height,
                               ZBitmap& shown) {
    ws->SetRect(&window, {20, 20, 20 + width - 1, 20 + height - 1});
    window.ShowWindow();
    window.PlaceTree();
    window.Invalidate();
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return ReadScreen(static_cast<HWND>(ws->GetNativeHandle(&window)), shown);
}
