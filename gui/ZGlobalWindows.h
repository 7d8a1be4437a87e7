#pragma once
// The process's window-system root, null while no editor has made one.
//
// Unfinished: the root itself (ZWindows) comes with the window system's owner. The pointer is
// defined once, beside the module that creates and deletes the root (core/module), which comes
// before gui/ in the link order.

#include "core/module/ZWindowsModule.h"
