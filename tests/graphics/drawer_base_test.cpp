// The offset drawer and the drawer's own computed operations: coordinates, sizes and clips
// moved by the offset, copied point lists, text always blended, tiling by the source rectangle,
// framed bitmaps, clip scopes and gradient fills.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZArray.h"
#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "raster_test_support.h"

using rastertest::Px;
using rastertest::Rgba;
using rastertest::Same;

namespace {

// The right and bottom values are printed as stored; throughout these tests they name the last
// pixel inside, so a rectangle 0 to 9 is ten pixels wide.
std::string R(const ZRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Records the calls that reach it, in a short text each.
class Recorder : public ZDrawer {
public:
    int32_t GetWidth() override { return 200; }
    int32_t GetHeight() override { return 100; }
    // The clip is stored but not applied by the overrides below, so a call outside it is still
    // recorded.
    ZRect GetClipRect() override { return clip; }
    void SetClipRect(const ZRect& r) override { clip = r; }
    // Opacity and operation are not recorded; a test that needs the operation has to use one of
    // the overrides that set lastOp.
    void BitBlt(const ZRect& d, ZBitmap&, int32_t sx, int32_t sy, uint8_t, ZColorOp) override {
        calls.push_back("BitBlt " + R(d) + " " + std::to_string(sx) + "," + std::to_string(sy));
    }
    void StretchBlt(const ZRect& d, ZBitmap&, const ZRect& s, uint8_t, ZColorOp) override {
        calls.push_back("StretchBlt " + R(d) + " " + R(s));
    }
    void FillRectangle(const ZRect& r, ZColor c, ZColorOp op) override {
        calls.push_back("Fill " + R(r));
        // Only fills add a colour, so colors runs in step with calls as long as a test makes
        // nothing but fills.
        colors.push_back(c);
        lastOp = op;
    }
    int32_t AlignedTextOut(ZFont*, int32_t l, int32_t t, int32_t r, int32_t b, const ZString&, uint8_t,
                           ZColor, ZColorOp op) override {
        calls.push_back("Text " + R(ZRect{l, t, r, b}));
        lastOp = op;
        return 1;
    }
    void PolyLine(const ZArray<ZPoint>& points, ZColor, ZColorOp) override {
        // The address tells whether the caller's own list was passed on. It may point to a
        // temporary that is gone after the call, so tests compare it and do not read through it.
        lastPoints = &points;
        std::string s = "PolyLine";
        for (const ZPoint& p : points)
            s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        calls.push_back(s);
    }
    ZRect clip{0, 0, 199, 99};
    std::vector<std::string> calls;
    std::vector<ZColor> colors;
    ZColorOp lastOp = ZColorOp::None;
    const ZArray<ZPoint>* lastPoints = nullptr;
};

} // namespace

TEST(DrawerBase, OffsetDrawerMovesCoordinatesSizesAndClips) {
    ZBitmap target;
    rastertest::Make(target, 200, 100, Rgba(0, 0, 0, 255));
    ZDrawerToZBitmap bitmapDrawer(&target);
    // The offset drawer works through a pointer to the inner one, which is therefore declared
    // first and outlives it.
    ZDrawer offset(&bitmapDrawer, 10, 5);
    offset.SetPixel({0, 0}, Rgba(1, 2, 3, 4));
    EXPECT_TRUE(Same(Px(target, 10, 5), Rgba(1, 2, 3, 4)));
    EXPECT_TRUE(Same(offset.GetPixel({0, 0}), Rgba(1, 2, 3, 4)));
    // Right and bottom are inclusive: this is a 2 x 2 square that lands on (10, 5) to (11, 6), so
    // (12, 7) stays black.
    offset.FillRectangle({0, 0, 1, 1}, Rgba(9, 9, 9, 255), ZColorOp::Copy);
    EXPECT_TRUE(Same(Px(target, 11, 6), Rgba(9, 9, 9, 255)));
    EXPECT_TRUE(Same(Px(target, 12, 7), Rgba(0, 0, 0, 255)));
    // The size is what remains of the inner drawer past the offset: 200 - 10 and 100 - 5.
    EXPECT_EQ(offset.GetWidth(), 190);
    EXPECT_EQ(offset.GetHeight(), 95);
    // A zero leaves that dimension computed, so the width becomes 33 and the height stays 95.
    offset.SetSizeOverride(33, 0);
    EXPECT_EQ(offset.GetWidth(), 33);
    EXPECT_EQ(offset.GetHeight(), 95);

    // The offset is added on the way in and taken off again on the way out: 49 + 10 = 59 and 19 +
    // 5 = 24 reach the bitmap, while the caller reads back its own numbers.
    offset.SetClipRect({0, 0, 49, 19});
    EXPECT_EQ(R(target.GetClipRect()), "10,5,59,24");
    EXPECT_EQ(R(offset.GetClipRect()), "0,0,49,19");
    // The style lookups go to the inner drawer, which has none to give.
    EXPECT_THROW(offset.GetMetric(0), ZException);
}

TEST(DrawerBase, PointListsAreCopiedWithTheOffsetAndTextIsAlwaysBlended) {
    Recorder inner;
    ZArray<ZPoint> points;
    points.Add({1, 2});
    points.Add({3, 4});
    ZDrawer offset(&inner, 10, 5);
    offset.PolyLine(points, Rgba(1, 1, 1, 255), ZColorOp::Copy);
    EXPECT_EQ(inner.calls.back(), "PolyLine 11,7 13,9");
    // With an offset the points go into a list of their own, since moving them in place would
    // change the caller's drawing data.
    EXPECT_NE(inner.lastPoints, &points);
    EXPECT_EQ(points[0].x, 1); // the caller's list as it was
    ZDrawer still(&inner, 0, 0);
    still.PolyLine(points, Rgba(1, 1, 1, 255), ZColorOp::Copy);
    EXPECT_EQ(inner.lastPoints, &points); // no offset: the list itself

    // Invert goes in and Alphablend comes out: the offset drawer replaces the operation for text.
    offset.AlignedTextOut(nullptr, 0, 0, 20, 10, ZString("x"), 0, Rgba(1, 1, 1, 255), ZColorOp::Invert);
    EXPECT_EQ(inner.calls.back(), "Text 10,5,30,15");
    EXPECT_EQ(inner.lastOp, ZColorOp::Alphablend);
}

TEST(DrawerBase, TiledBlitsStepBySourceRectangleAndCutTheLastTile) {
    Recorder d;
    ZBitmap source(40, 40), empty;
    // The source rectangle is 10 x 10, so tiles start at 0, 10 and 20. The last column is cut to
    // 20 to 24 and the last row to 10 to 11, while the source origin stays 2,3 because only the
    // far edges are cut.
    d.PatBlt({0, 0, 24, 11}, source, {2, 3, 11, 12}, 255, ZColorOp::Alphablend);
    EXPECT_EQ(d.calls, (std::vector<std::string>{"BitBlt 0,0,9,9 2,3", "BitBlt 10,0,19,9 2,3",
                                                 "BitBlt 20,0,24,9 2,3", "BitBlt 0,10,9,11 2,3",
                                                 "BitBlt 10,10,19,11 2,3", "BitBlt 20,10,24,11 2,3"}));
    d.calls.clear();
    // Stretches across and repeats downwards. The second band has just two lines, 10 and 11, so
    // its source is cut to the same height, rows 3 to 4, and keeps its vertical scale.
    d.StretchBltH({0, 0, 30, 11}, source, {2, 3, 11, 12}, 255, ZColorOp::Alphablend);
    EXPECT_EQ(d.calls,
              (std::vector<std::string>{"StretchBlt 0,0,30,9 2,3,11,12", "StretchBlt 0,10,30,11 2,3,11,4"}));
    d.calls.clear();
    // The same with the axes exchanged: the second band is two columns wide and takes source
    // columns 2 to 3.
    d.StretchBltV({0, 0, 11, 30}, source, {2, 3, 11, 12}, 255, ZColorOp::Alphablend);
    EXPECT_EQ(d.calls,
              (std::vector<std::string>{"StretchBlt 0,0,9,30 2,3,11,12", "StretchBlt 10,0,11,30 2,3,3,12"}));

    // An empty or reversed source, or a repeated band beyond the bitmap, draws nothing (and
    // never loops for ever).
    d.calls.clear();
    // With inclusive edges, 5 to 4 is a width or height of 0 and 5 to -95 is negative. Used as a
    // tile step, neither would ever reach the far edge.
    for (const ZRect& s : {ZRect{5, 5, 4, 9}, ZRect{5, 5, 9, 4}, ZRect{5, 5, 5 - 100, 5 - 100}})
        d.PatBlt({0, 0, 24, 11}, source, s, 255, ZColorOp::Alphablend);
    d.StretchBltH({0, 0, 24, 11}, source, {5, 5, 9, 4}, 255, ZColorOp::Alphablend);
    d.StretchBltV({0, 0, 24, 11}, source, {5, 5, 4, 9}, 255, ZColorOp::Alphablend);
    // Row 40 is the first one below a bitmap 40 pixels high, and columns -20 to -1 in the next
    // call lie wholly to its left.
    d.StretchBltH({0, 0, 24, 11}, source, {0, 40, 9, 49}, 255, ZColorOp::Alphablend);
    d.StretchBltV({0, 0, 24, 11}, source, {-20, 0, -1, 9}, 255, ZColorOp::Alphablend);
    d.PatBlt({0, 0, 24, 11}, empty, {0, 0, 3, 3}, 255, ZColorOp::Alphablend);
    EXPECT_TRUE(d.calls.empty());
}

TEST(DrawerBase, FramedBitmapsFitTheSourceKeepingItsProportions) {
    // The sizes follow from edge distances, right minus left, not from pixel counts. In a 59 x 59
    // destination the height is 59 x 49 / 99 = 29, centred at (59 - 29) / 2 = 15, hence 15 to 44.
    // In 199 x 19 the width is 19 x 99 / 49 = 38, centred at 80, hence 80 to 118.
    struct Case {
        ZRect dest;
        // The rows show the effect of each bit: 1 and 2 move the picture to the left or right
        // edge, 8 and 16 to the top or bottom. Without them it is centred. Bit 4 takes the full
        // width in both of its rows, and 32 fills the destination without regard to proportions.
        uint32_t flags;
        const char* call;
    };
    // A 100 x 50 source (0, 0, 99, 49).
    const Case cases[] = {
        {{0, 0, 59, 59}, 0, "StretchBlt 0,15,59,44 0,0,99,49"},
        {{0, 0, 59, 59}, 4, "StretchBlt 0,15,59,44 0,0,99,49"},
        {{0, 0, 59, 59}, 32, "StretchBlt 0,0,59,59 0,0,99,49"},
        {{0, 0, 59, 59}, 8, "StretchBlt 0,0,59,29 0,0,99,49"},
        {{0, 0, 59, 59}, 16, "StretchBlt 0,30,59,59 0,0,99,49"},
        // Taller than wide: the height limits the width.
        {{0, 0, 199, 19}, 0, "StretchBlt 80,0,118,19 0,0,99,49"},
        {{0, 0, 199, 19}, 1, "StretchBlt 0,0,38,19 0,0,99,49"},
        {{0, 0, 199, 19}, 2, "StretchBlt 161,0,199,19 0,0,99,49"},
        {{0, 0, 199, 19}, 4, "StretchBlt 0,0,199,19 0,0,99,49"},
        // Room enough: the source as it is, through BitBlt.
        {{10, 20, 149, 99}, 0, "BitBlt 30,35,129,84 0,0"},
        {{10, 20, 149, 99}, 1 | 8, "BitBlt 10,20,109,69 0,0"},
    };
    ZBitmap source(100, 50);
    for (const Case& c : cases) {
        Recorder d;
        d.DrawBitmapFramed(c.dest, source, {0, 0, 99, 49}, c.flags, 255, ZColorOp::Alphablend);
        // Stops here on a wrong count, because the next line reads the first call.
        ASSERT_EQ(d.calls.size(), 1u) << R(c.dest) << " flags " << c.flags;
        EXPECT_EQ(d.calls[0], c.call) << R(c.dest) << " flags " << c.flags;
    }
    Recorder d;
    // A destination one column wide and a source one row high both have an edge distance of 0,
    // which leaves no proportion to compute; nothing is drawn.
    d.DrawBitmapFramed({0, 0, 0, 59}, source, {0, 0, 99, 49}, 0, 255, ZColorOp::Alphablend);
    d.DrawBitmapFramed({0, 0, 59, 59}, source, {0, 0, 99, 0}, 0, 255, ZColorOp::Alphablend);
    EXPECT_TRUE(d.calls.empty());
}

TEST(DrawerBase, ClipScopesNeverWidenWithIntersectAndRestoreTheClip) {
    // On a DIB section the system calls draw too, through the clip as clip region.
    for (bool system : {false, true}) {
        ZBitmap target, before;
        target.SetSize(200, 100, system);
        target.Fill(Rgba(0, 0, 0, 255));
        rastertest::Make(before, 200, 100, Rgba(0, 0, 0, 255));
        // Asks for the system calls, so that on the DIB section the shapes below are tested
        // against the clip region as well.
        ZDrawerToZBitmap drawer(&target, true);
        drawer.SetClipRect({10, 10, 99, 59});
        {
            // Intersecting takes the larger left and top and the smaller right and bottom:
            // 10,10,99,59 with 0,20,150,40 gives 10,20,99,40.
            ZDrawerClipScope scope(drawer, {0, 20, 150, 40}, true);
            EXPECT_EQ(R(drawer.GetClipRect()), "10,20,99,40");
            {
                // Without intersecting, the new clip replaces the old one and may be wider, until
                // the scope ends.
                ZDrawerClipScope inner(drawer, {50, 0, 199, 99}, false);
                EXPECT_EQ(R(drawer.GetClipRect()), "50,0,199,99");
            }
            EXPECT_EQ(R(drawer.GetClipRect()), "10,20,99,40");
            // Columns 120 to 130 share nothing with 10 to 99. The empty result must stay empty and
            // not be taken as no clip at all.
            ZDrawerClipScope apart(drawer, {120, 0, 130, 99}, true);
            drawer.FillRectangle({0, 0, 199, 99}, Rgba(255, 0, 0, 255), ZColorOp::Copy);
            drawer.FillRoundRectangle({0, 0, 199, 99}, 4, Rgba(255, 0, 0, 255), ZColorOp::Copy);
            // This outline lies between the right end 99 and the left end 120, so it would show up
            // if the empty clip had its edges swapped into order.
            drawer.Rectangle({100, 25, 119, 35}, Rgba(255, 0, 0, 255), ZColorOp::Copy);
        }
        // Scopes end in reverse order, each putting back the clip it found, so the last one to end
        // restores the first clip.
        EXPECT_EQ(R(drawer.GetClipRect()), "10,10,99,59");
        // The disjoint clip drew nothing.
        EXPECT_EQ(rastertest::Differing(target, before), 0) << (system ? "DIB section" : "plain");
    }
}

// Line i of a span gets the weight w = i x 255 / span, and each channel is (from x (255 - w) + to
// x w) >> 8. For span 3 the second line has w = 85, so red is 255 x 85 >> 8 = 84 and green 255 x
// 170 >> 8 = 169.
TEST(DrawerBase, GradientsWeighLinesByTheirIndexOverTheSpan) {
    struct Case {
        ZRect rect;
        // Direction 1 changes from left to right with one fill per column; 2 and 0 change from top
        // to bottom with one fill per row.
        int32_t direction;
        std::vector<std::string> lines;
        // These also serve as the expected alphas, since both channels run from 0 to 255.
        std::vector<uint8_t> reds;
        std::vector<uint8_t> greens;
    };
    const Case cases[] = {
        // Span 1: weights 0 and 255; 255 comes out 254.
        {{0, 0, 1, 3}, 1, {"Fill 0,0,0,3", "Fill 1,0,1,3"}, {0, 254}, {254, 0}},
        {{0, 0, 3, 1}, 2, {"Fill 0,0,3,0", "Fill 0,1,3,1"}, {0, 254}, {254, 0}},
        {{0, 0, 3, 1}, 0, {"Fill 0,0,3,0", "Fill 0,1,3,1"}, {0, 254}, {254, 0}},
        // Span 3: 0, 85, 170, 255.
        {{5, 5, 8, 6},
         1,
         {"Fill 5,5,5,6", "Fill 6,5,6,6", "Fill 7,5,7,6", "Fill 8,5,8,6"},
         {0, 84, 169, 254},
         {254, 169, 84, 0}},
        // One line: span counts as 1.
        {{5, 5, 5, 9}, 1, {"Fill 5,5,5,9"}, {0}, {254}},
        {{5, 5, 4, 9}, 1, {}, {}, {}},
    };
    for (const Case& c : cases) {
        Recorder d;
        d.FillGradient(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, Rgba(0, 255, 10, 0),
                       Rgba(255, 0, 10, 255), c.direction, ZColorOp::Modulate);
        EXPECT_EQ(d.calls, c.lines) << R(c.rect);
        ASSERT_EQ(d.colors.size(), c.reds.size());
        for (size_t i = 0; i < c.reds.size(); ++i) {
            EXPECT_EQ(d.colors[i].r, c.reds[i]) << R(c.rect) << " line " << i;
            EXPECT_EQ(d.colors[i].g, c.greens[i]) << R(c.rect) << " line " << i;
            EXPECT_EQ(d.colors[i].a, c.reds[i]) << R(c.rect) << " line " << i;
            EXPECT_EQ(d.colors[i].b, 9); // (10 x (255 - w) + 10 x w) >> 8
        }
        // Without a line no fill arrives and lastOp keeps its initial value, so there is nothing
        // to compare.
        if (!c.lines.empty()) EXPECT_EQ(d.lastOp, ZColorOp::Modulate);
    }
    // The bitmap drawer fills through its own FillRectangle.
    ZBitmap target;
    rastertest::Make(target, 4, 4, Rgba(0, 0, 0, 255));
    // Copy writes the computed alpha too: both end colours have 255, which the shift turns into
    // 254 on each line, even the first.
    ZDrawerToZBitmap(&target).FillRectangleGradient({0, 0, 3, 3}, Rgba(0, 0, 0, 255),
                                                    Rgba(255, 255, 255, 255), 2, ZColorOp::Copy);
    EXPECT_TRUE(Same(Px(target, 2, 0), Rgba(0, 0, 0, 254)));
    EXPECT_TRUE(Same(Px(target, 2, 3), Rgba(254, 254, 254, 254)));
}
