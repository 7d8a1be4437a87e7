#pragma once
// The colour select button: a colour button that lets the user choose its colour.
//
// Unfinished: a click opens the colour editor window (editors/color); until that window exists
// the colour is chosen through SetColor, which does what the editor's choice does.

#include "controls/ZColorButton.h"

class ZColorSelectButton : public ZColorButton {
public:
    ZColorSelectButton(ZControl* parent, const ZString& name, const ZBoundValue<ZColor>& color = {})
        : ZColorButton(parent, name, color) {}
};
