// The mapping of a source position onto a target value: the five range modes, inversion, the
// shape, the first row's range and the held copies of ramped descriptions.

#include <gtest/gtest.h>

#include <type_traits>

#include "shell/targets/ZShellTargetTypes.h"
#include "tests/shell/targets/TargetTestPlugin.h"

namespace {

using Link = ZShellTargetTypes::ZParameterLink;

// Fills the stored numbers v, m and r directly, without an interpolating flag, so Map reads them
// rather than the interpolated copies. The shape stays off unless a test enables it.
Link Row(int32_t mode, double v, double m, double r, bool invert = false) {
    Link row;
    row.rangeMode = mode;
    row.value.v.real.value = v;
    row.maxValue.v.real.value = m;
    row.range.v.real.value = r;
    row.invert = invert;
    return row;
}

// A triangle 0 -> 1 -> 0 over 0..1.
void SetTriangleShape(Link& row) {
    // The points are in ascending x and the peak is at 0.5, so position 0.25 gives 0.5 and
    // position 0.9 gives 0.2.
    row.shape.points = {ZEnvelope::Point(0, 0), ZEnvelope::Point(0.5, 1), ZEnvelope::Point(1, 0)};
    row.shapeEnabled = true;
    // Needed after editing the points by hand, so that the evaluator used by Map follows the new
    // shape.
    row.UpdateShape();
}

TEST(TargetMapping, RangeModes) {
    // Here u is the source position and expected the target value. The third number, m, matters in
    // mode 4 only; the other modes must give the same result whatever it holds.
    struct Case {
        const char* what;
        int32_t mode;
        double v, m, r;
        bool invert;
        double u, expected;
    } cases[] = {
        {"up and down, v 0.1 r 1, bottom", 0, 0.1, 0.5, 1.0, false, 0.0, 0.0},
        {"up and down, v 0.1 r 1, top", 0, 0.1, 0.5, 1.0, false, 1.0, 0.2},
        {"full range, v 0.1 r 0.5, bottom", 1, 0.1, 0.5, 0.5, false, 0.0, 0.0},
        {"full range, v 0.1 r 0.5, top", 1, 0.1, 0.5, 0.5, false, 1.0, 0.5},
        {"full range, v 0.5 r 0.5, bottom", 1, 0.5, 0.5, 0.5, false, 0.0, 0.25},
        {"full range, v 0.5 r 0.5, top", 1, 0.5, 0.5, 0.5, false, 1.0, 0.75},
        {"up only, v 0.1 r 0.5, bottom", 2, 0.1, 0.5, 0.5, false, 0.0, 0.1},
        {"up only, v 0.1 r 0.5, top", 2, 0.1, 0.5, 0.5, false, 1.0, 0.6},
        {"up and down narrows to nothing at v 0", 0, 0.0, 0.5, 1.0, false, 1.0, 0.0},
        {"up and down narrows to nothing at v 0 (middle)", 0, 0.0, 0.5, 1.0, false, 0.3, 0.0},
        {"up and down narrows to nothing at v 1", 0, 1.0, 0.5, 1.0, false, 0.0, 1.0},
        {"full range r 1 covers 0..1 from v 0.2", 1, 0.2, 0.5, 1.0, false, 0.0, 0.0},
        {"full range r 1 covers 0..1 from v 0.9", 1, 0.9, 0.5, 1.0, false, 1.0, 1.0},
        {"full range r 1 centre", 1, 0.9, 0.5, 1.0, false, 0.5, 0.5},
        {"down only, bottom", 3, 0.6, 0.5, 0.5, false, 0.0, 0.6},
        {"down only, top", 3, 0.6, 0.5, 0.5, false, 1.0, 0.1},
        {"down only limited by v", 3, 0.3, 0.5, 0.5, false, 1.0, 0.0},
        {"interval m below v runs downward, bottom", 4, 0.8, 0.2, 1.0, false, 0.0, 0.8},
        {"interval m below v runs downward, top", 4, 0.8, 0.2, 1.0, false, 1.0, 0.2},
        {"interval inverted turns back, bottom", 4, 0.8, 0.2, 1.0, true, 0.0, 0.2},
        {"interval inverted turns back, top", 4, 0.8, 0.2, 1.0, true, 1.0, 0.8},
        {"invert in up only", 2, 0.1, 0.5, 0.5, true, 1.0, 0.1},
        {"unknown mode gives v", 7, 0.3, 0.9, 1.0, false, 1.0, 0.3},
        {"negative mode gives v", -1, 0.3, 0.9, 1.0, false, 0.0, 0.3},
    };
    // Each row is passed as its own first row, so the useFirstRange path plays no part. For v 0.5
    // and r 0.5, full range is a window of width r centred on v, 0.25 to 0.75; for v 0.1 the
    // window is shifted to start at 0 and ends at 0.5.
    for (const Case& c : cases) {
        Link row = Row(c.mode, c.v, c.m, c.r, c.invert);
        EXPECT_NEAR(row.Map(c.u, row), c.expected, 1e-12) << c.what;
    }
}

TEST(TargetMapping, ShapeAppliedAlsoWhenThePositionFalls) {
    // With v 0.5 and range 1 the mode spans 0 to 1, so the mapped value equals the shape's output
    // and can be compared with it directly.
    Link row = Row(ZRangeModeUpAndDown, 0.5, 0.5, 1.0);
    SetTriangleShape(row);
    EXPECT_NEAR(row.Map(0.25, row), 0.5, 1e-12); // shape 0.5
    EXPECT_NEAR(row.Map(0.9, row), 0.2, 1e-12);  // shape 0.2
    // Back to 0.2: the evaluator is moved back first, so the rising segment is used again.
    EXPECT_NEAR(row.Map(0.2, row), 0.4, 1e-12);
    // With the flag off the position passes unshaped, although the triangle's points are still in
    // the row.
    row.shapeEnabled = false;
    EXPECT_NEAR(row.Map(0.2, row), 0.2, 1e-12);
}

// The second argument of Map is the first row. Only the fields that span the range are borrowed
// from it; the position is still inverted and shaped by the row's own settings.
TEST(TargetMapping, UseFirstRangeTakesTheFirstRowsRangeButNotItsInvertOrShape) {
    for (int32_t firstMode : {ZRangeModeUpOnly, ZRangeModeInterval}) {
        // Invert and the triangle are set on the first row as traps: taking over either would move
        // position 0.25 to 0.75 or 0.5 and miss the expected value.
        Link first = Row(firstMode, 0.2, 0.9, 0.4, true);
        SetTriangleShape(first);
        Link second = Row(ZRangeModeUpAndDown, 0.7, 0.1, 1.0);
        second.useFirstRange = true;
        // u 0.25: own (uninverted, unshaped) position b = 0.25 on the first row's fields.
        const double expected = firstMode == ZRangeModeUpOnly ? 0.2 + 0.25 * 0.4 : 0.2 + 0.25 * 0.7;
        // Up only gives 0.2 + 0.25 * 0.4 = 0.3. Interval gives 0.2 + 0.25 * (0.9 - 0.2) = 0.375
        // and ignores the range of 0.4.
        EXPECT_NEAR(second.Map(0.25, first), expected, 1e-12) << firstMode;
        second.useFirstRange = false;
        // On its own fields the row swings by 0.3 around 0.7, the distance to 1, and position 0.25
        // lies halfway down: 0.55.
        EXPECT_NEAR(second.Map(0.25, first), 0.7 - 0.5 * 0.3, 1e-12);
    }
    // The first row itself keeps its own fields whatever its flag says.
    Link first = Row(ZRangeModeUpOnly, 0.2, 0.9, 0.4);
    first.useFirstRange = true;
    EXPECT_NEAR(first.Map(1.0, first), 0.6, 1e-12);
}

TEST(TargetMapping, HeldDescriptionsAreReadFromTheirHeldCopy) {
    Link row = Row(ZRangeModeInterval, 0.3, 0.4, 1.0);
    // The flag makes Map take the interpolated number, 0.8, in place of the stored 0.3. Each
    // description carries its own flag, so the upper end still comes from the stored 0.4.
    row.value.flags |= ZPluginParameterInfo::FlagInterpolating;
    row.value.v.real.interpolated = 0.8;
    EXPECT_NEAR(row.Map(0.0, row), 0.8, 1e-12);
    EXPECT_NEAR(row.Map(1.0, row), 0.4, 1e-12);
    row.maxValue.flags |= ZPluginParameterInfo::FlagInterpolating;
    row.maxValue.v.real.interpolated = 0.6;
    EXPECT_NEAR(row.Map(1.0, row), 0.6, 1e-12);
    // Range, in a mode that reads it.
    row.rangeMode = ZRangeModeUpOnly;
    row.range.flags |= ZPluginParameterInfo::FlagInterpolating;
    row.range.v.real.interpolated = 0.1;
    // Both ends now come from held copies: 0.8 + 0.1 = 0.9, while the stored value 0.3 and range
    // 1.0 are passed over.
    EXPECT_NEAR(row.Map(1.0, row), 0.9, 1e-12);
}

TEST(TargetMapping, RangeModeNames) {
    const char* const expected[] = {"Up and down", "Full range", "Up only", "Down only", "Interval"};
    for (int32_t m = 0; m < 5; ++m)
        EXPECT_EQ(targettest::Utf8(ZRangeModeName(m)), expected[m]);
    // An index just past the last mode gives an empty text.
    EXPECT_TRUE(ZRangeModeName(5).IsEmpty());
    // A class deriving from the target types reaches them as its own nested names.
    struct ShellLike : ZShellTargetTypes {};
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((std::is_same_v<ShellLike::ZRangeMode, ZRangeMode>));
    EXPECT_TRUE((std::is_base_of_v<ShellLike::ZParameterLink, ShellLike::ZMultiParameterParameter>));
}

} // namespace
