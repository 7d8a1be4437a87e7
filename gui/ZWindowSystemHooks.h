#pragma once
// Process-wide facts of the window system that code outside it reads.
//
// Unfinished: the window system's owner replaces the work-area hook by its own work area
// (ZWindows) and moves the tablet flag next to ZControl::SetCursorPosition.

#include <cstdint>

#include "core/ZRect.h"

// While non-zero, controls never move the mouse pointer.
extern uint8_t ZTabletMode;

// The work area of the window system; false while there is no window system (the default).
using ZWorkAreaHook = bool (*)(ZRect& area);
void ZSetWorkAreaHook(ZWorkAreaHook hook);
bool ZGetWorkArea(ZRect& area);
