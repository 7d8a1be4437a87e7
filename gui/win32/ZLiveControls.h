#pragma once
// The registry of live controls. Window messages carry controls as numbers (WM_USER and
// WM_USER+2 in lParam, WM_TIMER as its identifier) and windows keep theirs in their user data;
// such a number is looked up here before it is used, and an unknown one is dropped. A control is
// added by its constructor and removed first thing by its destructor, which also drops the queued
// messages and timers that name it.

#include <cstdint>

class ZControl;

class ZLiveControls {
public:
    static void Add(ZControl* control);
    static void Remove(ZControl* control);
    // The control a number names, or null when no live control has that address.
    static ZControl* Find(intptr_t value);
    static int32_t GetCount();
};
