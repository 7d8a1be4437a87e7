#pragma once
// The scroll bar: an integer range, a position and a page (the units visible at once). The
// direction is the control type: 12 horizontal, 13 vertical.
//
// Unfinished: the range, the position and resetting; stepping, paging, the thumb, drawing,
// input, markup and state come with the standard controls, and the change event with the
// control core's change notification.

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

    int32_t GetMinimum() const { return minimum_; }
    int32_t GetMaximum() const { return maximum_; }
    int32_t GetPosition() const { return position_; }
    int32_t GetPage() const { return page_; }
    int32_t GetStep() const { return step_; }

    // Posted (with the bar as sender) when a change is to be told.
    ZEvent<ZOnNotifyParams> onChange;

private:
    void PostChange();

    int32_t minimum_;
    int32_t maximum_;
    int32_t position_ = 0;
    int32_t page_;
    int32_t step_;
};
