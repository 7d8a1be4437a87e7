#pragma once
// The one window procedure of the framework's windows and its mouse path.

#include <cstdint>

#include "platform/win32/WinUser.h"

class ZControl;

// Unfinished: the least the window system needs until the window procedure's owner lands: timers,
// painting, the private messages and the deferred calls, input turned into events, dropped files
// handed to the control, a close request left to the control, every failure kept inside. Closing
// owned windows, accepting files after each paint and maximising are left to that owner.
LRESULT ZWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The mouse path: wParam and lParam of the message, the window's control, the event type, the
// wheel delta, whether the position and keys are to be read from the system, and whether the
// message is a press. Returns the message result.
int32_t WndProcMouse(WPARAM wParam, LPARAM lParam, ZControl* control, int32_t type, int32_t wheelDelta,
                     bool positionFromSystem, bool press);
