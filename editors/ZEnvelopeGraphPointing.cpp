/*
 * Maps envelope coordinates to screen pixels and answers what lies under the mouse: a point, a
 * curvature handle, a smoothing span or a segment. Attach derives offsets and scales from the
 * envelope's ranges and the editor's zoom, so it has to run before a hit test and again after
 * either changes. The hit tests compare in pixels under the envelope's lock and give an index or
 * -1. GetCursor asks them in a fixed order, and the first hit that may be edited picks the cursor.
 * The graph shows either an outside envelope, which it does not own, or a disabled one of its own.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ZLock.h"
#include "editors/ZObjectEditors.h"
#include "shell/objects/ZEnvelopeComputer.h"

namespace {
// Holds the envelope's lock, when it has one, for a lookup.
class EnvelopeLock {
public:
    explicit EnvelopeLock(ZSynchronizer* lock) : lock_(lock) {
        if (lock_) lock_->Lock(-1);
    }
    ~EnvelopeLock() {
        if (lock_) lock_->Unlock();
    }

private:
    ZSynchronizer* lock_;
};

constexpr double MinimumVisible = 1e-8;

bool TakesPart(const ZEnvelope::Point& p) {
    return !(p.flags & ZEnvelope::Point::Locked);
}
bool Movable(const ZEnvelope::Point& p) {
    return !p.Has(ZEnvelope::Point::FixedX | ZEnvelope::Point::FixedY);
}
// A type outside 0..11 gets no bits, so such a point has no handle and the table is not read past
// its end.
int32_t TypeBits(int32_t type) {
    return type >= 0 && type < 12 ? ZEnvelope::PointTypeInfo[type].bits : 0;
}
} // namespace

ZEnvelopeGraph::~ZEnvelopeGraph() {
    delete ownEnvelope;
}

// The shown envelope stays the caller's and must outlive its use here. An earlier own envelope is
// not freed on this path; CreateOwnEnvelope or the destructor does that.
void ZEnvelopeGraph::SetEnvelope(ZEnvelope* shown) {
    if (!shown) {
        CreateOwnEnvelope();
        return;
    }
    envelope = shown;
    enabled = true;
    ShowWholeEnvelope(envelope);
}

// Each call frees the previous own envelope, so pointers to it must not be kept across calls.
void ZEnvelopeGraph::CreateOwnEnvelope() {
    delete ownEnvelope;
    ownEnvelope = new ZEnvelope;
    envelope = ownEnvelope;
    enabled = false;
    ShowWholeEnvelope(envelope);
}

void ZEnvelopeGraph::GetRanges(double& x0, double& x1, double& y0, double& y1) const {
    if (!envelope) {
        x0 = y0 = 0;
        x1 = y1 = 1;
        return;
    }
    x0 = envelope->xMin;
    x1 = envelope->xMax;
    y0 = envelope->yMin;
    y1 = envelope->yMax;
}

void ZEnvelopeGraph::Attach(ZGraphEditor& editor) {
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    const ZRect& a = editor.graphArea;
    // A zoom window of size 0 (a state file can ask for one) would divide by zero.
    const double vx = std::max(editor.visibleX[1] - editor.visibleX[0], MinimumVisible);
    const double vy = std::max(editor.visibleY[1] - editor.visibleY[0], MinimumVisible);
    const double spanX = x1 - x0 != 0 ? x1 - x0 : 1, spanY = y1 - y0 != 0 ? y1 - y0 : 1;
    // With x from 0 to 2, a zoom window of 0.5..1 and an area 400 pixels wide, xOffset is -1 and
    // xScale is 400 / (0.5 * 2) = 400 pixels per unit.
    xOffset = -x0 - editor.visibleX[0] * spanX;
    xScale = (a.right - a.left) / (vx * spanX);
    // An area without width gives a scale of 0; the inverse is then 0 as well instead of a
    // division by zero.
    xScaleInverse = xScale != 0 ? 1 / xScale : 0;
    xBase = a.left;
    yOffset = -y0 - editor.visibleY[0] * spanY;
    // Screen y grows downwards and values grow upwards, hence the negative scale, counted from the
    // bottom edge.
    yScale = -(a.bottom - a.top) / (vy * spanY);
    yBase = a.bottom;
}

int32_t ZEnvelopeGraph::FindPointAt(ZGraphEditor&, int32_t mx, int32_t my) {
    if (!envelope) return -1;
    EnvelopeLock lock(envelopeLock);
    for (int32_t i = 0; i < envelope->GetPointCount(); ++i) {
        const ZEnvelope::Point& p = envelope->points[i];
        // Where points overlap, the lowest index wins.
        if (std::abs(ToScreenX(p.x) - mx) <= 5 && std::abs(ToScreenY(p.y) - my) <= 5) return i;
    }
    return -1;
}

// Takes no lock itself; FindHandleAt calls it with the lock held. The last point starts no segment
// and so has no handle.
bool ZEnvelopeGraph::HasHandle(int32_t i) const {
    if (!envelope || i < 0 || i >= envelope->GetPointCount() - 1) return false;
    return (TypeBits(envelope->points[i].type) & (ZEnvelope::UsesCurvatureX | ZEnvelope::UsesCurvatureY)) !=
           0;
}

bool ZEnvelopeGraph::GetCurvatureHandle(int32_t i, double& x, double& y) {
    if (!envelope || i < 0 || i >= envelope->GetPointCount() - 1) return false;
    EnvelopeLock lock(envelopeLock);
    const ZEnvelope::Point& a = envelope->points[i];
    const ZEnvelope::Point& b = envelope->points[i + 1];
    if (TypeBits(a.type) & ZEnvelope::HandleOnCurve) {
        // On a nearly vertical segment the curve has no single value at x, so the handle sits
        // halfway up the jump.
        if (std::fabs(a.x - b.x) < 0.00001) {
            x = a.x;
            y = (a.y + b.y) / 2;
            return true;
        }
        x = (a.x + b.x) / 2;
        ZEnvelopeComputer computer(*envelope);
        computer.Seek(x);
        y = computer.GetValue(x);
        return true;
    }
    // Curvature 0 puts the handle in the middle, -1 on the left point and 1 on the right one.
    // Between y 0 and y 1 a curvature of 0.5 gives (1.5 * 1 + 0.5 * 0) / 2 = 0.75.
    x = ((1 - a.cx) * a.x + (1 + a.cx) * b.x) / 2;
    y = ((1 + a.curvature) * b.y + (1 - a.curvature) * a.y) / 2;
    return true;
}

int32_t ZEnvelopeGraph::FindHandleAt(ZGraphEditor&, int32_t mx, int32_t my) {
    if (!envelope) return -1;
    // GetCurvatureHandle takes the same lock again, so the lock has to allow nesting within one
    // thread.
    EnvelopeLock lock(envelopeLock);
    for (int32_t i = 0; i < envelope->GetPointCount() - 1; ++i) {
        double x, y;
        if (!HasHandle(i) || !GetCurvatureHandle(i, x, y)) continue;
        if (std::abs(ToScreenX(x) - mx) <= 4 && std::abs(ToScreenY(y) - my) <= 4) return i;
    }
    return -1;
}

int32_t ZEnvelopeGraph::FindSegmentAt(ZGraphEditor&, int32_t mx, int32_t my) {
    if (!envelope || envelope->GetPointCount() < 2) return -1;
    EnvelopeLock lock(envelopeLock);
    const double x = PixelToX(mx);
    ZEnvelopeComputer computer(*envelope);
    computer.Seek(x);
    const double y = computer.GetValue(x);
    if (std::abs(ToScreenY(y) - my) > 2) return -1;
    int32_t last = -1;
    // The last point at or left of the mouse starts the segment: with points at 0, 0.5 and 1, x =
    // 0.7 gives 1. The last point is refused, so a caller may read the index + 1.
    for (int32_t i = 0; i < envelope->GetPointCount(); ++i)
        if (envelope->points[i].x <= x) last = i;
    return last >= 0 && last < envelope->GetPointCount() - 1 ? last : -1;
}

int32_t ZEnvelopeGraph::FindSmoothingAt(ZGraphEditor&, int32_t mx, int32_t my, bool& left) {
    if (!envelope || envelope->GetPointCount() < 2) return -1;
    EnvelopeLock lock(envelopeLock);
    for (int32_t i = 0; i < envelope->GetPointCount(); ++i) {
        const ZEnvelope::Point& p = envelope->points[i];
        if (std::abs(ToScreenY(p.y) - my) > 5) continue;
        double lo, hi;
        envelope->GetSmoothingRange(i, lo, hi);
        const double l = p.smoothness1, r = p.EffectiveSmoothness2();
        const int32_t sx = ToScreenX(p.x);
        // Smoothness is the fraction of the way to the end of the range: p.x = 0.5, lo = 0.25 and
        // l = 0.5 put the left end at 0.375.
        const int32_t s0 = ToScreenX((1 - l) * p.x + l * lo), s1 = ToScreenX((1 - r) * p.x + r * hi);
        // The 8 pixels around the point keep a smoothing of 0, whose span has no width, within
        // reach of the mouse.
        if (std::abs(sx - mx) <= 8 || (mx >= s0 && mx <= s1)) {
            left = mx < sx;
            return i;
        }
    }
    return -1;
}

int32_t ZEnvelopeGraph::GetCursor(ZGraphEditor& editor, int32_t mx, int32_t my, uint32_t modifiers) {
    constexpr uint32_t Ctrl = 1u << 4, Alt = 1u << 5;
    // During a drag the cursor follows the drag mode, whatever the mouse passes over.
    if (dragging) {
        switch (dragMode) {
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
    if (envelope->DrawingMode) return 6; // "pen"
    const int32_t point = FindPointAt(editor, mx, my);
    // A point that is not eligible does not end the search: a handle, smoothing span or segment at
    // the same place may still answer.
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
