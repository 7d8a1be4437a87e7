#pragma once
// The colour button: a button whose face is a framed swatch of a colour it is bound to, the colour
// living in an outside variable or in the button itself.

#include "controls/ZButton.h"
#include "graphics/ZColor.h"
#include "values/ZBoundValue.h"

class ZColorButton : public ZButton {
public:
    // An empty text content (flags 24) and no click handler; then the colour is bound.
    ZColorButton(ZControl* parent, const ZString& name, const ZBoundValue<ZColor>& color = {});

    // Under the window's write lock: binds to an outside colour, copies a value into the colour in
    // use (outside or own), or (empty) returns to the own colour; repaints when the colour in use
    // moved or its value changed.
    void BindColor(const ZBoundValue<ZColor>& color);
    ZColor GetColor();
    using ZButton::GetColor; // the style's colours of the button
    // The chosen colour into the colour in use, repainted, and the change event posted.
    void SetColor(ZColor color);

    // ScaleX(32) by ScaleY(16).
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The content rectangle less 4 pixels framed in colour 1, its inside filled with the colour's
    // red, green and blue at the frame's alpha.
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    // "link".
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    // The button's attributes, then "color" (6 or 8 hexadecimal digits) as a copied colour.
    void LoadFromXml(ZXmlItem& item) override;
    // Under the window's write lock: the button's state, then "color" as a copied colour; a text
    // that is no colour leaves it.
    void LoadState(ZXmlItem& item) override;

    // The colour of a hexadecimal text: 6 digits opaque, 8 with their alpha; false (colour left
    // alone) for any other text.
    static bool ParseHexColor(const ZString& text, ZColor& color);

private:
    ZColor own_;
    ZColor* color_ = &own_;
};
