/*
 * Paints a level bar from a list of ranges. A paint first draws the whole scale faintly, then
 * copies the limits of the enabled ranges, then lets each of them call back into PaintRange, which
 * clips to the scale and snaps to whole segments. The optional text button turns its clicks into
 * the reset event.
 */
#include "controls/ZBarMeter.h"

#include <atomic>
#include <cmath>

#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/layout/ZLayout.h"

namespace {
// The relaxed load prevents a half-written double but orders nothing, so a lower and upper limit
// may come from different moments.
double LoadWhole(double* value) {
    return std::atomic_ref<double>(*value).load(std::memory_order_relaxed);
}
} // namespace

void ZBarMeter::RangeBase::UpdateLimits() {
    from = LoadWhole(lower.target);
    to = LoadWhole(upper.target);
}

// A bound value shares its target, so later changes show up in the next paint. An unbound one
// points the limit at its own copy, which is overwritten only if the value was assigned.
void ZBarMeter::RangeBase::Bind(ZBoundValue<double>& limit, const ZBoundValue<double>& value) {
    if (value.IsBound()) {
        limit.target = value.target;
        return;
    }
    limit.target = &limit.copy;
    if (value.assigned) limit.copy = value.copy;
}

ZColor ZBarMeter::RangeBase::Pick(ZDrawerToZBitmap& drawer, ZColor own, int32_t index) {
    return own.a != 0 ? own : drawer.GetColor(index);
}

void ZBarMeter::RangeColor::Paint(ZBarMeter& meter, ZDrawerToZBitmap& drawer) {
    meter.PaintRange(drawer, from, to, Pick(drawer, color, colorIndex));
}

void ZBarMeter::Range2Colors::Paint(ZBarMeter& meter, ZDrawerToZBitmap& drawer) {
    // With split 0.5, a range of 0.2 to 0.8 paints 0.2 to 0.5 and then 0.5 to 0.8. If it starts at
    // 0.6, this first interval is inverted and PaintRange drops it.
    meter.PaintRange(drawer, from, to < split ? to : split, Pick(drawer, color1, colorIndex));
    if (split < to)
        meter.PaintRange(drawer, split > from ? split : from, to, Pick(drawer, color2, colorIndex2));
}

ZBarMeter::ZBarMeter(ZControl* parent, const ZString& name, bool withText, bool textOnRight, int32_t textFont,
                     int32_t textWidth, int32_t textHeight)
    : ZControl(parent, name) {
    controlType = 1;
    if (!withText) return;
    text = new ZButton(this, ZString("text"), ZContentRef(ZString(), 24));
    text->controlType = 1;
    text->SetFont(textFont);
    text->layoutRatioX = 0;
    text->layoutRatioY = 0;
    ZLayout* layout;
    if (textOnRight) {
        text->minClientSizeX = textWidth;
        layout = new ZLayoutRight(this);
    } else {
        text->minClientSizeY = textHeight;
        layout = new ZLayoutBottom(this);
    }
    layout->AddControl(text);
    text->onClick.AddHandler(this, &ZBarMeter::OnTextClick);
}

ZBarMeter::~ZBarMeter() = default;

void ZBarMeter::OnTextClick(ZOnClickParams* params) {
    ZOnNotifyParams reset;
    reset.sender = this;
    // A click that carries a processor posts the event through it; otherwise the handlers are
    // called directly.
    if (params && params->processor)
        onReset.Post(params->processor, reset);
    else
        onReset.Call(reset);
}

ZColor ZBarMeter::Shade(ZColor color) {
    const int32_t m =
        color.r > color.g ? (color.r > color.b ? color.r : color.b) : (color.g > color.b ? color.g : color.b);
    // For (200, 100, 50) the brightest is 200, light is 136 and the shade is (136, 68, 34).
    const int32_t light = m >= 128 ? m - 64 : m + 64;
    // Black would divide by zero below, so it becomes a grey of 64.
    if (m == 0) return ZColor(uint8_t(light), uint8_t(light), uint8_t(light), color.a);
    return ZColor(uint8_t(color.r * light / m), uint8_t(color.g * light / m), uint8_t(color.b * light / m),
                  color.a);
}

void ZBarMeter::PaintRange(ZDrawerToZBitmap& drawer, double from, double to, ZColor color) {
    if (!std::isfinite(from) || !std::isfinite(to) || from > to) return;
    const double span = maximum - minimum;
    // A scale without extent (or with limits that are no numbers) has nothing to light.
    if (!std::isfinite(span) || !(span > 0)) return;
    double f = (from - minimum) / span, t = (to - minimum) / span;
    // Intervals wholly outside the scale must be dropped before clamping, or they would light a
    // segment at its end.
    if (f - 1e-20 > 1 || t <= 1e-50) return;
    f = f < 0 ? 0 : f > 1 ? 1 : f;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const int32_t n = segmentSize > 0 ? segmentSize : 1;
    const ZColor shade = Shade(color);
    const ZRect r = GetContentRect();
    const int32_t width = r.right - r.left, height = r.bottom - r.top;
    if (height < width) {
        const int32_t k = width / n;
        // Limits round to the nearest segment. At width 100 and pitch 2, k is 50, so 0.25 to 0.5
        // gives segments 13 to 25. The loop includes both ends, so equal limits still light one.
        const int32_t first = int32_t(std::floor(f * k + 0.5)), last = int32_t(std::floor(t * k + 0.5));
        for (int32_t x = r.left + n * first; x <= r.left + n * last; x += n) {
            if (n == 2)
                drawer.FillRectangle(ZRect{x, r.top, x, r.bottom}, color, ZColorOp::Alphablend);
            else
                drawer.FillRectangleGradient(ZRect{x, r.top, x + n - 2, r.bottom}, color, shade, 1,
                                             ZColorOp::Alphablend);
        }
        return;
    }
    const int32_t k = height / n;
    const int32_t first = int32_t(std::floor(f * k + 0.5)), last = int32_t(std::floor(t * k + 0.5));
    const int32_t bottom = r.bottom - n * first;
    // Segments count up from the bottom, so the loop starts at the upper limit and moves down the
    // screen. With bottom and height 100 and pitch 4, 0 to 0.4 runs u from 60 to 100.
    for (int32_t u = r.bottom - n * last; u <= bottom; u += n) {
        if (n == 2) {
            drawer.FillRectangle(ZRect{r.left, u, r.right, u}, color, ZColorOp::Alphablend);
        } else if (n == 4) {
            drawer.FillRectangle(ZRect{r.left, u - 2, r.right, u - 2}, shade, ZColorOp::Alphablend);
            drawer.FillRectangle(ZRect{r.left, u - 1, r.right, u - 1}, color, ZColorOp::Alphablend);
            drawer.FillRectangle(ZRect{r.left, u, r.right, u}, shade, ZColorOp::Alphablend);
        } else {
            drawer.FillRectangleGradient(ZRect{r.left, u - n + 2, r.right, u}, color, shade, 2,
                                         ZColorOp::Alphablend);
        }
    }
}

void ZBarMeter::GetContentSize(int32_t& width, int32_t& height) {
    width = 10;
    height = 10;
}

void ZBarMeter::PaintContent(ZDrawerToZBitmap& drawer) {
    ZColor background = drawer.GetColor(1);
    // An opaque colour gets (255 + 1) / 8 = 32.
    background.a = uint8_t((background.a + 1) / 8);
    PaintRange(drawer, minimum, maximum, background);
    // A range of its own kind, without the enabled flag, is always painted.
    auto enabled = [](Range* range) {
        const auto* base = dynamic_cast<RangeBase*>(range);
        return !base || base->enabled;
    };
    // Limits are all copied before any range paints, so both halves of a two-colour range use the
    // same values.
    for (Range* range : ranges)
        if (enabled(range)) range->UpdateLimits();
    for (Range* range : ranges)
        if (enabled(range)) range->Paint(*this, drawer);
}
