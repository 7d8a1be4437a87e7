/*
 * Defines the shared root pointer, null until something assigns it.
 */
#include "gui/ZGlobalWindows.h"

ZWindows* ZGlobalWindows = nullptr;
