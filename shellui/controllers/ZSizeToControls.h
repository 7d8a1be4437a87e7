#pragma once
// The windows of the effect shell's user interface are built in code: they open at the size their
// controls need. Every control of the tree detects its minimal size when the window is shown, and
// the window takes its minimal size then.

#include "gui/ZControl.h"

inline void ZSizeToControls(ZControl* control, bool window = true) {
    control->autoDetectMinimalSize = true;
    if (window) control->sizeToMinimum = true;
    for (ZControl* child : control->GetChildren())
        ZSizeToControls(child, false);
}
