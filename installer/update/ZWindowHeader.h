#pragma once
// The dark title band of the installer's own windows (uninstaller, update manager).

#include "core/ZString.h"

class ZControl;

// Under the window's write lock: a black gradient panel "gradient" with the title in white
// (font 6, 8-pixel margins) at the window's top, no system caption, and a 10-pixel margin
// around everything laid out after it.
void ZSetWindowHeader(ZControl* window, const ZString& title);
