// Envelope points: their stored form, validation and sorting, and the list operations.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/ZStoreArchive.h"
#include "shell/objects/ZEnvelope.h"
#include "tests/io/xml_test_util.h"

namespace {

using Point = ZEnvelope::Point;
using xmltest::Dump;
using xmltest::LoadText;

// A missing attribute leaves its field at whatever the load makes of it, starting from a default
// Point, so each document shows one rule on its own.
Point LoadPoint(const std::string& xml) {
    ZXmlItem item;
    LoadText(item, xml);
    Point p;
    p.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    return p;
}

// Store serves both directions and works on the point itself, hence the copy taken by value. The
// item is named first because the dumped text begins with that name.
std::string SavePoint(Point p) {
    ZXmlItem item;
    item.SetName("Point");
    p.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    return Dump(item);
}

TEST(EnvelopePointStore, LoadRules) {
    struct Case {
        const char* xml;
        int32_t type;
        int flags;
        double c, cx, s1, s2;
    };
    // The two rows with both smoothing shares differ only in bit 4 of Flags: with 12 (8 + 4) the
    // stored 0.75 is dropped and both shares become 0.25, with 8 it is kept. An explicit Flags is
    // taken as it stands, even 0; only the older "fixed" form has 12 added, so 3 becomes 15.
    const Case cases[] = {
        // Type defaults by the curvature; unknown names give Mode 1; case is ignored.
        {"<Point c=\"0.3\" Flags=\"12\"/>", ZEnvelopePointMode3, 12, 0.3, 0, 0, 0},
        {"<Point Flags=\"12\"/>", ZEnvelopePointMode2, 12, 0, 0, 0, 0},
        {"<Point Type=\"Wobbly\" Flags=\"12\"/>", ZEnvelopePointMode1, 12, 0, 0, 0, 0},
        {"<Point Type=\"sines\" Flags=\"0\"/>", ZEnvelopePointSines, 0, 0, 0, 0, 0},
        // The legacy fixed bits gain the two smoothing bits.
        {"<Point fixed=\"1\"/>", ZEnvelopePointMode2, 13, 0, 0, 0, 0},
        {"<Point fixed=\"3\"/>", ZEnvelopePointMode2, 15, 0, 0, 0, 0},
        {"<Point/>", ZEnvelopePointMode2, 12, 0, 0, 0, 0},
        // Symmetric smoothing ignores a stored SmoothX2.
        {"<Point Flags=\"12\" SmoothX1=\"0.25\" SmoothX2=\"0.75\"/>", ZEnvelopePointMode2, 12, 0, 0, 0.25,
         0.25},
        {"<Point Flags=\"8\" SmoothX1=\"0.25\" SmoothX2=\"0.75\"/>", ZEnvelopePointMode2, 8, 0, 0, 0.25,
         0.75},
        // Smoothing shares stay within 0..1.
        {"<Point Flags=\"8\" SmoothX1=\"1e300\" SmoothX2=\"-4\"/>", ZEnvelopePointMode2, 8, 0, 0, 1, 0},
        {"<Point Flags=\"12\" SmoothX1=\"7\"/>", ZEnvelopePointMode2, 12, 0, 0, 1, 1},
        // Curvatures are clamped.
        {"<Point c=\"5\" cx=\"-7\" Type=\"Free 1\" Flags=\"12\"/>", ZEnvelopePointFree1, 12, 1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const Point p = LoadPoint(c.xml);
        EXPECT_EQ(p.type, c.type) << c.xml;
        EXPECT_EQ(int(p.flags), c.flags) << c.xml;
        EXPECT_DOUBLE_EQ(p.curvature, c.c) << c.xml;
        EXPECT_DOUBLE_EQ(p.cx, c.cx) << c.xml;
        EXPECT_DOUBLE_EQ(p.smoothness1, c.s1) << c.xml;
        EXPECT_DOUBLE_EQ(p.smoothness2, c.s2) << c.xml;
    }
    // As with Type, an unknown name falls back to Mode 1 instead of failing the load.
    EXPECT_EQ(LoadPoint("<Point SmoothingType=\"Mode 2\"/>").smoothingType, ZEnvelopeSmoothingMode2);
    EXPECT_EQ(LoadPoint("<Point SmoothingType=\"other\"/>").smoothingType, ZEnvelopeSmoothingMode1);
}

TEST(EnvelopePointStore, SaveRules) {
    // Zero coordinates, zero curvature and the default type are left out, while Flags is written
    // even at its default of 12.
    EXPECT_EQ(SavePoint(Point()), "Point[] Flags=12\n");
    // The arguments are x, y and curvature. The constructor leaves the type at Mode 2 whatever the
    // curvature, so Mode 3 must be set by hand before Type can be omitted.
    Point bent(0.5, 0.25, 0.3);
    bent.type = ZEnvelopePointMode3; // the default for c != 0: not written
    EXPECT_EQ(SavePoint(bent), "Point[] c=0.3 Flags=12 x=0.5 y=0.25\n");
    Point full(0.5, 1, 0);
    full.type = ZEnvelopePointStairs;
    full.cx = -0.5;
    // Assigning instead of adding drops the default 12, which turns symmetric smoothing off, so
    // SmoothX2 is saved with its own value. The two bits add up to the 17 expected below.
    full.flags = Point::FixedX | Point::Selected;
    full.smoothingType = ZEnvelopeSmoothingMode2;
    full.smoothness1 = 0.125;
    full.smoothness2 = 0.75;
    EXPECT_EQ(
        SavePoint(full),
        "Point[] cx=-0.5 Flags=17 SmoothingType=Mode 2 SmoothX1=0.125 SmoothX2=0.75 Type=Stairs x=0.5 y=1\n");
    // A Mode 2 point with a curvature differs from its default and writes its type.
    Point mode2(0, 0, 0.5);
    // Without the written Type, a load would see the curvature 0.5 and choose Mode 3.
    EXPECT_EQ(SavePoint(mode2), "Point[] c=0.5 Flags=12 Type=Mode 2\n");
    // Switching values back off removes what an earlier save wrote.
    ZXmlItem item;
    item.SetName("Point");
    full.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    Point plain;
    // A stale attribute, such as Type=Stairs, would otherwise come back at the next load, so
    // saving a default has to remove the attribute and not merely skip it.
    plain.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    EXPECT_EQ(Dump(item), "Point[] Flags=12\n");
}

// Keeps the list order, so one comparison checks positions, order and the number of surviving
// points.
std::vector<double> Xs(const ZEnvelope& e) {
    std::vector<double> xs;
    for (const Point& p : e.points)
        xs.push_back(p.x);
    return xs;
}

// Appends the points directly, without sorting or validation, so a test can start from unordered,
// equal or out-of-range positions.
ZEnvelope Make(const std::vector<double>& xs) {
    ZEnvelope e;
    for (double x : xs)
        e.points.emplace_back(x, 0.5);
    return e;
}

TEST(EnvelopeValidation, MovesDeletesAndSorts) {
    struct Case {
        std::vector<double> in, out;
    };
    // Points are handled front to back, each against its next neighbour's position at that moment.
    // In the first row point 0 moves below the second's 0.2 before that one moves too, so both end
    // at 0.2 - 1e-10. In the second row 0.5 lies past 0.3 and drops to just below it.
    const Case cases[] = {
        {{0.2, 0.2, 0.2}, {0.2 - 1e-10, 0.2 - 1e-10, 0.2}},
        {{0, 0.5, 0.3, 1}, {0, 0.3 - 1e-10, 0.3, 1}},
        {{-1, 0.5, 2}, {0, 0.5, 1}},        // clamped into the range
        {{0.5, 1, 1}, {0.5, 1 - 1e-10, 1}}, // nudged below its next neighbour
        {{0, 0}, {0}},                      // nudged below minX: deleted
        {{}, {}},
    };
    for (const Case& c : cases) {
        ZEnvelope e = Make(c.in);
        e.ValidatePoints();
        const std::vector<double> got = Xs(e);
        // Must stop the test on a mismatch, since the loop indexes both lists by the size of one.
        ASSERT_EQ(got.size(), c.out.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_DOUBLE_EQ(got[i], c.out[i]) << i;
    }
}

TEST(EnvelopeValidation, DeletesPointsPushedOutOfRange) {
    // The last point sits at maxX behind an equal one: moving it past maxX deletes it.
    ZEnvelope e = Make({0, 1, 1});
    // A fixed middle point cannot be nudged down as in the {0.5, 1, 1} row, so the last point has
    // to give way upwards.
    e.points[1].flags |= Point::FixedX;
    e.ValidatePoints();
    EXPECT_EQ(Xs(e), (std::vector<double>{0, 1}));
    // The first point at minX before a fixed point at minX would fall below minX.
    ZEnvelope f = Make({0, 0, 1});
    f.points[1].flags |= Point::Locked;
    f.ValidatePoints();
    EXPECT_EQ(Xs(f), (std::vector<double>{0, 1}));
    // Both candidates had x = 0; the flag proves that the free point was deleted and the locked
    // one moved up to index 0.
    EXPECT_EQ(f.points[0].flags & Point::Locked, Point::Locked);
}

// Free points would turn 0.6 into 0.4 - 1e-10. Here neither middle point may move, so only the
// sort restores the order and both values stay exact.
TEST(EnvelopeValidation, FixedAndLockedKeepTheirX) {
    ZEnvelope e = Make({0, 0.6, 0.4, 1});
    e.points[1].flags |= Point::FixedX;
    e.points[2].flags |= Point::Locked;
    e.ValidatePoints();
    EXPECT_EQ(Xs(e), (std::vector<double>{0, 0.4, 0.6, 1}));
}

TEST(EnvelopeSort, BothFixedGoesFirstAtEqualX) {
    ZEnvelope e = Make({0.5, 0.5});
    // With equal x, the y values are what tells the two points apart after sorting.
    e.points[0].y = 0.1;
    e.points[1].y = 0.9;
    e.points[1].flags = Point::FixedX | Point::FixedY;
    e.SortPoints();
    EXPECT_DOUBLE_EQ(e.points[0].y, 0.9);
    EXPECT_DOUBLE_EQ(e.points[1].y, 0.1);
    e.SortPoints(); // stable once in order
    EXPECT_DOUBLE_EQ(e.points[0].y, 0.9);
    ZEnvelope f = Make({0.9, 0.1, 0.5, 0.3});
    f.SortPoints();
    EXPECT_EQ(Xs(f), (std::vector<double>{0.1, 0.3, 0.5, 0.9}));
}

// The result is the index of the last point at or before x, with two exceptions: -1 before the
// first point, and the point count, here 3, from the last point onwards. Callers must rule out
// both before using it as an index.
TEST(EnvelopeOperations, FindSegment) {
    const ZEnvelope e = Make({0.2, 0.5, 0.8});
    for (auto [x, i] : {std::pair{0.1, -1}, {0.2, 0}, {0.49, 0}, {0.5, 1}, {0.8, 3}, {2.0, 3}})
        EXPECT_EQ(e.FindSegment(x), i) << x;
    // An empty envelope gives its point count, 0, and not -1.
    EXPECT_EQ(ZEnvelope().FindSegment(0.5), 0);
}

TEST(EnvelopeOperations, SmoothingRangeAndHandles) {
    ZEnvelope e = Make({0, 0.2, 0.8, 1});
    double lo = 0, hi = 0;
    // The neighbours of 0.2 lie 0.2 and 0.6 away; half the nearer distance is 0.1, giving 0.1 to
    // 0.3.
    e.GetSmoothingRange(1, lo, hi); // around the point: half the nearer neighbour's distance
    EXPECT_DOUBLE_EQ(lo, 0.1);
    EXPECT_DOUBLE_EQ(hi, 0.3);
    e.GetSmoothingRange(0, lo, hi); // the first point has no previous neighbour
    EXPECT_DOUBLE_EQ(lo, -0.1);
    EXPECT_DOUBLE_EQ(hi, 0.1);
    // The complement is computed as an int, so it is cast back to the width of the flags.
    for (Point& p : e.points)
        p.flags &= uint8_t(~Point::SmoothingAroundPoint);
    e.GetSmoothingRange(1, lo, hi); // between the midpoints
    EXPECT_DOUBLE_EQ(lo, 0.1);
    EXPECT_DOUBLE_EQ(hi, 0.5);
    // An end point has one midpoint only, and its distance is mirrored to the open side: 0.1 gives
    // -0.1 here, and 0.9 gives 1.1 for the last point. The range may therefore leave 0..1.
    e.GetSmoothingRange(0, lo, hi);
    EXPECT_DOUBLE_EQ(lo, -0.1);
    EXPECT_DOUBLE_EQ(hi, 0.1);
    e.GetSmoothingRange(3, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 0.9);
    EXPECT_DOUBLE_EQ(hi, 1.1);

    e.points[1].smoothness1 = 0.5;
    e.points[1].smoothness2 = 1;
    double x1 = 0, x2 = 0;
    // Each handle lies at its share of the way from the point to the end of the range 0.1 to 0.5:
    // 0.2 - 0.5 * 0.1 = 0.15 and 0.2 + 0.5 * 0.3 = 0.35. Once symmetry is off, the second share of
    // 1 reaches the end, 0.5.
    e.GetSmoothingHandles(1, x1, x2); // symmetric: SmoothX1 on both sides
    EXPECT_DOUBLE_EQ(x1, 0.15);
    EXPECT_DOUBLE_EQ(x2, 0.35);
    e.points[1].flags &= uint8_t(~Point::SymmetricSmoothing);
    e.GetSmoothingHandles(1, x1, x2);
    EXPECT_DOUBLE_EQ(x2, 0.5);
}

TEST(EnvelopeOperations, SelectionAndRemoval) {
    ZEnvelope e = Make({0, 0.25, 0.5, 0.75, 1});
    e.SelectAll();
    EXPECT_EQ(e.CountSelected(), 5);
    e.points[0].flags |= Point::FixedX;
    e.points[2].flags |= Point::FixedY;
    // Either fixed bit protects a selected point from removal. Being last does not: the point at 1
    // has no such bit and goes.
    e.RemoveSelected();
    EXPECT_EQ(Xs(e), (std::vector<double>{0, 0.5}));
    e.DeselectAll();
    EXPECT_EQ(e.CountSelected(), 0);
    ZEnvelopeSelectionRect r{0.4, 0.4, 0.5, 0.5};
    EXPECT_TRUE(r.Contains(e.points[1]));
    EXPECT_FALSE(r.Contains(e.points[0]));
}

TEST(EnvelopeOperations, StretchFlatAndDuplicates) {
    ZEnvelope e;
    e.points = {Point(0, 0.8), Point(0.5, 0.2), Point(1, 0.4)};
    // The last point becomes (0.4 - 0.2) / 0.6 = 1/3. The first would map to 1 but is left at 0.8.
    e.StretchValues(); // lo 0.2, hi 0.8 onto 0..1; the first point keeps its y
    EXPECT_DOUBLE_EQ(e.points[0].y, 0.8);
    EXPECT_NEAR(e.points[1].y, 0.0, 1e-15);
    EXPECT_NEAR(e.points[2].y, 1.0 / 3, 1e-15);
    ZEnvelope flat;
    flat.points = {Point(0, 0.3), Point(1, 0.3)};
    // Equal values leave no span to divide by, and the points keep their 0.3.
    flat.StretchValues();
    EXPECT_TRUE(flat.IsFlatAt(0.3));
    EXPECT_FALSE(flat.IsFlatAt(0.4));
    // With no points there is nothing to differ, so an empty envelope counts as flat at 7.
    EXPECT_TRUE(ZEnvelope().IsFlatAt(7));
    flat.points.push_back(Point(1, 0.3));
    flat.RemoveDuplicatePoints();
    EXPECT_EQ(flat.GetPointCount(), 2);
}

TEST(EnvelopeStore, RoundTripClearsAndValidates) {
    ZEnvelope e;
    e.AddEndPoints(0, 1);
    // Inserted between the end points to keep the list in ascending x, the order in which the
    // points are expected in the saved item.
    e.points.insert(e.points.begin() + 1, Point(0.5, 0.25, 0.3));
    e.points[1].type = ZEnvelopePointMode3;
    e.SnapToGridY = 1;
    ZXmlItem item;
    item.SetName("Shape");
    e.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    EXPECT_EQ(Dump(item), "Shape[] SnapToGridY=1\n"
                          "  Point[] Flags=13\n"
                          "  Point[] c=0.3 Flags=12 x=0.5 y=0.25\n"
                          "  Point[] Flags=13 x=1 y=1\n");
    ZEnvelope back;
    // Four old points against three stored ones show that a load replaces the list instead of
    // appending to it or overwriting its front.
    back.points = {Point(0.1, 0.1), Point(0.2, 0.2), Point(0.3, 0.3), Point(0.4, 0.4)};
    back.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    ASSERT_EQ(back.GetPointCount(), 3);
    EXPECT_EQ(back.SnapToGridY, 1);
    // The saved text has no Type for this point; the load derives Mode 3 from the curvature 0.3.
    EXPECT_EQ(back.points[1].type, ZEnvelopePointMode3);
    EXPECT_DOUBLE_EQ(back.points[1].curvature, 0.3);

    // Loaded points out of range or order are validated.
    ZXmlItem odd;
    LoadText(odd, "<Shape><Point x=\"0.9\"/><Point x=\"4\" y=\"-3\"/><Point x=\"0.1\"/></Shape>");
    ZEnvelope v;
    v.Store(ZStoreArchive(ZStoreArchive::Load, &odd));
    // The clamped 4 moves below the 0.1 after it; sorting then puts it first.
    EXPECT_EQ(Xs(v), (std::vector<double>{0.1 - 1e-10, 0.1, 0.9}));
    // The stored y of -3 is clamped to 0, just as x is clamped to its range.
    EXPECT_DOUBLE_EQ(v.points[0].y, 0);
}

} // namespace
