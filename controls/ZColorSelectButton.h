#pragma once
// The colour select button: a button whose face is a framed swatch of the colour it stands for,
// the colour living in an outside variable it is bound to or in the button itself.
//
// Unfinished: a click opens the colour editor window (with the colour controls); until then the
// colour is chosen through SetColor, which does what the editor's choice does.

#include "controls/ZButton.h"
#include "graphics/ZColor.h"
#include "values/ZBoundValue.h"

class ZColorSelectButton : public ZButton {
public:
    ZColorSelectButton(ZControl* parent, const ZString& name, const ZBoundValue<ZColor>& color = {});

    // Under the window's write lock: binds to an outside colour, takes a copied value into the
    // colour in use, or (empty) returns to the own colour; repaints when the colour in use moved
    // or its value changed.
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
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;

private:
    ZColor own_;
    ZColor* color_ = &own_;
};
