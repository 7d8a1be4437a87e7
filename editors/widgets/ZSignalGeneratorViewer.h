#pragma once
// The signal generator's viewer: one period of the generator's wave table, filled from the middle
// line, with an optional offset the user drags sideways.
//
// Unfinished: the generator's own copy, the offset's dragging, double click and wheel come with
// the editors; so far the viewer shows an outside generator.

#include <cstdint>

#include "gui/ZControl.h"

class ZSignalGenerator;

class ZSignalGeneratorViewer : public ZControl {
public:
    ZSignalGeneratorViewer(ZControl* parent, const ZString& name, ZSignalGenerator* generator = nullptr);

    // Width 1 (the layout gives the width), height ScaleY(92).
    void GetContentSize(int32_t& width, int32_t& height) override;
    // "hollow" while the offset is dragged, "arrowlr" with an offset, else the base answer.
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    // The middle line, then (when there is room) the curve with its fill, read under the
    // generator's lock.
    void PaintContent(ZDrawerToZBitmap& drawer) override;

    ZSignalGenerator* generator = nullptr; // not owned
    double* offset = nullptr;              // -1 .. 1, not owned; null: no adjustable offset
    bool dragging = false;
};
