#pragma once
// Process-wide facts of the window system that code outside it reads.
//
// The work area answers from the window system's back end while a ZWindows root exists (the root
// installs the hook).

#include <cstdint>

#include "core/ZRect.h"

// While non-zero, controls never move the mouse pointer (ZControl::SetCursorPosition).
extern uint8_t ZTabletMode;

// The work area of the window system; false while there is no window system (the default).
using ZWorkAreaHook = bool (*)(ZRect& area);
void ZSetWorkAreaHook(ZWorkAreaHook hook);
bool ZGetWorkArea(ZRect& area);
