#pragma once
// Mix-ins of graphs with their own ranges: ZGraphWithRangesBase holds the graph's ranges (the
// template's defaults, 0..1 on both axes for <0,1,0,1>); ZGraphWithRanges maps graph units onto
// the editor's pixels as pixel = (value + offset) x scale + origin, y scale negative upwards from
// the graph area's bottom edge. The graph's whole range 0..1 spans the editor's whole range, so
// only the visible fractions and the area decide the mapping.

#include <cmath>

#include "core/ZRect.h"

template <int MinimumX, int MaximumX, int MinimumY, int MaximumY>
class ZGraphWithRangesBase {
public:
    double minimumX = MinimumX;
    double maximumX = MaximumX;
    double minimumY = MinimumY;
    double maximumY = MaximumY;
};

class ZGraphWithRanges {
public:
    // From the editor's graph area and visible fractions (x start, end; y bottom, top).
    void SetMapping(const ZRect& area, const double visibleX[2], const double visibleY[2]) {
        const double w = visibleX[1] - visibleX[0];
        const double h = visibleY[1] - visibleY[0];
        xOffset = -visibleX[0];
        xScale = w != 0 ? (area.right - area.left) / w : 0;
        xInverseScale = xScale != 0 ? 1 / xScale : 0;
        xOrigin = area.left;
        yOffset = -visibleY[0];
        yScale = h != 0 ? -(area.bottom - area.top) / h : 0;
        yInverseScale = yScale != 0 ? 1 / yScale : 0;
        yOrigin = area.bottom;
    }
    double XToPixel(double x) const { return (x + xOffset) * xScale + xOrigin; }
    double YToPixel(double y) const { return (y + yOffset) * yScale + yOrigin; }
    double PixelToX(double px) const { return (px - xOrigin) * xInverseScale - xOffset; }
    double PixelToY(double py) const { return (py - yOrigin) * yInverseScale - yOffset; }

    double xOffset = 0, xScale = 0, xInverseScale = 0, xOrigin = 0;
    double yOffset = 0, yScale = 0, yInverseScale = 0, yOrigin = 0;
};
