#pragma once
// The rotator: a value shown as the direction of a dial. Dragged up and down in steps (four a
// pixel, one with Ctrl or the middle button), reset by a right click, typed into with Shift.

#include "controls/value/ZControlValue.h"

class ZRotator : public ZControlValue {
public:
    // A rotator without a value (its picture alone).
    ZRotator() : ZRotator(nullptr, ZString()) {}
    // Control type 10, bit 4 cleared, layout ratios 0 (it keeps its size), the style's default size.
    ZRotator(ZControl* parent, const ZString& name, ZValue* value = nullptr, bool ownsValue = false);

    int32_t OnEvent(ZSystemEvent& event) override;
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }

    // The value's text stands in a strip below the dial: as wide as the wider of the two, as tall
    // as the style's dial and the text together.
    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    // The height of the strip below the dial that the value's text takes (0 without a text).
    int32_t GetValueStripHeight(ZDrawer& drawer);

    // The value's position from 0 to 1 the style's dial shows, kept by Actualise.
    double value = 0;

protected:
    void OnShown() override;
};
