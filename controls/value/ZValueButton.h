#pragma once
// The value button: a small field showing the value's text. Dragged in steps; a value of 1 to 19
// steps opens the menu of its steps on a click instead; in cycling mode clicks step forwards and
// right clicks backwards; Shift and a click, or a double click, types the value.

#include "controls/value/ZControlValue.h"

class ZValueButton : public ZControlValue {
public:
    // Control type 14, bit 4 cleared, bit 5 (menu mode) set for a value of 1 to 19 steps,
    // highlighted under the mouse, layout ratio y 0, the style's default size.
    ZValueButton(ZControl* parent, const ZString& name, ZValue* value = nullptr, bool ownsValue = false);

    int32_t OnEvent(ZSystemEvent& event) override;
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    uint8_t GetFillFlags() override { return 1; }
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
};
