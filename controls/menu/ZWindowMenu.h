#pragma once
// A top-level window used as a pop-up menu, so that a menu can hold any controls (sliders, check
// boxes, buttons) instead of items. It has no owner until it is shown, no caption bar, only the
// close button, is never centred nor saved, and a modal run of it ends with "cancel" when it
// loses the activation.

#include "gui/ZWindow.h"

class ZWindowMenu : public ZWindow {
public:
    enum : int32_t { TypeMenu = 20 };
    explicit ZWindowMenu(const ZString& name);
};
