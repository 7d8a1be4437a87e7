// Painting of an envelope graph, the segment texts and the shape preview of envelope presets.

#include <algorithm>
#include <cmath>
#include <vector>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "core/ZFormat.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZDrawer.h"
#include "values/ZFormatUnits.h"

namespace {
using Point = ZEnvelope::Point;

// Halves go up for negative pixels too: -2.5 gives -2, where std::round would give -3. Rounding
// thus stays even across pixel 0.
int32_t RoundHalfUp(double v) {
    return int32_t(std::floor(v + 0.5));
}
bool Empty(const ZRect& r) {
    return r.right < r.left || r.bottom < r.top;
}
int32_t TypeBits(int32_t type) {
    return type >= 0 && type < 12 ? ZEnvelope::PointTypeInfo[type].bits : 0;
}
// Adding 1 lets full alpha reach n exactly: 255 with 200 gives 256 * 200 / 256 = 200, while 0
// stays 0. The result fits a byte as long as n is at most 256.
uint8_t ScaledAlpha(uint8_t a, int32_t n) {
    return uint8_t(((int32_t(a) + 1) * n) / 256);
}

// Points reach the graph from presets, states and host parameters: a coordinate that is not a
// number counts as the range minimum, and one outside the range is limited to it, before any of
// them becomes a pixel.
void LimitToRanges(ZEnvelope& e) {
    for (Point& p : e.points) {
        if (!std::isfinite(p.x)) p.x = e.xMin;
        if (!std::isfinite(p.y)) p.y = e.yMin;
        // std::clamp requires its lower bound to come first, so the limits are ordered in case a
        // range runs backwards.
        p.x = std::clamp(p.x, std::min(e.xMin, e.xMax), std::max(e.xMin, e.xMax));
        p.y = std::clamp(p.y, std::min(e.yMin, e.yMax), std::max(e.yMin, e.yMax));
    }
}

// Sets the drawer's clip to the overlap of a rectangle with the clip the paint started with.
void ClipWithin(ZDrawer& drawer, const ZRect& original, const ZRect& area) {
    drawer.SetClipRect(ZRect::Intersect(original, area));
}
} // namespace

// Painting and hit testing both take the handle position from here, so they agree. A segment goes
// by the index of its first point, hence the last point has no handle. A computer passed in must
// already hold e; without one the envelope evaluates itself.
bool ZEnvelopeGraph::CurvatureHandleOf(const ZEnvelope& e, int32_t i, double& x, double& y,
                                       ZEnvelopeComputer* computer) {
    if (i < 0 || i >= e.GetPointCount() - 1) return false;
    const Point& a = e.points[size_t(i)];
    const Point& b = e.points[size_t(i + 1)];
    if (TypeBits(a.type) & ZEnvelope::HandleOnCurve) {
        // On a nearly vertical segment one x stands for many values, so the handle sits halfway
        // between the two points instead of on the computed curve.
        if (std::fabs(a.x - b.x) < 0.00001) {
            x = a.x;
            y = (a.y + b.y) / 2;
            return true;
        }
        x = (a.x + b.x) / 2;
        if (computer) {
            computer->Seek(x);
            y = computer->GetValue(x);
        } else {
            y = e.Evaluate(x);
        }
        return true;
    }
    // A value of -1 puts the handle at a, 0 midway and 1 at b. From y 1 down to 0 with curvature
    // -0.5, y is (0.5 * 0 + 1.5 * 1) / 2 = 0.75. DragCurvature relies on the reverse of these two
    // lines, so they have to change together.
    x = ((1 - a.cx) * a.x + (1 + a.cx) * b.x) / 2;
    y = ((1 + a.curvature) * b.y + (1 - a.curvature) * a.y) / 2;
    return true;
}

// Types without a description give an empty string, which Paint takes as a reason to leave the
// value hint alone.
ZString ZEnvelopeGraph::DescribeSegment(const Point& point) {
    const double c = point.curvature;
    static const char* const words[5][2] = {{"stair", "stairs"},
                                            {"pulse", "pulses"},
                                            {"tooth", "teeth"},
                                            {"triangle", "triangles"},
                                            {"wave", "waves"}};
    switch (point.type) {
    case 0:
    case 1:
    case 2:
    case 4:
        return ZFormat("{0}%").Arg(int64_t(RoundHalfUp(c * 100))).ToString();
    case 3:
        return ZFormat("{0}% x {1}%")
            .Arg(int64_t(RoundHalfUp(point.cx * 100)))
            .Arg(int64_t(RoundHalfUp(c * 100)))
            .ToString();
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: {
        const int32_t n = ZEnvelopeComputer::RepeatCount(c);
        const auto& w = words[point.type - 7];
        if (n == 1) return ZString("1 ") + ZString(w[0]);
        return ZString::FromInt64(n) + ZString(" ") + ZString(w[1]);
    }
    default:
        return ZString();
    }
}

ZString ZEnvelopeGraph::PointText(ZGraphEditor& editor, const Point& point) {
    if (pointText) return pointText(editor, *this, point);
    return editor.FormatPoint(point.x, point.y);
}

// Draws in layers, later ones covering earlier ones: fill, curve, smoothing bars with points,
// handles, then the selection rectangle. An inactive graph, or one in drawing mode, stops after
// the curve.
void ZEnvelopeGraph::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
    if (!envelope) return;
    // The copy that everything below works on; the audio thread waits for the copy only.
    ZEnvelope e;
    {
        ZSynchronizerGuard guard(lock);
        if (envelope->points.empty()) return;
        e = *envelope;
    }
    LimitToRanges(e);
    // Set after the limiting, so the curve is computed from the same points that are drawn as
    // dots.
    evaluator.SetEnvelope(e);

    ZColor base;
    GetColor(base, editor, drawer);
    ZColor curve = base, fillTop = base, fillBottom;
    curve.a = ScaledAlpha(base.a, 200);
    fillTop.a = ScaledAlpha(base.a, 100);
    {
        // Lowers the brightest channel by 128 and scales the others with it, which keeps the hue:
        // (200, 100, 50) has m = 200 and f = 72 and becomes (72, 36, 18). Colours whose brightest
        // channel is 128 or less end in black.
        const int32_t m = std::max({int32_t(base.r), int32_t(base.g), int32_t(base.b)});
        const int32_t f = m >= 128 ? m - 128 : 0;
        if (m > 0) {
            fillBottom.r = uint8_t(base.r * f / m);
            fillBottom.g = uint8_t(base.g * f / m);
            fillBottom.b = uint8_t(base.b * f / m);
        }
        fillBottom.a = fillTop.a;
    }
    const ZColor selectedColor(0, 255, 0, 255), lockedColor(255, 0, 0, 255);
    ZColor handleFill = curve;
    {
        uint8_t h, s, v;
        curve.GetHSV(h, s, v);
        handleFill.SetHSV(h, s, uint8_t(255 - v));
        handleFill.a = curve.a;
    }

    // Read before the scope below narrows the clip, because ClipWithin later sets other areas
    // against the clip the paint began with.
    const ZRect original = drawer.GetClipRect();
    ZDrawerClipScope restore(drawer, editor.frameRect, true);
    const ZRect visible = ZRect::Intersect(drawer.GetClipRect(), editor.graphArea);
    if (Empty(visible)) return;
    // Rectangle edges are inclusive here, hence the + 1. The curve is evaluated once per visible
    // pixel column, however wide the whole envelope is.
    const int32_t left = visible.left, right = visible.right, n = right - left + 1;
    std::vector<double> values(size_t(n), 0.0);
    const double x0 = PixelToX(left), x1 = PixelToX(right);
    evaluator.Seek(x0);
    evaluator.Render(values.data(), x0, (x1 - x0) / n, n);
    const int32_t count = e.GetPointCount();
    const double yLow = std::min(e.yMin, e.yMax), yHigh = std::max(e.yMin, e.yMax);
    // Computed values get the same treatment as the points: NaN and infinities count as the lower
    // limit and the rest is clamped, so the row can be converted to an integer.
    auto rowOf = [&](double v) { return YToPixel(std::clamp(std::isfinite(v) ? v : yLow, yLow, yHigh)); };

    if (TestFlag(FlagFill)) {
        const int32_t baseRow = RoundHalfUp(YToPixel(fillBase));
        for (int32_t i = 0; i < n; ++i) {
            const int32_t row = RoundHalfUp(rowOf(values[size_t(i)]));
            drawer.FillRectangleGradient(
                ZRect{left + i, std::min(row, baseRow), left + i, std::max(row, baseRow)}, fillTop,
                fillBottom, 2, ZColorOp::Alphablend);
        }
    }

    const bool active = TestFlag(FlagActive);
    for (int32_t k = 1; k < count; ++k) {
        const Point& a = e.points[size_t(k - 1)];
        const Point& b = e.points[size_t(k)];
        int32_t start = RoundHalfUp(XToPixel(a.x)), end = RoundHalfUp(XToPixel(b.x));
        if (end < 0 || start >= editor.graphArea.right) continue;
        // After the clamp start - left and end - left lie within 0 to n - 1 and can index values.
        // A segment wholly to one side shrinks to a single column and skips the loop.
        start = std::clamp(start, left, right);
        end = std::clamp(end, left, right);
        // An active graph begins and ends each segment at the exact point positions, so the line
        // meets the dots even where a point falls between columns.
        if (active)
            drawer.MoveToF(ZPointF{float(XToPixel(a.x)), float(YToPixel(a.y))});
        else
            drawer.MoveToF(ZPointF{float(start), float(rowOf(values[size_t(start - left)]))});
        for (int32_t c = start + 1; c <= end; ++c)
            drawer.LineToF(ZPointF{float(c), float(rowOf(values[size_t(c - left)]))}, curve,
                           ZColorOp::Alphablend);
        if (active)
            drawer.LineToF(ZPointF{float(XToPixel(b.x)), float(YToPixel(b.y))}, curve, ZColorOp::Alphablend);
    }
    if (!active || e.DrawingMode) return;

    const bool operating = TestFlag(FlagOperation);
    const bool bounds = operating && operation == SelectRectangle;
    ZEnvelopeSelectionRect box;
    // The rectangle is ordered just as at the button release, so points inside it already show as
    // selected during the drag.
    if (bounds) {
        box.x0 = std::min(selection[0], selection[2]);
        box.x1 = std::max(selection[0], selection[2]);
        box.y0 = std::min(selection[1], selection[3]);
        box.y1 = std::max(selection[1], selection[3]);
    }

    ClipWithin(drawer, original, editor.overlayRect);
    for (int32_t i = 0; i < count; ++i) {
        const Point& p = e.points[size_t(i)];
        const int32_t px = RoundHalfUp(XToPixel(p.x)), py = RoundHalfUp(YToPixel(p.y));
        if (count > 1) {
            double lo, hi;
            e.GetSmoothingRange(i, lo, hi);
            const double s1 = p.smoothness1, s2 = p.EffectiveSmoothness2();
            // The bar reaches at least 8 pixels to each side even with no smoothing, matching the
            // zone FindSmoothingAt accepts. With the point at 100 and a smoothing end at 97, the
            // bar starts at 92.
            const int32_t barLeft = std::min(RoundHalfUp(XToPixel((1 - s1) * p.x + s1 * lo)), px - 8);
            const int32_t barRight = std::max(RoundHalfUp(XToPixel((1 - s2) * p.x + s2 * hi)), px + 8);
            drawer.FillRectangle(ZRect{barLeft, py - 1, barRight, py + 1}, curve, ZColorOp::Alphablend);
            drawer.FillRectangle(ZRect{barLeft - 1, py - 5, barLeft + 1, py + 5}, curve,
                                 ZColorOp::Alphablend);
            drawer.FillRectangle(ZRect{barRight - 1, py - 5, barRight + 1, py + 5}, curve,
                                 ZColorOp::Alphablend);
        }
        const bool selected = (p.flags & Point::Selected) || (bounds && box.Contains(p));
        const ZColor dot = selected ? selectedColor : (p.flags & Point::Locked) ? lockedColor : curve;
        drawer.FillCircle(px, py, 2, dot, ZColorOp::Alphablend);
    }

    ClipWithin(drawer, original, editor.frameRect);
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (!(TypeBits(e.points[size_t(i)].type) & (ZEnvelope::UsesCurvatureX | ZEnvelope::UsesCurvatureY)))
            continue;
        double hx, hy;
        if (!CurvatureHandleOf(e, i, hx, hy, &evaluator)) continue;
        const int32_t px = int32_t(XToPixel(hx)), py = int32_t(YToPixel(hy));
        drawer.FillCircle(px, py, 3, handleFill, ZColorOp::Alphablend);
        drawer.Circle(px, py, 3, curve, ZColorOp::Alphablend);
    }

    if (!operating) return;
    // The indices were set by mouse handling and may not fit the copy drawn here if the envelope
    // has changed since. One outside the copy gives null and so no text.
    auto pointAt = [&](int32_t i) -> const Point* {
        return i >= 0 && i < count ? &e.points[size_t(i)] : nullptr;
    };
    ZString text;
    switch (operation) {
    case SelectRectangle:
        drawer.DrawSelectionRectangle(int32_t(XToPixel(selection[0])), int32_t(YToPixel(selection[1])),
                                      int32_t(XToPixel(selection[2])), int32_t(YToPixel(selection[3])), 6);
        text = ZFormat("{0}, {1}\n{2}, {3}")
                   .Arg(editor.FormatX(selection[0]))
                   .Arg(editor.FormatY(selection[1]))
                   .Arg(editor.FormatX(selection[2]))
                   .Arg(editor.FormatY(selection[3]))
                   .ToString();
        break;
    case MovePoint:
    case MoveSelection:
        if (const Point* p = pointAt(activePoint)) text = PointText(editor, *p);
        break;
    case DragCurvature:
        if (const Point* p = pointAt(activePoint)) text = DescribeSegment(*p);
        break;
    case DragSegment: {
        const Point* a = pointAt(segmentStart);
        const Point* b = pointAt(segmentEnd);
        if (a && b)
            text =
                ZFormat("A = {0}\nB = {1}").Arg(PointText(editor, *a)).Arg(PointText(editor, *b)).ToString();
        break;
    }
    case DragSmoothingLeft:
        if (const Point* p = pointAt(activePoint)) text = ZFormatPercent(p->smoothness1);
        break;
    case DragSmoothingRight:
        if (const Point* p = pointAt(activePoint)) text = ZFormatPercent(p->smoothness2);
        break;
    default:
        break;
    }
    if (!text.IsEmpty()) editor.SetValueHint(text);
}

void ZDrawEnvelopeShape(const ZEnvelope& envelope, ZDrawer& drawer, int32_t colorOperation) {
    const int32_t w = drawer.GetWidth(), h = drawer.GetHeight();
    // A width above 2 leaves at least one column inside the margins, so values[0] below exists.
    if (!(w > 2 && h >= 3)) return;
    ZEnvelope e = envelope;
    LimitToRanges(e);
    ZEnvelopeComputer computer(e);
    const int32_t n = w - 2;
    std::vector<double> values(size_t(n), 0.0);
    computer.Seek(e.xMin);
    computer.Render(values.data(), e.xMin, (e.xMax - e.xMin) / n, n);
    const double span = e.yMax - e.yMin;
    // The minimum lands on row h - 2 and the maximum on row 0: with h = 50 and a range of 0 to 1,
    // 0.5 gives 48 - 24 = 24. An empty range puts everything on the bottom row instead of dividing
    // by zero.
    auto row = [&](double v) { return float((h - 2) - (span != 0 ? (v - e.yMin) * (h - 2) / span : 0)); };
    const ZColor color = drawer.GetColor(1);
    const auto op = ZColorOp(colorOperation);
    drawer.MoveToF(ZPointF{1, row(values[0])});
    for (int32_t i = 0; i < n; ++i)
        drawer.LineToF(ZPointF{float(1 + i), row(values[size_t(i)])}, color, op);
}
