#pragma once
// The process's window-system root, null while no editor has made one.
//
// Unfinished: the root itself (ZWindows) comes with the window system's owner; only the pointer that
// parameters test lives here.

class ZWindows;

extern ZWindows* ZGlobalWindows;
