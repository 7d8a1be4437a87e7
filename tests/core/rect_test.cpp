// Rectangles and the two-level cell grid.

#include <gtest/gtest.h>

#include "core/ZGrid.h"
#include "core/ZRect.h"

namespace {

// Intersect takes the larger left and top and the smaller right and bottom, and leaves the result
// as it falls, so disjoint inputs give a rectangle whose left exceeds its right.
TEST(ZRect, IntersectIsNotNormalisedAndContainsIsInclusive) {
    ZRect apart = ZRect::Intersect({0, 0, 10, 10}, {20, 20, 30, 30});
    EXPECT_EQ(apart, (ZRect{20, 20, 10, 10}));
    // No x can be both at least 20 and at most 10, so an inverted rectangle contains nothing, not
    // even its own corners.
    for (ZPoint p : {ZPoint{10, 10}, ZPoint{20, 20}, ZPoint{15, 15}})
        EXPECT_FALSE(apart.Contains(p));

    // Left is max(0, 5) = 5, top max(0, -5) = 0, right min(10, 15) = 10 and bottom min(10, 8) = 8.
    ZRect overlap = ZRect::Intersect({0, 0, 10, 10}, {5, -5, 15, 8});
    EXPECT_EQ(overlap, (ZRect{5, 0, 10, 8}));

    ZRect r{2, 3, 7, 9};
    for (ZPoint corner : {ZPoint{2, 3}, ZPoint{7, 3}, ZPoint{2, 9}, ZPoint{7, 9}})
        EXPECT_TRUE(r.Contains(corner));
    for (ZPoint outside : {ZPoint{1, 3}, ZPoint{8, 3}, ZPoint{2, 2}, ZPoint{2, 10}})
        EXPECT_FALSE(r.Contains(outside));
}

TEST(ZGrid, ResizeKeepsCellsZeroesNewOnesAndClearsLeavingItems) {
    // Only the addresses serve, as distinct item pointers; the ints are never read.
    int items[4];
    ZGrid grid;
    grid.Resize({2, 2}, false);
    ASSERT_EQ(grid.GetColumns(), 2);
    ASSERT_EQ(grid.GetRowCount(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            ZGrid::Cell& cell = grid.GetCell(c, r);
            EXPECT_EQ(cell.value1, 0);
            EXPECT_EQ(cell.item, nullptr);
            // The values become 1, 2, 11 and 12, none of them zero, so a zero after a resize marks
            // a fresh cell.
            cell.value1 = 10 * r + c + 1;
            cell.value2 = -cell.value1;
            cell.item = &items[2 * r + c];
        }

    // Columns grow while rows shrink: cells (0, 0) and (1, 0) survive, and (2, 0) is new.
    grid.Resize({3, 1}, false);
    EXPECT_EQ(grid.GetColumns(), 3);
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetCell(0, 0).value1, 1);
    EXPECT_EQ(grid.GetCell(1, 0).value1, 2);
    EXPECT_EQ(grid.GetCell(1, 0).value2, -2);
    EXPECT_EQ(grid.GetCell(1, 0).item, &items[1]);
    EXPECT_EQ(grid.GetCell(2, 0).value1, 0);
    EXPECT_EQ(grid.GetCell(2, 0).item, nullptr);

    // Shrinking the columns clears the items of the cells that leave, unless keeping them; the
    // values of kept cells stay either way.
    grid.Resize({1, 2}, false);
    EXPECT_EQ(grid.GetCell(0, 0).item, &items[0]);
    // Row 1 held 11 before the resize to one row dropped it; coming back, it starts from zero.
    EXPECT_EQ(grid.GetCell(0, 1).value1, 0);
    grid.Resize({1, 2}, true); // the same size: nothing
    EXPECT_EQ(grid.GetCell(0, 0).value1, 1);

    grid.Resize({0, 0}, false);
    EXPECT_EQ(grid.GetRowCount(), 0);
    grid.Resize({2, 3}, true);
    grid.GetCell(1, 2).item = &items[3];
    grid.Free();
    EXPECT_EQ(grid.GetColumns(), 0);
    EXPECT_EQ(grid.GetRowCount(), 0);
    // A second Free on an already empty grid must do no harm.
    grid.Free();
}

} // namespace
