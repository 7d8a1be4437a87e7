#pragma once
// The knob: a dial at the left end (a square of the control's height) and, right of it, a label
// in bold over the value's text. Dragged up and down in steps like the rotator; Shift or a click
// on the texts types the value.

#include "controls/value/ZControlValue.h"

class ZKnob : public ZControlValue {
public:
    ZKnob() : ZKnob(nullptr, ZString()) {}
    // Control type 11, bit 4 cleared, an empty label, layout ratios x 100 and y 0, the style's
    // default size.
    ZKnob(ZControl* parent, const ZString& name, ZValue* value = nullptr, bool ownsValue = false);
    ~ZKnob() override;

    int32_t OnEvent(ZSystemEvent& event) override;
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    uint8_t GetFillFlags() override { return 1; }
    // The type description of help and documentation.
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }

    // Replaces the label: shared, adjusted as the control's content is, a private copy laid out
    // with flags 25; repaints.
    void SetLabel(const ZContentRef& content);
    ZContentRef GetLabel() const;
    // The point (control coordinates) lies right of the dial inside the content rectangle.
    bool IsInLabel(int32_t x, int32_t y);

    // Under the window's read lock and the content lock: the larger width and the larger height
    // of the value text's size and the label's natural size in font 1 (bold).
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The content rectangle split at its vertical middle: the label above in bold (font 0 drawn
    // as 1), the value's text below.
    void PaintContent(ZDrawerToZBitmap& drawer) override;

    // The value's position from 0 to 1 the style's dial shows, kept by Actualise.
    double valuePosition = 0;

protected:
    void OnShown() override;

private:
    ZContentRef label_;
};
