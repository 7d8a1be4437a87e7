/*
 * Gives graphs their default unit ranges and a drawing colour whose alpha is scaled by opacity.
 */
#include "analyzer/graph/ZGraph.h"

#include <cmath>

#include "graphics/ZDrawer.h"

ZColor ZGraphColor(ZColor base, float opacity) {
    if (!std::isfinite(opacity)) opacity = 0;
    float alpha = float(base.a) * opacity;
    if (!(alpha >= 0)) alpha = 0;
    if (alpha > 255) alpha = 255;
    base.a = uint8_t(alpha);
    // Opacity 0.5 turns alpha 200 into 100, while opacity 0 still ends at 1, never fully
    // transparent.
    if (base.a < 1) base.a = 1;
    return base;
}

void ZGraph::GetColor(ZColor& result, ZGraphEditor& editor, ZDrawer& drawer) {
    result = ZGraphColor(ownColor.a != 0 ? ownColor : drawer.GetColor(colorIndex), opacity);
}

void ZGraph::GetRanges(double& minimumX, double& maximumX, double& minimumY, double& maximumY) {
    minimumX = 0;
    maximumX = 1;
    minimumY = 0;
    maximumY = 1;
}
