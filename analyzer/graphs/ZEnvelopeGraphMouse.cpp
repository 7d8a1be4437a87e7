// Mouse, wheel and key editing of an envelope graph.

#include <algorithm>
#include <cmath>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "editors/grapheditor/ZGraphEditor.h"

namespace {
using Point = ZEnvelope::Point;
constexpr int32_t KeyDelete = 0x2E;
constexpr int32_t KeyA = 0x41;
constexpr uint8_t ButtonLeft = 1, ButtonMiddle = 2, ButtonRight = 4;

bool Locked(const Point& p) {
    return (p.flags & Point::Locked) != 0;
}
bool Draggable(const Point& p) {
    return !Locked(p) && !p.Has(Point::FixedX | Point::FixedY);
}
int32_t TypeBits(int32_t type) {
    return type >= 0 && type < 12 ? ZEnvelope::PointTypeInfo[type].bits : 0;
}
// NaN arises from 0 / 0, when a smoothing range is empty and the mouse sits exactly on the point.
// std::clamp would pass NaN on, so it counts as full smoothing here; a nonzero value over 0 is an
// infinity, which the clamp turns into 0 or 1.
double Clamp01(double v) {
    return std::isnan(v) ? 1.0 : std::clamp(v, 0.0, 1.0);
}
// The index of the point nearest to x (the moved point after ValidatePoints may have sorted).
int32_t Nearest(const ZEnvelope& e, double x, double y) {
    int32_t best = -1;
    double distance = 0;
    for (int32_t i = 0; i < e.GetPointCount(); ++i) {
        const Point& p = e.points[size_t(i)];
        // The y distance weighs a millionth, so x normally decides and y separates points that
        // share an x. Looking for (0.5, 0.8) among (0.5, 0.2) and (0.5, 0.8) gives 0.0000006 and
        // 0, so the second wins. On a full tie the lower index stays.
        const double d = std::fabs(p.x - x) + std::fabs(p.y - y) * 1e-6;
        if (best < 0 || d < distance) {
            best = i;
            distance = d;
        }
    }
    return best;
}
} // namespace

// A left press chooses an operation and its target, each move passes through MoveOperation, and
// the release ends it. FlagOperation marks that span; activePoint, or segmentStart and segmentEnd,
// say what is held. The lock is taken here and again inside the Find methods, so it has to be
// re-entrant.
int32_t ZEnvelopeGraph::OnMouse(ZGraphEditor& editor, ZSystemEvent& event) {
    lastModifiers = event.state;
    if (!envelope) return 0;
    ZEnvelope& e = *envelope;
    const int32_t x = event.x, y = event.y;
    const bool ctrl = event.state & ModifierCtrl, shift = event.state & ModifierShift;
    const bool inside = editor.clientRect.Contains(ZPoint{x, y});
    const bool drawing = e.DrawingMode != 0;

    switch (event.type) {
    case ZSystemEvent::LeftButtonDown: {
        SetChanged(false);
        ClearFlag(FlagOperation);
        if (!inside) return 0;
        if (ctrl || drawing) {
            DrawStroke(editor, x, y, x);
            pressX = x;
            pressY = y;
            return 1;
        }
        SetFlag(FlagOperation);
        pressX = x;
        pressY = y;
        ZSynchronizerGuard guard(lock);
        // The order of the tests matters. FindSmoothingAt accepts 8 pixels sideways and 5 up or
        // down around a point, which covers the whole 5 pixel box of FindPointAt, so points tested
        // later could never be grabbed. Segments come last because points and many handles lie on
        // the curve itself.
        const int32_t point = FindPointAt(editor, x, y);
        bool left = false;
        int32_t hit;
        // A point that cannot be dragged is a locked part: the press starts a selection rectangle
        // rather than reaching the handles and smoothing controllers around it.
        if (point >= 0 && !Draggable(e.points[size_t(point)])) {
            StartSelection(x, y, shift);
            editor.Invalidate();
        } else if (point >= 0) {
            activePoint = point;
            // Grabbing one of several selected points moves them together. Grabbing an unselected
            // point moves that one alone and leaves the selection as it is.
            operation = (e.points[size_t(point)].flags & Point::Selected) && e.CountSelected() > 1
                            ? MoveSelection
                            : MovePoint;
        } else if ((hit = FindHandleAt(editor, x, y)) >= 0 && !Locked(e.points[size_t(hit)])) {
            activePoint = hit;
            operation = DragCurvature;
        } else if ((hit = FindSmoothingAt(editor, x, y, left)) >= 0 && !Locked(e.points[size_t(hit)])) {
            activePoint = hit;
            operation = left ? DragSmoothingLeft : DragSmoothingRight;
        } else if ((hit = FindSegmentAt(editor, x, y)) >= 0 && !Locked(e.points[size_t(hit)]) &&
                   !Locked(e.points[size_t(hit + 1)])) {
            activePoint = hit;
            segmentStart = hit;
            segmentEnd = hit + 1;
            operation = DragSegment;
        } else {
            StartSelection(x, y, shift);
            editor.Invalidate();
        }
        return 1;
    }

    case ZSystemEvent::MouseMove: {
        if (TestFlag(FlagOperation)) {
            ZSynchronizerGuard guard(lock);
            MoveOperation(editor, x, y, event.state);
            SetChanged(true);
            editor.Invalidate();
        } else if ((event.state & ButtonMiddle) || ((event.state & ButtonLeft) && (drawing || ctrl))) {
            DrawStroke(editor, x, y, pressX);
        } else if (ctrl && (event.state & ButtonRight)) {
            RemovePointsInRange(editor, x, y, pressX);
        }
        // Updated only after MoveOperation has run, which reads these as the previous mouse
        // position. Relative drags thus see just the step since the last event, and a stroke
        // continues from the column where the last one ended.
        pressX = x;
        pressY = y;
        return 1;
    }

    case ZSystemEvent::LeftButtonUp: {
        const bool dragged = TestFlag(FlagOperation);
        if (dragged) {
            ClearFlag(FlagOperation);
            if (operation == SelectRectangle) {
                ZSynchronizerGuard guard(lock);
                // Shift is read again at release: if it was held for the press only, the old
                // selection is still dropped here.
                if (!shift) e.DeselectAll();
                ZEnvelopeSelectionRect r;
                r.x0 = std::min(selection[0], selection[2]);
                r.x1 = std::max(selection[0], selection[2]);
                r.y0 = std::min(selection[1], selection[3]);
                r.y1 = std::max(selection[1], selection[3]);
                for (Point& p : e.points)
                    if (r.Contains(p)) p.flags |= Point::Selected;
            }
            editor.Invalidate();
        }
        const bool pending = TestFlag(FlagChangePending);
        if (pending) {
            ClearFlag(FlagChangePending);
            PostChangeEvents();
        }
        return dragged || pending ? 1 : 0;
    }

    case ZSystemEvent::LeftButtonDoubleClick: {
        if (!inside) return 0;
        if (e.GetPointCount() > minimumPoints && RemovePointAt(editor, x, y)) return 1;
        {
            ZSynchronizerGuard guard(lock);
            bool left = false;
            int32_t hit = FindHandleAt(editor, x, y);
            if (hit >= 0 && !Locked(e.points[size_t(hit)])) {
                e.points[size_t(hit)].cx = e.points[size_t(hit)].curvature = 0;
            } else if ((hit = FindSmoothingAt(editor, x, y, left)) >= 0 && !Locked(e.points[size_t(hit)])) {
                e.points[size_t(hit)].smoothness1 = e.points[size_t(hit)].smoothness2 = 0;
            } else {
                // hit may still hold the index of a locked point whose test failed. Without this
                // reset the block below would announce a change that was never made.
                hit = -1;
            }
            if (hit >= 0) {
                activePoint = hit;
                PostChangeEvents();
                editor.Invalidate();
                return 1;
            }
            e.DeselectAll();
        }
        // The button is still down after a double click, so the moves that follow drag activePoint
        // as after a press on a point, until the release.
        operation = MovePoint;
        SetFlag(FlagOperation);
        pressX = x;
        pressY = y;
        InsertPoint(editor, x, y, 0);
        return 1;
    }

    case ZSystemEvent::RightButtonDown:
        if (!ctrl) return 0;
        RemovePointsInRange(editor, x, y, x);
        pressX = x;
        pressY = y;
        return 1;

    case ZSystemEvent::RightButtonUp:
        // Ctrl with the right button erases points, so its release opens no menu and goes straight
        // to announcing a pending change below.
        if (!ctrl && !shift) {
            std::vector<int32_t> points;
            const bool overPoint = CollectMenuPoints(editor, x, y, points);
            if (pointMenuRunner) pointMenuRunner(editor, *this, x, y, points, !overPoint);
        }
        [[fallthrough]];
    case ZSystemEvent::MiddleButtonUp:
        if (TestFlag(FlagChangePending)) {
            ClearFlag(FlagChangePending);
            PostChangeEvents();
            return 1;
        }
        return event.type == ZSystemEvent::RightButtonUp && !ctrl && !shift ? 1 : 0;

    case ZSystemEvent::MiddleButtonDown:
        DrawStroke(editor, x, y, x);
        pressX = x;
        pressY = y;
        return 1;

    case ZSystemEvent::MouseWheel: {
        if (drawing) return 0;
        ZSynchronizerGuard guard(lock);
        bool left = false;
        const int32_t hit = FindSmoothingAt(editor, x, y, left);
        if (hit < 0) return 0;
        const int32_t steps = ZSystemEvent::GetWheelSteps(event.wheelDelta);
        const bool whole = (e.points[size_t(hit)].flags & Point::Selected) != 0;
        for (int32_t i = 0; i < e.GetPointCount(); ++i) {
            Point& p = e.points[size_t(i)];
            if (whole ? !(p.flags & Point::Selected) : i != hit) continue;
            // A step is a twentieth of the full range: 0.98 plus one step is 1.03 and is limited
            // to 1.
            p.smoothness1 = std::clamp(p.smoothness1 + 0.05 * steps, 0.0, 1.0);
            p.smoothness2 = (p.flags & Point::SymmetricSmoothing)
                                ? p.smoothness1
                                : std::clamp(p.smoothness2 + 0.05 * steps, 0.0, 1.0);
        }
        PostChangeEvents();
        editor.Invalidate();
        return 1;
    }

    case ZSystemEvent::KeyUp:
        if (event.key == KeyDelete) {
            {
                ZSynchronizerGuard guard(lock);
                if (e.CountSelected() == 0) return 1;
                // All indices are gathered before anything is deleted, since a deletion would
                // shift the points behind it.
                std::vector<int32_t> selected;
                for (int32_t i = 0; i < e.GetPointCount(); ++i)
                    if (e.points[size_t(i)].flags & Point::Selected) selected.push_back(i);
                DeletePoints(std::move(selected));
            }
            PostChangeEvents();
            editor.Invalidate();
            return 1;
        }
        if (event.key == KeyA && ctrl) {
            {
                ZSynchronizerGuard guard(lock);
                e.SelectAll();
            }
            editor.Invalidate();
            return 1;
        }
        return 0;

    default:
        return 0;
    }
}

// Both corners start at the pressed spot and are kept in envelope units, not pixels. The caller
// must hold the lock and have checked that there is an envelope.
void ZEnvelopeGraph::StartSelection(int32_t x, int32_t y, bool keep) {
    operation = SelectRectangle;
    selection[0] = selection[2] = PixelToX(x);
    selection[1] = selection[3] = PixelToY(y);
    if (!keep) envelope->DeselectAll();
}

// Applies one mouse event to the part chosen at the press, under the caller's lock and after its
// envelope check. Fine movement is on Shift for points but on Ctrl for segments.
void ZEnvelopeGraph::MoveOperation(ZGraphEditor& editor, int32_t x, int32_t y, uint8_t state) {
    ZEnvelope& e = *envelope;
    const bool shift = state & ModifierShift, ctrl = state & ModifierCtrl;
    const int32_t count = e.GetPointCount();
    switch (operation) {
    case SelectRectangle:
        selection[2] = PixelToX(x);
        selection[3] = PixelToY(y);
        return;
    case MovePoint:
    case MoveSelection: {
        if (activePoint < 0 || activePoint >= count) return;
        Point& drag = e.points[size_t(activePoint)];
        if (Locked(drag) || drag.Has(Point::FixedX | Point::FixedY)) return;
        double dx = 0, dy = 0;
        if (shift) {
            // One pixel is a ten-thousandth of the range: 10 pixels over a range of 0 to 1 move
            // the point by 0.001. Screen rows grow downward, hence pressY - y below.
            dx = (x - pressX) * 0.0001 * (e.xMax - e.xMin);
            dy = (pressY - y) * 0.0001 * (e.yMax - e.yMin);
        } else {
            // Without Shift the target is absolute: the delta is whatever still separates the
            // point from the mouse position, snapped when the grid is on.
            dx = PixelToX(editor, x, e.SnapToGridX != 0) - drag.x;
            dy = PixelToY(editor, y, e.SnapToGridY != 0) - drag.y;
        }
        // The dragged point stays inside the ranges.
        dx = std::clamp(drag.x + dx, e.xMin, e.xMax) - drag.x;
        // With y at 0.9, a maximum of 1 and a step of 0.3, dy shrinks to 0.1. A moved selection
        // gets this shortened step as a whole; its other points are not limited here.
        dy = std::clamp(drag.y + dy, e.yMin, e.yMax) - drag.y;
        // A fixed axis of the dragged point holds the whole selection along that axis, while a
        // fixed axis of another selected point holds back that point alone.
        if (drag.flags & Point::FixedX) dx = 0;
        if (drag.flags & Point::FixedY) dy = 0;
        const bool several = operation == MoveSelection;
        for (int32_t i = 0; i < count; ++i) {
            Point& p = e.points[size_t(i)];
            if (several ? !(p.flags & Point::Selected) : i != activePoint) continue;
            if (several && Locked(p)) continue;
            if (!(p.flags & Point::FixedX)) p.x += dx;
            if (!(p.flags & Point::FixedY)) p.y += dy;
        }
        // drag refers to a slot in the vector, and after sorting that slot may hold another point.
        // The position is therefore copied before ValidatePoints and looked up afterwards.
        const double fx = drag.x, fy = drag.y;
        e.ValidatePoints();
        activePoint = Nearest(e, fx, fy);
        return;
    }
    case DragCurvature: {
        if (activePoint < 0 || activePoint + 1 >= count) return;
        Point& p = e.points[size_t(activePoint)];
        const Point& q = e.points[size_t(activePoint + 1)];
        const int32_t bits = TypeBits(p.type);
        if (bits & ZEnvelope::HandleOnCurve) {
            double d = pressY - y;
            // Upward motion raises the curvature of a falling or flat segment and lowers that of a
            // rising one: 20 pixels up on a rising segment change it by -0.1.
            if (q.y > p.y) d = -d;
            if (bits & ZEnvelope::UsesCurvatureX) p.cx += (pressX - x) * 0.005;
            if (bits & ZEnvelope::UsesCurvatureY) p.curvature += d * 0.005;
        } else {
            // Reverses the handle formula of CurvatureHandleOf: between x 0.2 and 0.6, a mouse at
            // 0.5 gives 2 * 0.3 / 0.4 - 1 = 0.5. When both points share a coordinate, that axis
            // keeps its value instead of dividing by zero.
            if ((bits & ZEnvelope::UsesCurvatureX) && q.x != p.x)
                p.cx = 2 * (PixelToX(x) - p.x) / (q.x - p.x) - 1;
            if ((bits & ZEnvelope::UsesCurvatureY) && q.y != p.y)
                p.curvature = 2 * (PixelToY(y) - p.y) / (q.y - p.y) - 1;
        }
        p.cx = std::clamp(p.cx, -1.0, 1.0);
        p.curvature = std::clamp(p.curvature, -1.0, 1.0);
        return;
    }
    case DragSegment: {
        if (segmentStart < 0 || segmentEnd >= count) return;
        double dy;
        if (ctrl) {
            dy = (e.yMax - e.yMin) * (pressY - y) * 0.0001;
        } else {
            const double mx = PixelToX(editor, x, e.SnapToGridX != 0);
            // The distance from the curve to the mouse at the same x, so the curve is pulled to
            // the pointer: 0.4 on the curve and 0.55 at the mouse lift both ends by 0.15.
            dy = PixelToY(editor, y, e.SnapToGridY != 0) - e.Evaluate(mx);
        }
        for (int32_t i : {segmentStart, segmentEnd}) {
            Point& p = e.points[size_t(i)];
            if (!(p.flags & (Point::FixedY | Point::Locked))) p.y += dy;
        }
        e.ValidatePoints();
        return;
    }
    case DragSmoothingLeft:
    case DragSmoothingRight: {
        if (activePoint < 0 || activePoint >= count) return;
        Point& p = e.points[size_t(activePoint)];
        double lo, hi;
        e.GetSmoothingRange(activePoint, lo, hi);
        const double mx = PixelToX(x);
        // The share of the way from the point to the end of its range: with the point at 0.5, lo
        // at 0.3 and the mouse at 0.4, -0.1 / -0.2 gives 0.5. A mouse on the other side of the
        // point gives a negative share, which becomes 0.
        const double t = Clamp01((mx - p.x) / ((operation == DragSmoothingLeft ? lo : hi) - p.x));
        if (operation == DragSmoothingLeft || (p.flags & Point::SymmetricSmoothing)) p.smoothness1 = t;
        if (operation == DragSmoothingRight || (p.flags & Point::SymmetricSmoothing)) p.smoothness2 = t;
        return;
    }
    default:
        return;
    }
}

// Gathers the points a menu command will apply to, from the most specific hit to the selection or
// all points. Only a hit on a point itself returns true; a handle, smoothing or segment fills the
// list but returns false.
bool ZEnvelopeGraph::CollectMenuPoints(ZGraphEditor& editor, int32_t x, int32_t y,
                                       std::vector<int32_t>& points) {
    ZEnvelope& e = *envelope;
    ZSynchronizerGuard guard(lock);
    if (e.DrawingMode) {
        GetSelectedOrAllPoints(points);
        return false;
    }
    const int32_t point = FindPointAt(editor, x, y);
    if (point >= 0) {
        if ((e.points[size_t(point)].flags & Point::Selected) && e.CountSelected() > 1)
            GetSelectedOrAllPoints(points);
        else
            points.push_back(point);
        return true;
    }
    bool left = false;
    int32_t hit;
    if ((hit = FindHandleAt(editor, x, y)) >= 0 || (hit = FindSmoothingAt(editor, x, y, left)) >= 0) {
        points.push_back(hit);
    } else if ((hit = FindSegmentAt(editor, x, y)) >= 0) {
        points.push_back(hit);
        points.push_back(hit + 1);
    } else {
        GetSelectedOrAllPoints(points);
    }
    return false;
}
