// Scanline polygon fill: spans, vertices, point order, clipping and once-per-pixel writes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ZArray.h"
#include "graphics/raster/ZPolygonEdge.h"
#include "raster_test_support.h"

using namespace rastertest;
using O = ZColorOp;

namespace {

// Checks polygon filling by drawing small shapes and looking at which pixels were written. Fill
// passes its points through Points, draws with Copy and returns the bitmap as rows of text, which
// the tests compare with drawn pictures, with the same shape in reverse point order, or with an
// unclipped fill. Where double writes matter, the tests draw with an adding operation and a step
// of 1, so that a pixel written twice would read 2. The last test skips the points and hands over
// a finished edge table.
ZArray<ZPoint> Points(std::vector<ZPoint> list) {
    ZArray<ZPoint> a;
    for (const ZPoint& p : list)
        a.Add(p);
    return a;
}

// Each row as a string: '#' for a written pixel, '.' otherwise (Copy at alpha 255 on
// transparent black).
std::vector<std::string> Fill(std::vector<ZPoint> list, int w, int h, ZRect clip = {0, 0, -1, -1}) {
    ZBitmap b;
    Make(b, w, h, Rgba(0, 0, 0, 0));
    // The default clip has right = -1, which stands for no clip here; a clip whose right side is
    // negative would be ignored.
    if (clip.right >= 0) b.SetClipRect(clip);
    b.FillPolygon<O::Copy>(Points(list), Rgba(1, 2, 3, 255));
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x)
            row += Px(b, x, y).a ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The outline stays the same but each side runs the other way, which swaps upward and downward
// sides.
std::vector<ZPoint> Reversed(std::vector<ZPoint> list) {
    return std::vector<ZPoint>(list.rbegin(), list.rend());
}

} // namespace

TEST(FillPolygon, Shapes) {
    EXPECT_EQ(Fill({{1, 2}, {6, 2}, {3, 2}}, 8, 4), (std::vector<std::string>(4, "........")))
        << "all points on one row";
    // No points at all must leave the bitmap untouched and raise no error.
    EXPECT_EQ(Fill({}, 8, 4), (std::vector<std::string>(4, "........")));
    // A triangle with a horizontal bottom: its bottom row is filled, its top vertex is one pixel.
    EXPECT_EQ(Fill({{5, 0}, {10, 5}, {0, 5}}, 11, 6), (std::vector<std::string>{
                                                          ".....#.....",
                                                          "....###....",
                                                          "...#####...",
                                                          "..#######..",
                                                          ".#########.",
                                                          "###########",
                                                      }));
    // A bottom vertex is one pixel.
    EXPECT_EQ(Fill({{0, 0}, {8, 0}, {4, 4}}, 9, 5), (std::vector<std::string>{
                                                        "#########",
                                                        ".#######.",
                                                        "..#####..",
                                                        "...###...",
                                                        "....#....",
                                                    }));
    // A plain rectangle covers its corners inclusively.
    EXPECT_EQ(Fill({{1, 1}, {4, 1}, {4, 3}, {1, 3}}, 6, 5), (std::vector<std::string>{
                                                                "......",
                                                                ".####.",
                                                                ".####.",
                                                                ".####.",
                                                                "......",
                                                            }));
}

TEST(FillPolygon, SelfCrossingStarFillsEveryArm) {
    // Two sides running the same way end the right arm's rows: they are one boundary, as the
    // two that start the left arm's rows are.
    EXPECT_EQ(Fill({{8, 0}, {13, 15}, {0, 5}, {16, 5}, {3, 15}}, 17, 16), (std::vector<std::string>{
                                                                              "........#........",
                                                                              "........#........",
                                                                              "........#........",
                                                                              ".......###.......",
                                                                              ".......###.......",
                                                                              "#################",
                                                                              ".###############.",
                                                                              "..#############..",
                                                                              "...###########...",
                                                                              ".....#######.....",
                                                                              ".....#######.....",
                                                                              ".....#######.....",
                                                                              "....####.####....",
                                                                              "....###...###....",
                                                                              "....##.....##....",
                                                                              "...#.........#...",
                                                                          }));
}

TEST(FillPolygon, TipsOutsideASpanStaySingle) {
    // Stars symmetric about a column: a tip's two coincident sides, whichever the sort puts
    // first, are one pixel, and the span before them ends at its own boundary; so each fill
    // mirrors about the centre and every pixel is written once.
    struct Case {
        int points;
        double outer, inner;
    };
    // Each case gives the number of tips and the two radii. The largest radius is 28, so around
    // the centre (30, 30) the stars stay within 2 to 58 and are not cut by the bitmap.
    for (const Case& c : {Case{16, 28, 15}, Case{12, 28, 20}, Case{7, 26, 11}, Case{5, 24, 9}}) {
        std::vector<ZPoint> star;
        for (int i = 0; i < 2 * c.points; ++i) {
            // Even points are tips and odd ones notches, half a tip's angle apart. Starting at
            // minus a quarter turn puts the first tip straight up: with radius 28 it is (30, 2).
            const double t = i * M_PI / c.points - M_PI / 2, r = (i & 1) ? c.inner : c.outer;
            // The offset is rounded before 30 is added. lround takes halves away from zero, so
            // mirrored offsets stay mirrored: 2.5 gives 3 and -2.5 gives -3. Rounding the sum
            // would turn 32.5 and 27.5 into 33 and 28, which are not symmetric about 30.
            star.push_back({30 + int(std::lround(r * std::cos(t))), 30 + int(std::lround(r * std::sin(t)))});
        }
        ZBitmap add;
        // With 61 columns the centre is column 30, and column x mirrors onto 60 - x.
        Make(add, 61, 61, Rgba(0, 0, 0, 255));
        add.FillPolygon<O::Add>(Points(star), Rgba(1, 1, 1, 255));
        for (int y = 0; y < 61; ++y)
            for (int x = 0; x < 61; ++x) {
                // The background red is 0 and a write adds 1, so a 2 here means that two spans
                // overlapped.
                EXPECT_LE(Px(add, x, y).r, 1) << c.points << " at " << x << "," << y;
                EXPECT_EQ(Px(add, x, y).r, Px(add, 60 - x, y).r) << c.points << " at " << x << "," << y;
            }
    }
}

TEST(FillPolygon, PointOrderDoesNotMatter) {
    const std::vector<std::vector<ZPoint>> shapes = {
        {{5, 0}, {10, 5}, {0, 5}},
        {{2, 1}, {20, 3}, {11, 8}, {17, 17}, {3, 14}, {8, 7}},
        {{0, 0}, {12, 0}, {12, 12}, {6, 4}, {0, 12}},                   // a valley
        {{10, 1}, {13, 9}, {2, 4}, {18, 4}, {7, 9}},                    // a self-crossing star
        {{1, 1}, {6, 9}, {11, 1}, {16, 9}, {21, 1}, {21, 12}, {1, 12}}, // peaks on one row
    };
    // Only the order differs between the two fills, so the edge table must give the same spans
    // whichever way the outline is walked.
    for (size_t i = 0; i < shapes.size(); ++i)
        EXPECT_EQ(Fill(shapes[i], 24, 20), Fill(Reversed(shapes[i]), 24, 20)) << i;
}

TEST(FillPolygon, EveryPixelOnce) {
    const std::vector<std::vector<ZPoint>> shapes = {
        {{10, 1}, {13, 9}, {2, 4}, {18, 4}, {7, 9}},
        {{1, 1}, {6, 9}, {11, 1}, {16, 9}, {21, 1}, {21, 12}, {1, 12}},
        {{0, 0}, {12, 0}, {12, 12}, {6, 4}, {0, 12}, {0, 6}, {6, 6}, {0, 3}},
    };
    for (size_t i = 0; i < shapes.size(); ++i) {
        ZBitmap add, wrap;
        Make(add, 24, 20, Rgba(0, 0, 0, 255));
        Make(wrap, 24, 20, Rgba(0, 0, 0, 255));
        add.FillPolygon<O::Add>(Points(shapes[i]), Rgba(1, 1, 1, 255));
        wrap.FillPolygon<O::AddAndOverflow>(Points(shapes[i]), Rgba(1, 1, 1, 0));
        // The Copy fill says which pixels belong to the shape. The adding fills must then read
        // exactly 1 there and 0 elsewhere, which catches gaps as well as double writes.
        const auto copy = Fill(shapes[i], 24, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x) {
                const int want = copy[y][x] == '#' ? 1 : 0;
                EXPECT_EQ(Px(add, x, y).r, want) << i << " at " << x << "," << y;
                EXPECT_EQ(Px(wrap, x, y).g, want) << i << " at " << x << "," << y;
            }
    }
}

TEST(FillPolygon, Clipping) {
    // The corners lie outside the 17 x 17 bitmap, so even the unclipped fill is cut by the
    // bitmap's edges.
    const std::vector<ZPoint> diamond = {{8, -4}, {20, 8}, {8, 20}, {-4, 8}};
    const auto whole = Fill(diamond, 17, 17);
    // All four sides are inclusive: columns 3 to 12 and rows 2 to 13. The diamond spans columns 2
    // to 14 on row 2 and 1 to 15 on row 13, so its spans are cut at both ends on each row of the
    // clip.
    const ZRect clip{3, 2, 12, 13};
    const auto cut = Fill(diamond, 17, 17, clip);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x) {
            const bool inside = x >= 3 && x <= 12 && y >= 2 && y <= 13;
            EXPECT_EQ(cut[y][x], inside ? whole[y][x] : '.') << x << "," << y;
        }
    // Wholly right of the clip, or left of it, on every row: nothing.
    EXPECT_EQ(Fill({{14, 0}, {16, 8}, {13, 16}}, 17, 17, clip),
              (std::vector<std::string>(17, std::string(17, '.'))));
    // The shape's rightmost column is 2, one short of the clip. Its spans must be dropped, since
    // pulling their ends into the clip would leave stray pixels in column 3.
    EXPECT_EQ(Fill({{0, 0}, {2, 8}, {-5, 16}}, 17, 17, clip),
              (std::vector<std::string>(17, std::string(17, '.'))));
    // A shape far above and below the clip still fills exactly the rows inside.
    const auto tall = Fill({{5, -100000}, {9, -100000}, {9, 100000}, {5, 100000}}, 17, 17, clip);
    // The sides begin 100000 rows above the clip, yet the five columns 5 to 9 must be filled from
    // the clip's first row to its last.
    for (int y = 0; y < 17; ++y)
        EXPECT_EQ(tall[y], y >= 2 && y <= 13 ? ".....#####......." : std::string(17, '.')) << y;
}

TEST(FillPolygon, LargeCoordinatesKeepTheirSlopes) {
    // The edge's x interpolation needs more than 32 bits for these products.
    const int big = 2000000000;
    // The slanted side has x = y, so row y covers columns 0 to y. The coordinates fit in 32 bits
    // but their products do not: 2 x 2000000000 already passes the signed limit, so row 2 would
    // show a wrong slope.
    const auto rows = Fill({{0, 0}, {big, big}, {0, big}}, 12, 12);
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(rows[y], std::string(y + 1, '#') + std::string(11 - y, '.')) << y;
}

TEST(FillPolygon, FromAPreparedEdgeTable) {
    ZPolygonEdgeArray edges;
    // Two upright sides at columns 2 and 6, both from row 1 to row 4, with opposite last members.
    edges.Add(ZPolygonEdge{2, 1, 2, 1, 2, 4, -1});
    edges.Add(ZPolygonEdge{6, 1, 6, 1, 6, 4, 1});
    ZBitmap b;
    Make(b, 8, 6, Rgba(0, 0, 0, 0));
    b.FillPolygonEdges<O::Copy>(edges, Rgba(9, 9, 9, 128));
    // Alpha 128 counts as 129 out of 256, so full coverage over a transparent pixel gives 32895 >>
    // 8 = 128. This pixel and the next are opposite corners, which shows that both end rows and
    // both sides are included.
    EXPECT_EQ(Px(b, 2, 1).a, (255 * 129) >> 8);
    EXPECT_EQ(Px(b, 6, 4).a, (255 * 129) >> 8);
    // One column left of the shape, and below it one row under the last: both must stay untouched.
    EXPECT_EQ(Px(b, 1, 2).a, 0);
    EXPECT_EQ(Px(b, 3, 5).a, 0);
}
