/*
 * Finds which part of an envelope lies under a mouse position and picks the cursor for it. The
 * searches compare in screen pixels and give the index of a point, or -1; handles, smoothings and
 * segments go by the point they belong to or start from. Each search takes the lock itself, but
 * the index stays valid only while the points are unchanged, so a caller that goes on to use it
 * must already hold the lock. Cursor selection asks in the same order as a left press: point,
 * handle, smoothing, segment.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "core/ZLock.h"
#include "shell/objects/ZEnvelopeComputer.h"

namespace {

bool TakesPart(const ZEnvelope::Point& p) {
    return !(p.flags & ZEnvelope::Point::Locked);
}
bool Movable(const ZEnvelope::Point& p) {
    return !p.Has(ZEnvelope::Point::FixedX | ZEnvelope::Point::FixedY);
}
int32_t TypeBits(int32_t type) {
    return type >= 0 && type < 12 ? ZEnvelope::PointTypeInfo[type].bits : 0;
}
} // namespace

int32_t ZEnvelopeGraph::FindPointAt(ZGraphEditor&, int32_t mx, int32_t my) {
    if (!envelope) return -1;
    ZSynchronizerGuard guard(lock);
    for (int32_t i = 0; i < envelope->GetPointCount(); ++i) {
        const ZEnvelope::Point& p = envelope->points[i];
        if (std::abs(ToScreenX(p.x) - mx) <= 5 && std::abs(ToScreenY(p.y) - my) <= 5) return i;
    }
    return -1;
}

// Takes no lock of its own; FindHandleAt calls it with the lock held. The last point starts no
// segment and so has no handle.
bool ZEnvelopeGraph::HasHandle(int32_t i) const {
    if (!envelope || i < 0 || i >= envelope->GetPointCount() - 1) return false;
    return (TypeBits(envelope->points[i].type) & (ZEnvelope::UsesCurvatureX | ZEnvelope::UsesCurvatureY)) !=
           0;
}

bool ZEnvelopeGraph::GetCurvatureHandle(int32_t i, double& x, double& y) {
    if (!envelope) return false;
    ZSynchronizerGuard guard(lock);
    return CurvatureHandleOf(*envelope, i, x, y);
}

int32_t ZEnvelopeGraph::FindHandleAt(ZGraphEditor&, int32_t mx, int32_t my) {
    if (!envelope) return -1;
    ZSynchronizerGuard guard(lock);
    for (int32_t i = 0; i < envelope->GetPointCount() - 1; ++i) {
        double x, y;
        if (!HasHandle(i) || !GetCurvatureHandle(i, x, y)) continue;
        if (std::abs(ToScreenX(x) - mx) <= 4 && std::abs(ToScreenY(y) - my) <= 4) return i;
    }
    return -1;
}

int32_t ZEnvelopeGraph::FindSegmentAt(ZGraphEditor&, int32_t mx, int32_t my) {
    if (!envelope || envelope->GetPointCount() < 2) return -1;
    ZSynchronizerGuard guard(lock);
    const double x = PixelToX(mx);
    ZEnvelopeComputer computer(*envelope);
    computer.Seek(x);
    const double y = computer.GetValue(x);
    if (std::abs(ToScreenY(y) - my) > 2) return -1;
    int32_t last = -1;
    // Keeps the last point at or before x, so among points sharing an x the one that starts the
    // segment wins. With points at 0, 0.5 and 1, x = 0.7 gives 1. Positions before the first point
    // or from the last one on give -1.
    for (int32_t i = 0; i < envelope->GetPointCount(); ++i)
        if (envelope->points[i].x <= x) last = i;
    return last >= 0 && last < envelope->GetPointCount() - 1 ? last : -1;
}

int32_t ZEnvelopeGraph::FindSmoothingAt(ZGraphEditor&, int32_t mx, int32_t my, bool& left) {
    if (!envelope || envelope->GetPointCount() < 2) return -1;
    ZSynchronizerGuard guard(lock);
    for (int32_t i = 0; i < envelope->GetPointCount(); ++i) {
        const ZEnvelope::Point& p = envelope->points[i];
        if (std::abs(ToScreenY(p.y) - my) > 5) continue;
        double lo, hi;
        envelope->GetSmoothingRange(i, lo, hi);
        const double l = p.smoothness1, r = p.EffectiveSmoothness2();
        const int32_t sx = ToScreenX(p.x);
        // Smoothing is a share of the way to the range end: a point at 0.5 with lo at 0.3 and l =
        // 0.5 starts its bar at 0.4.
        const int32_t s0 = ToScreenX((1 - l) * p.x + l * lo), s1 = ToScreenX((1 - r) * p.x + r * hi);
        if (std::abs(sx - mx) <= 8 || (mx >= s0 && mx <= s1)) {
            left = mx < sx;
            return i;
        }
    }
    return -1;
}

int32_t ZEnvelopeGraph::GetCursor(ZGraphEditor& editor, int32_t x, int32_t y, int32_t) {
    return CursorFor(editor, x, y, lastModifiers);
}

int32_t ZEnvelopeGraph::CursorFor(ZGraphEditor& editor, int32_t mx, int32_t my, uint32_t modifiers) {
    constexpr uint32_t Ctrl = ModifierCtrl, Alt = ModifierAlt;
    // While dragging, the operation alone sets the cursor, so it does not change when the mouse
    // leaves the held part.
    if (TestFlag(FlagOperation)) {
        switch (operation) {
        case 1:
        case 2:
            return 9; // "move"
        case 3:
            return 4; // "link"
        case 4:
            return 11; // "arrowud"
        case 5:
        case 6:
            return 12; // "arrowlr"
        default:
            return 0;
        }
    }
    if (modifiers & Alt) return -1;
    if (!envelope) return (modifiers & Ctrl) ? 6 : 0;
    // The hits below index the points they found: all of it under the lock.
    ZSynchronizerGuard guard(lock);
    if (envelope->DrawingMode) return 6; // "pen"
    const int32_t point = FindPointAt(editor, mx, my);
    // A point that cannot be dragged does not end the search; the parts around it may still supply
    // a cursor.
    if (point >= 0 && Movable(envelope->points[point]) && TakesPart(envelope->points[point])) return 9;
    const int32_t handle = FindHandleAt(editor, mx, my);
    if (handle >= 0 && TakesPart(envelope->points[handle])) return 4;
    bool left = false;
    const int32_t smoothing = FindSmoothingAt(editor, mx, my, left);
    if (smoothing >= 0 && TakesPart(envelope->points[smoothing])) return 12;
    const int32_t segment = FindSegmentAt(editor, mx, my);
    if (segment >= 0 && TakesPart(envelope->points[segment]) && TakesPart(envelope->points[segment + 1]))
        return 11;
    return (modifiers & Ctrl) ? 6 : 0;
}
