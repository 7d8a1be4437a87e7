#pragma once
// The colour select button: a colour button that lets the user choose its colour. A click opens
// the colour editor window modally (the editors install it, ZInstallColorEditor); the button
// follows the editor while it is open and keeps the chosen colour, or the old one on Cancel.

#include "controls/ZColorButton.h"

class ZColorSelectButton : public ZColorButton {
public:
    ZColorSelectButton(ZControl* parent, const ZString& name, const ZBoundValue<ZColor>& color = {})
        : ZColorButton(parent, name, color) {}

    // The button's click (events, switching, modal value), then the colour selection.
    void Click(int32_t x, int32_t y) override;

    // Runs the colour selection for the button; null until the colour editor is installed.
    static void (*selectColor)(ZColorSelectButton& button);
};
