#pragma once
// A static control that shows an axis renderer's scale beside a meter: the labels laid out over
// its content rectangle, horizontally when it is wider than high, each with a tick at its place.

#include <cstdint>

#include "gui/ZControl.h"

class ZAxisRenderer;

class ZStaticAxis : public ZControl {
public:
    enum : int32_t { TypeStatic = 5 };

    // The renderer is not owned. Not a tab stop, transparent to the pointer, the small font, at
    // least 12 by 12 (scaled), the style's default size.
    ZStaticAxis(ZControl* parent, const ZString& name, ZAxisRenderer* renderer);

    // Nothing without a renderer. The labels over the whole axis (0..1); a tick of the tick
    // length in colour 1 at half its alpha at each label, from the bottom (side 0) or the top
    // (side 1) of a horizontal axis, from the right (side 0, the label then right-aligned against
    // it) or the left edge of a vertical one; then the label.
    void PaintContent(ZDrawerToZBitmap& drawer) override;

    void SetRenderer(ZAxisRenderer* renderer) { renderer_ = renderer; }
    ZAxisRenderer* GetRenderer() const { return renderer_; }

    int32_t spacing = 10; // the least gap between labels, in pixels
    uint8_t drawTicks = 1;
    uint8_t side = 0;
    int32_t tickLength = 2;

private:
    ZAxisRenderer* renderer_;
};
