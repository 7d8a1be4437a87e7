/*
 * Keeps an envelope together with its mapping to the screen and applies point edits to it. Attach
 * turns the envelope's ranges and the editor's zoom window into offsets and scales; it has to run
 * before pixels are converted, and again when ranges or zoom change, because CanEdit and the edits
 * rely on its results. Mouse edits take pixels through PixelToX and PixelToY to envelope values,
 * change the points under the lock, call ValidatePoints and report through SetChanged. The active
 * point is an index into the points, so replacing or reloading the envelope resets it.
 */
#include "analyzer/graphs/ZEnvelopeGraph.h"

#include <algorithm>
#include <cmath>

#include "editors/grapheditor/ZGraphEditor.h"
#include "gui/events/ZControlInvalidator.h"
#include "io/ZStoreArchive.h"

ZEnvelopeGraph::PointMenuRunner ZEnvelopeGraph::pointMenuRunner = nullptr;
ZEnvelopeGraph::HelpItemsWriter ZEnvelopeGraph::helpItemsWriter = nullptr;

namespace {
constexpr double MinimumVisible = 1e-8;

// One of the three flags is enough to protect a point from being deleted, by stroke, click or
// command.
bool Removable(const ZEnvelope::Point& p) {
    return !(p.flags & (ZEnvelope::Point::FixedX | ZEnvelope::Point::FixedY | ZEnvelope::Point::Locked));
}

// The columns a stroke from x2 (the previous mouse column) to x1 covers, 3 pixels beyond the
// mouse in the direction of the stroke; a press draws 3 pixels either side but erases only rightwards.
void StrokeSpan(int32_t x1, int32_t x2, bool drawing, int32_t& lo, int32_t& hi) {
    // Starting one past the previous column keeps a stroke from handling that column twice: moving
    // from 100 to 104 covers 101 to 107.
    if (x2 < x1) {
        lo = x2 + 1;
        hi = x1 + 3;
    } else if (x2 == x1) {
        lo = drawing ? x1 - 3 : x1;
        hi = x1 + 3;
    } else {
        lo = x1 - 3;
        hi = x2 - 1;
    }
}

// Halves go upwards for negative values too: 2.5 gives 3 and -2.5 gives -2, where a cast would
// truncate towards zero.
int32_t RoundHalfUp(double v) {
    return int32_t(std::floor(v + 0.5));
}
} // namespace

ZEnvelopeGraph::ZEnvelopeGraph() {
    // This assignment has to come before CreateOwnEnvelope, which sets the ownership bit in the
    // same word. The initial bits include FlagNotifyAtOnce, so changes post their events
    // immediately until that flag is cleared.
    flags_ = InitialFlags;
    CreateOwnEnvelope();
    evaluator.SetEnvelope(*envelope);
}

ZEnvelopeGraph::~ZEnvelopeGraph() {
    if (TestFlag(FlagOwnsEnvelope)) delete envelope;
    envelope = nullptr;
    // Only state 2 means the manager belongs to the graph; in other states the pointer is merely
    // dropped.
    if (presetManagerState == 2) delete presetManager;
    presetManager = nullptr;
    presetManagerState = 0;
}

void ZEnvelopeGraph::CreateOwnEnvelope() {
    if (TestFlag(FlagOwnsEnvelope)) delete envelope;
    envelope = new ZEnvelope;
    SetFlag(FlagOwnsEnvelope);
}

void ZEnvelopeGraph::SetEnvelope(ZEnvelope* shown, bool owned) {
    if (!shown) {
        CreateOwnEnvelope();
    } else if (shown != envelope) {
        if (TestFlag(FlagOwnsEnvelope)) delete envelope;
        envelope = shown;
        SetFlag(FlagOwnsEnvelope, owned);
    } else {
        // The envelope is already shown, so only its ownership changes; deleting it here would
        // leave the graph with a dangling pointer.
        SetFlag(FlagOwnsEnvelope, owned);
    }
    // A drag in progress and the active index refer to the points of the envelope shown before. No
    // change event is posted for the replacement.
    ClearFlag(FlagOperation);
    activePoint = -1;
}

void ZEnvelopeGraph::PostChangeEvents() {
    ZOnNotifyParams params;
    params.sender = this;
    changed.Post(&ZGlobalEventProcessor, params);
    secondChanged.Post(&ZGlobalEventProcessor, params);
}

void ZEnvelopeGraph::NotifyChanged() {
    PostChangeEvents();
}

void ZEnvelopeGraph::SetChanged(bool isChanged) {
    if (TestFlag(FlagNotifyAtOnce))
        PostChangeEvents();
    else
        SetFlag(FlagChangePending, isChanged);
}

void ZEnvelopeGraph::GetSelectedOrAllPoints(std::vector<int32_t>& indices) const {
    if (!envelope) return;
    // The indices are appended, so entries the caller already had must not be mistaken for a
    // selection.
    const size_t first = indices.size();
    for (int32_t i = 0; i < envelope->GetPointCount(); ++i)
        if (envelope->points[size_t(i)].flags & ZEnvelope::Point::Selected) indices.push_back(i);
    if (indices.size() == first)
        for (int32_t i = 0; i < envelope->GetPointCount(); ++i)
            indices.push_back(i);
}

void ZEnvelopeGraph::GetRanges(double& x0, double& x1, double& y0, double& y1) {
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

bool ZEnvelopePresetBase::LoadPreset(ZXmlItem& item, ZControl*) {
    ZEnvelope* envelope = GetEnvelope();
    // Without an envelope nothing is loaded and no event goes out.
    if (!envelope) return false;
    {
        ZSynchronizerGuard guard(GetLock(), -1);
        envelope->Store(ZStoreArchive(ZStoreArchive::Load, &item));
    }
    NotifyChanged();
    return true;
}

void ZEnvelopeGraph::Attach(ZGraphEditor& editor) {
    GetRanges(range[0], range[1], range[2], range[3]);
    const double spanX = range[1] - range[0], spanY = range[3] - range[2];
    // A range without width cannot be mapped: such an axis sits on the left (bottom) edge, with
    // scale 0, and the edits leave the envelope alone.
    const bool mapX = spanX != 0 && std::isfinite(spanX), mapY = spanY != 0 && std::isfinite(spanY);
    // Zero marks an axis that cannot be mapped; the snapping conversions test for it and then skip
    // the grid.
    xNormaliser = mapX ? 1 / spanX : 0;
    yNormaliser = mapY ? 1 / spanY : 0;
    const ZRect& a = editor.graphArea;
    // A zoom window of size 0 (a state file can ask for one) would divide by zero.
    const double vx = std::max(editor.visibleX[1] - editor.visibleX[0], MinimumVisible);
    const double vy = std::max(editor.visibleY[1] - editor.visibleY[0], MinimumVisible);
    xOrigin = a.left;
    yOrigin = a.bottom;
    if (mapX) {
        const double width = spanX * vx;
        // The offset is the negated value at the left edge. With range 0 to 10, visible part 0.25
        // to 0.75 and an area 500 pixels wide, the width is 5, the offset -2.5 and the scale 100
        // pixels per unit.
        xOffset = -(range[0] + spanX * editor.visibleX[0]);
        xScale = (a.right - a.left) / width;
        xInverseScale = a.right != a.left ? width / (a.right - a.left) : 0;
    } else {
        xOffset = -range[0];
        xScale = xInverseScale = 0;
    }
    if (mapY) {
        const double height = spanY * vy;
        yOffset = -(range[2] + spanY * editor.visibleY[0]);
        // Pixel rows grow downwards while values grow upwards, so the scale is negative: a height
        // of 1 over rows 0 to 200 gives -200, and the inverse -0.005.
        yScale = (a.top - a.bottom) / height;
        yInverseScale = a.bottom != a.top ? -(height / (a.bottom - a.top)) : 0;
    } else {
        yOffset = -range[2];
        yScale = yInverseScale = 0;
    }
}

double ZEnvelopeGraph::PixelToX(ZGraphEditor& editor, double px, bool snap) {
    double x = PixelToX(px);
    // The editor's grid works on positions normalised to the range, so the value is scaled down,
    // snapped and scaled back. In a range of 20 to 120, 47 becomes 0.27; if the grid answers 0.25,
    // the result is 45.
    if (snap && envelope && xNormaliser != 0)
        x = envelope->xMin +
            editor.SnapX((x - envelope->xMin) * xNormaliser) * (envelope->xMax - envelope->xMin);
    return x;
}

double ZEnvelopeGraph::PixelToY(ZGraphEditor& editor, double py, bool snap) {
    double y = PixelToY(py);
    if (snap && envelope && yNormaliser != 0)
        y = envelope->yMin +
            editor.SnapY((y - envelope->yMin) * yNormaliser) * (envelope->yMax - envelope->yMin);
    return y;
}

void ZEnvelopeGraph::InsertPoint(ZGraphEditor& editor, int32_t x, int32_t y, int32_t direction) {
    if (!CanEdit()) return;
    ZEnvelope& e = *envelope;
    if (e.GetPointCount() >= maximumPoints) {
        ClearFlag(FlagOperation);
        return;
    }
    {
        ZSynchronizerGuard guard(lock);
        ZEnvelope::Point p(PixelToX(editor, x, e.SnapToGridX != 0), PixelToY(editor, y, e.SnapToGridY != 0));
        p.type = 1;
        p.smoothingType = 0;
        p.flags = ZEnvelope::Point::DefaultFlags;
        int32_t index = 0;
        // The new point goes behind points with an equal x: among 0, 0.5, 0.5 and 1, a new 0.5
        // gets index 3.
        while (index < e.GetPointCount() && !(e.points[size_t(index)].x > p.x))
            ++index;
        if (!e.points.empty()) {
            // The point inherits the segment shape of its predecessor, or of the first point when
            // it goes in front, so splitting a segment keeps its type. Only flags within
            // DefaultFlags are carried over.
            const ZEnvelope::Point& from = e.points[size_t(index > 0 ? index - 1 : 0)];
            p.type = from.type;
            p.smoothingType = from.smoothingType;
            p.flags = from.flags & ZEnvelope::Point::DefaultFlags;
        }
        const int32_t before = e.GetPointCount();
        e.points.insert(e.points.begin() + index, p);
        e.ValidatePoints();
        if (e.GetPointCount() <= before) {
            // The range had no room for it (the mouse beyond a point at the range's end): nothing
            // was added, so no point becomes active and no drawn point is redundant.
            activePoint = -1;
            direction = 0;
        } else {
            activePoint = index;
        }
        // Redundant points of a stroke: the one drawn before the new point goes when it lies within
        // half a pixel of the line from the point before it to the mouse.
        auto offLine = [&](int32_t from, int32_t to, int32_t middle) {
            // An index of -1 stands for the mouse position. The distance is vertical and in
            // pixels: between (10, 100) and the mouse at (30, 120), a middle point at (20, 112) is
            // 2 off the line and stays, while one at (20, 110) goes.
            const double ax = from < 0 ? x : XToPixel(e.points[size_t(from)].x);
            const double ay = from < 0 ? y : YToPixel(e.points[size_t(from)].y);
            const double bx = to < 0 ? x : XToPixel(e.points[size_t(to)].x);
            const double by = to < 0 ? y : YToPixel(e.points[size_t(to)].y);
            const double mx = XToPixel(e.points[size_t(middle)].x), my = YToPixel(e.points[size_t(middle)].y);
            const double line = bx != ax ? ay + (by - ay) * (mx - ax) / (bx - ax) : ay;
            return std::fabs(my - line);
        };
        // Only points that could be removed by hand go: fixed and locked ones stay.
        if (direction < 0 && index >= 2) {
            if (Removable(e.points[size_t(index - 1)]) && offLine(index - 2, -1, index - 1) < 0.5) {
                e.points.erase(e.points.begin() + (index - 1));
                // Erasing the predecessor moves the new point down by one, and the active index
                // has to follow.
                activePoint = --index;
            }
        } else if (direction > 0 && index + 2 < e.GetPointCount()) {
            if (Removable(e.points[size_t(index + 1)]) && offLine(-1, index + 2, index + 1) < 0.5)
                e.points.erase(e.points.begin() + (index + 1));
        }
        editor.Invalidate();
    }
    SetChanged(true);
}

int32_t ZEnvelopeGraph::RemovePointAt(ZGraphEditor& editor, int32_t x, int32_t y) {
    if (!CanEdit() || envelope->GetPointCount() <= minimumPoints) return 0;
    ZSynchronizerGuard guard(lock);
    // FindPointAt takes the envelope's lock as well, so the lock must allow the same thread to
    // enter it twice.
    activePoint = FindPointAt(editor, x, y);
    if (activePoint < 0 || !Removable(envelope->points[size_t(activePoint)])) return 0;
    envelope->points.erase(envelope->points.begin() + activePoint);
    SetChanged(true);
    envelope->ValidatePoints();
    editor.Invalidate();
    return 1;
}

int32_t ZEnvelopeGraph::DeletePoints(std::vector<int32_t> indices) {
    if (!envelope) return 0;
    std::sort(indices.begin(), indices.end());
    // A repeated index would delete a second point, namely the one that moved into the freed
    // place.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    auto& points = envelope->points;
    int32_t deleted = 0;
    // Going from the back keeps the smaller indices valid. With four points, a minimum of two and
    // indices 0, 1 and 2, points 2 and 1 go and 0 stays. Validating, reporting and repainting are
    // left to the caller.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        if (envelope->GetPointCount() <= minimumPoints) break;
        if (*it < 0 || *it >= envelope->GetPointCount() || !Removable(points[size_t(*it)])) continue;
        points.erase(points.begin() + *it);
        ++deleted;
    }
    return deleted;
}

void ZEnvelopeGraph::RemovePointsInRange(ZGraphEditor& editor, int32_t x1, int32_t, int32_t x2) {
    if (!CanEdit()) return;
    ZSynchronizerGuard guard(lock);
    int32_t lo, hi;
    StrokeSpan(x1, x2, false, lo, hi);
    auto& points = envelope->points;
    // Counting down lets a point be erased without skipping its neighbour.
    for (size_t i = points.size(); i-- > 0;) {
        const int32_t px = ToScreenX(points[i].x);
        if (px < lo || px > hi || !Removable(points[i])) continue;
        points.erase(points.begin() + int32_t(i));
        SetChanged(true);
    }
    envelope->ValidatePoints();
    editor.Invalidate();
}

void ZEnvelopeGraph::DrawStroke(ZGraphEditor& editor, int32_t x1, int32_t y, int32_t x2) {
    if (!CanEdit()) return;
    ZEnvelope& e = *envelope;
    bool met = false;
    {
        ZSynchronizerGuard guard(lock);
        int32_t lo, hi;
        StrokeSpan(x1, x2, true, lo, hi);
        const bool snapX = e.SnapToGridX != 0;
        if (snapX) {
            // Snapping can move the ends of the span, so they are taken to grid positions and
            // widened by one column, which makes up for the truncation in ToScreenX.
            lo = ToScreenX(PixelToX(editor, lo, true)) - 1;
            hi = ToScreenX(PixelToX(editor, hi, true)) + 1;
        }
        lo = std::max(lo, RoundHalfUp(XToPixel(e.xMin)));
        hi = std::min(hi, RoundHalfUp(XToPixel(e.xMax)));
        const double newY = PixelToY(editor, y, e.SnapToGridY != 0);
        for (size_t i = e.points.size(); i-- > 0;) {
            ZEnvelope::Point& p = e.points[i];
            const int32_t px = ToScreenX(p.x);
            if (px < lo || px > hi) continue;
            met = true;
            // With x snapping on, points keep their columns and only take the new height; without
            // it, removable points are erased. Points fixed in x or locked also take the height
            // unless y is fixed.
            if (Removable(p) && !snapX)
                e.points.erase(e.points.begin() + int32_t(i));
            else if (!(p.flags & ZEnvelope::Point::FixedY))
                p.y = newY;
        }
        e.ValidatePoints();
        e.RemoveDuplicatePoints();
        SetChanged(true);
        editor.Invalidate();
    }
    // The lock is released first because InsertPoint takes it itself. The difference gives the
    // direction: moving right from 100 to 104 passes -4, so the point before the new one is tested
    // for redundancy.
    if (!met && e.GetPointCount() < maximumPoints) InsertPoint(editor, x1, y, x2 - x1);
}

void ZEnvelopeGraph::AddHelpItems(std::vector<ZString>& items) {
    if (helpItemsWriter) helpItemsWriter(items);
}

bool ZEnvelopeGraph::Save(ZXmlItem& item) {
    if (envelope) {
        ZSynchronizerGuard guard(lock);
        envelope->Store(ZStoreArchive(ZStoreArchive::Save, &item));
    }
    return true;
}

void ZEnvelopeGraph::Load(ZXmlItem& item) {
    if (!envelope) return;
    {
        ZSynchronizerGuard guard(lock);
        envelope->Store(ZStoreArchive(ZStoreArchive::Load, &item));
    }
    // Unlike LoadPreset, this posts no change events; it only drops the drag and the active index,
    // which may not fit the loaded points.
    ClearFlag(FlagOperation);
    activePoint = -1;
}

void ZEnvelopeGraph::SetInvalidator(ZControlInvalidator* invalidator) {
    ZSynchronizerGuard guard(linkLock_);
    invalidator_ = invalidator;
}

bool ZEnvelopeGraph::InvalidateEditor() {
    // Holding the link lock during the call keeps another thread from unlinking the invalidator
    // while it is in use. It is separate from the envelope's lock, so a repaint request does not
    // wait for an edit.
    ZSynchronizerGuard guard(linkLock_);
    if (!invalidator_ || !invalidator_->IsActive()) return false;
    invalidator_->InvalidateAll();
    return true;
}
