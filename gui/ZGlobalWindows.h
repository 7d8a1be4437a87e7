#pragma once
// The process's window-system root (gui/ZWindows.h), null while no editor has made one. The
// pointer is defined once, beside the module that creates and deletes the root (core/module),
// which comes before gui/ in the link order.

#include "core/module/ZWindowsModule.h"
