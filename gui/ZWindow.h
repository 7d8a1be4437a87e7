#pragma once
// A top-level window of the framework: a control that is its own window, set up with a system
// window at (0, 0) of size 1 x 1 (scaled by the style) until it is placed and shown.

#include "gui/ZControl.h"

class ZWindow : public ZControl {
public:
    // windowFlags bit 0: the window shows in the task bar.
    ZWindow(ZControl* owner, const ZString& windowName, const ZString& windowCaption,
            uint32_t windowFlags = 0)
        : ZControl(nullptr, windowName) {
        SetUpWindow(owner, windowCaption, windowFlags, {0, 0}, {1, 1}, false);
    }
};
