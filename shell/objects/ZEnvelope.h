#pragma once
// The breakpoint curve of the system: an ordered list of points, each of which says how the
// segment that starts at it is curved. Envelopes have no lock of their own; their owner's lock
// guards them.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "values/ZEnumNames.h"

struct ZStoreArchive;

class ZEnvelope {
public:
    using PointType = ZEnvelopePointType;
    using SmoothingType = ZEnvelopeSmoothingType;

    // Capability bits of a point type.
    enum PointTypeBits : int32_t { UsesCurvatureX = 1, UsesCurvatureY = 2, HandleOnCurve = 4 };
    struct PointTypeRow {
        int32_t bits;
        const char* help;
    };
    static const PointTypeRow PointTypeInfo[12];
    static const char* const SmoothingTypeHelp[2];

    struct Point {
        enum Flag : uint8_t {
            FixedX = 0x01,
            FixedY = 0x02,
            SymmetricSmoothing = 0x04,
            SmoothingAroundPoint = 0x08,
            Selected = 0x10,
            Locked = 0x40,
        };
        static constexpr uint8_t DefaultFlags = SymmetricSmoothing | SmoothingAroundPoint;

        Point() = default;
        Point(double px, double py, double pc = 0) : x(px), y(py), curvature(pc) {}

        double x = 0;
        double y = 0;
        uint8_t flags = DefaultFlags;
        double cx = 0;          // horizontal curvature, -1..1
        double curvature = 0;   // vertical curvature c, -1..1 (repetitions for the repeating types)
        double smoothness1 = 0; // SmoothX1: towards the previous point, 0..1 of the smoothing range
        double smoothness2 = 0; // SmoothX2: towards the next point
        int32_t type = ZEnvelopePointMode2;
        int32_t smoothingType = ZEnvelopeSmoothingMode1;

        bool Has(uint8_t bits) const { return (flags & bits) == bits; }
        // Every curvature the type uses is below 1e-20 in magnitude.
        bool IsStraight() const;
        // The SmoothX2 in effect: SmoothX1 with symmetric smoothing.
        double EffectiveSmoothness2() const {
            return (flags & SymmetricSmoothing) ? smoothness1 : smoothness2;
        }
        void Store(const ZStoreArchive& archive);
    };

    std::vector<Point> points; // ascending x
    double xMin = 0;
    double xMax = 1;
    double yMin = 0;
    double yMax = 1;
    uint8_t DrawingMode = 0;
    uint8_t SnapToGridX = 0;
    uint8_t SnapToGridY = 0;

    static constexpr double MinimumGap = 1e-10;

    int32_t GetPointCount() const { return int32_t(points.size()); }

    // Appends (xMin, yStart) and (xMax, yEnd), both default points with FixedX.
    void AddEndPoints(double yStart, double yEnd);
    // Clamps every point into the ranges, moves a point that does not lie below its neighbour
    // 1e-10 away from it (deleting it when that leaves the range) and sorts when needed. Points
    // with FixedX or Locked keep their x.
    void ValidatePoints();
    void SortPoints();
    void RemoveDuplicatePoints();
    // Index of the point that starts the segment holding x: -1 before the first point, the count
    // at or after the last.
    int32_t FindSegment(double x) const;
    void GetSmoothingRange(int32_t i, double& lo, double& hi) const;
    void GetSmoothingHandles(int32_t i, double& x1, double& x2) const;
    int32_t CountSelected() const;
    void SelectAll();
    void DeselectAll();
    // Deletes the selected points that have neither FixedX nor FixedY.
    void RemoveSelected();
    bool IsFlatAt(double value) const;
    // Maps the y values of the points after the first from their lo..hi onto the y range.
    void StretchValues();
    double Evaluate(double x) const;

    // The drawing bytes and one "Point" child per point; loading clears the points first and
    // validates after.
    void Store(const ZStoreArchive& archive);
};

using ZEnvelopePoint = ZEnvelope::Point;

// An editor's selection rectangle.
struct ZEnvelopeSelectionRect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(const ZEnvelope::Point& p) const {
        return x0 <= p.x + 1e-50 && p.x <= x1 + 1e-50 && y0 <= p.y + 1e-50 && p.y <= y1 + 1e-50;
    }
};
