#pragma once
// The vector editor: a direction as a unit vector, set by pointing from the control's centre
// with the left mouse button (a press, and moves while it is held).

#include <cstdint>

#include "gui/ZControl.h"
#include "values/ZBoundValue.h"

struct ZVector2D {
    double x = 0;
    double y = 0;
};

class ZVector2DEditor : public ZControl {
public:
    // A tab stop, control type 4, layout ratios 0; the y axis points down.
    ZVector2DEditor(ZControl* parent, const ZString& name, const ZBoundValue<ZVector2D>& vector = {});

    // Under the window's write lock: binds to an outside vector, copies a value into the vector in
    // use (only when it differs by 1e-50 or more in x or y) or returns to the own vector; then
    // the vector in use is made of length 1 (the zero vector stays) and the control repainted.
    void SetVector(const ZBoundValue<ZVector2D>& vector);
    ZVector2D GetVector();
    // Under the window's write lock: the direction from the content's centre to the point
    // (window coordinates), of length 1 (the zero vector at the centre), into the vector in use;
    // changed, repainted and the change posted.
    void SetFromPoint(int32_t x, int32_t y);

    // ScaleX(64) by ScaleY(64).
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The common attributes, then "value": two finite numbers "x,y" (or "x;y"), taken as a
    // copied value and made of length 1; any other text leaves the vector.
    void LoadFromXml(ZXmlItem& item) override;
    // A left press, and a move with the left button held, set the vector from the pointer.
    int32_t OnEvent(ZSystemEvent& event) override;
    // A small dot at the centre and the circle, faint, and the line from the centre along the
    // vector in colour 1.
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    // The base description, then the vector editor's title, description and usage line.
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    // The base state, then the vector as "x" and "y".
    bool SaveState(ZXmlItem& item) override;
    // Under the window's write lock: the base state, then "y" and "x" (each kept when absent or
    // not a finite number) taken as a copied value and made of length 1.
    void LoadState(ZXmlItem& item) override;

    bool yAxisUp = false;
    bool changed = false;

private:
    // Without an outside vector or a value the editor starts pointing right.
    ZVector2D own_{1, 0};
    ZVector2D* vector_ = &own_;
};

// Lets the markup tag "vector2deditor" make vector editors (done when the library is loaded).
void ZInstallVectorEditorMarkupTag();
