/*
 * Keeps a breakpoint curve's point list in order, answers queries about it and moves it to and
 * from the XML store. Loading rebuilds the points and then runs ValidatePoints, which clamps them,
 * opens gaps between them and calls SortPoints if the order was broken. FindSegment and the
 * smoothing helpers rely on ascending x. Evaluation goes through ZEnvelopeComputer, which itself
 * uses GetSmoothingRange and PointTypeInfo, so changing either changes the rendered curve.
 */
#include "shell/objects/ZEnvelope.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "shell/objects/ZEnvelopeComputer.h"
#include "shell/objects/ZObjectStore.h"

// Indexed by the numeric point type, so the rows must stay in the order of ZEnvelopePointType. A
// row with neither curvature bit, such as those with 4, makes ZEnvelopeComputer::SetEnvelope
// derive the segment from its neighbours.
const ZEnvelope::PointTypeRow ZEnvelope::PointTypeInfo[12] = {
    {6, "Fastest, minimal curvature freedom."},
    {6, "Fast, average curvature freedom."},
    {6, "Very slow, very high curvature freedom."},
    {3, "Normal speed, curvature adjustable in both axes."},
    {6, "Double curved shape."},
    {4, "Fast, no curvature, provides smooth connection between neighboring segments."},
    {4, "Fast, no curvature, provides smooth connection between neighboring segments."},
    {2, "Stairs-like image, curvature controls number of stairs."},
    {2, "Pulses, curvature controls number of pulses."},
    {2, "Saw, curvature controls number of saw teeth."},
    {2, "Triangles, curvature controls number of triangles."},
    {2, "Sines, curvature controls number of waves."},
};

const char* const ZEnvelope::SmoothingTypeHelp[2] = {
    "Slower, but usually gives less unnecessary curving.",
    "Faster, but can give unnecessary curving.",
};

bool ZEnvelope::Point::IsStraight() const {
    const int32_t bits = (type >= 0 && type < 12) ? PointTypeInfo[type].bits : 0;
    if ((bits & UsesCurvatureX) && std::fabs(cx) >= 1e-20) return false;
    if ((bits & UsesCurvatureY) && std::fabs(curvature) >= 1e-20) return false;
    return true;
}

void ZEnvelope::Point::Store(const ZStoreArchive& archive) {
    ZXmlItem& item = *archive.item;
    ZObjectStore::StoreNonZeroReal(archive, "x", x);
    ZObjectStore::StoreNonZeroReal(archive, "y", y);
    ZObjectStore::StoreNonZeroReal(archive, "c", curvature);
    ZObjectStore::StoreNonZeroReal(archive, "cx", cx);
    if (archive.IsLoading()) {
        curvature = std::clamp(curvature, -1.0, 1.0);
        cx = std::clamp(cx, -1.0, 1.0);
    }

    // The type's default follows the curvature: a bent segment defaults to the exponential one.
    const int32_t defaultType = std::fabs(curvature) < 1e-50 ? ZEnvelopePointMode2 : ZEnvelopePointMode3;
    // Type is written just when it differs from the default, so loading needs the curvature first.
    // A curvature of 0.5 with ZEnvelopePointMode3 stores no Type and comes back as Mode3.
    if (archive.IsSaving()) {
        if (type != defaultType)
            item.SetAttribute("Type", ZEnvelopePointTypeName(type));
        else
            item.RemoveAttribute("Type");
        item.SetAttribute("Flags", int32_t(flags));
    } else {
        // GetAttribute takes no name: it relies on the HasAttribute call right before it, so no
        // other lookup may come between them.
        type = item.HasAttribute("Type")
                   ? int32_t(ZEnumNameTable<ZEnvelopePointType>::Find(item.GetAttribute()))
                   : defaultType;
        if (item.HasAttribute("Flags")) {
            // Clamped before narrowing: 256 becomes 255, where a bare cast would wrap to 0 and
            // drop the flags.
            flags = uint8_t(std::clamp<int64_t>(ZString::ToInt64(item.GetAttribute()), 0, 255));
        } else {
            // Older files stored only the fixed bits, under "fixed".
            flags =
                uint8_t(std::clamp<int64_t>(ZObjectStore::ReadInt(item, "fixed", 0), 0, 255)) | DefaultFlags;
        }
    }

    if (archive.IsSaving()) {
        if (smoothingType == ZEnvelopeSmoothingMode2)
            item.SetAttribute("SmoothingType", ZEnvelopeSmoothingTypeName(ZEnvelopeSmoothingMode2));
        else
            item.RemoveAttribute("SmoothingType");
    } else {
        smoothingType = item.HasAttribute("SmoothingType")
                            ? int32_t(ZEnumNameTable<ZEnvelopeSmoothingType>::Find(item.GetAttribute()))
                            : ZEnvelopeSmoothingMode1;
    }

    ZObjectStore::StoreNonZeroReal(archive, "SmoothX1", smoothness1);
    // Needs the flags loaded already. With symmetric smoothing smoothness2 is overwritten even
    // while saving, so a save can change the point.
    if (flags & SymmetricSmoothing) {
        smoothness2 = smoothness1;
        if (archive.IsSaving()) item.RemoveAttribute("SmoothX2");
    } else {
        ZObjectStore::StoreNonZeroReal(archive, "SmoothX2", smoothness2);
    }
    if (archive.IsLoading()) {
        // Smoothing is a share of the way to the neighbour: a stored value outside 0..1, or not a
        // number, would reach the evaluator and the painting's pixel arithmetic as it stands.
        const auto share = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
        smoothness1 = share(smoothness1);
        smoothness2 = share(smoothness2);
    }
}

void ZEnvelope::AddEndPoints(double yStart, double yEnd) {
    Point a(xMin, yStart), b(xMax, yEnd);
    a.flags |= Point::FixedX;
    b.flags |= Point::FixedX;
    points.push_back(a);
    points.push_back(b);
}

// The first pass clamps, FixedX and Locked points included, and the second opens gaps. With a
// FixedX point at 0.2 followed by free ones at 0.2 and 0.8, the second moves to 0.2000000001.
void ZEnvelope::ValidatePoints() {
    if (points.empty()) return;
    bool unordered = false;
    for (size_t i = 0; i < points.size(); ++i) {
        Point& p = points[i];
        p.x = std::clamp(p.x, xMin, xMax);
        p.y = std::clamp(p.y, yMin, yMax);
        if (i > 0 && p.x < points[i - 1].x) unordered = true;
    }
    for (size_t i = 0; i < points.size();) {
        Point& p = points[i];
        if (p.flags & (Point::FixedX | Point::Locked)) {
            ++i;
            continue;
        }
        if (i > 0 && !(points[i - 1].x < p.x)) {
            p.x = points[i - 1].x + MinimumGap;
            // No room is left below xMax, so the point goes. Index i stays because the next point
            // slides into its place.
            if (p.x > xMax) {
                points.erase(points.begin() + std::ptrdiff_t(i));
                continue;
            }
        }
        if (i + 1 < points.size() && !(p.x < points[i + 1].x)) {
            p.x = points[i + 1].x - MinimumGap;
            if (p.x < xMin) {
                points.erase(points.begin() + std::ptrdiff_t(i));
                continue;
            }
        }
        ++i;
    }
    if (unordered) SortPoints();
}

// Alternates upward and downward passes of neighbour swaps until one swaps nothing. Points with
// equal x keep their order, except that one with both FixedX and FixedY moves ahead of one
// without.
void ZEnvelope::SortPoints() {
    const auto bothFixed = [](const Point& p) { return p.Has(Point::FixedX | Point::FixedY); };
    const auto outOfOrder = [&](const Point& l, const Point& r) {
        if (l.x - r.x > 1e-50) return true;
        return std::fabs(l.x - r.x) <= 1e-50 && bothFixed(r) && !bothFixed(l);
    };
    const size_t n = points.size();
    while (n > 1) {
        bool swapped = false;
        for (size_t i = 1; i < n; ++i)
            if (outOfOrder(points[i - 1], points[i])) {
                std::swap(points[i - 1], points[i]);
                swapped = true;
            }
        if (!swapped) break;
        swapped = false;
        for (size_t j = n - 1; j >= 1; --j)
            if (outOfOrder(points[j - 1], points[j])) {
                std::swap(points[j - 1], points[j]);
                swapped = true;
            }
        if (!swapped) break;
    }
}

// Leaves i in place after an erase, so three identical points shrink to the first. Points that
// share x but differ in y, a vertical jump, stay.
void ZEnvelope::RemoveDuplicatePoints() {
    for (size_t i = 1; i < points.size();) {
        if (std::fabs(points[i].x - points[i - 1].x) < 1e-50 &&
            std::fabs(points[i].y - points[i - 1].y) < 1e-50)
            points.erase(points.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

// A position on a point belongs to the segment starting there. With points at 0, 0.5 and 1, x =
// 0.5 gives 1 and x = 1 gives 3, not 2, so check the result before using it as an index.
int32_t ZEnvelope::FindSegment(double x) const {
    for (size_t i = 0; i < points.size(); ++i)
        if (x < points[i].x) return int32_t(i) - 1;
    return int32_t(points.size());
}

void ZEnvelope::GetSmoothingRange(int32_t i, double& lo, double& hi) const {
    const int32_t n = GetPointCount();
    const Point& p = points[size_t(i)];
    if (p.flags & Point::SmoothingAroundPoint) {
        double half = i > 0 ? (p.x - points[size_t(i - 1)].x) / 2 : 1.7e308;
        if (half > 1.7e308) half = 1.7e308;
        if (i + 1 < n) half = std::min(half, (points[size_t(i + 1)].x - p.x) / 2);
        lo = p.x - half;
        hi = p.x + half;
        return;
    }
    if (i > 0) lo = (points[size_t(i - 1)].x + p.x) / 2;
    if (i + 1 < n) hi = (p.x + points[size_t(i + 1)].x) / 2;
    // An end point mirrors its inner side outwards. For a lone point the values passed in are read
    // here, so callers must initialise lo and hi.
    if (i == 0) lo = p.x - (hi - p.x);
    if (i + 1 == n) hi = p.x + (p.x - lo);
}

// Smoothness 0 leaves a handle on the point, 1 puts it at the end of the range. SetEnvelope places
// its joins with the same formula, so the two must change together.
void ZEnvelope::GetSmoothingHandles(int32_t i, double& x1, double& x2) const {
    double lo = 0, hi = 0;
    GetSmoothingRange(i, lo, hi);
    const Point& p = points[size_t(i)];
    const double s1 = p.smoothness1, s2 = p.EffectiveSmoothness2();
    x1 = (1 - s1) * p.x + s1 * lo;
    x2 = (1 - s2) * p.x + s2 * hi;
}

int32_t ZEnvelope::CountSelected() const {
    return int32_t(std::count_if(points.begin(), points.end(),
                                 [](const Point& p) { return p.flags & Point::Selected; }));
}

void ZEnvelope::SelectAll() {
    for (Point& p : points)
        p.flags |= Point::Selected;
}

void ZEnvelope::DeselectAll() {
    for (Point& p : points)
        p.flags &= uint8_t(~Point::Selected);
}

void ZEnvelope::RemoveSelected() {
    // Runs from the back, so an erase shifts none of the points still to be checked.
    for (size_t i = points.size(); i-- > 0;) {
        const uint8_t f = points[i].flags;
        if ((f & Point::Selected) && !(f & (Point::FixedX | Point::FixedY)))
            points.erase(points.begin() + std::ptrdiff_t(i));
    }
}

bool ZEnvelope::IsFlatAt(double value) const {
    return std::all_of(points.begin(), points.end(),
                       [&](const Point& p) { return std::fabs(p.y - value) <= 1e-50; });
}

void ZEnvelope::StretchValues() {
    if (points.size() < 2) return;
    double lo = points[0].y, hi = points[0].y;
    for (const Point& p : points) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    // Leaves a flat curve untouched, as hi - lo would be a zero divisor.
    if (!(lo < hi - 1e-20)) return;
    const double k = (yMax - yMin) / (hi - lo);
    for (size_t i = 1; i < points.size(); ++i)
        points[i].y = k * (yMin - lo + points[i].y);
}

// Builds a complete computer for one value; for many positions keep one ZEnvelopeComputer instead.
double ZEnvelope::Evaluate(double x) const {
    ZEnvelopeComputer computer(*this);
    return computer.GetValue(x);
}

void ZEnvelope::Store(const ZStoreArchive& archive) {
    ZObjectStore::StoreNonZeroByte(archive, "DrawingMode", DrawingMode);
    ZObjectStore::StoreNonZeroByte(archive, "SnapToGridX", SnapToGridX);
    ZObjectStore::StoreNonZeroByte(archive, "SnapToGridY", SnapToGridY);
    if (archive.IsSaving()) {
        // Without this, saving twice into one item would keep the old points beside the new ones.
        archive.item->RemoveSubItems("Point");
        for (Point& p : points)
            p.Store(ZStoreArchive(ZStoreArchive::Save, archive.item->AddSubItem("Point")));
        return;
    }
    points.clear();
    ZXmlItemIterator it(archive.item, "Point");
    while (ZXmlItem* sub = it.Next()) {
        Point p;
        p.Store(ZStoreArchive(ZStoreArchive::Load, sub));
        points.push_back(p);
    }
    // The x and y ranges are not stored here, so the owner must set them before loading.
    ValidatePoints();
}
