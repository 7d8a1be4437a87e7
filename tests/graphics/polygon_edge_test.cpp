// The polygon filler's edge list: growth, removal and its two sorts.
#include <gtest/gtest.h>

#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/raster/ZPolygonEdge.h"

namespace {

// Records with the given rows and columns; x0 carries each record's original index.
ZPolygonEdgeArray Edges(std::vector<std::pair<int, int>> yx) {
    ZPolygonEdgeArray a;
    for (size_t i = 0; i < yx.size(); ++i)
        a.Add(ZPolygonEdge{yx[i].second, yx[i].first, int32_t(i), 0, 0, 0, 1});
    return a;
}

std::vector<int> Ids(const ZPolygonEdgeArray& a) {
    std::vector<int> ids;
    for (const ZPolygonEdge& e : a)
        ids.push_back(e.x0);
    return ids;
}

} // namespace

TEST(PolygonEdgeArray, SortsByRowThenColumn) {
    ZPolygonEdgeArray a = Edges({{5, 9}, {2, 4}, {5, 1}, {2, 4}});
    a.Sort(0, 3);
    std::vector<std::pair<int, int>> got;
    for (const ZPolygonEdge& e : a)
        got.push_back({e.y, e.x});
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, 4}, {2, 4}, {5, 1}, {5, 9}}));
    // A sub-range only.
    ZPolygonEdgeArray b = Edges({{9, 0}, {3, 3}, {1, 1}, {2, 2}, {0, 0}});
    b.Sort(1, 3);
    EXPECT_EQ(Ids(b), (std::vector<int>{0, 2, 3, 1, 4}));
    // A larger shuffled set comes out ordered.
    std::vector<std::pair<int, int>> many;
    for (int i = 0; i < 200; ++i)
        many.push_back({(i * 37) % 23, (i * 11) % 7});
    ZPolygonEdgeArray c = Edges(many);
    c.Sort(0, c.GetCount() - 1);
    for (int i = 1; i < c.GetCount(); ++i)
        EXPECT_TRUE(c[i - 1].y < c[i].y || (c[i - 1].y == c[i].y && c[i - 1].x <= c[i].x)) << i;
}

TEST(PolygonEdgeArray, OrderOfEqualKeysIsTheQuicksorts) {
    // Rows 1, 0, 1, 0, ... (ids 0..11), traced by hand:
    // ends ordered: swap 0 and 11 -> ids 11 1 2 3 4 5 6 7 8 9 10 0; m = 5 is the pivot (row 0).
    // i stops at 2 (row 1), j at 9 (row 0): swap -> 11 1 9 3 4 5 6 7 8 2 10 0.
    // i stops at 4, j at 7: swap -> 11 1 9 3 7 5 6 4 8 2 10 0.
    // i passes m and stops at 6, j stops at m = 5: done. j skips the equal rows down to 0, so
    // 0..0 and 6..11 remain; 6..11 (six equal records) go to the selection tail, which always
    // picks the first of equals and swaps it to the end: 6 4 8 2 10 0 -> 4 8 2 10 0 6.
    ZPolygonEdgeArray a = Edges(
        {{1, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}});
    a.Sort(0, 11);
    EXPECT_EQ(Ids(a), (std::vector<int>{11, 1, 9, 3, 7, 5, 4, 8, 2, 10, 0, 6}));
}

TEST(PolygonEdgeArray, SortActiveKeepsEqualColumnsInOrder) {
    ZPolygonEdgeArray a = Edges({{0, 7}, {0, 3}, {0, 3}, {0, 1}});
    a.SortActive();
    std::vector<int> xs;
    for (const ZPolygonEdge& e : a)
        xs.push_back(e.x);
    EXPECT_EQ(xs, (std::vector<int>{1, 3, 3, 7}));
    EXPECT_EQ(Ids(a), (std::vector<int>{3, 1, 2, 0}));
    ZPolygonEdgeArray one = Edges({{4, 4}});
    one.SortActive();
    EXPECT_EQ(one[0].x, 4);
}

TEST(PolygonEdgeArray, RemovalAndCapacity) {
    ZPolygonEdgeArray a = Edges({{0, 0}, {1, 1}, {2, 2}});
    try {
        a.RemoveAt(3);
        FAIL() << "no throw";
    } catch (const ZException& e) {
        EXPECT_EQ(ZString::Compare(e.GetMessage(), ZString("Index out of range.")), 0);
        EXPECT_EQ(e.GetMessage().GetLength(), 19);
        EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_THROW(a.RemoveAt(-1), ZException);
    a.RemoveAt(2);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a.GetCapacity(), 2);

    ZPolygonEdgeArray b = Edges({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
    EXPECT_EQ(b.GetCapacity(), 8);
    b.RemoveAt(0);
    EXPECT_EQ(b.GetCapacity(), 4);
    EXPECT_EQ(Ids(b), (std::vector<int>{1, 2, 3, 4}));
    b.Reserve();
    EXPECT_EQ(b.GetCapacity(), 4) << "Reserve never shrinks nor grows past the rule";
}
