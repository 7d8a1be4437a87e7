/*
 * Draws a value as a vertical line and lets the user drag it. Painting, hit testing and the cursor
 * go from the value through ValueToX and XToPixel to a column; a drag goes back through PixelToX
 * and XToValue and writes the value in place. FlagDragging is the state shared by mouse, painting
 * and cursor. Attach must set the mapping first, and callers test value for null before LinePixel
 * dereferences it.
 */
#include "analyzer/graphs/ZLineGraph.h"

#include <algorithm>
#include <cmath>

#include "core/ZEventTarget.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZDrawer.h"

namespace {

// The two logarithms differ by 3, hence the factors 1/3 and 3 in the conversions below.
constexpr double Log10Of20 = 1.3010299956639813;
constexpr double Log10Of20000 = 4.301029995663981;

} // namespace

template <class Ranges>
void ZLineGraphBase<Ranges>::Attach(ZGraphEditor& editor) {
    this->SetMapping(editor.graphArea, editor.visibleX, editor.visibleY);
}

template <class Ranges>
bool ZLineGraphVertical<Ranges>::Hits(int32_t x) {
    const double px = LinePixel();
    // A column that is not finite cannot be cast to an integer.
    if (!std::isfinite(px)) return false;
    return std::abs(int64_t(px) - int64_t(x)) < 4;
}

template <class Ranges>
void ZLineGraphVertical<Ranges>::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
    if (!this->value) return;
    ZColor color;
    this->GetColor(color, editor, drawer);
    // Full alpha 255 becomes 30720 / 256 = 120.
    color.a = uint8_t((color.a * 120 + 120) / 256);
    const double px = std::floor(LinePixel() + 0.5);
    const ZRect& area = editor.graphArea;
    auto line = [&](double x) {
        drawer.MoveToF(ZPointF{float(x), float(area.top)});
        drawer.LineToF(ZPointF{float(x), float(area.bottom)}, color, ZColorOp::Alphablend);
    };
    line(px);
    if (this->TestFlag(FlagWide)) {
        color.a = uint8_t((color.a + 1) / 2);
        line(px - 1);
        line(px + 1);
    }
    if (this->TestFlag(FlagDragging)) editor.SetValueHint(editor.FormatX(*this->value));
}

template <class Ranges>
int32_t ZLineGraphVertical<Ranges>::OnMouse(ZGraphEditor& editor, ZSystemEvent& event) {
    if (!this->value) return 0;
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown:
        if (!Hits(event.x)) return 0;
        this->SetFlag(FlagDragging);
        return 1;
    case ZSystemEvent::LeftButtonUp:
        if (!this->TestFlag(FlagDragging)) return 0;
        this->ClearFlag(FlagDragging);
        return 1;
    case ZSystemEvent::MouseMove: {
        if (!this->TestFlag(FlagDragging)) return 0;
        // The limits must be in ascending order for std::clamp.
        const double x = std::clamp(this->PixelToX(event.x), this->xLimits[0], this->xLimits[1]);
        *this->value = XToValue(x);
        // The value is already written, so the repaint and the handlers see the new one.
        editor.Invalidate();
        ZOnNotifyParams params;
        params.sender = this;
        this->onChange.Post(&ZGlobalEventProcessor, params);
        return 1;
    }
    default:
        return 0;
    }
}

template <class Ranges>
int32_t ZLineGraphVertical<Ranges>::GetCursor(ZGraphEditor&, int32_t x, int32_t, int32_t) {
    if (!this->value) return -1;
    // A drag keeps the cursor even where the limits hold the line away from the pointer.
    return this->TestFlag(FlagDragging) || Hits(x) ? 12 : -1;
}

double ZLineGraphVerticalLogFrequency::ValueToX(double v) {
    // 1000 Hz is 3, which gives (3 - 1.301) / 3 = 0.566.
    return std::clamp((v - Log10Of20) * (1.0 / 3), 0.0, 1.0);
}

double ZLineGraphVerticalLogFrequency::XToValue(double x) {
    return std::clamp(3 * x + Log10Of20, Log10Of20, Log10Of20000);
}

// The template bodies live in this file, so another Ranges type needs its own instantiation here.
template class ZLineGraphBase<ZGraphWithRangesBase<0, 1, 0, 1>>;
template class ZLineGraphVertical<ZGraphWithRangesBase<0, 1, 0, 1>>;
