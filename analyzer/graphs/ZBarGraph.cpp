/*
 * Stores an edited step with its type, and works out the geometry and fill colours that the bar
 * graph template shares between painting and mouse handling.
 */
#include "analyzer/graphs/ZBarGraph.h"

void ZStepSequencerGraphBase::SetStep(int32_t position, double value) {
    if (stepTypes && currentStepType >= 0 && position >= 0 && position < StepCapacity) {
        stepTypes->types[position] = uint8_t(currentStepType & 0xFF);
        if (owner) {
            ZOnItemParams<int32_t> params;
            params.sender = sender_;
            params.item = position;
            owner->stepTypeChanged.Post(&ZGlobalEventProcessor, params);
        }
    }
    // The range test above guards only the type store; here the position must already lie within
    // the values, as OnMouse ensures by testing it against the bar count.
    values[position] = float(value);
}

ZBarGraphGeometry ZBarGraphGeometry::Of(const ZGraphEditor& editor, int32_t count) {
    ZBarGraphGeometry g;
    const ZRect& a = editor.graphArea;
    g.x0 = a.left;
    g.y0 = a.top;
    g.x1 = a.right;
    g.y1 = a.bottom;
    g.xmin = editor.visibleX[0];
    g.ymin = editor.visibleY[0];
    g.ymax = editor.visibleY[1];
    const double vx = editor.visibleX[1] - editor.visibleX[0];
    const double vy = editor.visibleY[1] - editor.visibleY[0];
    // Both edges count as pixels: 10 to 109 is 100 wide.
    g.sx = vx > 0 ? (a.right - a.left + 1) / vx : 0;
    g.sy = vy > 0 ? (a.bottom - a.top + 1) / vy : 0;
    g.barWidth = count > 0 ? g.sx / count : 0;
    return g;
}

void ZBarGraphFillColors(ZColor color, ZColor& even, ZColor& odd) {
    even = odd = color;
    // Alpha 255 becomes 100 here and 80 below.
    even.a = uint8_t(((color.a + 1) * 100) >> 8);
    odd.a = uint8_t(((color.a + 1) * 80) >> 8);
}
