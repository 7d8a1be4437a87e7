#pragma once
// Line graphs: one value that lives elsewhere (a frequency, a position, a threshold) shown as a
// vertical line over the whole height of the graph area, dragged sideways with the left button.
// ZLineGraphVerticalLogFrequency is the same line on the log-frequency axis (values are log10 of
// Hz, graph x 0..1 spans 20 Hz to 20 kHz).

#include <cstdint>

#include "analyzer/graph/ZGraph.h"
#include "analyzer/graph/ZGraphWithRanges.h"
#include "core/ZEvent.h"

template <class Ranges>
class ZLineGraphBase : public ZGraph, public ZGraphWithRanges, public Ranges {
public:
    ZLineGraphBase() = default;
    ZLineGraphBase(const ZLineGraphBase&) = delete;
    ZLineGraphBase& operator=(const ZLineGraphBase&) = delete;

    void Attach(ZGraphEditor& editor) override;

    double xLimits[2] = {0, 1}; // what a drag may reach, in graph x
    double yLimits[2] = {0, 1};
    double* value = nullptr; // the shown value, not owned; null shows nothing
    // Posted after every drag step, the graph as sender.
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> onChange;
};

template <class Ranges>
class ZLineGraphVertical : public ZLineGraphBase<Ranges> {
public:
    enum : uint32_t { FlagDragging = 0x10, FlagWide = 0x20 };

    // The value's graph x and back; the plain line shows graph x itself.
    virtual double ValueToX(double value) { return value; }
    virtual double XToValue(double x) { return x; }

    void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
    int32_t OnMouse(ZGraphEditor& editor, ZSystemEvent& event) override;
    int32_t GetCursor(ZGraphEditor& editor, int32_t x, int32_t y, int32_t area) override;

    // The line's column, unrounded.
    double LinePixel() { return this->XToPixel(ValueToX(*this->value)); }
    // Within 3 pixels of the line's truncated column.
    bool Hits(int32_t x);
};

class ZLineGraphVerticalLogFrequency : public ZLineGraphVertical<ZGraphWithRangesBase<0, 1, 0, 1>> {
public:
    // The line shows its own position (log10 of Hz); off is where its filter is off.
    explicit ZLineGraphVerticalLogFrequency(double offPosition = 0)
        : position(offPosition), off(offPosition) {
        value = &position;
    }
    double ValueToX(double value) override;
    double XToValue(double x) override;

    double position;
    double off;
};

extern template class ZLineGraphBase<ZGraphWithRangesBase<0, 1, 0, 1>>;
extern template class ZLineGraphVertical<ZGraphWithRangesBase<0, 1, 0, 1>>;
