#pragma once
// The scroll bar: an integer range, a position and a page (the units visible at once), moved by
// steps and pages on keys and the wheel; the style draws it and handles the mouse on it. The
// direction is the control type: 12 horizontal, 13 vertical. Changes are told through the
// control's change event.

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/ZControl.h"

class ZScrollBar : public ZControl {
public:
    enum : int32_t { TypeHorizontal = 12, TypeVertical = 13 };

    // Direction 1 horizontal, any other vertical; the position is clamped into the range.
    ZScrollBar(ZControl* parent, const ZString& name, int32_t direction, int32_t minimum, int32_t maximum,
               int32_t position, int32_t page, int32_t step);

    // The page limited to the span, the position to minimum..maximum - page + 1 (the minimum
    // when they cross); enabled exactly when there is something to scroll; repaints.
    void SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify);
    // The position clamped into the range; repaints and notifies only when it changed.
    void SetPosition(int32_t position, bool notify);
    // The range 0..100 with a page of 100 at position 0, and the bar disabled.
    void Reset(bool notify);
    // Direction 1: a horizontal bar (type 12, layout ratios 100 and 0); any other a vertical one
    // (type 13, ratios 0 and 100). The bar then takes the style's default size and no minimal size.
    void SetDirection(int32_t direction);
    // The state keys ("mmin", "mmax", "pos", "pagesize"); read back by LoadState.
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;

    int32_t GetMinimum() const { return minimum_; }
    int32_t GetMaximum() const { return maximum_; }
    int32_t GetPosition() const { return position_; }
    int32_t GetPage() const { return page_; }
    int32_t GetStep() const { return step_; }

    // One step or one page back or forward, through SetPosition.
    void StepBack(bool notify);
    void StepForward(bool notify);
    void PageBack(bool notify);
    void PageForward(bool notify);
    void ToMinimum(bool notify);
    void ToMaximum(bool notify);
    void SetStep(int32_t step) { step_ = step; }

    // The style's mouse handling on the bar, the wheel (notches of 120, a smaller delta one
    // notch; a vertical bar moves back for a positive delta, a horizontal one forward) and the
    // keys Page Up, Page Down, End, Home, Left (forward), Up, Right (back), Down; their key-up
    // is swallowed. Every key and wheel move notifies. A press the window drops ends a drag.
    int32_t OnEvent(ZSystemEvent& event) override;
    // The style's answer for the point.
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    // "vertical" (absent: vertical), "mmin", "mmax", "pagesize", "increase", "position" (stored
    // as it is; the range holds it at the next range update).
    void LoadFromXml(ZXmlItem& item) override;

    // The thumb's first and last pixel along the bar for arrows a pixels long and a thumb at
    // least minimalLength long (the style calls it while it draws).
    void PlaceThumb(int32_t a, int32_t minimalLength);
    // The mouse on a bar with arrows a pixels long (event in window coordinates): a press on an
    // arrow steps, on the track pages, on the thumb starts a drag that moves the position until
    // the release. A bar with no track left beside its arrows is not dragged. True when handled.
    // The bar's own event handling calls the style's ScrollBarMouseEvent, which lands here.
    bool HandleMouse(int32_t a, const ZSystemEvent& event);
    // The pointer for a point (control coordinates): "move" while dragging and on the thumb,
    // "link" on the arrows, "arrow" on the track.
    int32_t GetAreaFor(int32_t a, int32_t x, int32_t y);
    // The bar's length along its direction (the collapsed size while collapsed).
    int32_t GetLength() const;
    int32_t thumbStart = 0;
    int32_t thumbEnd = 0;
    int32_t dragOffset = -1; // where on the thumb a drag holds it; -1 when not dragging
    bool draggingThumb = false;

private:
    int32_t minimum_;
    int32_t maximum_;
    int32_t position_ = 0;
    int32_t page_;
    int32_t step_;
};
