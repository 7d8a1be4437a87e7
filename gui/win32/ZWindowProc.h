#pragma once
// The one window procedure of the framework's windows and its mouse path.

#include <cstdint>

#include "platform/win32/WinUser.h"

class ZControl;

// Turns each message into an event or a call of the window's control and, when no framework
// loop runs, runs the deferred event calls afterwards (not after WM_DESTROY, WM_ERASEBKGND,
// WM_NCHITTEST, which answer 1, nor after a drop that was taken). Every failure stays inside: a
// ZException at the entry check or in a deferred call answers 1 (a paint is then retried).
LRESULT ZWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The mouse path: wParam and lParam of the message, the window's control, the event type, the
// wheel delta, whether the position and keys are to be read from the system, and whether the
// message is a press. Returns the message result.
int32_t WndProcMouse(WPARAM wParam, LPARAM lParam, ZControl* control, int32_t type, int32_t wheelDelta,
                     bool positionFromSystem, bool press);
